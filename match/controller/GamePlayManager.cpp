/*
 * Runs one match from scene start to clean-up. A start coroutine prepares the map, the clock, the
 * player and the tutorial, then the per-frame step steers the fish, supplies pick-ups and counts
 * the clock. curState decides what that step does, and SetCurState announces its changes to
 * listeners. Point changes pass through NotifyPointChanged and Rank to the crowns and the HUD.
 * Deaths and the time-out meet in Lose, which starts EndRoutine and refuses a second end until a
 * revive or the routine's finish lowers endRoutineRunning.
 */
#include "match/controller/GamePlayManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/config/GameConfigManager.h"
#include "data/config/RemoteConfig.h"
#include "data/progression/ProgressionManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/sampling/PoissonDiskSampler.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "engine/storage/PlayerPrefs.h"
#include "match/app/GameService.h"
#include "match/arena/CameraController.h"
#include "match/arena/EnvironmentManager.h"
#include "match/arena/EnvironmentTemplates.h"
#include "match/controller/UITutorialBase.h"
#include "match/fish/view/FishRenderer.h"
#include "match/hud/EffectWowController.h"
#include "match/hud/FadingJoystick.h"
#include "match/hud/UIGamePlay.h"
#include "match/hud/UIRanking.h"
#include "match/pickups/Collectable.h"
#include "match/tutorial/UITutorialSecretJungle.h"
#include "match/player/PlayerController.h"
#include "services/ads/AdsMAXManager.h"
#include "services/audio/AudioController.h"
#include "platform/webhost/WebHost.h"
#include "services/location/LocationService.h"

using engine::Vector2;
using engine::Vector3;

engine::Ref<GamePlayManager> GamePlayManager::instance_;

namespace {
constexpr const char* kGoldenBulletFish = "GoldenCoccosteus";
// Spread over frames to avoid a hitch: if BonusEnergyLayout leaves 2000 of 3000 points unplaced,
// SupplyPickups needs 200 frames for them.
constexpr int kBonusEnergyPerFrame = 10;
constexpr int kBonusEnergyBeforePlay = 1000;

const GamePlayConfig& Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }
GameService* Flow() { return GameService::Instance(); }
Korvalkit::Services::AudioController* Audio() { return Korvalkit::Services::AudioController::Instance(); }

void CloseAllScreens() {
    if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance()) gui->CloseAll();
}

bool OneOf(GameState s, std::initializer_list<GameState> states) {
    return std::find(states.begin(), states.end(), s) != states.end();
}
} // namespace

GamePlayManager* GamePlayManager::Instance() { return instance_.get(); }

// Setting the current state again notifies nobody. The log line names the state being left, not
// the new one. Lose and PlayWin write curState directly, so listeners do not hear of End or Win
// from them.
void GamePlayManager::SetCurState(GameState value) {
    if (value == curState) return;
    engine::Debug::Log(std::string("CurState:: ") + GameStateName(curState));
    curState = value;
    OnGameStateChanged.Invoke(value);
}

// Stays true in a snake match until FinishSnakeTut stores 1, so the lesson comes once per
// installation.
bool GamePlayManager::isActiveSnakeTutorial() const {
    return gamePlaySnake && engine::PlayerPrefs::GetInt("GameplaySnakeTut", 0) == 0;
}

void GamePlayManager::Awake() {
    instance_.Reset(this);
    // No autosave while a match runs.
    UserDataService::GamePlayManagerExists = [] { return GamePlayManager::Instance() != nullptr; };
}

void GamePlayManager::OnDestroy() {
    // The check matters when a new manager's Awake runs before the old one is destroyed: the old
    // one must not unregister its successor.
    if (instance_.get() == this) instance_.Reset();
}

void GamePlayManager::Start() { StartCoroutine(StartRoutine()); }

// ---- match start ----

