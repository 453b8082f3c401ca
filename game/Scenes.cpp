/*
 * Prepares everything the game can load and then drives it frame by frame. RegisterScenes comes
 * first: it defines sorting layers, registers screen and creature templates, and stores one
 * builder per scene name. Run then starts the renderer and input, loads the front scene and steps
 * the runtime until a frame limit, a quit request or a stop signal ends the loop. BuildInitial
 * creates the long-lived services and the screen registry, whose handlers refer to templates by
 * name, so a screen needs both its template and its handler.
 */
#include "game/Scenes.h"
#include "modes/minigame5/MiniGameScene.h"
#include "modes/minigame6/MiniGame6Scene.h"
#include "modes/minigame7/MiniGame7Scene.h"
#include "modes/snake/SnakeParts.h"

#include "engine/render/LogViewer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "data/config/Constants.h"
#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/StopSignal.h"
#include "engine/physics/Physics2D.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "framework/Utils/DoOnMainThread.h"
#include "framework/Utils/GlobalData.h"
#include "framework/Utils/MessageBus.h"
#include "framework/Utils/Pool.h"
#include "game/Wiring.h"
#include "match/app/GameService.h"
#include "match/app/RandomNationality.h"
#include "match/tutorial/EndlessTutorial.h"
#include "match/controller/GamePlayScene.h"
#include "match/arena/PickupTemplates.h"
#include "match/bosses/BossTemplates.h"
#include "match/fish/view/FishTemplates.h"
#include "platform/attribution/Attribution.h"
#include "screens/endgame/EndGameEndless.h"
#include "screens/endgame/EndGameV2.h"
#include "screens/endgame/LegacyEndScreens.h"
#include "screens/endgame/RevivePopup.h"
#include "screens/map/MapOcean.h"
#include "screens/progression/OfferProgressionPopup.h"
#include "screens/debug/GameConfig.h"
#include "screens/home/ChoseFish.h"
#include "screens/leaderboard/LeaderboardPopup.h"
#include "screens/matchscreens/MatchScreenTemplates.h"
#include "screens/home/UpgradeFishPopup.h"
#include "screens/home/UseFishPopup.h"
#include "screens/battlepass/BattlePassClaimRewardPopup.h"
#include "screens/battlepass/BattlePassOutOfEnergyPopup.h"
#include "screens/battlepass/BattlePassPopup.h"
#include "screens/popups/BonusMiniFishPopup.h"
#include "screens/popups/Loading.h"
#include "screens/popups/LuckyDrawPopup.h"
#include "screens/popups/PrideMonthPopup.h"
#include "screens/popups/Rating.h"
#include "screens/popups/RewardPopup.h"
#include "screens/popups/YesNoPopup.h"
#include "game/ReviewScene.h"
#include "screens/shop/ShopScreen.h"
#include "screens/shop/ShopScreenV2.h"
#include "screens/settings/ChangeLanguage.h"
#include "screens/settings/PauseGame.h"
#include "screens/settings/SettingPopup.h"
#include "screens/sevenday/SevenDayRewardPopup.h"
#include "services/ads/AdsMAXHelper.h"
#include "services/ads/AdsMAXManager.h"
#include "services/ads/GoogleMobileAdsHelper.h"
#include "services/analytics/AnalyticService.h"
#include "services/analytics/UserPropertiesTracker.h"
#include "services/audio/AudioController.h"
#include "services/cloud/FirebaseManager.h"
#include "services/consent/UserMessagingPlatformManager.h"
#include "services/leaderboard/LeaderboardManager.h"
#include "services/localization/LocalizedManager.h"
#include "services/location/LocationService.h"
#include "services/rating/RatingService.h"
#include "services/web/WebCommunication.h"

