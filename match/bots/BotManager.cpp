/*
 * Keeps a match stocked with bots and bosses. When the match gets ready it fills every spawn rule
 * at once; Update then replaces losses in timed batches and counts down to the next boss, whose
 * departure restarts the countdown. Fish come from pools, take their id from one shared counter
 * and are entered under it in botList and with the match controller, until BotDead takes them out.
 * Rule bots are also kept in ruleBots, which guards the CurBot count, and in botRules, which shows
 * which rule is short. A missing pool or record is logged once and play goes on without it.
 */
#include "match/bots/BotManager.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "framework/Utils/Pool.h"
#include "match/app/GameService.h"
#include "match/arena/CameraController.h"
#include "match/arena/EnvironmentManager.h"
#include "match/bosses/BossController.h"
#include "match/bosses/BossTemplates.h"
#include "match/bosses/SilentMaryBossController.h"
#include "match/bots/BotController.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/view/FishBody.h"
#include "match/hud/UIGamePlay.h"
#include "match/player/PlayerController.h"
#include "match/tutorial/UITutorialSecretJungle.h"
#include "services/audio/AudioController.h"

using engine::Vector2;

engine::Ref<BotManager> BotManager::instance_;

namespace {
GameConfigManager* Config() { return GameConfigManager::Instance(); }
const GamePlayConfig& Tuning() { return Config()->GamePlayConfig; }
const BotSpawnConfig& Spawn() { return Tuning().BotSpawnConfig; }

// Returns a fresh copy on each call. Without the user data service the list is empty, which makes
// maxBot 0 and stops all refilling.
std::vector<BotSpawnConfig::BotSpawnRule> CurrentRules() {
    auto* uds = UserDataService::Instance();
    return uds ? uds->GetCurrentBotSpawnRules() : std::vector<BotSpawnConfig::BotSpawnRule>{};
}

PlayerController* ThePlayer() {
    GamePlayManager* gp = GamePlayManager::Instance();
    return gp ? gp->Player.get() : nullptr;
}

// Without a space, find gives npos and substr returns the whole string; "Coral 4" gives "Coral".
std::string FirstWord(const std::string& s) { return s.substr(0, s.find(' ')); }

// Shortens the six decimals of to_string: "12.500000" becomes "12.5", and "30.000000" first "30."
// and then "30". The point stops the trimming, so 100 keeps its zeros.
std::string Number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
} // namespace

BotManager* BotManager::Instance() { return instance_.get(); }

void BotManager::Awake() { instance_.Reset(this); }

void BotManager::OnDestroy() {
    // Clears the instance only while it is still this manager; otherwise a newer one that has
    // already registered would be lost.
    if (instance_.get() == this) instance_.Reset();
}

// Needs the match controller to exist already. Without it no handler is hooked up, so this manager
// never hears that the match is ready.
void BotManager::OnEnable() {
    GamePlayManager* gp = GamePlayManager::Instance();
    if (!gp) {
        engine::Debug::LogWarning("[BotManager] enabled before the match controller; no bots in this scene");
        return;
    }
    // Enabling twice must not deliver twice.
    gp->PlayerUpdateSkillAction.Remove(killHandler);
    gp->OnGameStateChanged.Remove(stateHandler);
    // The handlers go through this reference and test it on every delivery instead of using a bare
    // pointer.
    engine::Ref<BotManager> self(this);
    killHandler = gp->PlayerUpdateSkillAction.Add([self](int kills) {
        if (BotManager* m = self.get()) m->PlayerUpdateSkillAction(kills);
    });
    stateHandler = gp->OnGameStateChanged.Add([self](GameState s) {
        if (BotManager* m = self.get()) m->OnGameStateChanged(s);
    });
}

void BotManager::LogOnce(const std::string& key, const std::string& line) {
    // insert reports true only for a new key, so repeated failures stay quiet. The key is separate
    // from the text, which lets a caller limit the warning per rule, pool or kind.
    if (logged.insert(key).second) engine::Debug::LogWarning(line);
}