engine::Routine GamePlayManager::StartRoutine() {
    if (auto* progression = ProgressionManager::Instance()) progression->RefreshProgressStatus();
    InitHud();
    SetCurState(GameState::Ready);
    if (auto* audio = Audio()) audio->PlayBgMusic("bgmIngame");

    map = GameConfigManager::Instance()->FishDataConfig.GetMapById(Flow()->CurrentSession.MapId);
    // map points into the config, so this changes the shared entry itself. It has to come before
    // the match length is read from PlayTime below.
    if (map && map->Id == "atlantic") map->PlayTime = RemoteConfig::Current().AB_GoldenOcean2 ? 120 : 90;

    gamePlaySnake = false;
    if (Flow()->SnakeMatch()) {
        gamePlaySnake = true;
        engine::Debug::Log("[Snake] mode on");
    }
    engine::Debug::Log("[Game] mode " + Flow()->MatchModeName());
    // The snake's energy is its points: the bar would only repeat them.
    if (UIGame && UIGame->EnergySlider) UIGame->EnergySlider->gameObject()->SetActive(!gamePlaySnake);
    matchOver = false;
    endRoutineRunning = false;
    // BookHeads needs these to last through a revive, so they are reset at the start of a match
    // and not in RevivePlayer.
    headsBooked = 0;
    fishBoneCreditSpent = fishBonusBooked = false;
    tryFishId.clear();
    // Roster and ranking are emptied before CreatePlayer adds the player's row; clearing them
    // later would drop it.
    playerList.clear();
    ranking.Clear();

    if (IsEndless()) {
        StartEndlessClock();
    } else {
        // Tutorial sessions and an unknown map both fall back to the tutorial length.
        float length =
            static_cast<float>(Flow()->TutorialSession() < 0 && map ? map->PlayTime : Tuning().TimeMatchTuutorial);
        timeGamePlay_ = totalTimeGamePlay = length;
    }
    totalRevive = 0;
    revivesThisMatch = bulletsSpawned = 0;
    reviveCharmTime = 0;
    // Without the hook the input buttons are on.
    ToggleUIInput(GamePlayHooks::EnableUI ? GamePlayHooks::EnableUI() : true);

    BuildEnvironment();
    // These two flags choose what SupplyPickups does each frame: bonus energy replaces the
    // ordinary supply, while bullets are added to either kind.
    isActiveBonusEnergy = map && map->GetMapMode() == MapMode::BonusEnergy;
    isActiveCollectableBullet = map && std::find(map->goldenFishList.begin(), map->goldenFishList.end(),
                                                 kGoldenBulletFish) != map->goldenFishList.end();

    // Room for the banner is kept outside tutorial sessions only, in line with TutorialAndReady,
    // which hides the banner during them.
    KeepFishUncovered(Flow()->TutorialSession() < 0);
    CreatePlayer();
    SetcollectedCoin(0);

    if (isActiveBonusEnergy) {
        // Must follow CreatePlayer, because the layout is sorted by distance from the player. It
        // is awaited so that the first energy lies in place before the tutorial or play begins.
        co_await BonusEnergyLayout();
        if (EnvironmentManager* env = EnvironmentManager::Instance())
            if (engine::GameObject* magnet = TakePickup("Magnet", env->RandomPointNotInCamera()))
                if (auto* c = magnet->GetComponent<Collectable>()) c->Init(0, 0, Collectable::TypeCollect::magnet);
    }
    StartCoroutine(CoinChestRoutine());
    StartCoroutine(CoinRoutine());
    // Returns once the state is Playing, so the mini-game handlers and the match count below wait
    // for real play. The two coin routines above run alongside the tutorial.
    co_await TutorialAndReady();
    StartCoroutine(StartMiniGameHandlers());

    if (auto* uds = UserDataService::Instance())
        if (auto* record = uds->UserData()) ++record->game_count_last_level_up;
}

// Each step has a fallback, so a match gets an environment even with an unknown map: the hook may
// replace the asset id, and an empty or unregistered prefab gives way to the default. The
// default's template is registered here if nobody has done so yet.
void GamePlayManager::BuildEnvironment() {
    std::string assetId = map ? map->AssetId : std::string();
    if (GamePlayHooks::MapAssetId) assetId = GamePlayHooks::MapAssetId(assetId);
    const MapAsset* asset = GameConfigManager::Instance()->FishAssetsConfig.FindMapAssetById(assetId);
    std::string prefab = asset ? asset->EnvPrefab : std::string();
    if (!engine::HasTemplate(EnvironmentTemplates::DefaultName)) EnvironmentTemplates::Register();
    if (prefab.empty() || !engine::HasTemplate(prefab)) {
        engine::Debug::LogError("[GamePlayManager] map asset \"" + assetId + "\" has no environment; using \"" +
                                EnvironmentTemplates::DefaultName + "\"");
        prefab = EnvironmentTemplates::DefaultName;
    }
    engine::GameObject* env = engine::Instantiate(prefab, transform());
    if (!env) return;
    env->transform()->SetLocalPosition({0, 0, 1});
    env->transform()->SetLocalScale({1, 1, 1});
    if (auto* manager = env->GetComponent<EnvironmentManager>())
        if (CameraController* cam = CameraController::Instance()) manager->GPCamera = cam->mCamera;
}

