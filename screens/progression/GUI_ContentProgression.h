/*
 * Declares the panel that turns a match's kills into progress on the unlock track. The end screen
 * calls Init, then FinishAnimEndgame once its own entrance is over, and OnHide when it leaves. In
 * between, a coroutine, tweens and popup callbacks drive the panel through the shared counters and
 * flags below.
 */
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/progression/ProgressionUserInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

class PlayerController;
class FishPortrait;

// The progression panel the end screens carry: kills and rank, the fish, and the track's step
// with the heads of the match flying into its bar.
class GUI_ContentProgression : public engine::Component {
public:
    // Also bounds the launch pause, which shortens by 0.01 seconds for each landed head.
    static constexpr int MaxFlyingHeads = 7;

    engine::Ref<engine::ui::Text> TitleProgress, descText, NoProgress, txtProgress, txtNumberHeadDouble;
    engine::Ref<engine::ui::Text> numberKilled, numberCurRanking;
    engine::Ref<engine::GameObject> imgCurrentProgress, imgNextProgress, LockIconProgress;
    engine::Ref<engine::ui::CanvasGroup> cvCurrentProgress, cvNextProgress;
    engine::Ref<FishPortrait> currentPicture, nextPicture;
    engine::Ref<engine::ui::Text> currentCaption, nextCaption;
    engine::Ref<engine::ui::Slider> sliderProgress;
    engine::Ref<engine::GameObject> particleHeadCollected;
    engine::Ref<engine::GameObject> FishHeadContent, rewardGo, retryGo, PosClone, posHeadCollected, mapButton;

    // lastFishCount is the base the landing heads are added to; it becomes the recorded count when
    // the flight ends.
    int lastFishCount = 0, fishHeadRequire = 0, totalFishCollected = 0, doubleFishCount = 0;
    // True when doubling is used up, withdrawn or pointless.
    bool isDoubleReward = false;
    bool isFinishAnimEndgame = false;
    // Runs when the flight completes, or directly from Init when no step is shown.
    std::function<void()> OnFinishAnimCollectHead;
    engine::Ref<PlayerController> player;
    // A copy of the step this match filled, kept while the saved record moves on.
    std::optional<ProgressionUserInfo> currentProgressInfo;
    int cacheCurrentProgressionLevel = 0;
    // Heads still waiting to launch, and all heads created.
    std::vector<engine::Ref<engine::GameObject>> listHeadGo, listHeadAnim;
    engine::Ref<engine::GameObject> cloneFishBody;

    void Init(std::function<void()> onFinishCollectHead);
    // Call it after Init, which clears the flag when it starts a flight; an earlier call would be
    // lost and the heads would keep waiting.
    void FinishAnimEndgame() { isFinishAnimEndgame = true; }
    void OnHide();
    void OnClickDoubleReward();
    void OnCloseOffer();
    void ShowUnlockedItem();
    bool videoPending() const { return videoPending_; }
    // Coroutines and tweens do the work, so no per-frame update is needed.
    bool WantsUpdates() const override { return false; }

private:
    void CheckProgression();
    void RunAnimProgression();
    engine::Routine ICollectFishHead();
    void OnHeadLanded(engine::GameObject* head, int landed, bool last);
    void OnCompleteAnimHead();
    void HandOver(bool afterDoubleReward);
    void CloseOffer(bool checkMapTutorial);
    void MapTutorialCheck();
    void ShowProgress(int count);
    void ShowReward(const ProgressionUserInfo& step, FishPortrait* picture, engine::ui::Text* caption, bool titles);
    void SetButtonsInteractable(bool interactable);

    // Zero means no flight to stop.
    engine::RoutineId flight_ = 0;
    bool videoPending_ = false;
    bool flightDone_ = false;
    int landed_ = 0;
};

// Marks the end screens' progression part; no behaviour of its own.
class CollectProgressionEndgame : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
};

namespace ProgressionTemplate {
// The panel as the end screens place it, centred at `pos`.
GUI_ContentProgression* Panel(engine::Transform* parent, engine::Vector2 pos);
} // namespace ProgressionTemplate