int BotManager::maxBot() const {
    int n = 0;
    for (const auto& rule : CurrentRules()) n += rule.number;
    return n;
}

// ---- match start and refill ----

void BotManager::OnGameStateChanged(GameState state) {
    if (state != GameState::ReadyToPlay) return;
    // The map and bossSpawnTime must be set before GetSpawnBossInterval, which reads both to
    // choose the first waiting time.
    CurrentMapData = Config()->FishDataConfig.GetMapById(GameService::Instance()->CurrentSession.MapId);
    bossSpawnTime = 0;
    bossesEntered = bossesLeft = 0;
    bossSpawnInterval = GetSpawnBossInterval();
    InitBotWithRandomStar();
    if (CurrentMapData && CurrentMapData->GetMapMode() == MapMode::GoldenFish) AddGoldenFishController(*CurrentMapData);
}

// Fills all rules in one go, without the batch limit of the refill. A bot that could not be made
// leaves CurBot below maxBot, and Update tries again later.
void BotManager::InitBotWithRandomStar() {
    isBotCreating = true;
    auto* uds = UserDataService::Instance();
    int difficulty = uds && uds->UserData() ? uds->UserData()->DifficultyLevel : 0;
    engine::Debug::Log("DifficultyLevel: " + std::to_string(difficulty));
    for (const auto& rule : CurrentRules())
        for (int i = 0; i < rule.number; ++i) SpawnBotWithRule(rule, true);
    LogBotRules();
    isBotCreating = false;
}

void BotManager::Update() {
    GamePlayManager* gp = GamePlayManager::Instance();
    // Refilling and the boss countdown go on in the End state too, though ISpawnBoss brings a boss
    // only while Playing.
    if (!gp || (gp->CurState() != GameState::Playing && gp->CurState() != GameState::End)) return;
    // isBotCreating lets just one refill run at a time; the coroutine clears it when its batch is
    // done.
    if (!isBotCreating && CurBot < maxBot()) {
        isBotCreating = true;
        StartCoroutine(ICheckSpawnBots());
    }
    if (bossSpawnInterval > 0) {
        bossSpawnInterval -= engine::Time::deltaTime();
        if (bossSpawnInterval < 0) {
            // Set to zero before the coroutine starts, so the following frames do not start a
            // second one. It stays there until OnBossDisappear sets a new interval.
            bossSpawnInterval = 0;
            StartCoroutine(ISpawnBoss());
        }
    }
}

// One batch of the refill. With 7 bots missing from one rule and a limit of 3 per batch, three
// runs make 3, 3 and 1, each after its own SpawnBotInterval.
engine::Routine BotManager::ICheckSpawnBots() {
    co_await engine::WaitForSeconds(static_cast<float>(Spawn().SpawnBotInterval));
    int spawned = 0;
    // The loop holds its own copy of the rules, so it stays valid across the waits inside it.
    for (const auto& rule : CurrentRules()) {
        auto it = botRules.find(rule.id);
        // Counted when the rule's turn comes, so deaths during the earlier waits are included.
        int missing = rule.number - (it == botRules.end() ? 0 : static_cast<int>(it->second.size()));
        while (missing > 0) {
            SpawnBotWithRule(rule, false);
            // Failed attempts count as well, so an empty pool cannot keep this loop running.
            ++spawned;
            --missing;
            if (spawned >= Spawn().BotSpawnedPerInterval) {
                // Every way out has to clear the flag, or Update would never start another refill.
                isBotCreating = false;
                co_return;
            }
        }
        co_await engine::EndOfFrame();
    }
    LogBotRules();
    isBotCreating = false;
}

