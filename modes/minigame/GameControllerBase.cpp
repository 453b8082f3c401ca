/*
 * Runs the course of a level that the mini-games share: start steps, camera intro, win and loss
 * sequences, reward hand-over and the single trip home. A win plays its timed sequence, then asks
 * `handOver` for the reward popup; home follows from a popup answer, or at once when that call
 * returns false. A loss fades in its panel, where the player can replay or leave. `state_` lets a
 * level end once through `TryEnd`, `returnedHome_` stops a second trip, and `replayBusy_` holds
 * back repeated replay requests. The win, loss and popup callbacks hold the controller through a
 * `Ref` and test it first.
 */
#include "modes/minigame/GameControllerBase.h"

#include <memory>

#include "data/config/Constants.h"
#include "data/progression/ProgressionManager.h"
#include "data/screens/OfferProgressionPopupData.h"
#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/ui/Canvas.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"
#include "services/audio/AudioController.h"

using namespace engine;
using engine::ui::CanvasGroup;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Korvalkit::Services::AudioController;

namespace MiniGame {

void LogCloudEvent(const std::string& name) {
    if (AnalyticService::IsInstanceValid()) AnalyticService::Instance()->LogEvent(name, ANALYTIC_MODULE::CLOUD);
}

bool GameControllerBase::TryEnd(GameState end) {
    // The first result stands: after WIN, a late `TryEnd(LOSE)` gets false, and the caller must
    // then skip its own end sequence.
    if (state_ != GameState::PLAYING) return false;
    state_ = end;
    return true;
}

void GameControllerBase::Start() { StartCoroutine(Init()); }

Routine GameControllerBase::Init() { co_return; }

// These defaults set the state without the PLAYING check; an override that can be reached twice
// has to go through `TryEnd`, as mini-game 5 does.
void GameControllerBase::OnWin() { state_ = GameState::WIN; }
void GameControllerBase::OnLose(float) { state_ = GameState::LOSE; }
void GameControllerBase::OnReplayClicked() {}
void GameControllerBase::OnSkipClicked() { ReturnHome(); }

bool GameControllerBase::UnlockProgression(const std::string& unlockType, const std::string& unlockValue) {
    return HandOverItem(HandOver::Base, unlockType, unlockValue);
}

void GameControllerBase::DoUnlockedItem(const std::string& unlockType, const std::string& unlockValue) {
    if (auto* uds = UserDataService::IsInstanceValid() ? UserDataService::Instance() : nullptr) {
        // The item and its choice in one save.
        UserDataService::GrantSave grant(uds);
        // A type outside these three, such as "Ocean", unlocks and selects nothing, yet the player
        // still goes home below.
        if (unlockType == "Fish") {
            uds->UnlockFish(unlockValue);
            uds->Select(unlockValue, ShopItemType::Fish);
        } else if (unlockType == "Hat") {
            uds->UnlockHat(unlockValue);
            uds->Select(unlockValue, ShopItemType::Hat);
        } else if (unlockType == "Trail") {
            uds->UnlockTrail(unlockValue);
            uds->Select(unlockValue, ShopItemType::Trail);
        }
    }
    ReturnHome();
}

void GameControllerBase::ShowUnlockedItem(const std::string& unlockType, const std::string& unlockValue) {
    DoUnlockedItem(unlockType, unlockValue);
}

void GameControllerBase::OnCloseOffer() { ReturnHome(); }

void GameControllerBase::ReturnHome() {
    // A double claim, or a claim then a close, must not load home twice.
    if (returnedHome_) return;
    // Set before the calls below, so a nested call stops at the check too. Nothing in this class
    // clears it: one controller goes home once.
    returnedHome_ = true;
    if (AudioController::IsInstanceValid()) AudioController::Instance()->ForcePlayBgMusic(SoundName::BgMusic);
    if (GameService::IsInstanceValid()) GameService::Instance()->Home();
}

bool GameControllerBase::HandOverItem(HandOver form, const std::string& unlockType, const std::string& unlockValue) {
    // False tells the caller that no popup will answer; `PlayWinSequence` then goes home itself.
    if (unlockType.empty()) return false;
    const bool known = unlockType == "Fish" || unlockType == "Hat" || unlockType == "Trail";
    // Mini-game 6 turns "Ocean" away here without a log line, while the other two forms carry it
    // on to the popup.
    if (form == HandOver::MiniGame6 && !known) return false;
    auto* uds = UserDataService::IsInstanceValid() ? UserDataService::Instance() : nullptr;
    // This runs before the popup is looked up, so the progress is passed on even when the popup
    // can't open. An unknown type is logged but still shown; a known type without the user service
    // falls through silently.
    if (uds && unlockType == "Fish") uds->PassProgressFish(unlockValue);
    else if (uds && unlockType == "Hat") uds->PassProgressHat(unlockValue);
    else if (uds && unlockType == "Trail") uds->PassTrailProgressHat(unlockValue);
    else if (unlockType != "Ocean" && !known) Debug::LogError("unknow type " + unlockType + ", value: " + unlockValue);

    // The answers come after this function has returned, so the record is shared and the callbacks
    // below capture their values by copy.
    auto record = std::make_shared<OfferProgressionPopupData>();
    auto& data = *record;
    ProgressionConfig::Reward reward;
    reward.type = unlockType;
    reward.value = unlockValue;
    data.ProgressionInfo.rewards.push_back(reward);
    data.useAnimation = form == HandOver::Base;
    data.customImg = form == HandOver::MiniGame6;
    // The first hand-over gets ticket 1 while `answeredTicket_` is 0, so its first answer passes
    // and stores 1; a second answer then finds 1 == 1 and is dropped.
    const int ticket = ++handOverTicket_;
    Ref<GameControllerBase> self(this);
    // Each answer acts once per hand-over: the popup may call both, or one twice.
    auto once = [self, ticket](std::function<void(GameControllerBase*)> act) {
        return [self, ticket, act] {
            GameControllerBase* c = self.get();
            if (!c || c->answeredTicket_ == ticket) return;
            // Marked before acting, so an answer that arrives while `act` is still running is
            // dropped as well.
            c->answeredTicket_ = ticket;
            act(c);
        };
    };
    data.ActionClose = once([](GameControllerBase* c) { c->OnCloseOffer(); });
    data.ActionFinishWatchVideo = once([form, unlockType, unlockValue](GameControllerBase* c) {
        if (form == HandOver::Base) c->DoUnlockedItem(unlockType, unlockValue);
        else if (form == HandOver::MiniGame5) c->ShowUnlockedItem(unlockType, unlockValue);
        else c->ReturnHome(); // mini-game 6: the popup has unlocked it; nothing is selected
    });
    auto* gui = GUIManagerBase::instance();
    if (!gui || !gui->GetHandler<Korvalkit::GUI::GUIHandlerBase>(GUIName::GUI_OfferProgressionHandler)) {
        // Without the popup nobody could answer: the caller goes home instead of waiting forever.
        Debug::LogWarning("[MiniGame] no reward popup; going home");
        return false;
    }
    gui->ShowGUI(GUIName::GUI_OfferProgressionHandler, {record});
    return true;
}

void GameControllerBase::BeginStart() {
    if (ProgressionManager::IsInstanceValid()) ProgressionManager::Instance()->RefreshProgressStatus();
    if (AudioController::IsInstanceValid()) AudioController::Instance()->PlayBgMusic(SoundName::BgMusicGamePlay);
    // Null entries are allowed, so a scene may leave out a panel or the effect.
    for (GameObject* go : {winUI, gameOverUI, boneEffect})
        if (go) go->SetActive(false);
}

Routine GameControllerBase::EnsureUserData() {
    // Without a service this finishes at once and loads nothing, so callers still have to check
    // for user data afterwards.
    if (!UserDataService::IsInited() && UserDataService::IsInstanceValid())
        co_await UserDataService::Instance()->Init();
}

void GameControllerBase::LevelMissing(const std::string& game, const std::string& level) {
    Debug::LogError("[MiniGame] no level " + game + " " + level);
    HideLoading();
    ReturnHome();
}

void GameControllerBase::LogPlay(const std::string& game, const std::string& level) {
    Debug::Log("[MiniGame] play " + game + " " + level);
}

void GameControllerBase::HideLoading() {
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_LoadingHandler, {});
}

