// Loads the shipped content and checks the links and invariants the game relies on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <numeric>
#include <regex>
#include <set>
#include <string>

#include "data/config/GameConfigManager.h"
#include "data/progression/ProgressionManager.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "screens/debug/GameConfig.h"
#include "tests/data/content/ContentFixture.h"

namespace {

// Relies on set insertion reporting false for a value already present. The checks do not stop the
// loop, so one run lists every bad id. An empty list passes unnoticed, so callers that need
// entries must check for that themselves.
template <class List>
void ExpectUniqueIds(const List& list, const char* what) {
    std::set<std::string> seen;
    for (const auto& e : list) {
        EXPECT_FALSE(e.Id.empty()) << what;
        EXPECT_TRUE(seen.insert(e.Id).second) << what << " id twice: " << e.Id;
    }
}

// The whole string has to match: a hash sign and exactly six hex digits. Short forms such as #fff
// and forms with an alpha part are refused.
bool IsHexColor(const std::string& s) { return std::regex_match(s, std::regex("#[0-9A-Fa-f]{6}")); }

bool HasBoss(const FishDataConfig& d, const std::string& id) { return d.GetBossById(id).has_value(); }

} // namespace

TEST_F(Content, FishHaveDataAssetsAndAVariedShop) {
    const auto& fish = data().FishDatas;
    // Asserted rather than expected because the first element is read just below.
    ASSERT_GE(fish.size(), 14u);
    ExpectUniqueIds(fish, "fish");
    // The first fish is a fixed point of the data: it must be free, and the bot test requires
    // fallbackBotId to name it. Reordering the list can break both.
    EXPECT_EQ(fish[0].ShopData.UnlockType, ShopUnlockType::Free);
    // The same two ids are the default FishId list of FirebaseConfig's sessionTutorial, so
    // renaming either fish means changing that default too.
    for (const char* id : {"shark", "muscle"}) EXPECT_GE(data().GetFishIndexById(id), 0) << id;

    std::set<ShopUnlockType> unlocks;
    std::set<ItemRarity> rarities;
    // Filled during the loop below and judged partly after it: unlocks and rarities show how
    // varied the whole shop is, while looks catches a clash at the fish that causes it.
    std::set<std::pair<std::string, std::string>> looks;
    const std::set<std::string> shapes{"round", "long", "shark", "flat", "eel", "puffer"};
    for (const auto& f : fish) {
        unlocks.insert(f.ShopData.UnlockType);
        rarities.insert(f.ShopData.Rarity);
        EXPECT_GT(f.MoveSpeed, 0) << f.Id;
        EXPECT_GT(f.RushSpeed, f.MoveSpeed) << f.Id;
        EXPECT_GT(f.MaxEnergy, 0) << f.Id;
        // A price matters just for fish sold for coins, and UnlockValue just for those unlocked by
        // video, so other fish may leave them at zero. The braces keep the if apart from the if
        // and else inside the macro.
        if (f.ShopData.UnlockType == ShopUnlockType::Coin) { EXPECT_GT(f.ShopData.CoinUnlockAmount, 0) << f.Id; }
        if (f.ShopData.UnlockType == ShopUnlockType::VideoReward) { EXPECT_GT(f.ShopData.UnlockValue, 0) << f.Id; }
        FishAsset* a = assets().FindFishAssetById(f.AssetId);
        // A missing asset ends the test here, since the lines below read through the pointer.
        ASSERT_NE(a, nullptr) << f.Id;
        EXPECT_FALSE(a->Body.empty()) << f.Id;
        EXPECT_FALSE(a->Img.empty()) << f.Id;
        EXPECT_TRUE(IsHexColor(a->bodyColor) && IsHexColor(a->accentColor)) << f.Id;
        EXPECT_TRUE(shapes.count(a->silhouette)) << f.Id << " " << a->silhouette;
        // Body colour and silhouette are compared as a pair: two fish may share one of them but
        // not both. The accent colour does not count as a difference.
        EXPECT_TRUE(looks.insert({a->bodyColor, a->silhouette}).second) << "two fish look alike: " << f.Id;
    }
    for (auto u : {ShopUnlockType::Free, ShopUnlockType::Coin, ShopUnlockType::VideoReward, ShopUnlockType::Progression,
                   ShopUnlockType::BattlePass})
        EXPECT_TRUE(unlocks.count(u)) << static_cast<int>(u);
    // Exactly four distinct values are required, so the test fails when a rarity has no fish and
    // also when a fifth value turns up.
    EXPECT_EQ(rarities.size(), 4u);
    ASSERT_FALSE(assets().FishAssets.empty());
    ExpectUniqueIds(assets().FishAssets, "fish asset");
}