BotController* BotManager::SpawnBotWithRule(const BotSpawnConfig::BotSpawnRule& rule, bool fromStart) {
    auto& list = botRules[rule.id];
    int hatRoll = engine::Random::Range(0, 100);
    PlayerController* player = ThePlayer();
    float p = player ? player->RealScalePoint() : 0;
    int s = 0;
    using T = BotSpawnConfig::SpawnType;
    // Percent rules are relative to the player's real scale point and truncated to whole numbers.
    // For a player at 200, GreaterThanPercent with 0.25 gives 250, and RandomRangePercent from
    // -0.2 to 0.5 gives about 160 to 300.
    switch (rule.spawnType) {
    case T::RandomRange:
        s = engine::Random::Range(static_cast<int>(rule.fromValue), static_cast<int>(rule.toValue));
        break;
    case T::GreaterThanPercent: s = static_cast<int>(p * (rule.value + 1)); break;
    case T::RandomRangePercent:
        s = static_cast<int>(p * (engine::Random::Range(rule.fromValue, rule.toValue) + 1));
        break;
    case T::Random: s = engine::Random::Range(1, static_cast<int>(p)); break;
    default:
        LogOnce("type" + std::to_string(rule.id),
                "[BotManager] spawn rule " + std::to_string(rule.id) + " has an unknown type; it makes no bot");
        return nullptr;
    }
    int id = botIndex++;
    // A refill bot wears a hat slightly more often, at 30 in 100 against 25 at match start.
    BotController* bot = CreateBot(id, s, fromStart ? hatRoll < 25 : hatRoll < 30);
    if (!bot) return nullptr;
    // Counted only once the bot exists. CurBot and ruleBots change together here and in BotDead,
    // which keeps the count in step.
    ++CurBot;
    ruleBots.insert(id);
    list.emplace_back(bot);
    return bot;
}

const BotLevelBase& BotManager::DrawBotLevel() {
    const auto& levels = Config()->BotLevelConfig.BotLevels;
    if (levels.empty()) {
        LogOnce("levels", "[BotManager] no bot levels configured; bots play on a bare tuning");
        return fallbackLevel;
    }
    int n = static_cast<int>(levels.size());
    // During the tutorial only the lower half of the levels caps the window.
    if (GameService::Instance()->TutorialSession() >= 0) n = static_cast<int>(n * 0.5f);
    auto* uds = UserDataService::Instance();
    int level = uds && uds->UserData() ? uds->UserData()->Level : 0;
    int m = playerKillCount + static_cast<int>(level * 0.5f);
    // The level comes from a window of four that moves up with kills and user level. With 20
    // levels, user level 10 and a playerKillCount of 3, m is 8 and the draw is from 4 to 7; a
    // beginner gets m = 4 and draws from 0 to 3.
    m = m < 4 ? 4 : std::min(m, n);
    int index = engine::Random::Range(std::max(0, m - 4), m);
    if (index >= static_cast<int>(levels.size()) || index < 0) {
        LogOnce("window", "[BotManager] fewer bot levels than the level window needs; the window is clamped");
        // With 3 levels and m raised to 4, a draw of 3 lies past the end and becomes 2.
        index = std::clamp(index, 0, static_cast<int>(levels.size()) - 1);
    }
    return levels[static_cast<size_t>(index)];
}

BotController* BotManager::CreateBot(int id, int scalePoint, bool shouldWearHat) {
    const BotLevelBase& level = DrawBotLevel();
    const FishDataConfig& fishes = Config()->FishDataConfig;
    std::string kind = Config()->BotLevelConfig.RandomBotId();
    std::optional<FishData> data = fishes.GetFishById(kind);
    if (!data) {
        LogOnce("kind" + kind, "[BotManager] no fish \"" + kind + "\" for a bot; the first fish swims instead");
        // Without any configured fish there is nothing to fall back on, and callers must accept
        // null.
        if (fishes.FishDatas.empty()) return nullptr;
        data = fishes.FishDatas.front().Clone();
    }
    NameInfo botName = GetBotName(id);
    FishBase record;
    record.Id = id;
    // The debug suffix starts with a space, and BotDead relies on that to cut it off before the
    // name goes back to the list.
    record.Name = botName.Name + (Tuning().IsDebug ? " " + level.Level : std::string());
    record.FishData = *data;
    record.CountryCode = botName.Country;
    BotController* bot = InstanceBot(record, level, scalePoint);
    if (!bot) return nullptr;
    bot->BotID = id;
    PlayerController* player = ThePlayer();
    // The legendary look replaces hat and trail, and bots get it only while the player is in
    // legendary form.
    if (player && player->IsActiveLengendaryForm() && engine::Random::Range(0, 100) < 30) {
        bot->RandomLegendaryForm();
    } else {
        // A hat makes a trail likelier. At match start, with 25 hats in 100, this comes to 0.25 *
        // 35 + 0.75 * 15 = 20 trails in 100 bots without a legendary look.
        int trailChance = 15;
        if (shouldWearHat) {
            bot->RandomHat();
            trailChance = 35;
        }
        if (engine::Random::Range(0, 100) < trailChance) bot->RandomTrail();
    }
    botList[id] = bot;
    if (GamePlayManager* gp = GamePlayManager::Instance()) gp->AddPlayer(id, bot);
    return bot;
}

