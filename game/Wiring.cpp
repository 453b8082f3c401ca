/*
 * Fills the hooks of the ads, analytics, audio, match and screen code with lambdas that forward to
 * the services behind them, so the callers need not know who answers. Where an answer needs a
 * service object, the lambda looks it up when it is called, not when it is installed, so wiring
 * can run before that service exists. If the object is missing, the hook does nothing or returns a
 * neutral value such as zero, an empty string or its own argument. The small helpers at the top
 * gather the lookups that several hooks share.
 */
#include "game/Wiring.h"

#include <cstdlib>

#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/ConfigHooks.h"
#include "data/progression/ProgressionManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Json.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "match/tutorial/EndlessTutorial.h"
#include "match/tutorial/UITutorialSecretJungle.h"
#include "platform/attribution/Attribution.h"
#include "platform/common/OverlayView.h"
#include "screens/debug/GameConfig.h"
#include "screens/endgame/EndScreenIntro.h"
#include "screens/map/MapOcean.h"
#include "screens/map/DataProvider.h"
#include "services/ads/AdsHooks.h"
#include "services/analytics/AnalyticService.h"
#include "services/audio/AudioController.h"

namespace game {
namespace {
// Validity is asked before Instance() is called, so a missing flow service shows up as null and
// each caller has to test for it. Save() follows the same pattern with IsInited().
GameService* Flow() { return GameService::IsInstanceValid() ? GameService::Instance() : nullptr; }
UserDataService* Save() { return UserDataService::IsInited() ? UserDataService::Instance() : nullptr; }
AnalyticService* Analytics() { return AnalyticService::Instance(); }
::UserData* Record() {
    // Null covers two cases, no save service and a service without a record, so callers need a
    // single test.
    auto* s = Save();
    return s ? s->UserData() : nullptr;
}
} // namespace

void Wire() {
    // The ad, consent and review stand-ins draw their cards over the game and take taps.
    platform::InstallOverlayView();
    // Records read map titles and modes through the app flow. (Localized texts are installed by
    // the locale service itself when it wakes; the remote configuration is data's own.)
    ConfigHooks::GetMapTitle = [](const std::string& title) { return DataProvider::GetMapTitle(title); };
    ConfigHooks::GetMapMode = [](::MapMode mode) {
        auto* gs = Flow();
        // With no flow service the mode comes back unchanged.
        return gs ? gs->GetMapMode(mode) : mode;
    };

    // The match reads the developer switches and the alternative look through its hooks.
    GamePlayHooks::AlgaeDistance = [] { return GameConfig::AlgaeDistance(); };
    // The switch is read on each call instead of being copied here, so a change made after wiring
    // is still seen.
    GamePlayHooks::ShouldUpdateAlgaePositions = [] { return GameConfig::ShouldUpdateAlgaePositions; };
    GamePlayHooks::MapAssetId = [](const std::string& id) { return DataProvider::GetMapAssetId(id); };
    GamePlayHooks::EnableUI = [] { return GameConfig::EnableUI(); };
    GamePlayHooks::EnableFishBonus = [] { return GameConfig::EnableFishBonus(); };

    // Start-up reaches the progression track and the battle pass through the flow's hooks.
    GameService::Hooks::ProgressionInit = [] {
        if (auto* p = ProgressionManager::Instance()) p->Init(false);
    };
    GameService::Hooks::BattlePassInit = [] {
        if (auto* b = XmasBattlePassManager::Instance()) b->Init();
    };
    GameService::Hooks::EnableXmas = [] { return XmasBattlePassManager::EnableXmas(); };
    GameService::Hooks::UnlockReward = [](const engine::json::Json& text) {
        // The reward is a local filled from the JSON and passed by address, so UnlockReward must
        // not hold on to the pointer after it returns. JSON that does not fit the record unlocks
        // nothing and is only logged.
        ProgressionConfig::Reward reward;
        if (engine::json::OverwriteFromJsonValue(text, reward)) ProgressionManager::UnlockReward(&reward);
        else engine::Debug::LogWarning("[Wiring] tutorial reward is not a reward record: " + text.dump());
    };

    // Ads: analytics, music, the ad-wait overlay and the tutorial count.
    AdsHooks::LogEvent = [](const std::string& name, int module) {
        // The module crosses the hook as a plain int and becomes an enum again here without a
        // range check, so callers must pass the number of an existing ANALYTIC_MODULE value.
        if (auto* a = Analytics()) a->LogEvent(name, static_cast<ANALYTIC_MODULE>(module));
    };
    AdsHooks::SendEvent = [](const AdImpression& imp, const std::string& format) {
        if (auto* a = Analytics()) a->SendEvent(imp, format);
    };
    AdsHooks::SetCurrentPlacement = [](const std::string& placement) {
        if (auto* a = Analytics()) a->CurrentPlacement = placement;
    };
    // Translates a step name into a call of the AnalyticService method with the same name. When
    // analytics is missing it returns before the search, so an unknown name is not reported in
    // that case.
    AdsHooks::Funnel = [](const std::string& op) {
        auto* a = Analytics();
        if (!a) return;
        using F = void (AnalyticService::*)();
        // Built once, on the first call that gets this far. A name must match a row exactly,
        // including case, so a new funnel step needs a row here or it ends in the warning below.
        static const std::pair<const char*, F> table[] = {
            {"OnVideoAds_Ready", &AnalyticService::OnVideoAds_Ready},
            {"OnVideoAds_NotReady", &AnalyticService::OnVideoAds_NotReady},
            {"OnVideoAds_Failed", &AnalyticService::OnVideoAds_Failed},
            {"OnVideoAds_Show", &AnalyticService::OnVideoAds_Show},
            {"OnVideoAds_Finish", &AnalyticService::OnVideoAds_Finish},
            {"OnVideoAds_Click", &AnalyticService::OnVideoAds_Click},
            {"OnFullAds_Ready", &AnalyticService::OnFullAds_Ready},
            {"OnFullAds_NotReady", &AnalyticService::OnFullAds_NotReady},
            {"OnFullAds_Failed", &AnalyticService::OnFullAds_Failed},
            {"OnFullAds_Show", &AnalyticService::OnFullAds_Show},
            {"OnFullAds_Finish", &AnalyticService::OnFullAds_Finish},
            {"OnFullAds_Click", &AnalyticService::OnFullAds_Click},
        };
        // Comparing std::string with the table's const char* compares the characters, not the
        // pointers. The return after a match is what keeps known steps away from the warning.
        for (const auto& [name, fn] : table)
            if (op == name) {
                (a->*fn)();
                return;
            }
        engine::Debug::LogWarning("[Wiring] unknown ad funnel step " + op);
    };
    AdsHooks::GetAppsFlyerId = [] {
        auto* a = Analytics();
        return a ? a->GetAppsFlyerId() : std::string();
    };
    AdsHooks::ForceStopBgMusic = [] {
        if (auto* m = Korvalkit::Services::AudioController::Instance()) m->ForceStopBgMusic();
    };
    AdsHooks::ResumeBgMusic = [] {
        if (auto* m = Korvalkit::Services::AudioController::Instance()) m->ResumeBgMusic();
    };
    AdsHooks::ShowGUI = [](int id) {
        if (auto* g = Korvalkit::GUI::GUIManagerBase::instance()) g->ShowGUI(id, {});
    };
    AdsHooks::HideGUI = [](int id) {
        if (auto* g = Korvalkit::GUI::GUIManagerBase::instance()) g->HideGUI(id, {});
    };
    AdsHooks::TutorialSession = [] {
        auto* gs = Flow();
        return gs ? gs->TutorialSession() : 0;
    };
    AdsSwitches::EnableAdsSource = [] { return GameConfig::EnableAds(); };

    // Analytics reads the match mode and the save record's counters.
    AnalyticsHooks::GameplayMode = [] {
        auto* gs = Flow();
        // Without the flow service the mode is reported as Offline; the cast is there because the
        // hook hands out a plain int.
        return static_cast<int>(gs ? gs->GameplayMode() : ::GameMode::Offline);
    };
    AnalyticsHooks::DayUserPlayed = [] {
        auto* s = Save();
        return s ? s->DayUserPlayed() : 0.0;
    };
    AnalyticsHooks::GameCountLastLevelUp = [] {
        auto* r = Record();
        return r ? r->game_count_last_level_up : 0;
    };
    AnalyticsHooks::ResetGameCountLastLevelUp = [] {
        auto* s = Save();
        // Both the service and its record are tested, since the service can exist while the record
        // is still null. Save comes after the assignment so that it works on the zeroed counter.
        if (!s || !s->UserData()) return;
        s->UserData()->game_count_last_level_up = 0;
        s->Save(false);
    };
    // The save service's analytics hook is installed by the analytics service when it wakes.

    // Audio switches belong to the save record; before it loads everything plays.
    Korvalkit::Services::AudioSwitches::Music = [] {
        auto* r = Record();
        // The null test comes first, so the field is only read from a record that exists. The
        // sound and haptic switches below have the same shape.
        return !r || r->EnableMusic;
    };
    Korvalkit::Services::AudioSwitches::Sound = [] {
        auto* r = Record();
        return !r || r->EnableSound;
    };
    Korvalkit::Services::AudioSwitches::Haptic = [] {
        auto* r = Record();
        return !r || r->EnableHaptic;
    };

    // The end screens open the match's hint screens.
    using EndHooks = EndScreen::Hooks;
    EndHooks::SecretJungleHintDue = [] { return UITutorialSecretJungle::TutorialSecretJungle; };
    EndHooks::ShowNpcDialogue = [](const std::string& mapId, std::function<void()> onClose) {
        auto data = std::make_shared<NpcTutorial::Data>();
        // `mapId` is captured by copy because the parameter is a reference that may be gone by the
        // time the dialogue finishes. The shared data object carries both callbacks beyond this
        // call.
        data->OnFinish = [mapId] { MapOcean::SetFinishTutorialEvent(mapId); };
        data->OnClose = std::move(onClose);
        if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance())
            gui->ShowGUI(Korvalkit::GUI::GUIName::GUI_NpcTutorialHandler, {data});
    };
    EndHooks::CanShowGameOverTutorial = [] { return EndlessTutorial::CanShowGameOverTutorial(); };
    EndHooks::ShowEndlessGameOverHint = [](int round) {
        auto data = std::make_shared<EndlessTutorial::Data>();
        data->Round = round;
        // The first argument selects the game-over side of the tutorial screen; the start hint
        // below opens the same screen with State::GamePlay.
        if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance())
            gui->ShowGUI(Korvalkit::GUI::GUIName::GUI_EndlessTutorialHandler, {EndlessTutorial::State::GameOver, data});
    };
    // An endless round opens its start hint while one is due, and tells the hints of a death.
    GamePlayHooks::ShowEndlessGamePlayHint = [](std::function<void()> onFinished) {
        // The result tells the caller whether a hint was opened. All three conditions, a hint
        // being due, a GUI manager and a handler for the screen, are tested before `onFinished` is
        // moved away; on false nothing is shown and the callback will not run, so the caller must
        // carry on by itself.
        auto* gui = Korvalkit::GUI::GUIManagerBase::instance();
        if (!EndlessTutorial::CanShowGamePlayTutorial() || !gui ||
            !gui->HandlerAt(Korvalkit::GUI::GUIName::GUI_EndlessTutorialHandler))
            return false;
        auto data = std::make_shared<EndlessTutorial::Data>();
        data->OnGamePlayFinished = std::move(onFinished);
        gui->ShowGUI(Korvalkit::GUI::GUIName::GUI_EndlessTutorialHandler, {EndlessTutorial::State::GamePlay, data});
        return true;
    };
    GamePlayHooks::EndlessPlayerDead = [] { EndlessTutorial::SetPlayerDead(); };
}

} // namespace game
