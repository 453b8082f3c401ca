/*
 * Starts a real runtime over a fresh data directory for each test and checks how the config
 * manager combines its configuration sources. Authored assets are in place once the runtime is up,
 * and a JSON text stored in the player preferences then replaces a whole config when its load
 * method is called. The tests change the manager's public configs directly, so they share one live
 * object with the static lookups that go through it. Comparisons of whole configs are made on
 * their serialized JSON.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/TestDataDir.h"

using engine::Debug;
using engine::PlayerPrefs;

namespace {

class ConfigManagerTest : public ::testing::Test {
protected:
    // The runtime is created before the manager is asked for. A failed assertion here makes
    // GoogleTest skip the test body, so the tests use mgr without checking it for null again.
    void SetUp() override {
        dir = FreshTestDataDir("rb_cfg_");
        engine::Time::Reset();
        rt = std::make_unique<engine::Runtime>();
        mgr = GameConfigManager::Instance();
        ASSERT_NE(mgr, nullptr);
        ASSERT_TRUE(mgr->IsLoaded());
    }
    // Runs in reverse of the set-up: the runtime goes first, then the preferences are closed, and
    // the directory is deleted last, when neither still needs its files.
    void TearDown() override {
        rt.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    GameConfigManager* mgr = nullptr;
};

} // namespace

TEST_F(ConfigManagerTest, PartialTuningOverrideTakesConstructorDefaults) {
    ASSERT_FALSE(mgr->GamePlayConfig.BotSpawnConfig.SpawnRulesByLevels.empty());
    mgr->LoadGamePlayConfig(); // no key: authored asset stays
    ASSERT_FALSE(mgr->GamePlayConfig.BotSpawnConfig.SpawnRulesByLevels.empty());

    // An override is not merged over the authored asset. Members it leaves out fall back to
    // constructor defaults, which is why TimeMatch reads 120 and the spawn rules, filled a moment
    // ago, end up empty. An unknown member does not reject the text.
    PlayerPrefs::SetString(GameConfigManager::GamePlayConfigKey, R"({"MaxEnergy": 44, "unknownMember": 1})");
    Debug::ClearHistory();
    mgr->LoadGamePlayConfig();
    EXPECT_TRUE(Debug::HistoryContains("LoadGamePlayConfig:: {\"MaxEnergy\": 44"));
    EXPECT_EQ(mgr->GamePlayConfig.MaxEnergy, 44);
    EXPECT_EQ(mgr->GamePlayConfig.TimeMatch, 120);
    EXPECT_TRUE(mgr->GamePlayConfig.BotSpawnConfig.SpawnRulesByLevels.empty());
    EXPECT_TRUE(mgr->GamePlayConfig.ComboInfo.PointPerCombo.empty());
}

TEST_F(ConfigManagerTest, InvalidOverridesKeepTheAuthoredAssets) {
    // Serialized snapshots let one comparison cover every serialized member, so a partly applied
    // override would show up too.
    auto authoredTuning = engine::json::ToJsonString(mgr->GamePlayConfig);
    auto authoredData = engine::json::ToJsonString(mgr->FishDataConfig);
    struct Case {
        const std::string* key;
        std::string text;
    };
    // The cases go from broken syntax and a wrong root type to well-formed data that is still
    // refused: one has a map but an empty fish list, another a fish but no maps.
    // FishDataOverrideReplacesListsAndFallbacks shows that one entry in each list is enough.
    const Case cases[] = {
        {&GameConfigManager::GamePlayConfigKey, R"({"MaxEnergy": )"},
        {&GameConfigManager::GamePlayConfigKey, R"([1, 2])"},
        {&GameConfigManager::FishDataConfigKey, "not json"},
        {&GameConfigManager::FishDataConfigKey, R"({"FishDatas": [], "MapDatas": [{"Id": "m"}]})"},
        {&GameConfigManager::FishDataConfigKey, R"({"FishDatas": [{"Id": "f"}]})"},
        // Nesting past the engine's limit, where a nested JSON field would be copied recursively.
        {&GameConfigManager::FishDataConfigKey,
         R"({"tutorailRewards":)" + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {&GameConfigManager::GamePlayConfigKey, std::string(100000, '{')},
    };
    for (const auto& k : cases) {
        PlayerPrefs::SetString(*k.key, k.text);
        Debug::ClearHistory();
        // Both loads run for every case, but only one key is stored at a time. The other load
        // finds no key and keeps its asset, so the logged message belongs to the case's own text.
        mgr->LoadGamePlayConfig();
        mgr->LoadFishDataConfig();
        EXPECT_TRUE(Debug::HistoryContains("kept the authored one")) << k.text;
        EXPECT_EQ(engine::json::ToJsonString(mgr->GamePlayConfig), authoredTuning) << k.text;
        EXPECT_EQ(engine::json::ToJsonString(mgr->FishDataConfig), authoredData) << k.text;
        // Without this the bad text would still be stored in the next case and could supply the
        // expected message for it.
        PlayerPrefs::DeleteKey(*k.key);
    }
}

TEST_F(ConfigManagerTest, FishDataOverrideReplacesListsAndFallbacks) {
    PlayerPrefs::SetString(GameConfigManager::FishDataConfigKey,
                           R"({"FishDatas": [{"Id": "only", "MoveSpeed": 3}], "MapDatas": [{"Id": "sea"}]})");
    mgr->LoadFishDataConfig();
    ASSERT_EQ(mgr->FishDataConfig.FishDatas.size(), 1u);
    EXPECT_EQ(mgr->FishDataConfig.FishDatas[0].Id, "only");
    EXPECT_TRUE(mgr->FishDataConfig.HatDatas.empty());
    // The stored text names no tutorial hat, so this is the default value, not one taken from the
    // override.
    EXPECT_EQ(mgr->FishDataConfig.TutorialHat, "turban");
    // No map is called "default" after the override, so the lookup falls back to the only one
    // there is.
    EXPECT_EQ(mgr->FishDataConfig.GetMapById("default")->Id, "sea");
    // Loading the fish data also updates the bot config, whose fallback must name a fish that
    // still exists.
    EXPECT_EQ(mgr->BotLevelConfig.fallbackBotId, "only");
}

TEST_F(ConfigManagerTest, SaveThenLoadGivesEqualAssets) {
    mgr->GamePlayConfig.MaxEnergy = 37;
    mgr->GamePlayConfig.BotSpawnConfig.bossHatId = "santa";
    // 6.25 has an exact binary form, so the round trip through text cannot fail on rounding.
    mgr->FishDataConfig.FishDatas[0].MoveSpeed = 6.25f;
    mgr->SaveGamePlayConfig();
    mgr->SaveFishDataConfig();
    auto tuning = engine::json::ToJsonString(mgr->GamePlayConfig);
    auto data = engine::json::ToJsonString(mgr->FishDataConfig);

    // A fresh run: authored assets first, then the stored overrides.
    PlayerPrefs::Close();
    ASSERT_TRUE(mgr->LoadAuthored(GameConfigManager::AuthoredDir()));
    // Shows that the authored values really replaced the edited ones in memory. Otherwise the
    // equalities below would hold even if the stored overrides were ignored.
    EXPECT_NE(engine::json::ToJsonString(mgr->GamePlayConfig), tuning);
    mgr->LoadGamePlayConfig();
    mgr->LoadFishDataConfig();
    EXPECT_EQ(engine::json::ToJsonString(mgr->GamePlayConfig), tuning);
    EXPECT_EQ(engine::json::ToJsonString(mgr->FishDataConfig), data);
}

TEST_F(ConfigManagerTest, MiniGameUnlockPicturesAndShopItems) {
    // A reference, because the static lookups below read the manager's own config; edits to a copy
    // would not reach them.
    auto& mg = mgr->MiniGameLeveConfig;
    ASSERT_FALSE(mg.levels.empty());
    auto& level = mg.levels[0];
    level.unlockType = "Fish";
    level.unlockValue = "shark";
    FishAsset* asset = mgr->FishAssetsConfig.FindFishAssetById("shark");
    ASSERT_NE(asset, nullptr);
    // An empty custom picture makes the lookup use the fish's standard one; a non-empty one takes
    // precedence.
    asset->ImgCustom.clear();
    EXPECT_EQ(MiniGameLeveConfig::GetSprite("minigame5", level.id), asset->Img);
    asset->ImgCustom = "custom_shark";
    EXPECT_EQ(MiniGameLeveConfig::GetSprite("minigame5", level.id), "custom_shark");
    // Compares addresses: the result must point at the shop entry inside the fish config, not at a
    // copy.
    EXPECT_EQ(MiniGameLeveConfig::GetShopUnlockItem("minigame5", level.id),
              &mgr->FishDataConfig.GetFishShopById("shark")->ShopData);
    EXPECT_EQ(MiniGameLeveConfig::GetSprite("minigame5", "missing"), "");

    level.unlockType = "Coin";
    Debug::ClearHistory();
    EXPECT_EQ(MiniGameLeveConfig::GetShopUnlockItem("minigame5", level.id), nullptr);
    EXPECT_TRUE(Debug::HistoryContains("Unlock type not handle: Coin"));
    EXPECT_EQ(MiniGameLeveConfig::GetSprite("minigame5", level.id), "");
}

TEST_F(ConfigManagerTest, MissingAuthoredFileIsLoggedAndTheRestLoads) {
    auto other = dir / "config";
    std::filesystem::create_directories(other);
    // Works on a copy, so the damage done next does not touch the authored files that other tests
    // load.
    std::filesystem::copy(GameConfigManager::AuthoredDir(), other, std::filesystem::copy_options::recursive);
    std::filesystem::remove(other / "bot_names.json");
    { std::ofstream(other / "scale.json") << "{ broken"; }
    // A marker value that no reload would produce: it is still there afterwards only if the
    // missing file left this config alone.
    mgr->BotNameConfig.BossNameList = {"kept"};
    Debug::ClearHistory();
    // One failed file makes the whole result false, yet the configs checked below still hold data.
    EXPECT_FALSE(mgr->LoadAuthored(other));
    EXPECT_TRUE(Debug::HistoryContains("cannot read"));
    EXPECT_EQ(mgr->BotNameConfig.BossNameList, std::vector<std::string>{"kept"});
    EXPECT_FALSE(mgr->ScaleConfig.Scales.empty());
    EXPECT_FALSE(mgr->FishDataConfig.FishDatas.empty());
}

TEST_F(ConfigManagerTest, OverridesSurviveSceneLoads) {
    rt->RegisterScene("Main", [] {});
    // Set in memory and not saved, so it can survive the scene load only if the manager object
    // itself does.
    mgr->GamePlayConfig.MaxEnergy = 41;
    rt->LoadSceneNow("Main");
    ASSERT_EQ(GameConfigManager::Instance(), mgr);
    EXPECT_EQ(GameConfigManager::Instance()->GamePlayConfig.MaxEnergy, 41);
    EXPECT_TRUE(mgr->HasFish("shark"));
    // Ids are matched case-sensitively, and an unknown one gives an empty optional.
    EXPECT_FALSE(mgr->GetFishById("SHARK").has_value());
}