// Builds the player's fish as id 0, the id that Rank and EndRoutine use for the player. An unknown
// fish is replaced by a copy of the config's first one; with no fish in the config the player
// stays out of the roster.
void GamePlayManager::CreatePlayer() {
    PlayerController* player = Player.get();
    if (!player) {
        engine::Debug::LogError("[GamePlayManager] no player's fish in the scene");
        return;
    }
    const SessionData& session = Flow()->CurrentSession;
    const FishDataConfig& fishes = GameConfigManager::Instance()->FishDataConfig;
    std::optional<FishData> data = fishes.GetFishById(session.FishId);
    if (!data) {
        engine::Debug::LogError("[GamePlayManager] unknown fish \"" + session.FishId + "\"; the first fish plays");
        if (!fishes.FishDatas.empty()) data = fishes.FishDatas.front().Clone();
    }
    if (!data) return;
    GameMode mode = Flow()->GameplayMode();
    std::string country;
    // The country is looked up for the two online modes; elsewhere it stays blank.
    if (mode == GameMode::Online || mode == GameMode::EndlessOnline)
        if (auto* location = Korvalkit::Services::LocationService::Instance()) country = location->GetCountryCode();
    if (std::find(data->Skills.begin(), data->Skills.end(), SkillEnum::Immortal10s) == data->Skills.end())
        data->Skills.push_back(SkillEnum::FirstPlayImmortal5s);

    FishBase record;
    record.Id = 0;
    record.FishData = *data;
    record.CountryCode = country;
    record.Point = 0;
    record.Name = session.PlayerName;
    bool endless = IsEndless();
    if (endless) {
        // The run's mini fish and points come along; a new run brings its first mini fish.
        UserData* run = UserDataService::Instance()->UserData();
        // This has to run before the list is copied into the record below. The test for an empty
        // list keeps a first round that is started again from earning a second fish.
        if (run && run->levelEndless == 0 && run->listEndlessMiniFish.empty()) AddRandomMiniFish();
        if (run) {
            record.ListMiniFishId = run->listEndlessMiniFish;
            record.Point = run->pointEndless;
        }
        engine::Debug::Log("PointEndless " + std::to_string(record.Point));
    }
    // A positive startScalePoint from the session wins over the configured default.
    int start = session.startScalePoint > 0 ? session.startScalePoint : Tuning().PlayerStartScalePoint;

    CameraController* cam = CameraController::Instance();
    Vector3 at = cam ? cam->RandomPos() : Vector3{};
    player->Init(record, Vector2(at), true, start);
    // Hidden until the start is settled; when no overlay holds the match back, ChooseTutorial
    // brings the fish in through ShowPlayerSwimming.
    player->SetActive(false);
    if (cam) {
        cam->Player = player->gameObject();
        cam->FollowPlayer();
        cam->UpdateZoom(static_cast<int>(player->ScalePoint()));
    }
    if (UIGame) {
        if (endless) UIGame->OnEndlessGameplay();
        else UIGame->OnDefaultGameplay();
    }
    // Comes after Init, because the ranking row takes its points and name from the fish's Data.
    AddPlayer(0, player);
    UpdatePlayerEnergy(static_cast<int>(player->CurEnergy()), player->Data.FishData.MaxEnergy);
}

// Sends the fish off to the right at once, so it is already swimming before the first input is
// read.
void GamePlayManager::ShowPlayerSwimming() {
    PlayerController* player = Player.get();
    if (!player) return;
    player->SetActive(true);
    player->Move({1, 0}, Utils::ToAngle({1, 0}));
    player->SetFishState(FishState::Move);
}

