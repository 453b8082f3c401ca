/*
 * Runs the end screen of a normal match: Show fills it from the match record, offers the ranking
 * button where the map has one, and starts the intro with the buttons hidden. The animation
 * callback, or Update when that is overdue, calls FinishAnimBeginEndgame, which sets
 * isFinishAnimEndgame and fades the buttons in. The same flag releases the coroutine started in
 * Show, which then offers a battle pass popup or a rating request. The banner is handled apart
 * from this, in OnEndShowing.
 */
#include "screens/endgame/EndGameV2.h"

#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/RemoteConfig.h"
#include "data/screens/LeaderboardPopupData.h"
#include "screens/map/OceanTutorial.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "screens/common/ScreenKit.h"
#include "screens/map/MapOcean.h"
#include "screens/popups/Rating.h"
#include "screens/progression/GUI_ContentProgression.h"
#include "services/leaderboard/LeaderboardManager.h"
#include "services/rating/RatingService.h"

using namespace engine;
using namespace engine::ui;
using EndScreen::SetActive;
using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;

bool EndGameV2::Show(const GUIParams& parameter) {
    // Must be cleared before the coroutine below starts: a value left true by an earlier showing
    // would let the popups skip the wait for this intro, and FinishAnimBeginEndgame would return
    // without fading the buttons in.
    isFinishAnimEndgame = false;
    ScreenKit::TakeRecord(parameter, data);
    if (data) {
        SetActive(winGo.get(), data->IsWin);
        SetActive(gameoverGo.get(), !data->IsWin);
        if (auto* label = retryTxt.get()) ScreenKit::Localize(label, data->IsWin ? "NEW_GAME" : "RETRY");
    }
    bool lastTutorialDone = !EndScreen::TutorialRemains();
    SetActive(homeGo.get(), lastTutorialDone);
    SetActive(shopGo.get(), lastTutorialDone);
    if (auto* panel = ContentProgression.get()) panel->Init([] {});
    CheckAndSyncRanking();
    EndScreen::HideButtons(UserInputCanvas.get());
    auto* panel = ContentProgression.get();
    // Depends on Init having run above, as the panel's head content decides which intro is played.
    bool withProgress = panel && panel->FishHeadContent && panel->FishHeadContent->activeSelf();
    EndScreen::PlayIntro(EndgameAnimController.get(), withProgress);
    introGuard_.Start();
    bool secretJungle = EndScreen::Hooks::SecretJungleHintDue && EndScreen::Hooks::SecretJungleHintDue();
    SetActive(tutorialRoot.get(), secretJungle);
    if (secretJungle) SetActive(secretJungleTut.get(), true);
    // A wait left from an earlier showing is stopped first, so two coroutines cannot both offer
    // popups.
    if (promoteRoutine_) StopCoroutine(promoteRoutine_);
    promoteRoutine_ = StartCoroutine(CheckShowPromotePopups());
    return GUIBase::Show(parameter);
}

void EndGameV2::Hide(const GUIParams& parameter) {
    if (auto* panel = ContentProgression.get()) panel->OnHide();
    GUIBase::Hide(parameter);
}

void EndGameV2::OnBeginShowing() {
    Debug::Log("[EndGameV2] OnBeginShowing"); // a trace of the normal flow, not a failure
    if (auto* relay = EndgameCallback.get()) relay->CallBackAction = [this] { FinishAnimBeginEndgame(); };
    GUIBase::OnBeginShowing();
}

// The banner appears at once, or only when the dialogue closes if one is due for the selected map.
// The early return keeps it from showing underneath the dialogue.
void EndGameV2::OnEndShowing() {
    GUIBase::OnEndShowing();
    auto* uds = UserDataService::Instance();
    std::string mapId = uds && uds->UserData() ? uds->UserData()->MapIdSelected : std::string();
    auto* gui = EndScreen::Gui();
    // Without a dialogue screen registered the banner would wait for a close that never comes.
    bool dialogue = gui && gui->HandlerAt(GUIName::GUI_NpcTutorialHandler) && EndScreen::Hooks::ShowNpcDialogue;
    if (dialogue && MapOcean::IsShowTutorialEvent(mapId)) {
        EndScreen::Hooks::ShowNpcDialogue(mapId, [] { EndScreen::ShowBanner(true); });
        return;
    }
    EndScreen::ShowBanner(true);
}