namespace game {
namespace {
using namespace Korvalkit::GUI;

// Creates a handler as a child of the manager and files it under its screen id. The id indexes the
// list without a bounds check, so the list must be sized beforehand and the id must lie in 0 to
// GUIName::Count - 1. Reusing an id replaces the reference in that slot, while the earlier handler
// object stays under the manager.
template <class H>
void AddHandler(GUIManagerBase* manager, int id, const std::string& name, const std::string& prefab) {
    auto* h = engine::GameObject::Create(name, manager->transform())->AddComponent<H>();
    h->guiName = name;
    // This is the template's name, not an object; it has to match the name the screen's template
    // is registered under.
    h->guiPrefabObj = prefab;
    manager->listHandler[static_cast<size_t>(id)].Reset(h);
}

// Builds the start-up scene: first the services object, then the screen registry, then
// attribution. It creates new objects on each call and checks for no existing ones, so it is meant
// to run once per run.
void BuildInitial() {
    // The services object lives for the whole run.
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->AddComponent<Korvalkit::Utils::GlobalData>();
    services->AddComponent<GameConfigManager>();
    services->AddComponent<PoolManager>();
    services->AddComponent<MessageBus>();
    services->AddComponent<Korvalkit::Utils::DoOnMainThread>();
    services->AddComponent<UserDataService>();
    services->AddComponent<FirebaseManager>();
    services->AddComponent<AnalyticService>();
    services->AddComponent<UserPropertiesTracker>(); // foreground time into "total_time", on its own callbacks
    services->AddComponent<Korvalkit::Services::LocalizedManager>();
    services->AddComponent<Korvalkit::Services::LocationService>();
    services->AddComponent<Korvalkit::Services::AudioController>();
    services->AddComponent<Korvalkit::Services::UserMessagingPlatformManager>();
    services->AddComponent<Korvalkit::Services::ATTService>();
    services->AddComponent<Korvalkit::Services::RatingService>();
    services->AddComponent<AdsMAXHelper>();
    services->AddComponent<AdsMAXManager>();
    services->AddComponent<GoogleMobileAdsHelper>(); // app-open ads and the launch interstitial run by themselves
    services->AddComponent<LeaderboardManager>();
    services->AddComponent<WebCommunication>();
    // The pointer is kept because the log viewer created next is handed to this service.
    auto* flow = services->AddComponent<GameService>();
    // The log viewer stays hidden unless asked for at start or from the developer panel.
    auto* reporterGo = engine::GameObject::Create("Reporter", services->transform(), false);
    flow->reporter = reporterGo->AddComponent<engine::LogViewer>();

    // The screen registry keeps itself across loads (a root object).
    engine::GameObject* guiGo = engine::GameObject::Create("GUIManager");
    auto* manager = guiGo->AddComponent<GUIManager>();
    // Sizing by GUIName::Count gives every id a slot before AddHandler writes to any. A slot with
    // no handler added below keeps its default, empty reference.
    manager->listHandler.resize(GUIName::Count);
    // Each call ties one id to a handler type, a display name and a template name. The slot comes
    // from the id, so the order of these calls does not decide where a handler ends up. The
    // display name may differ from the type: LoadingAdsHandler is named "LoadingAdsPopup".
    AddHandler<LoadingHandler>(manager, GUIName::GUI_LoadingHandler, "Loading", Loading::TemplateName);
    AddHandler<LoadingAdsHandler>(manager, GUIName::GUI_LoadingAdsHandler, "LoadingAdsPopup",
                                  LoadingAdsPopup::TemplateName);
    AddHandler<GameConfigHandler>(manager, GUIName::GUI_GameConfigHandler, "GameConfig", GameConfig::TemplateName);
    AddHandler<ChoseFishHandler>(manager, GUIName::GUI_ChoseFishHandler, "ChoseFish", ChoseFish::TemplateName);
    AddHandler<MapOceanHandler>(manager, GUIName::GUI_MapOceanHandler, "MapOcean", MapOcean::TemplateName);
    AddHandler<BattlePassPopupHandler>(manager, GUIName::GUI_BattlePassPopupHandler, "BattlePassPopup",
                                       BattlePassPopup::TemplateName);
    AddHandler<BattlePassClaimRewardPopupHandler>(manager, GUIName::GUI_BattlePassClaimRewardPopupHandler,
                                                  "BattlePassClaimRewardPopup",
                                                  BattlePassClaimRewardPopup::TemplateName);
    AddHandler<BattlePassOutOfEnergyPopupHandler>(manager, GUIName::GUI_BattlePassOutOfEnergyPopupHandler,
                                                  "BattlePassOutOfEnergyPopup",
                                                  BattlePassOutOfEnergyPopup::TemplateName);
    AddHandler<UseFishPopupHandler>(manager, GUIName::GUI_UseFishPopupHandler, "UseFishPopup",
                                    UseFishPopup::TemplateName);
    AddHandler<ShopScreenV2Handler>(manager, GUIName::GUI_ShopScreenV2Handler, "ShopScreenV2",
                                    ShopScreenV2::TemplateName);
    AddHandler<ShopHandler>(manager, GUIName::GUI_ShopHandler, "ShopScreen", ShopScreen::TemplateName);
    AddHandler<UpgradeFishPopupHandler>(manager, GUIName::GUI_UpgradeFishPopupHandler, "UpgradeFishPopup",
                                        UpgradeFishPopup::TemplateName);
    AddHandler<SettingHandler>(manager, GUIName::GUI_SettingHandler, "SettingPopup", SettingPopup::TemplateName);
    AddHandler<PauseGameHandler>(manager, GUIName::GUI_PauseGameHandler, "PauseGame", PauseGame::TemplateName);
    AddHandler<ChangeLanguageHandler>(manager, GUIName::GUI_ChangeLanguageHandler, "ChangeLanguage",
                                      ChangeLanguage::TemplateName);
    AddHandler<RatingHandler>(manager, GUIName::GUI_RatingHandler, "Rating", Rating::TemplateName);
    AddHandler<YesNoPopupHandler>(manager, GUIName::GUI_YesNoPopupHandler, "YesNoPopup", YesNoPopup::TemplateName);
    AddHandler<BonusMiniFishHandler>(manager, GUIName::GUI_BonusMiniFishHandler, "BonusMiniFishPopup",
                                     BonusMiniFishPopup::TemplateName);
    AddHandler<LeaderboardHandler>(manager, GUIName::GUI_LeaderboardHandler, "LeaderboardPopup",
                                   LeaderboardPopup::TemplateName);
    AddHandler<PrideMonthPopupHandler>(manager, GUIName::GUI_PrideMonthPopupHandler, "PrideMonthPopup",
                                       PrideMonthPopup::TemplateName);
    AddHandler<EndGameV2Handler>(manager, GUIName::GUI_EndGameV2Handler, "EndGameV2", EndGameV2::TemplateName);
    AddHandler<ReviveHandler>(manager, GUIName::GUI_ReviveHandler, "RevivePopup", RevivePopup::TemplateName);
    AddHandler<TryAndOfferHandler>(manager, GUIName::GUI_TryAndOfferHandler, "TryAndOffer", TryAndOffer::TemplateName);
    AddHandler<EndGameEndlessHandler>(manager, GUIName::GUI_EndGameEndlessHandler, "EndGameEndless",
                                      EndGameEndless::TemplateName);
    AddHandler<EndGameHandler>(manager, GUIName::GUI_EndGameHandler, "EndGameGUI", EndGameGUI::TemplateName);
    AddHandler<GameOverHandler>(manager, GUIName::GUI_GameOverHandler, "GameOver", GameOver::TemplateName);
    AddHandler<ExtraTimePopupHandler>(manager, GUIName::GUI_ExtraTimePopupHandler, "ExtraTimePopup",
                                      ExtraTimePopup::TemplateName);
    AddHandler<OfferProgressionHandler>(manager, GUIName::GUI_OfferProgressionHandler, "OfferProgressionPopup",
                                        OfferProgressionPopup::TemplateName);
    AddHandler<LuckyDrawPopupHandler>(manager, GUIName::GUI_LuckyDrawPopupHandler, "LuckyDrawPopup",
                                      LuckyDrawPopup::TemplateName);
    AddHandler<RewardPopupHandler>(manager, GUIName::GUI_RewardPopupHandler, "RewardPopup", RewardPopup::TemplateName);
    AddHandler<RandomNationalityHandler>(manager, GUIName::GUI_RandomNationalityHandler, "RandomNationality",
                                         RandomNationality::TemplateName);
    AddHandler<NpcTutorialHandler>(manager, GUIName::GUI_NpcTutorialHandler, "NpcTutorial", NpcTutorial::TemplateName);
    AddHandler<EndlessTutorialHandler>(manager, GUIName::GUI_EndlessTutorialHandler, "EndlessTutorial",
                                       EndlessTutorial::TemplateName);
    AddHandler<SevenDayRewardPopupHandler>(manager, GUIName::GUI_SevenDayRewardPopupHandler, "SevenDayRewardPopup",
                                           SevenDayRewardPopup::TemplateName);

    // Attribution starts with the app; its key comes from the environment, never from the code.
    const char* key = std::getenv("REEFBITE_ATTRIBUTION_KEY");
    auto& attribution = platform::attribution::Attribution::Get();
    // getenv returns null when the variable is unset, and an empty string is passed in its place.
    // Initialisation and start are called either way, in this order.
    attribution.InitSdk(key ? key : "", "com.korvalkit.reefbite");
    attribution.StartSdk();
}
} // namespace

// Must run before Run, which refuses to start without scenes. Layers and templates are set up
// first, then Wire(), then the scene builders, so that by the time a builder runs everything it
// looks up by name has been registered.
void RegisterScenes(engine::Runtime& runtime) {
    engine::ui::UIRenderer::UseRendererFonts();
    // Screens put their fish previews on the sorting layers "UI" and "MapUI", drawn after the others.
    std::vector<std::string> sortingLayers = engine::SortingLayer::layers();
    // A name is appended only when absent, so a repeated call adds no duplicates and existing
    // layers keep their order. A list holding just "Default" becomes "Default", "UI", "MapUI".
    for (const char* name : {"UI", "MapUI"})
        if (std::find(sortingLayers.begin(), sortingLayers.end(), name) == sortingLayers.end())
            sortingLayers.push_back(name);
    engine::SortingLayer::Define(sortingLayers);
    // The ocean popups' boss previews: an object layer only their own cameras draw.
    if (engine::LayerMask::NameToLayer("MapUI") < 0) engine::LayerMask::SetLayerName(13, "MapUI");
    // These screen templates have to be in place before a handler asks for one by its
    // TemplateName. When adding a screen, register it here as well as through AddHandler in
    // BuildInitial.
    Loading::RegisterTemplate();
    LoadingAdsPopup::RegisterTemplate();
    ChoseFish::RegisterTemplate();
    MapOcean::RegisterTemplate();
    UpgradeFishPopup::RegisterTemplate();
    UseFishPopup::RegisterTemplate();
    SettingPopup::RegisterTemplate();
    PauseGame::RegisterTemplate();
    ChangeLanguage::RegisterTemplate();
    Rating::RegisterTemplate();
    YesNoPopup::RegisterTemplate();
    BonusMiniFishPopup::RegisterTemplate();
    PrideMonthPopup::RegisterTemplate();
    EndGameV2::RegisterTemplate();
    EndGameEndless::RegisterTemplate();
    RevivePopup::RegisterTemplate();
    TryAndOffer::RegisterTemplate();
    EndGameGUI::RegisterTemplate();
    GameOver::RegisterTemplate();
    ExtraTimePopup::RegisterTemplate();
    OfferProgressionPopup::RegisterTemplate();
    ShopScreenV2::RegisterTemplate();
    ShopScreen::RegisterTemplate();
    GameConfig::RegisterTemplate();
    LeaderboardPopup::RegisterTemplate();
    LuckyDrawPopup::RegisterTemplate();
    RewardPopup::RegisterTemplate();
    SevenDayRewardPopup::RegisterTemplate();
    BattlePassPopup::RegisterTemplate();
    MatchScreenTemplates::RegisterAll();
    BattlePassClaimRewardPopup::RegisterTemplate();
    BattlePassOutOfEnergyPopup::RegisterTemplate();
    // Start-up fills one pool per fish and boss body, so their templates come first.
    FishTemplates::RegisterAll();
    BossTemplates::Register();
    PickupTemplates::Register();
    SnakeParts::Register();
    Wire();
    // The lambdas are only stored here; a builder's objects come into being when its scene is
    // loaded. Run starts with the front of sceneNames(), which makes the start-up scene's place in
    // that list matter: the others rely on the services it creates.
    runtime.RegisterScene(SceneName::Initial, [] { BuildInitial(); });
    // The home screen's host; the screen itself comes up through the registry.
    runtime.RegisterScene(SceneName::Main, [] { engine::GameObject::Create("HomeHost"); });
    runtime.RegisterScene(SceneName::GamePlay, [] { GamePlayScene::Build(); });
    runtime.RegisterScene(SceneName::MiniGame, [] { MiniGame::BuildMiniGame5Scene(); });
    runtime.RegisterScene(SceneName::MiniGame6, [] { MiniGame::BuildMiniGame6Scene(); });
    runtime.RegisterScene(SceneName::MiniGame7, [] { MiniGame7::BuildMiniGame7Scene(); });
    runtime.RegisterScene(SceneName::ReviewScene, [] { BuildReviewScene(); });
}
// Returns 1 when no scene is registered or a wanted screenshot cannot be saved, and 0 otherwise,
// including after a stop signal. Once the loop has been entered, every way out of it passes
// through the shared shutdown at the end.
int Run(engine::Runtime& runtime, const RunOptions& options) {
    if (runtime.sceneNames().empty()) {
        engine::Debug::LogError("[Game] no scene registered");
        return 1;
    }
    engine::RenderDevice::Options ro;
    ro.headless = options.headless;
    // A failed renderer is not fatal: the game logic still runs and only a warning is logged.
    if (!engine::RenderDevice::Init(ro)) engine::Debug::LogWarning("[Game] no renderer; running without drawing");
    auto& render = runtime.Service<engine::RenderSystem>();
    engine::Input::Install();
    runtime.LoadSceneNow(runtime.sceneNames().front());
    using clock = std::chrono::steady_clock;
    // The clock is first read after the scene has loaded, so loading time does not show up as a
    // huge first time step. Here last measures the time between frames, while next is the deadline
    // the loop sleeps until.
    auto last = clock::now();
    auto next = last;
    bool stopped = false;
    // A negative frame count means no limit, and 0 skips the loop altogether. Quit requests and
    // stop signals are looked at between frames, so a step that has begun is finished first.
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (runtime.quitRequested()) break;
        if (int signal = engine::StopSignal::Received()) {
            engine::Debug::Log(std::string("[Game] ") + engine::StopSignal::Name(signal) +
                               ": saving and quitting");
            // Remembered so that the screenshot is skipped below: the loop ended early, and the
            // last frame it was meant to show may not have been drawn.
            stopped = true;
            break;
        }
        // a presented back buffer is undefined: hold the last frame until it is saved
        bool lastFrame = frame == options.frames - 1;
        // With a limit of 3 the last frame is number 2. With a negative limit no frame number
        // matches, so presenting stays on throughout.
        if (!options.screenshot.empty() && lastFrame) render.presentEachFrame = false;
        // headless frames are only drawn when their picture is wanted, so long runs stay fast
        if (options.headless) render.drawEnabled = !options.screenshot.empty() && lastFrame;
        // Scripted input goes in before the step, so the frame with that number is the one that
        // sees it.
        FeedScriptedInput(options.script, frame);
        if (options.headless) {
            // Headless time is counted in frames rather than read from the clock: 600 frames are
            // ten game seconds however fast they run. The continue also skips the sleep below.
            runtime.Step(1.f / 60.f);
            continue;
        }
        auto now = clock::now();
        // Measured from the start of the previous frame, so it covers that frame's step and its
        // sleep. The first value is close to zero, because last was set just before the loop.
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        runtime.Step(dt);
        // Read again each frame, so a changed target takes effect at once; zero or less falls back
        // to 60, which also keeps the division below valid.
        int fps = runtime.targetFrameRate > 0 ? runtime.targetFrameRate : 60;
        // Frames keep a steady beat (a late wake-up is made up by the next sleep, so 60 means 60);
        // a frame that ran long starts the beat again rather than rushing the ones after it.
        auto period = std::chrono::microseconds(1000000 / fps);
        // The deadline advances from the previous deadline, not from the present time. At 60
        // frames the period is 16666 microseconds, so waking 1 ms late makes the following wait 1
        // ms shorter if the work takes equally long.
        next += period;
        // After a 40 ms step the deadline of about 17 ms has already passed. Moving it to now
        // makes the sleep return at once and drops the lost time, instead of leaving a debt that
        // later frames would run through without sleeping.
        if (auto after = clock::now(); next < after) next = after;
        std::this_thread::sleep_until(next);
    }
    int rc = 0;
    if (!options.screenshot.empty() && !stopped) {
        // The save comes before Present, because the last frame was held back in the back buffer
        // for it. A failed save changes only the return code; the frame is still presented and the
        // shutdown goes on.
        if (engine::RenderDevice::SavePNG(options.screenshot))
            engine::Debug::Log("[Game] screenshot written: " + options.screenshot);
        else rc = 1;
        engine::RenderDevice::Present();
    }
    // The runtime quits while the render device still exists, so whatever its objects do on the
    // way out comes before the device is shut down. Keep Shutdown after it.
    runtime.Quit();
    if (stopped) engine::Debug::Log("[Game] stopped cleanly");
    engine::RenderDevice::Shutdown();
    return rc;
}

} // namespace game