TEST_F(Content, BossesMapsAndLegendaryFishLinkUp) {
    ExpectUniqueIds(data().BossDatas, "boss");
    for (const auto& b : data().BossDatas) {
        // The asset is found through AssetId, not through the boss's own id, so the two may
        // differ.
        FishAsset* a = assets().FindBossAssetById(b.AssetId);
        ASSERT_NE(a, nullptr) << b.Id;
        EXPECT_FALSE(a->Body.empty()) << b.Id;
    }
    // Other records refer to bosses by id; anglerBoss, for one, is the constructor value of
    // botNotWearHat.
    for (const char* id : {"anglerBoss", "SilentMaryBoss"}) EXPECT_TRUE(HasBoss(data(), id)) << id;
    // CloneSmallBoss is a separate member outside BossDatas, so the loop above does not cover it.
    EXPECT_FALSE(data().CloneSmallBoss.Id.empty());
    EXPECT_NE(assets().FindBossAssetById(data().CloneSmallBoss.AssetId), nullptr);

    const auto& maps = data().MapDatas;
    ASSERT_FALSE(maps.empty());
    // Position matters here as well as presence: the default map has to come first.
    EXPECT_EQ(maps[0].Id, "default");
    ExpectUniqueIds(maps, "map");
    for (const char* id : {"default", "lostship", "atlantic", "maya", "halloween", "xmas"})
        EXPECT_TRUE(data().HasMap(id)) << id;
    std::set<std::string> bossesUsed;
    for (const auto& m : maps) {
        EXPECT_TRUE(HasBoss(data(), m.BossId)) << m.Id << " boss " << m.BossId;
        bossesUsed.insert(m.BossId);
        EXPECT_NE(assets().FindMapAssetById(m.AssetId), nullptr) << m.Id;
        EXPECT_GT(m.PlayTime, 0) << m.Id;
        for (const auto& g : m.goldenFishList) EXPECT_NE(assets().FindGoldenFishAssetFromId(g), nullptr) << g;
    }
    // The set drops repeats, so if two of six maps shared a boss it would hold five entries and
    // the sizes would differ.
    EXPECT_EQ(bossesUsed.size(), maps.size()) << "one boss per map";
    // data() gives a const reference while this lookup is called on a non-const object, hence the
    // cast. The test only reads through the result.
    const MapData* maya = const_cast<FishDataConfig&>(data()).GetMapById("maya");
    EXPECT_NE(std::find(maya->minigameIds.begin(), maya->minigameIds.end(), MapData::MINIGAME_SECRET_JUNGLE),
              maya->minigameIds.end());

    ASSERT_FALSE(data().LegendaryFishDatas.empty());
    ExpectUniqueIds(data().LegendaryFishDatas, "legendary fish");
    EXPECT_TRUE(data().HasFish("lunar_protector"));
    for (const auto& l : data().LegendaryFishDatas) {
        EXPECT_FALSE(l.Prefab.empty()) << l.Id;
        // A hat or trail is optional for a legendary fish: an empty id means none, but a filled
        // one must resolve.
        EXPECT_TRUE(l.HatId.empty() || data().HasHat(l.HatId)) << l.Id;
        EXPECT_TRUE(l.TrailId.empty() || data().HasTrail(l.TrailId)) << l.Id;
    }
}