// The back key does the same as the home button, but does not look at whether that button is
// visible.
void EndGameV2::OnBackKeyAndroid() {
    if (data && data->OnHome) data->OnHome();
}

// Ends the intro itself when the end event is overdue; otherwise both the buttons and the popup
// coroutine would wait on.
void EndGameV2::Update() {
    GUIBase::Update();
    if (introGuard_.Overdue(isFinishAnimEndgame)) {
        Debug::LogWarning("[EndGameV2] intro end event overdue; finishing the intro");
        FinishAnimBeginEndgame();
    }
}

void EndGameV2::OnClickPlayAgain() {
    if (data && data->OnRetry) data->OnRetry();
}
void EndGameV2::OnClickHome() {
    if (data && data->OnHome) data->OnHome();
}
void EndGameV2::OnClickShop() {
    if (data && data->OnShop) data->OnShop();
}
void EndGameV2::OnClickSetting() { EndScreen::ShowScreen(GUIName::GUI_SettingHandler); }
void EndGameV2::OnMapOceanClicked() {
    EndScreen::ShowScreen(GUIName::GUI_MapOceanHandler, {OceanTutorial::Placement::EndGame});
}
void EndGameV2::OnRankingBtnClicked() { EndScreen::ShowScreen(GUIName::GUI_LeaderboardHandler); }

// The event and the guard may both call this; the flag makes the second call do nothing.
void EndGameV2::FinishAnimBeginEndgame() {
    if (isFinishAnimEndgame) return;
    isFinishAnimEndgame = true;
    if (auto* panel = ContentProgression.get()) panel->FinishAnimEndgame();
    EndScreen::FadeInButtons(UserInputCanvas.get());
}

// The button starts hidden and appears only with a player, a running flow and a session map listed
// in the remote configuration. Each early return therefore leaves it hidden.
void EndGameV2::CheckAndSyncRanking() {
    SetActive(rankingBtn.get(), false);
    auto* gpm = GamePlayManager::Instance();
    PlayerController* player = gpm ? gpm->Player.get() : nullptr;
    auto* flow = EndScreen::Flow();
    if (!player || !flow) return;
    const auto& maps = RemoteConfig::Current().recordRankingMaps;
    if (std::find(maps.begin(), maps.end(), flow->CurrentSession.MapId) == maps.end()) return;
    // The score is the number of entries in the player's head list, so 12 entries give 12 points.
    int point = static_cast<int>(player->listHeadInOrder.size());
    SetActive(rankingBtn.get(), true);
    auto* uds = UserDataService::Instance();
    // The leaderboard is synced only when the stored best was updated; the button stays visible
    // either way.
    if (uds && uds->UpdateBestPoint(point))
        if (auto* board = LeaderboardManager::Instance()) board->SyncData(true);
}

// Waits in three steps: for the intro to end, for one more second, and for this screen to be on
// top with no progression offer showing. At most one request follows, the battle pass popup before
// the rating.
Routine EndGameV2::CheckShowPromotePopups() {
    while (!isFinishAnimEndgame) co_await EndOfFrame();
    co_await WaitForSeconds(1.f);
    // The condition is asked again until it holds, so a popup opened over this screen delays the
    // offers instead of cancelling them. A missing manager or handler also keeps it waiting.
    co_await WaitUntil([this] {
        auto* gui = EndScreen::Gui();
        return gui && handler && gui->IsGUIOnTop(handler->guiName) &&
               !gui->IsShowed(GUIName::GUI_OfferProgressionHandler);
    });
    // A true result ends the coroutine, so the player is not asked for a rating on top of the
    // battle pass popup.
    if (auto* pass = XmasBattlePassManager::Instance())
        if (pass->CheckAndShowOutOfEneryPopup(nullptr, 1.5f)) co_return;
    CheckShowRate();
}

// Both the remote switch and Rating::IsShowRate must agree. IsReviewFeature then picks between the
// rating service and the game's own rating screen; without a service, the first choice does
// nothing.
void EndGameV2::CheckShowRate() {
    const auto& remote = RemoteConfig::Current();
    if (!remote.EnableRating || !Rating::IsShowRate()) return;
    if (remote.IsReviewFeature) {
        if (auto* review = Korvalkit::Services::RatingService::Instance()) review->Rating(remote.AppId);
    } else {
        EndScreen::ShowScreen(GUIName::GUI_RatingHandler);
    }
}