void GameControllerBase::RunCameraIntro(const MiniGameLeveConfig::CameraConfig& config, Vector3 end,
                                        std::vector<Camera*> cameras, Transform* moved) {
    const Vector3 start = config.startCamPosition;
    Ref<Transform> mover(moved);
    // `moved` picks the mode and `mover` tells whether that transform still exists: once it is
    // gone the cameras keep zooming but don't start moving themselves. Size is linear in `t`: from
    // 10 to 20, `t` = 0.5 gives 15.
    auto place = [cameras, start, end, config, mover, moved](float t) {
        t = Mathf::Clamp01(t);
        if (moved && mover) mover->SetPosition(start + (end - start) * t);
        for (Camera* cam : cameras) {
            if (!cam) continue;
            if (!moved) cam->transform()->SetPosition(start + (end - start) * t);
            cam->orthographicSize = config.startCamSize + (config.targetCamSize - config.startCamSize) * t;
        }
    };
    // Applied at once, so the start pose already holds during the 1 s wait before the tween.
    place(0);
    Sequence seq;
    seq.AppendInterval(1.f);
    seq.Append(Tween::Virtual(0, 1, 2.f, place));
    seq.SetTarget(this);
    seq.SetLink(gameObject());
}

void GameControllerBase::PlayWinSequence(int number, std::function<bool()> handOver, std::function<void()> lead,
                                         float leadDelay) {
    if (AudioController::IsInstanceValid()) {
        AudioController::Instance()->StopBgMusic();
        AudioController::Instance()->PlaySFX(SoundName::Win, 1.f, false);
    }
    Ref<GameControllerBase> self(this);
    Sequence seq;
    if (lead) {
        seq.AppendInterval(leadDelay);
        seq.AppendCallback([self, lead] {
            if (self) lead();
        });
    }
    // With a `lead` and `leadDelay` 1, `lead` runs at 1 s, `winUI` shows at 3 s and `handOver`
    // runs at 5 s. Without a `lead` the delay is ignored and the times are 2 s and 4 s.
    seq.AppendInterval(2.f);
    seq.AppendCallback([self] {
        if (self && self->winUI) self->winUI->SetActive(true);
    });
    seq.AppendInterval(2.f);
    seq.AppendCallback([self, handOver] {
        if (self && !handOver()) self->ReturnHome();
    });
    seq.SetTarget(this);
    seq.SetLink(gameObject());
    // Logged when the sequence is set up, not when it finishes; number 5 gives "minigame5_win".
    LogCloudEvent("minigame" + std::to_string(number) + "_win");
}