// Settles how the match begins. The first-game, snake and golden-fish lessons hold it in the
// tutorial state until their callback reports the final step. The "maya" lesson runs inside live
// play, so that branch moves straight on to ReadyToPlay, as does a match with no lesson due. The
// first lesson goes before the golden-fish one when both are open.
void GamePlayManager::ChooseTutorial() {
    GameService* flow = Flow();
    currentTutorial = firstGameplayTutorial;
    UITutorialBase::FinishCallback callback;
    if (!flow->IsFinishTutorial() || isActiveSnakeTutorial()) {
        currentTutorial = firstGameplayTutorial;
        callback = [this](bool f, bool p) { OnFinishTutorial(f, p); };
    } else if (isActiveCollectableBullet && !flow->IsFinishTutorialGoldenFish()) {
        currentTutorial = goldenFishTutorial;
        callback = [this](bool f, bool p) { OnFinishTutorialGoldenFish(f, p); };
    } else {
        if (map && map->Id == "maya" && !flow->IsFinishTutorialSecretJungle()) {
            currentTutorial = secretJungleTutorial;
            if (auto* record = UserDataService::Instance()->UserData()) record->DifficultyLevel = 0;
            // Set before Init because OnFinishTutorialSecretJungle ignores calls that arrive while
            // the state is still Ready.
            SetCurState(GameState::ReadyToPlay);
            if (currentTutorial)
                currentTutorial->Init(this, [this](bool f, bool p) { OnFinishTutorialSecretJungle(f, p); });
        } else {
            SetCurState(GameState::ReadyToPlay);
        }
        ShowPlayerSwimming();
        CloseAllScreens();
        return;
    }
    if (!currentTutorial) {
        // Without its overlay nothing would ever finish the tutorial; the match plays without it.
        engine::Debug::LogWarning("[GamePlayManager] no tutorial overlay in the scene; straight to play");
        SetCurState(GameState::ReadyToPlay);
        ShowPlayerSwimming();
        CloseAllScreens();
        return;
    }
    // The state changes before Init for the same reason: the finish callbacks drop calls made
    // outside Tututorial and Pausing.
    SetCurState(GameState::Tututorial);
    ShowUIWithState(GameState::Tututorial);
    currentTutorial->Init(this, std::move(callback));
    CloseAllScreens();
}

// Polls once a frame until a branch of ChooseTutorial or a finish callback sets ReadyToPlay, then
// opens play.
engine::Routine GamePlayManager::TutorialAndReady() {
    UITutorialSecretJungle::TutorialSecretJungle = false;
    if (auto* ads = AdsMAXManager::Instance()) {
        if (Flow()->TutorialSession() >= 0) ads->HideBannerAds();
        else ads->SetLimitBannerWidth(true);
    }
    ChooseTutorial();
    while (curState != GameState::ReadyToPlay) co_await engine::EndOfFrame();
    ShowUIWithState(GameState::ReadyToPlay);
    if (CameraController* cam = CameraController::Instance()) cam->ResetZoom();
    // Awaited while the state is still ReadyToPlay, so the hint and the mini-fish popup do not
    // cost clock time; CountClock runs in Playing alone.
    if (IsEndless()) co_await EndlessRoundBegin();
    if (auto* ads = AdsMAXManager::Instance()) ads->StartCount = true;
    if (auto* audio = Audio()) audio->PlaySFX("bgStartGame", 1.f, false);
    SubscribeHudInputs();
    SetCurState(GameState::Playing);
}

// Switches between the tutorial overlay and the normal HUD. Rush and shoot buttons also stay
// hidden under pointer control, where the mouse button does the rushing.
void GamePlayManager::ShowUIWithState(GameState s) {
    bool tutorial = s == GameState::Tututorial;
    if (UIGame) {
        UIGame->RefreshUIGameplay();
        UIGame->gameObject()->SetActive(!tutorial);
        UIGame->ShowInputBtn(!tutorial && !IsUseMouseControl());
    }
    if (UIRanking) UIRanking->gameObject()->SetActive(!tutorial);
    if (UIName) UIName->gameObject()->SetActive(!tutorial);
    if (Joystick && !UIGame) Joystick->gameObject()->SetActive(!tutorial);
    // The fixed overlays go off first and the current one is set last, because it can be one of
    // these two and would otherwise be hidden again.
    for (auto* overlay : {firstGameplayTutorial.get(), goldenFishTutorial.get()})
        if (overlay) overlay->gameObject()->SetActive(false);
    if (UITutorialBase* current = currentTutorial.get()) current->gameObject()->SetActive(tutorial);
}

// ---- tutorial callbacks and pause ----

void GamePlayManager::OnFinishTutorial(bool isFinishFinalStep, bool isPauseGame) {
    // A late overlay callback must not reopen a match that is over or already playing.
    if (matchOver || !OneOf(curState, {GameState::Tututorial, GameState::Pausing})) return;
    // A step that is not the last one merely pauses or resumes the practice. The final step goes
    // on to ReadyToPlay, which is what TutorialAndReady is waiting for.
    SetCurState(isPauseGame ? GameState::Pausing : GameState::Tututorial);
    if (!isFinishFinalStep) return;
    SetCurState(GameState::ReadyToPlay);
    Flow()->SetFinishTutorial(true);
    if (isActiveSnakeTutorial()) FinishSnakeTut();
}

