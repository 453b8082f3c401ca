#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/config/FishAssetsConfig.h"
#include "data/config/MiniGameLeveConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"

namespace MiniGame {

enum class GameState : int { LOADING = 0, PLAYING = 1, WIN = 2, LOSE = 3 };

// What the three mini-game scenes share: start, win and loss, the level's item, replay and the way home.
class GameControllerBase : public engine::Component {
public:
    engine::Camera* mainCamera = nullptr;
    engine::GameObject* winUI = nullptr;
    engine::GameObject* gameOverUI = nullptr; // carries a CanvasGroup that fades in
    MiniGameLeveConfig* miniGameLeveConfig = nullptr;
    FishAssetsConfig* fishAssetsConfig = nullptr;
    engine::GameObject* fightEffect = nullptr;
    engine::GameObject* boneEffect = nullptr;

    GameState State() const { return state_; }
    void SetState(GameState s) { state_ = s; }
    // PLAYING -> WIN or LOSE, once; false when the level already ended or never started.
    bool TryEnd(GameState end);

    void Start() override;
    virtual engine::Routine Init();
    virtual void OnWin();
    virtual void OnLose(float delay);
    virtual void OnReplayClicked();
    virtual void OnSkipClicked();
    virtual bool UnlockProgression(const std::string& unlockType, const std::string& unlockValue);
    virtual void DoUnlockedItem(const std::string& unlockType, const std::string& unlockValue);
    virtual void OnCloseOffer();
    virtual void ReturnHome();

    // How a win hands the level's item over (the three games differ slightly).
    enum class HandOver { Base, MiniGame5, MiniGame6 };
    // Passes the item into the progression lists and opens the reward popup. False: nothing shown.
    bool HandOverItem(HandOver form, const std::string& unlockType, const std::string& unlockValue);

    bool returnedHome() const { return returnedHome_; }

protected:
    // Start steps 1 to 3: progression, in-game music, panels hidden.
    void BeginStart();
    // Step 4: waits for the save record.
    engine::Routine EnsureUserData();
    // Step 5: an empty stored id means "level1".
    static std::string StoredLevel(const std::string& stored) { return stored.empty() ? "level1" : stored; }
    // An unknown level: logged, loading screen hidden, home.
    void LevelMissing(const std::string& game, const std::string& level);
    void LogPlay(const std::string& game, const std::string& level);
    static void HideLoading();
    // Step 8: the start pose, then after 1 s a 2 s move and zoom to the end point. `moved` (when set)
    // is what moves; otherwise each camera moves itself.
    void RunCameraIntro(const MiniGameLeveConfig::CameraConfig& config, engine::Vector3 end,
                        std::vector<engine::Camera*> cameras, engine::Transform* moved = nullptr);

    // The win: `lead` after `leadDelay` s (when set), `winUI` 2 s later, `handOver` 2 s after that.
    void PlayWinSequence(int number, std::function<bool()> handOver, std::function<void()> lead = {},
                         float leadDelay = 0);
    // The loss: the lose panel fades in after `delay` s.
    void PlayLoseSequence(int number, float delay = 2.f);
    // Replay after a rewarded video (or at once without an ad manager when allowed); once per lose panel.
    void RequestReplay(std::function<void()> reopen, bool reopenWithoutAds);

    // The popup's claim for mini-games 5 and 6 (their `ShowUnlockedItem`).
    virtual void ShowUnlockedItem(const std::string& unlockType, const std::string& unlockValue);

private:
    GameState state_ = GameState::LOADING;
    bool returnedHome_ = false;
    bool replayBusy_ = false;
    int handOverTicket_ = 0; // bumps per hand-over; a popup answer is taken once per ticket
    int answeredTicket_ = 0;
};

// Logs an analytics event to the cloud destinations, when the service exists.
void LogCloudEvent(const std::string& name);

} // namespace MiniGame