void GameControllerBase::PlayLoseSequence(int number, float delay) {
    if (AudioController::IsInstanceValid()) {
        AudioController::Instance()->StopBgMusic();
        AudioController::Instance()->PlaySFX(SoundName::GameOver, 1.f, false);
    }
    // Rearms replay for this lose panel, since a granted replay leaves the flag set.
    replayBusy_ = false;
    Ref<GameControllerBase> self(this);
    Sequence seq;
    seq.AppendInterval(delay);
    seq.AppendCallback([self] {
        if (!self || !self->gameOverUI) return;
        self->gameOverUI->SetActive(true);
        if (auto* group = self->gameOverUI->GetComponent<CanvasGroup>()) {
            // The fade starts from zero each time; a panel without a CanvasGroup simply appears in
            // full.
            group->alpha = 0;
            Tween::ToFloat([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.f, 1.f)
                .SetTarget(self.get())
                .SetLink(group->gameObject());
        }
    });
    seq.AppendInterval(2.f);
    seq.SetTarget(this);
    seq.SetLink(gameObject());
    LogCloudEvent("minigame" + std::to_string(number) + "_lose");
}

void GameControllerBase::RequestReplay(std::function<void()> reopen, bool reopenWithoutAds) {
    // Further taps are ignored while a video is pending, after a granted replay, and once the way
    // home has begun.
    if (replayBusy_ || returnedHome_) return;
    replayBusy_ = true;
    if (!AdsMAXManager::IsInstanceValid()) {
        if (reopenWithoutAds) reopen();
        else replayBusy_ = false;
        return;
    }
    Ref<GameControllerBase> self(this);
    AdsMAXManager::Instance()->ShowRewardVideoAds("replay_minigame", [self, reopen](bool ok) {
        if (ok) {
            // Called without testing `self`, so `reopen` must not depend on this controller still
            // existing.
            reopen();
        } else if (auto* c = self.get()) {
            c->replayBusy_ = false; // the panel stays usable
        }
    });
}

} // namespace MiniGame