void GamePlayManager::OnFinishTutorialGoldenFish(bool isFinishFinalStep, bool isPauseGame) {
    if (matchOver || !OneOf(curState, {GameState::Tututorial, GameState::Pausing})) return;
    SetCurState(isPauseGame ? GameState::Pausing : GameState::Tututorial);
    if (!isFinishFinalStep) return;
    SetCurState(GameState::ReadyToPlay);
    Flow()->SetFinishTutorialGoldenFish(true);
}

// This lesson accompanies a running match, so an unpaused step leads back to Playing and not to
// the tutorial state.
void GamePlayManager::OnFinishTutorialSecretJungle(bool isFinishFinalStep, bool isPauseGame) {
    if (matchOver || !OneOf(curState, {GameState::ReadyToPlay, GameState::Playing, GameState::Pausing})) return;
    SetCurState(isPauseGame ? GameState::Pausing : GameState::Playing);
    if (isFinishFinalStep) Flow()->SetFinishTutorialSecretJungle(true);
}

// Pause and resume move between Playing and Pausing and leave other states as they are.
void GamePlayManager::PauseGame() {
    if (!matchOver && curState == GameState::Playing) SetCurState(GameState::Pausing);
}

void GamePlayManager::ResumeGame() {
    // The end of a match also uses Pausing, in TimeOut and EndRoutine, so the matchOver test keeps
    // a resume from reopening a finished match.
    if (!matchOver && curState == GameState::Pausing) SetCurState(GameState::Playing);
}

void GamePlayManager::OnRushAction(bool isActive) {
    if (PlayerController* p = Player.get()) p->Rush(isActive);
}

void GamePlayManager::PlayerShoot() {
    PlayerController* p = Player.get();
    // A shot the fish refuses costs no bullet and leaves the HUD as it was.
    if (!p || !p->Shoot()) return;
    --p->BulletCount;
    if (UIGame) UIGame->UpdateBullet(p->BulletCount);
}

Vector2 GamePlayManager::GetPlayerPos() const { return Player ? Vector2(Player->transform()->position()) : Vector2{}; }

void GamePlayManager::FinishSnakeTut() {
    engine::PlayerPrefs::SetInt("GameplaySnakeTut", 1);
    engine::PlayerPrefs::Save();
}

// ---- per-frame step ----

void GamePlayManager::Update() {
    // Practice is steered without rush, clock or pick-ups.
    if (curState == GameState::Tututorial) {
        // The pointer variant's overlay has no stick out: the pointer steers its practice.
        if (IsUseMouseControl()) SteerByPointer(false);
        else if (UITutorialBase* tutorial = currentTutorial.get()) SteerPlayer(tutorial->Joystick());
        return;
    }
    // End still lets the player steer, for instance during the death wait, but returns below
    // before pick-ups and clock. The remaining states do nothing here.
    if (curState != GameState::Playing && curState != GameState::End) return;
    if (IsUseMouseControl()) SteerByPointer(true);
    else SteerPlayer(SteeringStick());
    if (curState != GameState::Playing) return;
    SupplyPickups();
    CountClock();
}

void GamePlayManager::SteerPlayer(FadingJoystick* stick) {
    PlayerController* player = Player.get();
    if (!player || !stick) return;
    player->SetMove(stick->Direction(), stick->isOnHandle);
}

// Tells the camera which shares of the screen's height the HUD covers. The banner's height follows
// the width: with a ratio of 0.1, a screen of 1000 by 2000 gives 100 / 2000 = 0.05 on top of the
// bottom share. A height of 0 counts as no banner.
void GamePlayManager::KeepFishUncovered(bool banner) {
    CameraController* cam = CameraController::Instance();
    if (!cam) return;
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    float bannerShare = banner && h > 0 ? UIGamePlay::BannerHeightPerWidth * w / h : 0.f;
    cam->CoveredTop = UIGamePlay::CoveredTopShare;
    cam->CoveredBottom = UIGamePlay::CoveredBottomShare + bannerShare;
}

bool GamePlayManager::IsUseMouseControl() const {
    // Asked every frame: a bare scene without the flow service must not make one.
    if (!GameService::IsInstanceValid()) return false;
    return GameService::Instance()->IsWebGLFlow() && !platform::webhost::WebHost::JSIsMobile();
}

