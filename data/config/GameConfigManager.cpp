/*
 * Fills the configuration objects from JSON files, and lets overrides in the preference store
 * replace two of them. Awake triggers the authored load once; the override loaders are separate
 * calls and must come after it, or the authored load would overwrite their result. Text is parsed
 * into a fresh object that is moved over the held one only on success, so a bad source leaves the
 * earlier values standing. Link then refreshes what the bot config derives from the fish data.
 */
#include "data/config/GameConfigManager.h"

#include <fstream>
#include <sstream>

#include "data/config/ConfigHooks.h"
#include "data/progression/ProgressionManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"
#include "framework/Utils/PlayerPrefsHelper.h"

namespace {

const char* kTag = "[GameConfigManager]";

// Binary mode keeps the bytes as stored, without newline translation. When the file can't be
// opened, the output string is left untouched.
bool ReadText(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

template <class T>
bool LoadAsset(const std::filesystem::path& dir, const char* name, T& target) {
    std::string text;
    if (!ReadText(dir / name, text)) {
        engine::Debug::LogError(std::string(kTag) + " cannot read " + (dir / name).string());
        return false;
    }
    bool ok = false;
    // Parsing into a separate object keeps a half-read asset out of the target.
    T fresh = engine::json::FromJsonString<T>(text, &ok, std::string("GameConfigManager ") + name);
    if (!ok) {
        engine::Debug::LogError(std::string(kTag) + " " + name + " is not a JSON object, kept the previous asset");
        return false;
    }
    target = std::move(fresh);
    return true;
}

} // namespace

GameConfigManager::GameConfigManager() = default;
GameConfigManager::~GameConfigManager() = default;

std::filesystem::path GameConfigManager::AuthoredDir() { return engine::Paths::AssetsDir() / "config"; }

void GameConfigManager::Awake() {
    // Held for the whole run: overrides and in-memory changes must survive scene loads.
    if (!transform()->parent()) engine::DontDestroyOnLoad(gameObject());
    // A load made before Awake, perhaps from another directory, is kept rather than replaced.
    if (!loaded_) LoadAuthored(AuthoredDir());
}

bool GameConfigManager::LoadAuthored(const std::filesystem::path& dir) {
    bool ok = true;
    // The &= operator doesn't short-circuit, so a failed asset still lets the later ones load; &&
    // would skip them.
    ok &= LoadAsset(dir, "gameplay.json", GamePlayConfig);
    ok &= LoadAsset(dir, "scale.json", ScaleConfig);
    ok &= LoadAsset(dir, "fish_data.json", FishDataConfig);
    ok &= LoadAsset(dir, "fish_assets.json", FishAssetsConfig);
    ok &= LoadAsset(dir, "flags.json", FlagAssetsConfig);
    ok &= LoadAsset(dir, "bot_levels.json", BotLevelConfig);
    ok &= LoadAsset(dir, "bot_names.json", BotNameConfig);
    ok &= LoadAsset(dir, "minigame_levels.json", MiniGameLeveConfig);
    ok &= LoadAsset(dir, "rarity_assets.json", gui_RarityAssetConfig);
    ok &= LoadAsset(dir, "seven_day_rewards.json", SevenDayRewardConfig);
    ok &= LoadAsset(dir, "battle_pass.json", XmasBattlePassConfig);
    // Must follow the fish data load, because it reads the first fish id.
    Link();
    // Set even when an asset failed: it tells that a load has run, while the return value tells
    // whether it was complete.
    loaded_ = true;
    return ok;
}

const ::ProgressionConfig& GameConfigManager::ProgressionConfig() const {
    // Static, so the returned reference stays valid when there is no progression manager; callers
    // then see a default-constructed config.
    static const ::ProgressionConfig none;
    ProgressionManager* m = ProgressionManager::Instance();
    return m ? m->progressionConfig() : none;
}

void GameConfigManager::Link() {
    // The roster is built from the authored appearances, so the asset link stays unset.
    BotLevelConfig.fishAssetsConfig = nullptr;
    // A copied id, not a live link: run Link again whenever FishDataConfig is replaced, or the
    // bots keep the old fallback.
    BotLevelConfig.fallbackBotId = FishDataConfig.FishDatas.empty() ? "" : FishDataConfig.FishDatas[0].Id;
}

void GameConfigManager::LoadGamePlayConfig() {
    // No stored override is the normal case and leaves the authored tuning without a log entry.
    if (!PlayerPrefsHelper::HasKey(GamePlayConfigKey)) return;
    std::string text = PlayerPrefsHelper::GetString(GamePlayConfigKey, "");
    engine::Debug::Log("LoadGamePlayConfig:: " + text);
    bool ok = false;
    ::GamePlayConfig fresh = engine::json::FromJsonString<::GamePlayConfig>(text, &ok, "GameConfigManager");
    if (!ok) {
        engine::Debug::LogError(std::string(kTag) + " match tuning override does not parse, kept the authored one");
        return;
    }
    // The override replaces the whole object; nothing is merged in from the authored values.
    GamePlayConfig = std::move(fresh);
}

void GameConfigManager::LoadFishDataConfig() {
    if (!PlayerPrefsHelper::HasKey(FishDataConfigKey)) return;
    std::string text = PlayerPrefsHelper::GetString(FishDataConfigKey, "");
    engine::Debug::Log("LoadFishDataConfig:: " + text);
    bool ok = false;
    ::FishDataConfig fresh = engine::json::FromJsonString<::FishDataConfig>(text, &ok, "GameConfigManager");
    if (!ok) {
        engine::Debug::LogError(std::string(kTag) + " fish data override does not parse, kept the authored one");
        return;
    }
    // A new save takes its fish and map from entry 0: an override without them would break it.
    if (fresh.FishDatas.empty() || fresh.MapDatas.empty()) {
        engine::Debug::LogError(std::string(kTag) + " fish data override has no fish or no map, kept the authored one");
        return;
    }
    // This frees the old lists, so pointers obtained earlier from GetFishShopById, GetMapById and
    // the like must be fetched again.
    FishDataConfig = std::move(fresh);
    // The override may start with a different fish, which changes the bot fallback id.
    Link();
}

// Stores the complete config, not just edited fields. While the key exists, LoadGamePlayConfig
// prefers this snapshot to the authored file, later edits to that file included.
void GameConfigManager::SaveGamePlayConfig() {
    std::string text = engine::json::ToJsonString(GamePlayConfig);
    engine::Debug::Log("SaveGamePlayConfig:: " + text);
    PlayerPrefsHelper::SetString(GamePlayConfigKey, text);
    PlayerPrefsHelper::Save();
}

// Serialises the records as they stand in memory, not as they were authored.
void GameConfigManager::SaveFishDataConfig() {
    std::string text = engine::json::ToJsonString(FishDataConfig);
    engine::Debug::Log("SaveFishDataConfig:: " + text);
    PlayerPrefsHelper::SetString(FishDataConfigKey, text);
    PlayerPrefsHelper::Save();
}
