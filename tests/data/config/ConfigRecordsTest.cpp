/*
 * GoogleTest cases that pin how the configuration records behave: table lookups, fallbacks, JSON
 * reading and writing, shop rules and upper-casing. Most cases build a record in code or from JSON
 * text, call it, and compare the result with literal values or with its own serialised text. Log
 * history, ConfigHooks and RemoteConfig are state shared between calls, so the cases that use them
 * clear or reset them around their checks. The expected numbers and key names act as the contract
 * for stored data, and a change to a default or a member name shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/config/AssetBase.h"
#include "data/config/AssetData.h"
#include "data/config/ConfigHooks.h"
#include "data/config/Constants.h"
#include "data/config/FirebaseConfig.h"
#include "data/config/GamePlayConfig.h"
#include "data/config/RemoteConfig.h"
#include "data/config/ScaleConfig.h"
#include "data/config/TextUtil.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"

using engine::Debug;
using engine::json::FromJsonString;
using engine::json::Json;
using engine::json::ToJsonString;

namespace {

ScaleConfig Curve(float base, std::vector<std::pair<int, float>> points, std::vector<int32_t> levels = {}) {
    ScaleConfig c;
    c.baseScale = base;
    c.levelByScales = std::move(levels);
    for (auto [p, s] : points) c.Scales.push_back({p, s});
    return c;
}

// Keeps the order in which the JSON object is iterated, so comparing the result with a list checks
// member order as well as presence.
std::vector<std::string> Keys(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

} // namespace

TEST(ScaleConfigTest, LevelAndScaleTables) {
    // A level is the index of the last threshold reached: with 0, 100 and 300, point 299 gives 1
    // and point 300 gives 2. Points below the first threshold stay at level 0 instead of going
    // negative.
    ScaleConfig c = Curve(1, {{0, 100}, {1000, 200}}, {0, 100, 300});
    struct {
        int point;
        int level;
    } levels[] = {{-5, 0}, {50, 0}, {100, 1}, {299, 1}, {300, 2}, {5000, 2}};
    for (auto l : levels) EXPECT_EQ(c.GetLevel(l.point), l.level) << l.point;
    EXPECT_EQ(Curve(1, {}, {}).GetLevel(40), 0);
    EXPECT_EQ(Curve(1, {}, {10, 20}).GetLevel(5), 0);

    // Between two points the percentage is interpolated linearly, then multiplied by the base: 500
    // lies halfway from 100 to 200, so 150 percent gives 1.5. Points outside the curve take the
    // nearest end.
    struct {
        int point;
        float scale;
    } scales[] = {{-10, 1.0f}, {0, 1.0f}, {500, 1.5f}, {999, 1.999f}, {1000, 2.0f}, {5000, 2.0f}};
    for (auto s : scales) EXPECT_NEAR(c.GetScale(s.point), s.scale, 1e-5f) << s.point;

    // Middle segment of a longer curve, and continuity at the last point with a base that is not 1.
    ScaleConfig three = Curve(2, {{0, 100}, {100, 150}, {300, 250}});
    // Halfway through the first segment is 125 percent, and halfway through the second is 200
    // percent; base 2 doubles both.
    EXPECT_NEAR(three.GetScale(50), 2 * 1.25f, 1e-5f);
    EXPECT_NEAR(three.GetScale(200), 2 * 2.0f, 1e-5f);
    // Point 299 gives 249.5 percent, or 4.99 with base 2, and point 300 gives 5.0. Leaving the
    // base out of the end value would make the scale jump down to 2.5 there.
    EXPECT_NEAR(three.GetScale(299), three.GetScale(300), 0.02f);
    EXPECT_NEAR(three.GetScale(300), 5.0f, 1e-5f);

    // The level is clamped to the table, so -1 reads the first threshold and 9 reads the last.
    EXPECT_EQ(c.GetScalePointByLevel(-1), 0);
    EXPECT_EQ(c.GetScalePointByLevel(1), 100);
    EXPECT_EQ(c.GetScalePointByLevel(9), 300);
}

TEST(ConfigGuardsTest, EmptyTablesGiveFallbacksWithALogLine) {
    // Emptying the history first ties the messages checked below to the calls made here.
    Debug::ClearHistory();
    ScaleConfig none = Curve(1.5f, {});
    EXPECT_FLOAT_EQ(none.GetScale(10), 1.5f);
    EXPECT_EQ(none.GetScalePointByLevel(1), 0);
    EXPECT_TRUE(Debug::HistoryContains("[ScaleConfig] no scale curve"));
    EXPECT_TRUE(Debug::HistoryContains("[ScaleConfig] no level thresholds"));

    // One point makes no segment to interpolate, so its 150 percent applies both below it and at
    // it.
    ScaleConfig one = Curve(1, {{100, 150}});
    EXPECT_FLOAT_EQ(one.GetScale(10), 1.5f);
    EXPECT_FLOAT_EQ(one.GetScale(100), 1.5f);

    // A repeated point must not divide by zero.
    ScaleConfig repeated = Curve(1, {{0, 100}, {0, 150}, {100, 200}});
    float below = repeated.GetScale(-5);
    EXPECT_FALSE(std::isnan(below));
    EXPECT_FLOAT_EQ(below, 1.0f);
    // The segment that counts starts at the second entry for point 0: halfway from 150 to 200 is
    // 175 percent. Starting from the first entry would give 150 percent instead.
    EXPECT_FLOAT_EQ(repeated.GetScale(50), 1.75f);

    GamePlayConfig g;
    // The history is cleared before each lookup so that a message left by one cannot satisfy the
    // check of the next.
    Debug::ClearHistory();
    EXPECT_EQ(g.GetFishPointFromCombo(1), 50);
    EXPECT_TRUE(Debug::HistoryContains("combo point table is empty"));
    Debug::ClearHistory();
    EXPECT_EQ(g.GetFishPointWhenGenerator(), 50);
    EXPECT_TRUE(Debug::HistoryContains("Null here"));

    Debug::ClearHistory();
    // With no levels there is nothing to clamp to, so the lookup has to return an empty rule list
    // rather than index into the table.
    EXPECT_TRUE(g.BotSpawnConfig.GetBotSpawnRuleByLevel(2).empty());
    EXPECT_TRUE(Debug::HistoryContains("[BotSpawnConfig] no spawn rule levels"));
}

TEST(GamePlayConfigTest, ClampedLookups) {
    GamePlayConfig g;
    g.ComboInfo.PointPerCombo = {10, 20, 40};
    // Combos count from 1, so combo 2 reads the second entry, 20. Zero and negative combos take
    // the first entry, and 7 takes the last of the three.
    struct {
        int combo;
        int points;
    } combos[] = {{-3, 10}, {0, 10}, {1, 10}, {2, 20}, {3, 40}, {7, 40}};
    for (auto c : combos) EXPECT_EQ(g.GetFishPointFromCombo(c.combo), c.points) << c.combo;
    EXPECT_EQ(g.GetFishPointWhenGenerator(), 10);

    // The rule ids 1 and 7 differ so that the checks can tell which level came back. Level -1 must
    // clamp to easy and level 5 to hard.
    BotSpawnConfig::SpawnRuleLevel easy{"easy", {{1, 2, BotSpawnConfig::SpawnType::Random, 0, 0, 0}}};
    BotSpawnConfig::SpawnRuleLevel hard{"hard", {{7, 1, BotSpawnConfig::SpawnType::GreaterThanPercent, 1, 0, 0}}};
    g.BotSpawnConfig.SpawnRulesByLevels = {easy, hard};
    EXPECT_EQ(g.BotSpawnConfig.GetBotSpawnRuleByLevel(-1)[0].id, 1);
    EXPECT_EQ(g.BotSpawnConfig.GetBotSpawnRuleByLevel(1)[0].id, 7);
    EXPECT_EQ(g.BotSpawnConfig.GetBotSpawnRuleByLevel(5)[0].id, 7);

    EXPECT_EQ(g.MaxBulletCollectable(), 18);
    g.MaxEnergy = 31;
    EXPECT_EQ(g.MaxBulletCollectable(), 18);
}

TEST(GamePlayConfigTest, OverrideTakesConstructorValuesForAbsentMembers) {
    // Absent members keep their constructor values inside nested objects too: BotSpawnConfig
    // supplies just MaxBot, yet botNotWearHat must still hold its default entry.
    auto g = FromJsonString<GamePlayConfig>(
        R"({"MaxEnergy":40,"BotSpawnConfig":{"MaxBot":5},"ComboInfo":{"PointPerCombo":[1,2]},"TimeMatchTuutorial":12})");
    EXPECT_EQ(g.MaxEnergy, 40);
    EXPECT_EQ(g.TimeMatchTuutorial, 12);
    EXPECT_FLOAT_EQ(g.RotateSpeed, 750);
    EXPECT_EQ(g.BotSpawnConfig.MaxBot, 5);
    EXPECT_EQ(g.BotSpawnConfig.botNotWearHat, std::vector<std::string>{"anglerBoss"});
    EXPECT_EQ(g.ComboInfo.SkillBonusMaxCombo, SkillEnum::DefaultMaxComboBuff);
    EXPECT_FLOAT_EQ(g.ComboInfo.ComboDuration, 3);
    // Class constants are not stored.
    EXPECT_EQ(ToJsonString(GamePlayConfig{}).find("X_BoosterTimes"), std::string::npos);
}

TEST(FirebaseConfigTest, RemoteTextTable) {
    // The serialised form of a fresh object is the yardstick for the table below, whose inputs
    // must all leave the defaults in place.
    const std::string defaults = ToJsonString(FirebaseConfig{});
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"empty object", "{}", true},
        {"malformed", R"({"AdsInterval": 5, "AB_Offer": tru})", false},
        {"not an object", "[1,2]", false},
        {"empty text", "", false},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected answer makes the check fail if FromRemoteText
        // leaves the flag unwritten.
        bool ok = !c.parses;
        FirebaseConfig cfg = FirebaseConfig::FromRemoteText(c.text, &ok);
        EXPECT_EQ(ok, c.parses) << c.name;
        // In the malformed row a valid AdsInterval of 5 comes before the syntax error, so this
        // also proves that a failed parse applies nothing from the text.
        EXPECT_EQ(ToJsonString(cfg), defaults) << c.name;
        // Checked on its own because sessionTutorial is left out of the serialised text, so the
        // comparison above cannot see it.
        EXPECT_EQ(cfg.sessionTutorial.FishId, (std::vector<std::string>{"shark", "muscle"})) << c.name;
    }

    // The two adjacent literals join into one JSON text. It mixes a partly filled object, a member
    // that is not read from JSON (sessionTutorial), and a value of the wrong type, which must not
    // spoil the members around it.
    FirebaseConfig cfg = FirebaseConfig::FromRemoteText(
        R"({"offerInfo":{"sessions":[2]},"sessionTutorial":{"FishId":["x"]},"recordRankingMaps":["a","b"],)"
        R"("AdsInterval":7,"AB_Offer":true,"MinStarRating":"high"})");
    EXPECT_EQ(cfg.offerInfo.sessions, std::vector<int32_t>{2});
    EXPECT_EQ(cfg.offerInfo.stepOutSession, 4);
    EXPECT_EQ(cfg.sessionTutorial.FishId, (std::vector<std::string>{"shark", "muscle"}));
    EXPECT_EQ(cfg.recordRankingMaps, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cfg.AdsInterval, 7);
    EXPECT_TRUE(cfg.AB_Offer);
    EXPECT_EQ(cfg.MinStarRating, 1); // wrong type keeps the default
    EXPECT_TRUE(cfg.EnableItemRarity());
    EXPECT_EQ(ToJsonString(cfg).find("sessionTutorial"), std::string::npos);
}

TEST(ItemRecordTest, FishDataRoundTripKeepsEveryStoredField) {
    FishData fish;
    fish.Id = "shark";
    fish.AssetId = "shark_asset";
    fish.MoveSpeed = 3.25f;
    fish.RushSpeed = 7.5f;
    fish.MaxEnergy = 42;
    // The value 999 goes in through a cast and must come back as the same number, so neither
    // writing nor reading may drop or remap skill values.
    fish.Skills = {SkillEnum::RushSpawnDart, SkillEnum::MiniGnomeFish3, static_cast<SkillEnum>(999)};
    fish.ShopData.Name = "Shark";
    fish.ShopData.MapEvent = MapEvent::Christmax;
    fish.ShopData.UnlockType = ShopUnlockType::Coin;
    fish.ShopData.Rarity = ItemRarity::Legend;
    fish.ShopData.UnlockValue = 3;
    fish.ShopData.CoinUnlockAmount = 1500;
    fish.ShopData.Description = "Bites hard";

    const std::string text = ToJsonString(fish);
    Json j = Json::parse(text);
    EXPECT_EQ(Keys(j),
              (std::vector<std::string>{"Id", "AssetId", "MoveSpeed", "RushSpeed", "MaxEnergy", "Skills", "ShopData"}));
    EXPECT_EQ(Keys(j["ShopData"]), (std::vector<std::string>{"Name", "MapEvent", "UnlockType", "Rarity", "UnlockValue",
                                                             "CoinUnlockAmount", "Description"}));
    // Enums are stored as numbers, so renumbering an enumerator would change the meaning of data
    // already written.
    EXPECT_EQ(j["Skills"], Json::parse("[5,236,999]"));
    EXPECT_EQ(j["ShopData"]["MapEvent"], 1);

    bool ok = false;
    FishData back = FromJsonString<FishData>(text, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ToJsonString(back), text);
    EXPECT_EQ(back.Skills[2], static_cast<SkillEnum>(999));
    EXPECT_EQ(ToJsonString(fish.Clone()), text);

    FishData bare;
    // An empty skill list must be written as an empty array, not as null and not left out.
    EXPECT_EQ(Json::parse(ToJsonString(bare.Clone()))["Skills"], Json::array());
}

TEST(ItemRecordTest, MapAndAssetRecordsRoundTrip) {
    MapData map;
    map.Id = "lostship";
    map.ShopData.MapUnlockType = MapUnlockType::Free;
    map.MapMode = MapMode::GoldenFish;
    map.goldenFishList = {"gold1"};
    map.newTagVersion = "2";
    const std::string text = ToJsonString(map);
    EXPECT_EQ(ToJsonString(FromJsonString<MapData>(text)), text);
    MapData defaults = FromJsonString<MapData>(R"({"Id":"m"})");
    EXPECT_EQ(defaults.BossAppearIntervals, (std::vector<float>{30, 60}));
    EXPECT_FLOAT_EQ(defaults.BossScale, 70);
    EXPECT_EQ(defaults.PlayTime, 90);
    // The key joins the map id and newTagVersion, so raising the version from 2 to 3 yields a
    // different key for the same map.
    EXPECT_EQ(map.playerPrefsTagKey(), "tag_lostship_2");

    HatAsset hat;
    hat.Id = "crown";
    hat.hatLevels = {"crown_1", "crown_2"};
    const std::string hatText = ToJsonString(hat);
    EXPECT_EQ(Keys(Json::parse(hatText)), (std::vector<std::string>{"Id", "Img", "isPrefabView", "status", "Hat",
                                                                    "hatLevels", "trailLocalPos", "color"}));
    HatAsset hatBack = FromJsonString<HatAsset>(hatText);
    EXPECT_EQ(ToJsonString(hatBack), hatText);
    EXPECT_FLOAT_EQ(FromJsonString<HatAsset>("{}").trailLocalPos.x, 0.6f);

    TrailData trail;
    EXPECT_EQ(trail.GetShopData().Type(), ShopItemType::Trail);
    // A trail's ShopData writes six members, one fewer than the seven listed for a fish.
    EXPECT_EQ(Keys(Json::parse(ToJsonString(trail))["ShopData"]).size(), 6u);
}

TEST(ShopItemTest, TypesUnlockCountsAndNames) {
    EXPECT_EQ(ShopItem{}.Type(), ShopItemType::Fish);
    EXPECT_EQ(HatShopItem{}.Type(), ShopItemType::Hat);
    EXPECT_EQ(MapShopItem{}.Type(), ShopItemType::Map);

    FirebaseConfig remote;
    ConfigHooks::Reset();
    RemoteConfig::Set(remote);
    // With the flag on, the value counts but is raised to at least 1, so 3 stays 3 and -2 becomes
    // 1. With the flag off, even 3 gives 1.
    struct {
        bool byAdNumber;
        int value;
        int expected;
    } cases[] = {{true, 0, 1}, {true, -2, 1}, {true, 3, 3}, {false, 0, 1}, {false, -2, 1}, {false, 3, 1}};
    for (auto c : cases) {
        remote.AB_UnlockByAdNumber = c.byAdNumber;
        // Set runs again after each flag change, so the check holds whether or not RemoteConfig
        // keeps its own copy.
        RemoteConfig::Set(remote);
        ShopItem item;
        item.UnlockValue = c.value;
        EXPECT_EQ(ShopItem::ValidateUnlockValueByRewardAd(item), c.expected) << c.byAdNumber << " " << c.value;
    }
    RemoteConfig::Reset();

    // The stub knows one key and answers others with a "No translation found" text, which
    // LocalizeName has to recognise and keep off the screen.
    ConfigHooks::GetLocalizedString = [](const std::string& key) {
        return key == "REEF" ? std::string("Récif") : "No translation found for " + key;
    };
    MapData map;
    // The title must be trimmed and capitalised before the lookup, since the stub answers only to
    // REEF.
    map.Title = " reef ";
    EXPECT_EQ(map.LocalizeName(), "RÉCIF"); // accents capitalised too
    map.Title = "Open Sea";
    // Without a translation the title comes back as written, not in capitals.
    EXPECT_EQ(map.LocalizeName(), "Open Sea");
    ShopItem item;
    item.Name = "Sharky";
    EXPECT_EQ(item.LocalizeName(), "Sharky");
    ConfigHooks::Reset();
    EXPECT_EQ(item.LocalizeName(), "Sharky");
}

TEST(ConstantsTest, SpotChecks) {
    EXPECT_EQ(PlayerPrefKeys::UnlockStatusPref, "_UnlockStatus");
    // Texts are compared whole, including the trailing underscore here and the numbered
    // placeholders below. For BaldeUpgrade the text is spelled differently from the identifier,
    // and the text is what is pinned.
    EXPECT_EQ(TrackingName::ocean_win, "ocean_win_");
    EXPECT_EQ(TrackingName::Unlock_Ads, "Unlock_Ads_{0}_{1}_{2}");
    EXPECT_EQ(SoundName::BaldeUpgrade, "bladeUpgrade");
    EXPECT_EQ(SceneName::MiniGame7, "MiniGame7");
}

// Names shown in capitals keep their accents capitalised too, so a Vietnamese name never reads in
// mixed case; other scripts and broken bytes pass through untouched.
TEST(TextUtilTest, UpperCasesAccentedLatinLetters) {
    // No single byte offset covers these letters: after C3, A1 becomes 81, while after E1 BA, BF
    // becomes BE. The last row has C3 B7, which shares its lead byte with converted letters but
    // must stay, and ends in a C3 without its second byte, which must be copied as it is.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"santa hat", "SANTA HAT"},
        {"C\xC3\xA1 ch\xC3\xA9p tuy\xE1\xBA\xBFt", "C\xC3\x81 CH\xC3\x89P TUY\xE1\xBA\xBET"}, // Cá chép tuyết
        {"\xC4\x91u\xC3\xB4i gai", "\xC4\x90U\xC3\x94I GAI"},                                 // đuôi gai
        {"m\xC5\xA9 c\xC6\xB0\xE1\xBB\x9Bp bi\xE1\xBB\x83n", "M\xC5\xA8 C\xC6\xAF\xE1\xBB\x9AP BI\xE1\xBB\x82N"}, // mũ cướp biển
        {"\xE3\x82\xB5\xE3\x83\xB3\xE3\x82\xBF\xE5\xB8\xBD", "\xE3\x82\xB5\xE3\x83\xB3\xE3\x82\xBF\xE5\xB8\xBD"}, // サンタ帽
        {"a\xC3\xB7\xFF\xC3", "A\xC3\xB7\xFF\xC3"}, // a division sign, then stray bytes
    };
    for (const auto& c : cases) EXPECT_EQ(ToUpperText(c.in), c.out) << c.in;
}