// Steers towards the pointer's place in the world, with the mouse button as rush.
void GamePlayManager::SteerByPointer(bool withRush) {
    PlayerController* player = Player.get();
    CameraController* cam = CameraController::Instance();
    engine::Camera* view = cam ? cam->mCamera.get() : nullptr;
    if (!player || !view) return;
    engine::Vector3 at = view->ScreenToWorldPoint(engine::Input::mousePosition());
    engine::Vector3 from = player->transform()->position();
    engine::Vector3 d{at.x - from.x, at.y - from.y, 0};
    // Inside the dead radius the last direction stands, so a fish that has reached the pointer
    // does not jitter around it.
    if (d.magnitude() > PointerSteerDeadRadius) {
        engine::Vector3 n = d.magnitude() <= 1e-5f ? engine::Vector3{} : d.normalized();
        player->SetMove({n.x, n.y}, true);
    }
    if (!withRush) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        isMouseDown = true;
        OnRushAction(true);
    } else if (isMouseDown && !engine::Input::GetMouseButton(0)) {
        isMouseDown = false;
        OnRushAction(false);
    }
}

// Adds at most one bullet and one ordinary energy per frame, so the field fills up gradually to
// its limits.
void GamePlayManager::SupplyPickups() {
    EnvironmentManager* env = EnvironmentManager::Instance();
    if (!env) return;
    const GamePlayConfig& tuning = Tuning();
    if (isActiveCollectableBullet && collectableBulletCount < tuning.MaxBulletCollectable()) {
        if (engine::GameObject* go = TakePickup("CollectableBullet", env->RandomPoint()))
            if (auto* c = go->GetComponent<Collectable>()) {
                c->Init(1, 0, Collectable::TypeCollect::bullet);
                ++collectableBulletCount;
                ++bulletsSpawned;
            }
    }
    // Ordinary energy is refilled up to MaxEnergy as it gets eaten. The bonus layout ignores that
    // limit and is placed once: randomPointsIndex just moves forward, so eaten points do not come
    // back.
    if (!isActiveBonusEnergy) {
        if (energyCount < tuning.MaxEnergy) SpawnEnergy(env->RandomPoint(), "energy");
        return;
    }
    for (int n = 0; n < kBonusEnergyPerFrame && randomPointsIndex < static_cast<int>(randomPoints.size()); ++n) {
        Vector2 p = randomPoints[static_cast<size_t>(randomPointsIndex++)];
        SpawnEnergy({botLeft.x + p.x * envWidth, botLeft.y + p.y * envHeight}, "BonusEnergy");
    }
}

// energyCount rises only for a pick-up that was really set up; EngergyDestroy is its counterpart.
void GamePlayManager::SpawnEnergy(Vector2 at, const std::string& poolName) {
    engine::GameObject* go = TakePickup(poolName, at);
    auto* c = go ? go->GetComponent<Collectable>() : nullptr;
    if (!c) return;
    c->Init(Tuning().EngergyValue, 0, Collectable::TypeCollect::energy);
    ++energyCount;
}

// May return null, for a missing pool or when the pool hands out nothing, so callers test the
// result before using it.
engine::GameObject* GamePlayManager::TakePickup(const std::string& poolName, Vector2 at) {
    Pool* pool = PoolManager::GetPoolByName(poolName);
    if (!pool) {
        // insert reports true for a name the first time only, which limits the warning to one per
        // pool even though SupplyPickups asks each frame.
        if (missingPools.insert(poolName).second)
            engine::Debug::LogWarning("[GamePlayManager] no pool \"" + poolName + "\"; those pick-ups are left out");
        return nullptr;
    }
    engine::GameObject* go = pool->GetPooledObject(true);
    if (!go) return nullptr;
    go->name = poolName;
    go->transform()->SetParent(transform(), true);
    go->transform()->SetPosition({at.x, at.y, 0});
    return go;
}

void GamePlayManager::CountClock() {
    // A clock already at 0 is left alone, so TimeOut runs once and not on each later frame.
    if (timeGamePlay_ <= 0) return;
    timeGamePlay_ -= engine::Time::deltaTime();
    if (timeGamePlay_ <= 0) {
        // The last step usually overshoots: 0.010 s left minus a frame of 0.016 s is -0.006, which
        // is set to 0 so the HUD shows no negative time.
        timeGamePlay_ = 0;
        TimeOut();
    }
    if (UIGame) UIGame->UpdateTimeSurvive(timeGamePlay_);
}

// Sends survivors to Lose as well: with false, EndRoutine settles from the ranking whether it was
// a win.
void GamePlayManager::TimeOut() {
    SetCurState(GameState::Pausing);
    PlayerController* p = Player.get();
    // A fish still waiting for its skill revive is dead: the clock does not turn that into a win.
    bool dead = p && p->isDead;
    if (p && !dead) p->CloneFish();
    Lose(dead);
}

// ---- pick-up routines ----