// A bot from the match's pool, active under the manager and named after its fish; not yet set up.
BotController* BotManager::TakePooledBot(const FishBase& fishBase) {
    std::string poolName = GetBotPool();
    Pool* pool = PoolManager::GetPoolByName(poolName);
    engine::GameObject* go = pool ? pool->GetPooledObject(false) : nullptr;
    auto* bot = go ? go->GetComponent<BotController>() : nullptr;
    // Covers a missing pool, a pool with nothing to give and an object without the component, so
    // the callers test for null only.
    if (!bot) {
        LogOnce("pool" + poolName, "[BotManager] the pool \"" + poolName + "\" gives no bot; bots are left out");
        return nullptr;
    }
    go->SetActive(true);
    go->transform()->SetParent(transform(), false);
    go->name = fishBase.Name;
    return bot;
}

BotController* BotManager::InstanceBot(const FishBase& fishBase, const BotLevelBase& botLevel, int scalePoint) {
    BotController* bot = TakePooledBot(fishBase);
    if (bot) bot->InitBot(botLevel, fishBase, RandomPosition(), scalePoint, 0);
    return bot;
}

// Unlike InstanceBot, it places the fish where the caller says and always starts it at scale point
// 50.
BotController* BotManager::CloneSmallBot(const FishBase& fishBase, const BotLevelBase& botLevel, Vector2 position) {
    BotController* bot = TakePooledBot(fishBase);
    if (bot) bot->InitBot(botLevel, fishBase, position, 50, 0);
    return bot;
}

std::string BotManager::GetBotPool() const {
    GamePlayManager* gp = GamePlayManager::Instance();
    return gp && gp->GamePlaySnake() ? "botSnake" : "bot";
}

// Chosen outside the camera so that a new or moved fish does not appear in the player's view.
Vector2 BotManager::RandomPosition() {
    EnvironmentManager* env = EnvironmentManager::Instance();
    return env ? env->RandomPointNotInCamera() : Vector2{};
}

Vector2 BotManager::RandomFromCenter() {
    EnvironmentManager* env = EnvironmentManager::Instance();
    return env ? env->RandomPointWithLength({0, 0}, 50) : Vector2{};
}

// ---- names ----

NameInfo BotManager::GetBotName(int id) {
    // Names are drawn in batches and a new batch is fetched only when the list has run dry: with
    // 20 names, the 21st living bot triggers the next draw. Countries are kept only for the online
    // modes.
    if (botNameList.empty()) {
        GameMode mode = GameService::Instance()->GameplayMode();
        bool flags = mode == GameMode::Online || mode == GameMode::EndlessOnline;
        for (const NameInfo& drawn : Config()->BotNameConfig.GetBotNames())
            botNameList.push_back({drawn.Name, flags ? drawn.Country : std::string()});
        // Tells BotDead whether names may go back. Otherwise a made-up "Bot 7" would enter the
        // list and be handed to another bot.
        namesConfigured = !botNameList.empty();
    }
    if (botNameList.empty()) {
        LogOnce("names", "[BotManager] no bot names drawn; bots are named by their id");
        return {"Bot " + std::to_string(id), ""};
    }
    int i = engine::Random::Range(0, static_cast<int>(botNameList.size()));
    NameInfo botName = botNameList[static_cast<size_t>(i)];
    // A taken name leaves the list and returns when its bot dies, so bots alive together do not
    // draw the same entry.
    botNameList.erase(botNameList.begin() + i);
    return botName;
}

