/*
 * Checks the game's config types: lookups by id, fallbacks, random rosters and names, and text
 * import. Small builders in the unnamed namespaces make the data in code, so no asset files are
 * read. Two pieces of global state are shared by the tests: the Debug history, which is cleared
 * before its lines are examined, and the random generator, which is seeded before most draws so
 * that a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/config/BotConfig.h"
#include "data/config/FishAssetsConfig.h"
#include "data/config/FishDataConfig.h"
#include "data/config/MiniGameLeveConfig.h"
#include "data/config/SevenDayRewardConfig.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"

using engine::Debug;

namespace {

// Counts lines, not occurrences, since the last ClearHistory. A line that holds the fragment twice
// still adds one.
int CountLines(const std::string& fragment) {
    int n = 0;
    for (const auto& line : Debug::History())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

// The shop name is padded with spaces so that it differs from the id, and a speed of 5 gives the
// copy test a known value to compare with.
FishData Fish(const std::string& id, ShopUnlockType unlock = ShopUnlockType::Coin) {
    FishData f;
    f.Id = id;
    f.AssetId = id;
    f.MoveSpeed = 5;
    f.ShopData.Name = " " + id + " ";
    f.ShopData.UnlockType = unlock;
    return f;
}

// Tests address these entries by position, so the order matters: muscle is fish 1, default is the
// first map, and the hats run turban, rainbow, crown. Append new entries at the end of a list.
FishDataConfig SmallData() {
    FishDataConfig c;
    c.FishDatas = {Fish("shark", ShopUnlockType::Free), Fish("muscle")};
    c.BossDatas = {Fish("anglerBoss")};
    LegendaryFishData l;
    l.Id = "lunar_protector";
    l.form = LegendaryFormType::LunarShark;
    c.LegendaryFishDatas = {l};
    MapData m1, m2;
    m1.Id = "default";
    m2.Id = "lostship";
    c.MapDatas = {m1, m2};
    HatData h1, h2, h3;
    h1.Id = "turban";
    h1.ShopData.UnlockType = ShopUnlockType::Free;
    h2.Id = "rainbow";
    h2.ShopData.UnlockType = ShopUnlockType::VideoReward;
    h3.Id = "crown";
    h3.ShopData.UnlockType = ShopUnlockType::VideoReward;
    c.HatDatas = {h1, h2, h3};
    return c;
}

// Each flag switches on one reason for a bot roster to pass the asset over: no body, hidden
// status, or marked as not for bots. The defaults give an asset that fits.
FishAsset Asset(const std::string& id, bool body = true, bool hidden = false, bool noBot = false) {
    FishAsset a;
    a.Id = id;
    a.Img = "icon_" + id;
    if (body) a.Body = "body_" + id;
    if (hidden) a.status = AssetBase::AssetStatus::Hidden;
    a.dontRandomBot = noBot;
    return a;
}

} // namespace

TEST(FishDataConfigTest, ExactDataLookupsHandOutCopiesOfFishAndBosses) {
    FishDataConfig c = SmallData();
    // Data ids are compared with case, unlike the asset lookups tested further down.
    EXPECT_FALSE(c.GetFishById("SHARK").has_value());
    EXPECT_EQ(c.GetFishShopById("Shark"), nullptr);
    EXPECT_EQ(c.GetFishIndexById("muscle"), 1);
    EXPECT_EQ(c.GetFishIndexById("nope"), -1);

    auto copy = c.GetFishById("shark");
    ASSERT_TRUE(copy.has_value());
    // The edits go to the returned optional, so the list must still show speed 5, the padded name
    // and a boss energy of 0.
    copy->MoveSpeed = 99;
    copy->ShopData.Name = "changed";
    auto boss = c.GetBossById("anglerBoss");
    ASSERT_TRUE(boss.has_value());
    boss->MaxEnergy = 1234;
    EXPECT_EQ(c.FishDatas[0].MoveSpeed, 5);
    EXPECT_EQ(c.FishDatas[0].ShopData.Name, " shark ");
    EXPECT_EQ(c.BossDatas[0].MaxEnergy, 0);

    // The shop lookup returns a pointer into the list, so this write does change the config, in
    // contrast to the copies above.
    c.GetFishShopById("shark")->MoveSpeed = 7;
    EXPECT_EQ(c.FishDatas[0].MoveSpeed, 7);

    // HasFish also covers legendary fish, while GetFishById searches without them, so a true
    // answer from the first does not promise a value from the second.
    EXPECT_TRUE(c.HasFish("lunar_protector"));
    EXPECT_FALSE(c.GetFishById("lunar_protector").has_value());
    EXPECT_EQ(c.GetLegendaryFishByForm(LegendaryFormType::LunarShark)->Id, "lunar_protector");
    EXPECT_EQ(c.GetLegendaryFishByForm(LegendaryFormType::Demon), nullptr);
}

TEST(FishDataConfigTest, UnknownMapFallsBackToTheFirstAndLogsOnce) {
    FishDataConfig c = SmallData();
    Debug::ClearHistory();
    EXPECT_EQ(c.GetMapById("lostship")->Id, "lostship");
    EXPECT_EQ(CountLines("Didn't found this map"), 0);
    // The wrong case makes the id unknown. The first map comes back and one line names the id that
    // was asked for.
    EXPECT_EQ(c.GetMapById("LOSTSHIP")->Id, "default");
    EXPECT_EQ(CountLines("Didn't found this map, id: LOSTSHIP"), 1);
    // With no maps there is no first one to fall back to, so callers can get null.
    c.MapDatas.clear();
    EXPECT_EQ(c.GetMapById("x"), nullptr);
}

// Random picks from an empty config must report nothing in their own way: a null pointer, an empty
// optional or an empty list.
TEST(FishDataConfigTest, EmptyListsGiveNothing) {
    FishDataConfig c;
    Debug::ClearHistory();
    EXPECT_EQ(c.GetMiniFishRandom(), nullptr);
    EXPECT_TRUE(Debug::HistoryContains("null data here"));
    EXPECT_FALSE(c.RandomFish().has_value());
    EXPECT_EQ(c.RandomLegendaryFish(), nullptr);
    EXPECT_TRUE(c.GetFishTutorial().empty());
}

TEST(FishDataConfigTest, ProgressionItemsBecomeProgressionUnlocks) {
    FishDataConfig c = SmallData();
    // turban is on the track but free, so it shows that being on the track is not enough to change
    // an item. crown is the opposite case, a video reward that is off the track.
    std::set<std::string> track{"turban", "rainbow", "muscle"};
    Debug::ClearHistory();
    EXPECT_TRUE(c.CheckAssetInProgression([&](const std::string& id) { return track.count(id) > 0; }));
    EXPECT_EQ(c.HatDatas[0].ShopData.UnlockType, ShopUnlockType::Free);        // free stays free
    EXPECT_EQ(c.HatDatas[1].ShopData.UnlockType, ShopUnlockType::Progression); // on the track
    EXPECT_EQ(c.HatDatas[2].ShopData.UnlockType, ShopUnlockType::VideoReward); // not on the track
    EXPECT_EQ(c.FishDatas[1].ShopData.UnlockType, ShopUnlockType::Progression);
    EXPECT_TRUE(Debug::HistoryContains("[Update] hat: rainbow UnlockType: VideoReward -> Progression"));
    EXPECT_TRUE(Debug::HistoryContains("[Update] fish: muscle UnlockType: Coin -> Progression"));
    EXPECT_TRUE(Debug::HistoryContains("Has changed FishDataConfig: True"));
    // The result tells whether anything changed. The first pass has converted the matching items
    // already, so a second pass with the same track returns false.
    EXPECT_FALSE(c.CheckAssetInProgression([&](const std::string& id) { return track.count(id) > 0; }));
}

TEST(FishAssetsConfigTest, AssetLookupsIgnoreCase) {
    FishAssetsConfig a;
    a.FishAssets = {Asset("shark")};
    HatAsset hat;
    hat.Id = "turban";
    a.HatAssets = {hat};
    MapAsset map;
    map.Id = "default";
    a.MapAssets = {map};

    ASSERT_NE(a.FindFishAssetById("SHARK"), nullptr);
    EXPECT_EQ(a.FindFishAssetById("SHARK")->Id, "shark");
    EXPECT_NE(a.FindMapAssetById("Default"), nullptr);

    Debug::ClearHistory();
    // An empty id is treated as no request: it gives null without a log line, whereas an unknown
    // id gives null and logs one.
    EXPECT_EQ(a.FindHatAssetById(""), nullptr);
    EXPECT_TRUE(Debug::History().empty());
    EXPECT_EQ(a.FindHatAssetById("fedora"), nullptr);
    EXPECT_EQ(CountLines("cannot find hat with id: fedora"), 1);
    EXPECT_EQ(a.FindTrailAssetById("trail_x"), nullptr);
    EXPECT_EQ(CountLines("cannot find trail with id: trail_x"), 1);

    // The item kind selects the list and the template argument must suit what is found there. A
    // hat asked for as a MapAsset gives null, a fish asked for as AssetBase is found, and Pack
    // finds no hat.
    EXPECT_EQ(a.GetAsset<HatAsset>("turban", ShopItemType::Pack), nullptr);
    EXPECT_EQ(a.GetAsset<MapAsset>("TURBAN", ShopItemType::Hat), nullptr);
    EXPECT_NE(a.GetAsset<HatAsset>("TURBAN", ShopItemType::Hat), nullptr);
    EXPECT_NE(a.GetAsset<AssetBase>("shark", ShopItemType::Fish), nullptr);
    EXPECT_EQ(a.GetAsset<FishAsset>("", ShopItemType::Fish), nullptr);
}

TEST(FlagAssetConfigTest, UnknownCodeFallsBackToDefault) {
    FlagAssetConfig f;
    f.FlagSprites = {"VN", "US"};
    EXPECT_EQ(f.GetSpriteByCountryCode("VN", "US"), "VN");
    EXPECT_EQ(f.GetSpriteByCountryCode("vn", "US"), "US"); // exact comparison
    // When neither the code nor the default is present the result is an empty string.
    EXPECT_EQ(f.GetSpriteByCountryCode("ZZ", "XX"), "");
}

TEST(BotLevelConfigTest, RosterFollowsSessionAndProgressionLevel) {
    BotLevelConfig c;
    // The numbers after each id are the games played before it appears, how many entries it adds,
    // and a progression requirement. A count of 0, as for "none", adds no entries.
    c.BotAppears = {{"base", 0, 2, 0}, {"late", 3, 3, 0}, {"deep", 0, 4, 5}, {"none", 0, 0, 0}};
    auto kinds = [&](int played, int level) {
        // Reseeding on each call keeps the draws the same, so differences between the maps come
        // from the two arguments.
        engine::Random::InitState(7);
        c.RandomBotAppear(played, level);
        std::map<std::string, int> n;
        for (const auto& id : c.botList) ++n[id];
        return n;
    };
    EXPECT_EQ(kinds(2, 3), (std::map<std::string, int>{{"base", 2}}));
    EXPECT_EQ(kinds(3, 3), (std::map<std::string, int>{{"base", 2}, {"late", 3}}));
    // deep has a requirement of 5 and joins at level 4, but not at level 3 above.
    EXPECT_EQ(kinds(3, 4), (std::map<std::string, int>{{"base", 2}, {"late", 3}, {"deep", 4}}));
}

TEST(BotLevelConfigTest, AtMostTenKindsAndZeroRatioCountsAsAPick) {
    BotLevelConfig c;
    // k0 has a count of 0 and the other eleven have 1, so each kind that is drawn, apart from k0,
    // adds exactly one entry.
    for (int i = 0; i < 12; ++i) c.BotAppears.push_back({"k" + std::to_string(i), 0, i == 0 ? 0 : 1, 0});
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        engine::Random::InitState(seed);
        c.RandomBotAppear(1, 0);
        std::set<std::string> kinds(c.botList.begin(), c.botList.end());
        EXPECT_EQ(kinds.count("k0"), 0u);
        EXPECT_EQ(c.botList.size(), kinds.size());
        // Ten kinds are drawn out of twelve. If k0 is among them it uses up a draw and adds
        // nothing, which leaves nine; otherwise there are ten. Twenty seeds give both outcomes a
        // chance to occur.
        EXPECT_GE(kinds.size(), 9u);
        EXPECT_LE(kinds.size(), 10u);
    }
}

TEST(BotLevelConfigTest, RosterFromFishAssetsSkipsUnfitAssetsAndEnds) {
    FishAssetsConfig assets;
    for (int i = 0; i < 12; ++i) assets.FishAssets.push_back(Asset("f" + std::to_string(i)));
    assets.FishAssets.push_back(Asset("hidden", true, true));
    assets.FishAssets.push_back(Asset("bodiless", false));
    assets.FishAssets.push_back(Asset("nobot", true, false, true));
    BotLevelConfig c;
    // BotAppears stays empty, so the roster is drawn from these assets. The config gets the
    // address of the local object, which is why the erase further down affects the next roster.
    c.fishAssetsConfig = &assets;
    engine::Random::InitState(3);
    c.RandomBotAppear(0, 0);
    std::map<std::string, int> n;
    for (const auto& id : c.botList) ++n[id];
    // Ten kinds with 100 entries each make 1000.
    EXPECT_EQ(c.botList.size(), 1000u);
    EXPECT_EQ(n.size(), 10u);
    for (const auto& [id, count] : n) {
        EXPECT_EQ(count, 100) << id;
        // The fit assets are named f0 to f11 and none of the unfit ones starts with f, so the
        // first letter is enough to show that no unfit asset got in.
        EXPECT_EQ(id[0], 'f') << id;
    }

    // Fewer fit assets than ten: the roster takes them all instead of drawing forever.
    assets.FishAssets.erase(assets.FishAssets.begin() + 3, assets.FishAssets.begin() + 12);
    // The erase removed f3 to f11, leaving f0, f1, f2 and the three unfit assets, hence three
    // kinds.
    c.RandomBotAppear(0, 0);
    EXPECT_EQ(std::set<std::string>(c.botList.begin(), c.botList.end()).size(), 3u);
}

TEST(BotLevelConfigTest, EmptyRosterGivesTheFallbackFish) {
    BotLevelConfig c;
    c.fallbackBotId = "shark";
    // The entry needs five games played and the test passes one, so nothing qualifies and the
    // roster stays empty.
    c.BotAppears = {{"late", 5, 1, 0}};
    Debug::ClearHistory();
    c.RandomBotAppear(1, 0);
    EXPECT_TRUE(c.botList.empty());
    EXPECT_EQ(c.RandomBotId(), "shark");
    EXPECT_TRUE(Debug::HistoryContains("[BotLevelConfig] no bot roster, using shark"));
}

TEST(BotLevelConfigTest, MiniFishCountByPercent) {
    BotLevelConfig c;
    // The percentages add up as ranges: below 40 gives 1 and from 40 up to but not including 100
    // gives 2. A roll of exactly 100 falls past the last range and gives 0.
    c.BotMinifishs = {{1, 40}, {2, 60}};
    struct Case {
        float r;
        int expected;
    };
    for (Case k : {Case{0, 1}, Case{39.9f, 1}, Case{40, 2}, Case{99.9f, 2}, Case{100, 0}})
        EXPECT_EQ(c.NumberOfMinifishByPercent(k.r), k.expected) << k.r;
    // The total becomes 40 + 60 + 10 = 110, which must be reported in the log.
    c.BotMinifishs.push_back({3, 10});
    Debug::ClearHistory();
    c.NumberOfMinifishByPercent(5);
    EXPECT_TRUE(Debug::HistoryContains("Sum should < 100"));
}

namespace {

// Names are the country code plus a number, such as us0 and us1, so a test can tell from a name
// which list it came from. The map hands the countries over in alphabetical order, whatever order
// the caller wrote.
BotNameConfig Names(std::map<std::string, int> sizes) {
    BotNameConfig c;
    for (const auto& [country, n] : sizes) {
        BotName b;
        b.Country = country;
        for (int i = 0; i < n; ++i) b.NameList.push_back(country + std::to_string(i));
        c.BotNameList.push_back(b);
    }
    return c;
}

} // namespace

TEST(BotNameConfigTest, TwentyDistinctNamesTwoPerDraw) {
    BotNameConfig c = Names({{"us", 20}, {"vn", 20}, {"jp", 20}});
    engine::Random::InitState(11);
    c.RandomNewBotName("vn");
    ASSERT_EQ(c.GetBotNames().size(), 20u);
    std::set<std::string> seen;
    for (size_t i = 0; i < 20; ++i) {
        const NameInfo& n = c.GetBotNames()[i];
        seen.insert(n.Name);
        // The name comes from its country's list, the code is upper case.
        std::string prefix = n.Name.substr(0, 2);
        for (auto& ch : prefix) ch = static_cast<char>(std::toupper(ch));
        EXPECT_EQ(prefix, n.Country);
        // Names are drawn in pairs from one country, so each odd position must match the country
        // of the one before it.
        if (i % 2 == 1) { EXPECT_EQ(n.Country, c.GetBotNames()[i - 1].Country); }
    }
    EXPECT_EQ(seen.size(), 20u);
    auto distinct = c.GetDistinctBotName();
    ASSERT_EQ(distinct.size(), 10u);
    // The distinct list takes the first name of each pair, positions 0, 2, 4 and so on, which
    // makes ten out of twenty.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(distinct[i].Name, c.GetBotNames()[2 * i].Name);
}

TEST(BotNameConfigTest, MissingPlayerCountryUsesUsNamesWithThePlayersCode) {
    BotNameConfig c = Names({{"us", 30}, {"jp", 20}});
    int zz = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        engine::Random::InitState(seed);
        c.RandomNewBotName("zz");
        for (const auto& n : c.GetBotNames()) {
            // The player's code is given to names borrowed from the us list, so an entry marked ZZ
            // must still have a name that starts with us.
            if (n.Country != "ZZ") continue;
            ++zz;
            EXPECT_EQ(n.Name.rfind("us", 0), 0u) << n.Name;
        }
    }
    // Guards against an empty check: if no seed produced a ZZ entry, the loop above would pass
    // without having compared anything.
    EXPECT_GT(zz, 0);
}

TEST(BotNameConfigTest, ShortListsNeverStallOrIndexEmpty) {
    struct Case {
        std::map<std::string, int> sizes;
    };
    // The lists hold four names, one name and none, all fewer than the twenty required, so the
    // draw has to end without finding twenty different list names. The last case has no country to
    // choose at all.
    for (const Case& k : {Case{{{"us", 3}, {"vn", 1}}}, Case{{{"vn", 1}}}, Case{{}}}) {
        BotNameConfig c = Names(k.sizes);
        engine::Random::InitState(5);
        c.RandomNewBotName("vn");
        EXPECT_EQ(c.GetBotNames().size(), 20u);
        for (const auto& n : c.GetBotNames()) EXPECT_FALSE(n.Name.empty());
    }
}

TEST(MiniGameLeveConfigTest, ParseMiniGameIdTable) {
    using R = std::pair<std::optional<std::string>, std::optional<std::string>>;
    struct Case {
        std::string text;
        R expected;
    };
    // The first two parts around the underscores are used and later ones dropped. Without an
    // underscore both parts are absent, but a leading underscore gives a first part that is
    // present and empty.
    const Case cases[] = {
        {"minigame5_level1", {"minigame5", "level1"}},
        {"minigame6", {std::nullopt, std::nullopt}},
        {"minigame7_level2_extra", {"minigame7", "level2"}},
        {"", {std::nullopt, std::nullopt}},
        {"_level1", {"", "level1"}},
    };
    for (const auto& k : cases) EXPECT_EQ(MiniGameLeveConfig::ParseMiniGameId(k.text), k.expected) << k.text;
}

TEST(MiniGameLeveConfigTest, UnknownMiniGameSearchesTheMiniGame6List) {
    MiniGameLeveConfig c;
    MiniGameLeveConfig::LevelConfig l5;
    l5.id = "level1";
    l5.unlockValue = "five";
    // l6 and l7 are given no id here, yet level1 must find them below.
    MiniGameLeveConfig::MiniGame6LevelConfig l6;
    l6.unlockValue = "six";
    MiniGameLeveConfig::MiniGame7LevelConfig l7;
    l7.unlockValue = "seven";
    c.levels = {l5};
    c.miniGame6LevelConfigs = {l6};
    c.miniGame7LevelConfigs = {l7};
    EXPECT_EQ(c.GetLevelConfig("minigame5", "level1")->UnlockValue(), "five");
    EXPECT_EQ(c.GetLevelConfig("minigame7", "level1")->UnlockValue(), "seven");
    EXPECT_EQ(c.GetLevelConfig("minigame6", "level1")->UnlockValue(), "six");
    // The misspelt name is deliberate: an unrecognised mini game is looked up in the same list as
    // minigame6 instead of giving null.
    EXPECT_EQ(c.GetLevelConfig("minigmae5", "level1")->UnlockValue(), "six");
    EXPECT_EQ(c.GetLevelConfig("minigame5", "Level1"), nullptr);
}

TEST(SevenDayRewardConfigTest, ImportReadsRowsAndStopsAtABadOne) {
    SevenDayRewardConfig c;
    // Columns are separated by tabs, and a reward column is a run of id and kind pairs separated
    // by bars, so shark|Fish|turban|Hat makes two rewards.
    std::string good = "1\tshark|Fish|turban|Hat\tcrown|fish\t99.5\t40\tx\t2\t1\t3";
    ASSERT_TRUE(c.ImportFromText(good));
    ASSERT_EQ(c.records.size(), 1u);
    const auto& r = c.records[0];
    ASSERT_EQ(r.AdsRewards.size(), 2u);
    EXPECT_EQ(r.AdsRewards[1].rewardId, "turban");
    EXPECT_EQ(r.AdsRewards[1].rewardType, ShopItemType::Hat);
    EXPECT_EQ(r.PaidRewards[0].rewardType, ShopItemType::Fish); // lower-case kind does not parse
    EXPECT_FLOAT_EQ(r.CoinPrice, 99.5f);
    EXPECT_TRUE(r.PaidWithCoin);
    EXPECT_EQ(r.freeUnlockAdsAmount, 3);
    EXPECT_EQ(r.ScaleOffText(), "40%\nOFF");

    // The second row has a reward without a kind, so the import reports failure. One record
    // remains, which shows that the good row was not added on top of the one from the first
    // import.
    EXPECT_FALSE(c.ImportFromText(good + "\n2\tshark\tcrown|Hat\t1\t1\tx\t0\t0\t0"));
    EXPECT_EQ(c.records.size(), 1u);
    // A trailing line break makes an empty last row, and that counts as a bad row too.
    EXPECT_FALSE(c.ImportFromText(good + "\n"));
    EXPECT_EQ(c.records.size(), 1u);
}