engine::Routine GamePlayManager::BonusEnergyLayout() {
    // Lets the layout be placed from its beginning again, also when the points of an earlier call
    // are reused.
    randomPointsIndex = 0;
    EnvironmentManager* env = EnvironmentManager::Instance();
    if (!env || !env->Top || !env->Bottom || !env->Left || !env->Right) co_return;
    envHeight = std::abs(env->Top->position().y - env->Bottom->position().y);
    // The left edge below moves out by the same 5, so the right edge stays put: walls at -20 and
    // 20 give a width of 45 starting at -25, and a sampled x of 0.4 lands at -25 + 0.4 * 45 = -7.
    envWidth = std::abs(env->Right->position().x - env->Left->position().x) + 5;
    botLeft = {env->Left->position().x - 5, env->Bottom->position().y - 5, 0};

    float distance = GamePlayHooks::AlgaeDistance ? GamePlayHooks::AlgaeDistance() : DefaultAlgaeDistance;
    // Written as a negated comparison so that a NaN from the hook is caught along with 0 and
    // negative values.
    if (!(distance > 0)) {
        engine::Debug::LogWarning("[GamePlayManager] AlgaeDistance " + std::to_string(distance) +
                                  " gives no field; using " + std::to_string(DefaultAlgaeDistance));
        distance = DefaultAlgaeDistance;
    }
    bool refresh = GamePlayHooks::ShouldUpdateAlgaePositions && GamePlayHooks::ShouldUpdateAlgaePositions();
    // A new sample replaces the old one, so repeated matches never pile layouts on each other.
    if (randomPoints.empty() || refresh)
        randomPoints = engine::PoissonDiskSampler::Sample(engine::Rect(0, 0, 1, 1), distance,
                                                          static_cast<uint32_t>(engine::Random::Range(0, 1 << 30)));
    engine::Debug::Log("randomPoints: " + std::to_string(randomPoints.size()) +
                       " AlgaeDistance: " + std::to_string(distance));
    co_await engine::EndOfFrame();

    Vector2 player = GetPlayerPos();
    auto placed = [this](Vector2 p) { return Vector2{botLeft.x + p.x * envWidth, botLeft.y + p.y * envHeight}; };
    // Nearest first, so the points placed before play surround the player. Distances are taken in
    // world units, because the unit square is stretched differently in width and height; the
    // stored points themselves stay between 0 and 1.
    std::stable_sort(randomPoints.begin(), randomPoints.end(), [&](Vector2 a, Vector2 b) {
        return Vector2::Distance(placed(a), player) < Vector2::Distance(placed(b), player);
    });
    int first = std::min(static_cast<int>(randomPoints.size()), kBonusEnergyBeforePlay);
    for (int i = 0; i < first; ++i) {
        SpawnEnergy(placed(randomPoints[static_cast<size_t>(i)]), "BonusEnergy");
        // Kept in step with the loop so that SupplyPickups later goes on from the first point not
        // yet placed.
        randomPointsIndex = i + 1;
        // Gives up a frame at 0, 100, 200 and so on; 1000 points take ten such breaks instead of
        // one long stall.
        if (i % 100 == 0) co_await engine::EndOfFrame();
    }
}

// Drops a coin every 5 seconds without looking at curState. The first time no environment, pool or
// object can be had, the routine ends for good instead of trying again.
engine::Routine GamePlayManager::CoinRoutine() {
    while (true) {
        co_await engine::WaitForSeconds(5);
        EnvironmentManager* env = EnvironmentManager::Instance();
        engine::GameObject* go = env ? TakePickup("coin_collect", env->RandomPointTop(5)) : nullptr;
        auto* coin = go ? go->GetComponent<Collectable>() : nullptr;
        if (!coin) co_return;
        coin->Init(0, 0, Collectable::TypeCollect::coin);
        coin->CoinValue = 2;
    }
}

// Runs through once, so a match gets one chest at most, and only if the user data allows it.
engine::Routine GamePlayManager::CoinChestRoutine() {
    co_await engine::EndOfFrame();
    auto* uds = UserDataService::Instance();
    EnvironmentManager* env = EnvironmentManager::Instance();
    if (!uds || !env || !uds->CanSpawnChest()) co_return;
    if (engine::GameObject* go = TakePickup("coin_chest", env->RandomPointBottom(2, 8)))
        if (auto* chest = go->GetComponent<Collectable>()) chest->Init(0, 0, Collectable::TypeCollect::coinChest);
}

// Held at 0, because a count below it would let SupplyPickups go beyond its limit.
void GamePlayManager::EngergyDestroy() { energyCount = std::max(0, energyCount - 1); }
void GamePlayManager::DestroyCollectableBullet() { collectableBulletCount = std::max(0, collectableBulletCount - 1); }