std::string BotManager::GetBossName() {
    if (bossNameList.empty()) bossNameList = Config()->BotNameConfig.BossNameList;
    if (bossNameList.empty()) {
        LogOnce("bossNames", "[BotManager] no boss names configured");
        return "Boss";
    }
    // Boss names are used in order and start over at the end: with three names the fourth boss
    // gets the first again.
    if (bossNameIndex >= static_cast<int>(bossNameList.size())) bossNameIndex = 0;
    return bossNameList[static_cast<size_t>(bossNameIndex++)];
}

// ---- deaths ----

void BotManager::BotDead(int botID) {
    // Only a rule bot counted up, and only once.
    if (ruleBots.erase(botID)) --CurBot;
    auto it = botList.find(botID);
    // An id that is not listed, as on a second report of the same death, ends here.
    if (it == botList.end()) return;
    // The names of bosses and clones do not come from botNameList, so they must not be put into
    // it. This has to happen before the entry is erased below.
    if (BotController* bot = it->second.get(); bot && !bot->Data.IsBoss && namesConfigured) {
        std::string shownName = Tuning().IsDebug ? FirstWord(bot->Data.Name) : bot->Data.Name;
        botNameList.push_back({shownName, bot->Data.CountryCode});
    }
    botList.erase(it);
    if (GamePlayManager* gp = GamePlayManager::Instance()) gp->RemovePlayer(botID);
    // The refill compares the size of these lists with each rule's number, so an entry left behind
    // would keep its rule one bot short. Empty references are swept out too.
    for (auto& [rule, list] : botRules)
        std::erase_if(list, [botID](const engine::Ref<BotController>& b) { return !b || b->BotID == botID; });
}

// ---- bosses and clones ----

float BotManager::GetSpawnBossInterval() {
    // A map's own list replaces the configured one even when it is empty; the wait is then 30
    // seconds and later 60.
    std::vector<float> list = CurrentMapData ? CurrentMapData->BossAppearIntervals : Spawn().BossAppearIntervals;
    if (list.empty()) list = {30, 60};
    // bossSpawnTime is the number of bosses so far, not a time. With {30, 60} the first boss waits
    // 30 and every later one 60, as the index stops at the last entry.
    return list[static_cast<size_t>(std::min(bossSpawnTime, static_cast<int>(list.size()) - 1))];
}

// The wait for the next boss starts when the previous one leaves, not when it came.
void BotManager::OnBossDisappear(BotController* boss) {
    ++bossesLeft;
    bossSpawnInterval = GetSpawnBossInterval();
    if (auto* b = dynamic_cast<BossController*>(boss)) {
        auto it = bossHandlers.find(b);
        // The boss object is pooled and may come back as another boss, for which SpawnBossNow adds
        // a new handler.
        if (it != bossHandlers.end()) b->OnBossDisappear.Remove(it->second), bossHandlers.erase(it);
    }
    engine::Debug::Log("OnBossDisappear: bossSpawnInterval -> " + Number(bossSpawnInterval));
}