TEST_F(Content, HatsTrailsAndSmallFishExist) {
    ExpectUniqueIds(data().HatDatas, "hat");
    ExpectUniqueIds(data().TrailDatas, "trail");
    for (const char* id : {"turban", "rainbow"}) EXPECT_TRUE(data().HasHat(id)) << id;
    for (const char* id : {"trail_ice", "trail_rainbow"}) EXPECT_TRUE(data().HasTrail(id)) << id;
    // The tutorial items are held as plain ids, so removing a hat or trail from its list could
    // leave them dangling.
    EXPECT_TRUE(data().HasHat(data().TutorialHat));
    EXPECT_TRUE(data().HasTrail(data().TutorialTrail));
    ASSERT_FALSE(assets().HatAssets.empty());
    ASSERT_FALSE(assets().TrailAssets.empty());
    for (const auto& h : data().HatDatas) {
        // Hats reach their asset through AssetId, whereas trails below are looked up by their own
        // Id. A trail and its asset must therefore share one id, though both kinds use the
        // HatAsset record.
        HatAsset* a = assets().FindHatAssetById(h.AssetId);
        ASSERT_NE(a, nullptr) << h.Id;
        EXPECT_FALSE(a->Hat.empty()) << h.Id;
        EXPECT_GE(a->hatLevels.size(), 2u) << h.Id;
        EXPECT_TRUE(IsHexColor(a->color)) << h.Id;
    }
    for (const auto& t : data().TrailDatas) {
        HatAsset* a = assets().FindTrailAssetById(t.Id);
        ASSERT_NE(a, nullptr) << t.Id;
        EXPECT_FALSE(a->Hat.empty()) << t.Id;
        EXPECT_GE(a->hatLevels.size(), 2u) << t.Id;
    }
    ASSERT_FALSE(data().MiniFishDatas.empty());
    // Every mini fish must carry at least one bonus skill.
    for (const auto& m : data().MiniFishDatas) EXPECT_FALSE(m.ListBonusSkills.empty()) << m.Id;
    ASSERT_FALSE(assets().GoldenFishAssets.empty());
    for (const auto& g : assets().GoldenFishAssets) EXPECT_GT(g.weight, 0) << g.Id;
    ASSERT_FALSE(assets().MinigameFishAssets.empty());
    EXPECT_FALSE(assets().MinigameFishAssets.front().FishBody.empty());
    // Golden bodies name their pools: one body per asset.
    std::set<std::string> bodies;
    for (const auto& g : assets().GoldenFishAssets) {
        EXPECT_TRUE(IsHexColor(g.bodyColor)) << g.Id;
        // An empty body name fails before the insert, so it is not also recorded as a name in use.
        EXPECT_TRUE(!g.FishBody.empty() && bodies.insert(g.FishBody).second) << g.Id;
    }
    // The table rule draws these three kinds: a map with the newer logic lists all of them.
    auto* maps = const_cast<FishDataConfig&>(data()).GetMapById("lostship");
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->GetMapMode(), MapMode::GoldenFish);
    EXPECT_TRUE(maps->newGoldenFishLogic);
    // Collects body names rather than ids, because the kinds below are body names. Ids without an
    // asset are skipped here; the map test already reports them.
    std::set<std::string> listed;
    for (const auto& id : maps->goldenFishList)
        if (auto* a = assets().FindGoldenFishAssetFromId(id)) listed.insert(a->FishBody);
    for (const char* kind : {"GoldenTurtle", "GoldenPufferFish", "GoldenStarFish"})
        EXPECT_TRUE(listed.count(kind)) << kind;
    // The match turns bullet pick-ups on for a map whose list names this golden fish exactly.
    bool bullets = false;
    // One map with an exact match is enough. A renamed id in the content would leave the flag
    // false even if the fish itself still existed.
    for (const auto& m : data().MapDatas)
        for (const auto& id : m.goldenFishList)
            if (id == GameConfig::GoldenCoccosteus) bullets = true;
    EXPECT_TRUE(bullets) << "no map carries golden bullets";
    // Goes with the check that maya lists the secret jungle mini-game: both the list entry and
    // this switch are required.
    EXPECT_TRUE(const_cast<FishDataConfig&>(data()).GetMapById("maya")->enableMinigame);
    EXPECT_FALSE(data().playerBulletData.bulletPrefab.empty());
    EXPECT_GT(data().playerBulletData.bulletSpeed, 0);
}