// ---- roster and ranking ----

void GamePlayManager::AddPlayer(int id, FishBehavior* fish) {
    if (!fish) return;
    // An id already in the roster keeps its fish; the points are passed on either way.
    if (!playerList.count(id)) playerList[id] = fish;
    // Called after the roster entry exists, since NotifyPointChanged takes the name for a new row
    // from there.
    NotifyPointChanged(id, fish->Data.Point);
}

// Points are cut to whole numbers for the ranking, so 7.9 counts as 7. An id with neither a row
// nor a roster entry adds nothing but still triggers a new ranking.
void GamePlayManager::NotifyPointChanged(int id, float points) {
    int whole = static_cast<int>(points);
    if (FishPoint* row = ranking.Find(id)) {
        row->fPoint = whole;
    } else if (auto it = playerList.find(id); it != playerList.end() && it->second) {
        ranking.Add({id, whole, it->second->Data.Name});
    }
    Rank();
}

void GamePlayManager::Rank() {
    std::vector<FishPoint> rows = ranking.Sorted();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Places count from 1. A row without a roster entry is passed over for the crown but still
        // uses up its place. playerRanking changes only when row 0 is met, so it keeps the last
        // place after the player's row is removed.
        int place = static_cast<int>(i) + 1;
        auto it = playerList.find(rows[i].fID);
        if (it == playerList.end()) continue;
        if (FishBehavior* fish = it->second.get()) fish->SetCrown(place);
        if (rows[i].fID == 0) playerRanking = place;
    }
    RefreshHudRanking();
}

void GamePlayManager::RemovePlayer(int id) {
    playerList.erase(id);
    ranking.Remove(id);
    // The id -1 has no row to change, so this call just ranks the remaining fish again.
    NotifyPointChanged(-1, 0);
}

void GamePlayManager::UpdatePlayerKill(int kill, int curCombo) {
    if (UIGame) UIGame->UpdateKill(kill);
    if (EffectWowController* wow = EffectWow.get()) wow->UpdateCombo(curCombo);
    PlayerUpdateSkillAction.Invoke(kill);
}

// ---- end of match ----

void GamePlayManager::Lose(bool isDead) {
    // One end per match: a second death or a death in the time-out's wait starts nothing.
    if (endRoutineRunning) return;
    // Raised before the coroutine starts, so calls arriving during its waits are turned away.
    // RevivePlayer or the end of EndRoutine lowers it.
    endRoutineRunning = true;
    matchOver = true;
    curState = GameState::End;
    if (UIGame) {
        UIGame->StopAllEffect();
        UIGame->ShowInputBtn(false);
    }
    if (auto* ads = AdsMAXManager::Instance()) ads->StartCount = false;
    if (auto* audio = Audio()) audio->StopSFX();
    // Has to come before EndRoutine starts, or it would close the screens which that routine
    // opens.
    CloseAllScreens();
    StartCoroutine(EndRoutine(isDead));
}

void GamePlayManager::ClearAll() {
    // Over a copy: a fish going back to its pool may leave the roster.
    std::vector<engine::Ref<FishBehavior>> fishes;
    for (auto& [id, fish] : playerList) fishes.push_back(fish);
    for (auto& fish : fishes)
        if (FishBehavior* f = fish.get()) f->ReturnToPool();
    // EndRoutine and EndlessRoundEnd have already taken the player off the roster, so the loop
    // above misses this fish and it is returned separately.
    if (PlayerController* p = Player.get()) p->ReturnToPool2();
    PoolManager* pm = PoolManager::instance.get();
    if (!pm) return;
    engine::Transform* container = PoolManager::ObjectsContainerTransform();
    for (Pool& pool : pm->pools) {
        auto tidy = [container](std::vector<engine::Ref<engine::GameObject>>& list) {
            // Refs to destroyed objects read as empty and are dropped first, so the loop below can
            // use each entry without a test.
            std::erase_if(list, [](const engine::Ref<engine::GameObject>& go) { return !go; });
            for (auto& go : list) {
                go->SetActive(false);
                // TakePickup hung the pick-ups under this manager; moving them to the pool's
                // container keeps them from being destroyed along with it.
                if (container) go->transform()->SetParent(container, false);
            }
        };
        // A pool can hold its objects in a single list or in several, and both kinds get the same
        // treatment.
        tidy(pool.pooledObjects);
        for (auto& list : pool.multiPooledObjects) tidy(list);
    }
}