// Stages a boss entrance over 3.5 seconds: siren at once, screen effect and minigame roll at 0.5,
// possible warnings at 1.5 and 2.5, the boss at 3.5.
engine::Routine BotManager::ISpawnBoss() {
    GamePlayManager* gp = GamePlayManager::Instance();
    // A countdown that runs out after play has ended brings no boss and is not restarted here.
    if (!gp || gp->CurState() != GameState::Playing) co_return;
    if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->PlaySFX("siren", 1.f, false);
    co_await engine::WaitForSeconds(0.5f);
    if (UIGamePlay* hud = gp->UIGame.get()) hud->StartBossAppearEffect();
    MapData* map = CurrentMapData;
    // Rolled before the boss arrives, because the warnings below depend on the result.
    RollMinigame(map);
    // Held across the waits and tested again after them, since the player may be gone by then.
    engine::Ref<PlayerController> player(gp->Player.get());
    co_await engine::WaitForSeconds(1.f);
    // The challenge that halves the player warns twice and zooms in before the boss comes.
    if (currentMiniGame == MiniGameMode::Minigame3 && player) player->DoHitBulletEffect();
    co_await engine::WaitForSeconds(1.f);
    if (currentMiniGame == MiniGameMode::Minigame3 && player) {
        player->DoHitBulletEffect();
        if (CameraController* cam = CameraController::Instance())
            cam->UpdateZoom(static_cast<int>(player->ScalePoint() * 0.5f));
    }
    co_await engine::WaitForSeconds(1.f);
    // The minigame starts only if a boss really came and the map allows it.
    if (SpawnBossNow(map) && map && map->enableMinigame) CheckSpawnMinigame();
}

BossController* BotManager::SpawnBossNow(MapData* map) {
    // A map without its boss, or a scene without bosses, cannot bring one: the cycle ends here.
    const auto& levels = Config()->BotLevelConfig.BossLevels;
    std::optional<FishData> record = map ? Config()->FishDataConfig.GetBossById(map->BossId) : std::nullopt;
    // A null map has no record and leaves here, so the code below may read map->BossId without
    // another test.
    if (levels.empty() || !record) {
        LogOnce("boss",
                "[BotManager] no boss comes: " +
                    std::string(levels.empty() ? "no boss level"
                                               : "no boss record \"" + (map ? map->BossId : std::string()) + "\""));
        return nullptr;
    }
    const BotLevelBase& level = levels.front();
    int id = botIndex++;
    FishBase fish;
    fish.Id = id;
    fish.Name = "Boss " + GetBossName() + (Tuning().IsDebug ? " " + level.Level : std::string());
    fish.FishData = *record;
    fish.IsBoss = true;
    fish.CountryCode.clear();
    int scalePoint = UITutorialSecretJungle::TutorialSecretJungle ? 99999 : 999999;
    BossController* boss = InstanceBoss(fish, level, scalePoint, bossSpawnTime);
    // Nothing has been registered or counted yet, so a failure costs only the id.
    if (!boss) return nullptr;
    boss->BotID = id;
    // Removes a handler this pooled object may still carry from an earlier entrance; with two, one
    // departure would be counted twice.
    if (auto it = bossHandlers.find(boss); it != bossHandlers.end()) boss->OnBossDisappear.Remove(it->second);
    bossHandlers[boss] = boss->OnBossDisappear.Add([this](BossController* b) { OnBossDisappear(b); });
    botList[id] = boss;
    // Listeners already find the boss in botList, but currentBoss still holds the previous value
    // and the match controller has not been given this boss yet.
    if (GamePlayManager* gp = GamePlayManager::Instance()) gp->OnBossSpawn.Invoke();
    const GamePlayConfig& tuning = Tuning();
    const auto& bare = tuning.BotSpawnConfig.botNotWearHat;
    if (!tuning.BotSpawnConfig.bossHatId.empty() && std::find(bare.begin(), bare.end(), map->BossId) == bare.end())
        boss->CreateHat(tuning.BotSpawnConfig.bossHatId);
    // Gets the same index that InstanceBoss received, so it has to run before bossSpawnTime goes
    // up.
    if (map->BossId == BossTemplates::SilentMaryId)
        if (FishBody* body = boss->GetFishBody())
            if (auto* mary = body->GetComponent<SilentMaryBossController>()) mary->Init(bossSpawnTime);
    if (GamePlayManager* gp = GamePlayManager::Instance()) gp->AddPlayer(id, boss);
    currentBoss = boss;
    // Raised only after a successful entrance: the first boss uses index 0, and the interval
    // chosen when it leaves uses index 1.
    ++bossSpawnTime;
    ++bossesEntered;
    return boss;
}