TEST_F(Content, TuningTablesAscendAndSpawnRulesFit) {
    const auto& g = cfg->GamePlayConfig;
    const auto& combo = g.ComboInfo.PointPerCombo;
    ASSERT_FALSE(combo.empty());
    // Equal neighbours are allowed, so 10, 20, 20 passes and 10, 20, 15 fails. Since the combo
    // lookup stops at the last entry, this order also makes the cap the highest award.
    EXPECT_TRUE(std::is_sorted(combo.begin(), combo.end()));
    ASSERT_GE(g.cameraZoomConfigs.size(), 2u);
    // Starts at the second entry so that each one has a predecessor. Points must strictly rise,
    // while the zoom factor may stay level from one point to the next.
    for (size_t i = 1; i < g.cameraZoomConfigs.size(); ++i) {
        EXPECT_GT(g.cameraZoomConfigs[i].point, g.cameraZoomConfigs[i - 1].point);
        EXPECT_GE(g.cameraZoomConfigs[i].factor, g.cameraZoomConfigs[i - 1].factor);
    }
    const auto& spawn = g.BotSpawnConfig;
    ASSERT_GE(spawn.SpawnRulesByLevels.size(), 6u);
    for (const auto& level : spawn.SpawnRulesByLevels) {
        ASSERT_FALSE(level.rules.empty()) << level.name;
        // Sums the bots that the rules of one level ask for, so rules for 3 and 4 bots need a
        // MaxBot of at least 7. The id set is also made anew for each level, so an id may recur in
        // another level.
        int total = 0;
        std::set<int> ids;
        for (const auto& r : level.rules) {
            total += r.number;
            EXPECT_TRUE(ids.insert(r.id).second) << level.name;
            // An enum filled from a stored number can hold a value outside its named members, so
            // the number itself is checked.
            int t = static_cast<int>(r.spawnType);
            EXPECT_TRUE(t >= 0 && t <= 3) << level.name;
            // The two bounds are compared just for the range types. Equal bounds pass.
            if (r.spawnType == BotSpawnConfig::SpawnType::RandomRange ||
                r.spawnType == BotSpawnConfig::SpawnType::RandomRangePercent) {
                EXPECT_LE(r.fromValue, r.toValue) << level.name;
            }
        }
        EXPECT_LE(total, spawn.MaxBot) << level.name;
    }
    EXPECT_TRUE(spawn.bossHatId.empty() || data().HasHat(spawn.bossHatId));
    for (const auto& id : spawn.botNotWearHat) EXPECT_TRUE(HasBoss(data(), id)) << id;

    const auto& s = cfg->ScaleConfig;
    ASSERT_GE(s.levelByScales.size(), 5u);
    EXPECT_EQ(s.levelByScales[0], 0);
    // Equal thresholds would leave a level without points: with 0, 100, 100, level 1 would begin
    // and end at 100.
    for (size_t i = 1; i < s.levelByScales.size(); ++i) EXPECT_GT(s.levelByScales[i], s.levelByScales[i - 1]);
    ASSERT_GE(s.Scales.size(), 2u);
    // Strictly rising points rule out segments of zero width, the case ScaleConfig has to guard
    // against when it interpolates. Strictly rising scales mean that more points show as a bigger
    // size.
    for (size_t i = 1; i < s.Scales.size(); ++i) {
        EXPECT_GT(s.Scales[i].point, s.Scales[i - 1].point);
        EXPECT_GT(s.Scales[i].scale, s.Scales[i - 1].scale);
    }
}

TEST_F(Content, BotsHaveLevelsARosterAndEnoughNames) {
    auto& bots = cfg->BotLevelConfig;
    EXPECT_GE(bots.BotLevels.size(), 10u);
    EXPECT_GE(bots.BossLevels.size(), 1u);
    // The lower bound may equal the upper one, which gives a fixed interval.
    for (const auto& l : bots.BotLevels) EXPECT_LE(l.IntervalMin, l.IntervalMax) << l.Level;
    ASSERT_FALSE(bots.BotAppears.empty());
    bool reachableEarly = false;
    for (const auto& a : bots.BotAppears) {
        EXPECT_GE(data().GetFishIndexById(a.Id), 0) << a.Id;
        // At least one roster entry has to be open to a newcomer and have a real chance: session
        // 1, level 2 and a positive ratio counts, but the same entry with ratio 0 does not.
        if (a.Session <= 1 && a.ProgressionLevel <= 2 && a.Ratio > 0) reachableEarly = true;
    }
    EXPECT_TRUE(reachableEarly);
    float percent = 0;
    for (const auto& m : bots.BotMinifishs) percent += m.PercentMinifish;
    // The shares may add up to less than 100 but not to more.
    EXPECT_LE(percent, 100.0f);
    EXPECT_EQ(bots.fallbackBotId, data().FishDatas[0].Id);
    // A fixed seed makes the draw below repeat from run to run. RandomBotAppear fills botList as a
    // side effect, so it has to run before the list is checked.
    engine::Random::InitState(1);
    bots.RandomBotAppear(1, 1);
    EXPECT_FALSE(bots.botList.empty());

    auto& names = cfg->BotNameConfig;
    ASSERT_GE(names.BotNameList.size(), 8u);
    EXPECT_FALSE(names.BossNameList.empty());
    std::set<std::string> countries;
    const auto& flags = cfg->FlagAssetsConfig.FlagSprites;
    for (const auto& f : flags) EXPECT_TRUE(std::regex_match(f, std::regex("[A-Z]{2}"))) << f;
    for (const auto& b : names.BotNameList) {
        EXPECT_TRUE(std::regex_match(b.Country, std::regex("[a-z]{2}"))) << b.Country;
        EXPECT_TRUE(countries.insert(b.Country).second) << b.Country;
        // Copying the names into a set removes repeats, so a name listed twice counts once towards
        // the minimum.
        std::set<std::string> distinct(b.NameList.begin(), b.NameList.end());
        // Ten draws of two may all land on one country.
        EXPECT_GE(distinct.size(), 20u) << b.Country;
        std::string upper = b.Country;
        // Names use lower-case country codes and flags use upper-case ones, so "us" has to become
        // "US" before the search. The unsigned char cast is needed because toupper is undefined
        // for negative values other than EOF.
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(std::find(flags.begin(), flags.end(), upper), flags.end()) << "no flag for " << b.Country;
    }
    EXPECT_TRUE(countries.count("us"));
    EXPECT_FALSE(cfg->FlagAssetsConfig.GetSpriteByCountryCode("ZZ", "US").empty());
    // Repeats the draw with twenty fixed seeds, so that a clash which shows up with some of them
    // is caught and can be reproduced from the printed seed. Repeated names collapse in the set,
    // and 19 distinct names would fail.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        names.RandomNewBotName("vn");
        std::set<std::string> drawn;
        for (const auto& n : names.GetBotNames()) drawn.insert(n.Name);
        EXPECT_EQ(drawn.size(), 20u) << seed;
    }
}