BossController* BotManager::InstanceBoss(const FishBase& fishBase, const BotLevelBase& botLevel, int scalePoint,
                                         int bossIndex) {
    Pool* pool = PoolManager::GetPoolByName(BossTemplates::BossName);
    engine::GameObject* go = pool ? pool->GetPooledObject(false) : nullptr;
    auto* boss = go ? go->GetComponent<BossController>() : nullptr;
    if (!boss) {
        LogOnce("pool boss", "[BotManager] the pool \"boss\" gives no boss; no boss comes");
        return nullptr;
    }
    go->SetActive(true);
    go->transform()->SetParent(transform(), false);
    go->name = fishBase.Name;
    boss->InitBot(botLevel, fishBase, RandomPosition(), scalePoint, bossIndex);
    return boss;
}

BotController* BotManager::CreateCloneBoss(FishBehavior* bossData) {
    int id = botIndex++;
    // Clones are made from bosses only; for any other fish the caller gets null.
    if (!bossData || !bossData->Data.IsBoss) return nullptr;
    const auto& levels = Config()->BotLevelConfig.BotLevels;
    const BotLevelBase* level = &fallbackLevel;
    if (!levels.empty()) {
        int i = engine::Random::Range(0, Tuning().CloneRushSpawnAILevel);
        // The setting limits the draw to the lowest levels, and the clamp covers a setting larger
        // than the list: with 5 set and 3 levels, draws of 3 and 4 both become 2.
        level = &levels[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(levels.size()) - 1))];
    }
    // A copy: buffs must not pile up on the configured record.
    FishData clone = Config()->FishDataConfig.CloneSmallBoss.Clone();
    if (std::find(clone.Skills.begin(), clone.Skills.end(), SkillEnum::FishClonePassive) == clone.Skills.end())
        clone.Skills.push_back(SkillEnum::FishClonePassive);
    FishBase record;
    record.Id = id;
    record.IsBoss = true;
    record.Name = bossData->Data.Name + " Clone";
    record.FishData = clone;
    record.CountryCode = bossData->Data.CountryCode;
    BotController* bot = CloneSmallBot(record, *level, bossData->CurPosition());
    if (!bot) return nullptr;
    bot->BotID = id;
    // A clone is listed but not entered in ruleBots or botRules, so it takes no place from a rule
    // and is not replaced when it dies.
    botList[id] = bot;
    if (GamePlayManager* gp = GamePlayManager::Instance()) gp->AddPlayer(id, bot);
    return bot;
}

void BotManager::MoveBotAwayfromPlayer() {
    EnvironmentManager* env = EnvironmentManager::Instance();
    PlayerController* player = ThePlayer();
    if (!env || !player) return;
    // Half the camera's width is the radius: with a width of 20, a bot 9 away is moved out of view
    // and one 12 away stays. Listed bosses are moved too.
    float d = env->CameraBound().width * 0.5f;
    engine::Vector3 at = player->transform()->position();
    for (auto& [id, ref] : botList)
        if (BotController* bot = ref.get(); bot && engine::Vector3::Distance(bot->transform()->position(), at) < d)
            bot->TeleportFishToPos(RandomPosition());
}

void BotManager::LogBotRules() {
    PlayerController* player = ThePlayer();
    std::string text = "Bots Created:\nplayerScalePoint: " + Number(player ? player->ScalePoint() : 0) + "\n";
    for (const auto& [id, list] : botRules) {
        text += "rule: " + std::to_string(id) + " -> ";
        for (const auto& bot : list)
            if (bot) text += Number(bot->ScalePoint()) + ", ";
        // The total counts list entries, including references that have gone empty, while the
        // sizes before it come only from bots that still exist.
        text += " -> total: " + std::to_string(list.size()) + " | ";
    }
    engine::Debug::Log(text);
}