TEST_F(Content, MiniGameLevelsAndRewardsPointAtRealItems) {
    // Chooses the lookup by the type text. A type other than these three yields false, so a
    // misspelt type fails just like a missing item.
    auto unlockExists = [&](const MiniGameLeveConfig::MiniGameLevelConfig& l) {
        const std::string t = l.UnlockType(), v = l.UnlockValue();
        if (t == "Fish") return data().GetFishIndexById(v) >= 0;
        if (t == "Hat") return data().HasHat(v);
        if (t == "Trail") return data().HasTrail(v);
        return false;
    };
    auto& mg = cfg->MiniGameLeveConfig;
    ASSERT_FALSE(mg.levels.empty());
    ASSERT_FALSE(mg.miniGame6LevelConfigs.empty());
    ASSERT_FALSE(mg.miniGame7LevelConfigs.empty());
    // Builds a full id such as minigame5_level1, parses it back and requires the same two parts
    // before looking the level up. An empty optional compares unequal to a string, so the chain
    // stops before either one is dereferenced.
    auto reachable = [&](const std::string& game, const std::string& id) {
        auto [g, l] = MiniGameLeveConfig::ParseMiniGameId(game + "_" + id);
        return g == game && l == id && mg.GetLevelConfig(*g, *l) != nullptr;
    };
    // The levels list answers to the minigame5 prefix, while games 6 and 7 have lists of their
    // own.
    for (const auto& l : mg.levels) {
        EXPECT_TRUE(reachable("minigame5", l.id)) << l.id;
        EXPECT_TRUE(unlockExists(l)) << l.id;
        EXPECT_TRUE(HasBoss(data(), l.bossId)) << l.id;
        // An empty level ends the test, since the loops below would otherwise have nothing to
        // check and pass.
        ASSERT_FALSE(l.lines.empty()) << l.id;
        for (const auto& line : l.lines) {
            EXPECT_FALSE(line.nodes.empty()) << l.id;
            for (const auto& n : line.nodes) EXPECT_GE(data().GetFishIndexById(n.fishId), 0) << n.fishId;
        }
    }
    // Decorations and nodes of a type other than ADD are passed over, so a fish id is required
    // just where a fish is added.
    for (const auto& l : mg.miniGame6LevelConfigs) {
        EXPECT_TRUE(reachable("minigame6", l.id)) << l.id;
        EXPECT_TRUE(unlockExists(l)) << l.id;
        EXPECT_TRUE(HasBoss(data(), l.bossId)) << l.id;
        for (const auto& n : l.nodes) {
            // tokens carry no fish
            if (!n.isDecor && n.data.type == MiniGameLeveConfig::FishNodeData::Type::ADD) {
                EXPECT_GE(data().GetFishIndexById(n.data.fishId), 0) << n.data.fishId;
            }
        }
    }
    // These levels are checked for reachability and reward alone, without the boss check made for
    // the other two games.
    for (const auto& l : mg.miniGame7LevelConfigs) {
        EXPECT_TRUE(reachable("minigame7", l.id)) << l.id;
        EXPECT_TRUE(unlockExists(l)) << l.id;
    }

    const auto& days = cfg->SevenDayRewardConfig.records;
    ASSERT_EQ(days.size(), 7u);
    for (size_t i = 0; i < days.size(); ++i) {
        // Days count from 1 while the index counts from 0, so index 6 must hold day 7.
        EXPECT_EQ(days[i].Day, static_cast<int>(i) + 1);
        // Runs the same checks on the ad row and the paid row; the pointers avoid copying either
        // one.
        for (const auto* row : {&days[i].AdsRewards, &days[i].PaidRewards}) {
            EXPECT_FALSE(row->empty()) << days[i].Day;
            for (const auto& r : *row) {
                // Fish, hats and trails are the accepted rewards. Another type, such as Map,
                // leaves ok false even if its id exists.
                bool ok = (r.rewardType == ShopItemType::Fish && data().GetFishIndexById(r.rewardId) >= 0) ||
                          (r.rewardType == ShopItemType::Hat && data().HasHat(r.rewardId)) ||
                          (r.rewardType == ShopItemType::Trail && data().HasTrail(r.rewardId));
                EXPECT_TRUE(ok) << r.rewardId;
            }
        }
    }
    for (auto r : {ItemRarity::Normal, ItemRarity::Rare, ItemRarity::Legend, ItemRarity::Limited})
        EXPECT_NE(cfg->gui_RarityAssetConfig.GetByRarity(r), nullptr);
}

TEST_F(Content, ProgressionTracksAndBattlePassPointAtRealItems) {
    ProgressionManager* pm = ProgressionManager::Instance();
    // Loading must come first, as both tracks are read from the manager right after it, and a
    // failed load ends the test.
    ASSERT_TRUE(pm->LoadAuthored(GameConfigManager::AuthoredDir()));
    const auto& with = pm->progressionDefault.progressions;
    const auto& without = pm->progressionDefaultWithoutMinigame.progressions;
    ASSERT_GE(with.size(), 10u);
    ASSERT_EQ(with.size(), without.size()) << "both tracks number their steps alike";

    auto& mg = cfg->MiniGameLeveConfig;
    // Resolves a track reward by its type text, and an unknown type counts as missing. Coin
    // amounts are text too: the pattern accepts 50 but refuses 0, 050, -5 and an empty string. A
    // mini-game id needs both parts and an existing level.
    auto rewardExists = [&](const ProgressionConfig::Reward& r) {
        if (r.type == "Fish") return data().GetFishIndexById(r.value) >= 0;
        if (r.type == "Hat") return data().HasHat(r.value);
        if (r.type == "Trail") return data().HasTrail(r.value);
        if (r.type == "Ocean") return data().HasMap(r.value);
        if (r.type == "Coin") return std::regex_match(r.value, std::regex("[1-9][0-9]*"));
        if (r.type == "MiniGame") {
            auto [g, l] = MiniGameLeveConfig::ParseMiniGameId(r.value);
            return g && l && mg.GetLevelConfig(*g, *l) != nullptr;
        }
        return false;
    };
    for (const auto* track : {&with, &without}) {
        // Restarts for each track. Targets may repeat but not fall, so 5, 5, 8 passes and 5, 4
        // fails.
        int lastTarget = 0;
        for (size_t i = 0; i < track->size(); ++i) {
            const auto& s = (*track)[i];
            EXPECT_EQ(s.Level, static_cast<int>(i) + 1);
            EXPECT_GE(s.FishToNextLevel, lastTarget) << s.Level;
            EXPECT_GT(s.FishToNextLevel, 0) << s.Level;
            lastTarget = s.FishToNextLevel;
            ASSERT_FALSE(s.rewards.empty()) << s.Level;
            for (const auto& r : s.rewards) EXPECT_TRUE(rewardExists(r)) << s.Level << " " << r.type << " " << r.value;
        }
    }
    // The second track must stay free of mini-game rewards, which is what sets it apart from the
    // full one.
    for (const auto& s : without) EXPECT_FALSE(s.HasRewardType("MiniGame")) << s.Level;
    // Every mini-game level is opened by the full track.
    for (const char* id : {"minigame5_level1", "minigame6_level1", "minigame7_level1"})
        EXPECT_TRUE(pm->progressionDefault.IsInProgression(id)) << id;

    const auto& bp = cfg->XmasBattlePassConfig;
    // With a maxLevel of 0 the level loop below would not run and its checks would pass unseen.
    ASSERT_GT(bp.maxLevel, 0);
    EXPECT_GT(bp.rewardEnergyByAd, 0);
    for (const auto* pic :
         {&bp.goldView, &bp.mysteryView, &bp.energyView, &bp.noAds, &bp.x2Coin, &bp.randomFish, &bp.fishBone})
        EXPECT_FALSE(pic->empty());
    // The battle pass has its own type names: money is Gold here but Coin in the tracks, so the
    // two sets cannot be swapped.
    const std::set<std::string> kinds{"Gold",   "Fish",  "Hat",        "Trail",  "Ocean",  "X2Coin",
                                      "X2Fish", "NoAds", "RandomFish", "Energy", "Mystery"};
    const std::set<std::string> rarities{"Normal", "Rare", "Legend", "Limited"};
    // Holds the previous level's threshold and is updated after both rows have been checked. If
    // level 1 needs 10, both rows of level 2 must exceed 10. Updating it inside the inner loop
    // would fail the premium row, which has to equal the free one.
    int lastFish = 0;
    for (int lv = 1; lv <= bp.maxLevel; ++lv) {
        for (bool premium : {false, true}) {
            const BattlePassProgression* p = bp.GetLevel(lv, premium);
            ASSERT_NE(p, nullptr) << lv << (premium ? " premium" : " free");
            EXPECT_GT(p->FishToNextLevel, lastFish) << lv << ": thresholds are cumulative";
            EXPECT_TRUE(kinds.count(p->Type)) << lv << " " << p->Type;
            // What UnlockId holds depends on the type: an item id for the first four, but the name
            // of a rarity for RandomFish. Gold and Energy are checked through their amount in
            // FreeCoin instead.
            if (p->Type == "Fish") { EXPECT_GE(data().GetFishIndexById(p->UnlockId), 0) << p->UnlockId; }
            if (p->Type == "Hat") { EXPECT_TRUE(data().HasHat(p->UnlockId)) << p->UnlockId; }
            if (p->Type == "Trail") { EXPECT_TRUE(data().HasTrail(p->UnlockId)) << p->UnlockId; }
            if (p->Type == "Ocean") { EXPECT_TRUE(data().HasMap(p->UnlockId)) << p->UnlockId; }
            if (p->Type == "RandomFish") { EXPECT_TRUE(rarities.count(p->UnlockId)) << p->UnlockId; }
            if (p->Type == "Gold" || p->Type == "Energy") { EXPECT_GT(p->FreeCoin, 0) << lv; }
        }
        lastFish = bp.GetLevel(lv, false)->FishToNextLevel;
        EXPECT_EQ(bp.GetLevel(lv, true)->FishToNextLevel, lastFish) << lv;
    }
    // Past the last level the lookup must return null, not clamp to the last entry as the spawn
    // rule lookup does.
    EXPECT_EQ(bp.GetLevel(bp.maxLevel + 1, false), nullptr);

    // Items marked as handed out by a track are handed out by one.
    auto handedOut = [&](const std::string& type, const std::string& id, const std::string& bpType) {
        bool inTrack = std::any_of(with.begin(), with.end(), [&](const auto& s) {
            return std::any_of(s.rewards.begin(), s.rewards.end(),
                               [&](const auto& r) { return r.type == type && r.value == id; });
        });
        bool inPass = std::any_of(bp.progressions.begin(), bp.progressions.end(),
                                  [&](const auto& p) { return p.Type == bpType && p.UnlockId == id; });
        return inTrack || inPass;
    };
    // Such a fish has to be named as a reward somewhere, or a player would have no way to earn it
    // through the route its unlock type promises.
    for (const auto& f : data().FishDatas) {
        if (f.ShopData.UnlockType == ShopUnlockType::Progression ||
            f.ShopData.UnlockType == ShopUnlockType::BattlePass) {
            EXPECT_TRUE(handedOut("Fish", f.Id, "Fish")) << f.Id;
        }
    }
    for (const auto& h : data().HatDatas)
        if (h.ShopData.UnlockType == ShopUnlockType::Progression ||
            h.ShopData.UnlockType == ShopUnlockType::BattlePass) {
            EXPECT_TRUE(handedOut("Hat", h.Id, "Hat")) << h.Id;
        }
    for (const auto& t : data().TrailDatas)
        if (t.ShopData.UnlockType == ShopUnlockType::Progression ||
            t.ShopData.UnlockType == ShopUnlockType::BattlePass) {
            EXPECT_TRUE(handedOut("Trail", t.Id, "Trail")) << t.Id;
        }
    // Unlike the loops above, this one looks at Progression maps alone, though an Ocean entry in
    // the battle pass would also satisfy it.
    for (const auto& m : data().MapDatas)
        if (m.ShopData.UnlockType == ShopUnlockType::Progression) {
            EXPECT_TRUE(handedOut("Ocean", m.Id, "Ocean")) << m.Id;
        }
}
