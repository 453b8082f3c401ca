// Every name the content and the code hand each other: ids that must resolve, texts that must be
// in all four string tables, levels that must be winnable, rewards that must have a picture.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/config/FirebaseConfig.h"
#include "data/progression/ProgressionManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/localization/Localization.h"
#include "match/arena/EnvironmentTemplates.h"
#include "match/goldenfish/GoldenFishTemplates.h"
#include "screens/battlepass/BattlePassPopup.h"
#include "screens/map/DataProvider.h"
#include "screens/popups/RewardPopup.h"
#include "services/localization/LocalizedManager.h"
#include "tests/data/content/ContentFixture.h"
#include "tests/data/content/SourceKeyScanner.h"
#include "tests/support/MiniGame5Solver.h"

namespace {

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// bytes of UTF-8 text become where char is signed.
std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
// Text of nothing but whitespace leaves b at npos, where substr would throw, so it returns an
// empty string instead. For two spaces, "Blue Tang" and one space, b is 2 and e is 10, giving the
// 9 characters between.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}
std::string Underscored(std::string s) {
    std::replace(s.begin(), s.end(), ' ', '_');
    return s;
}

// Counts each reference it is asked about, so the suite can say how much it covered.
struct Links {
    int checked = 0;
    std::vector<std::string> broken;
    // Records a failure instead of raising it, so one run reports all the broken references
    // together. The description is built by the caller even when the check passes.
    void Expect(bool ok, const std::string& what) {
        ++checked;
        if (!ok) broken.push_back(what);
    }
};

// Puts a line break before each entry, so the list can follow straight after the count in a
// failure message.
std::string Joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) out += "\n  " + s;
    return out;
}

} // namespace

TEST_F(Content, EveryIdTheContentNamesResolves) {
    ProgressionManager* pm = ProgressionManager::Instance();
    // The fixture loads only the game configuration; the progression tracks come from this
    // separate load, and without it the reward loops further down would have nothing dependable to
    // walk.
    ASSERT_TRUE(pm->LoadAuthored(GameConfigManager::AuthoredDir()));
    FishDataConfig& d = cfg->FishDataConfig;
    auto& mg = cfg->MiniGameLeveConfig;
    Links l;
    auto fish = [&](const std::string& id, const std::string& where) {
        l.Expect(d.GetFishIndexById(id) >= 0, where + ": fish " + id);
    };
    // Picks the lookup by the reward's kind. A kind outside the named ones passes only if it is
    // "Coin" with a non-empty value, so a misspelled kind is reported as broken rather than
    // skipped.
    auto item = [&](const std::string& type, const std::string& id, const std::string& where) {
        if (type == "Fish") fish(id, where);
        else if (type == "Hat") l.Expect(d.HasHat(id), where + ": hat " + id);
        else if (type == "Trail") l.Expect(d.HasTrail(id), where + ": trail " + id);
        else if (type == "Ocean") l.Expect(d.HasMap(id), where + ": ocean " + id);
        else if (type == "MiniGame") {
            // Both halves of the parsed id are optional. The && chain dereferences them only when
            // both are present, so an id that does not parse counts as unresolved.
            auto [g, lv] = MiniGameLeveConfig::ParseMiniGameId(id);
            l.Expect(g && lv && mg.GetLevelConfig(*g, *lv) != nullptr, where + ": mini-game " + id);
        } else l.Expect(type == "Coin" && !id.empty(), where + ": reward kind " + type + " " + id);
    };

    // Items and their looks. The golden-fish spawner and the match compare the map's list exactly.
    for (const auto& f : d.FishDatas) l.Expect(assets().FindFishAssetById(f.AssetId), "fish asset " + f.AssetId);
    for (const auto& b : d.BossDatas) l.Expect(assets().FindBossAssetById(b.AssetId), "boss asset " + b.AssetId);
    for (const auto& h : d.HatDatas) l.Expect(assets().FindHatAssetById(h.AssetId), "hat asset " + h.AssetId);
    // The trail's asset is looked up by the trail's own Id, where the loops before it go through
    // AssetId. A renamed trail therefore needs its asset renamed too.
    for (const auto& t : d.TrailDatas) l.Expect(assets().FindTrailAssetById(t.Id), "trail asset " + t.Id);
    for (const auto& g : d.LegendaryFishDatas) {
        // An empty hat or trail id means the legendary fish wears none and passes; only a filled
        // id has to resolve.
        l.Expect(g.HatId.empty() || d.HasHat(g.HatId), "legendary " + g.Id + ": hat " + g.HatId);
        l.Expect(g.TrailId.empty() || d.HasTrail(g.TrailId), "legendary " + g.Id + ": trail " + g.TrailId);
    }
    l.Expect(d.HasHat(d.TutorialHat), "tutorial hat " + d.TutorialHat);
    l.Expect(d.HasTrail(d.TutorialTrail), "tutorial trail " + d.TutorialTrail);
    // Both registrations come before the map loop, because HasTemplate is asked there about the
    // ocean's EnvPrefab and the golden fish's FishBody.
    EnvironmentTemplates::Register();
    GoldenFishTemplates::Register(assets());
    for (const auto& m : d.MapDatas) {
        l.Expect(d.GetBossById(m.BossId).has_value(), "map " + m.Id + ": boss " + m.BossId);
        // The iOS skin plays some oceans in another one's art; both must be there.
        for (bool ios : {false, true}) {
            const std::string assetId = DataProvider::GetMapAssetId(m.AssetId, ios);
            const MapAsset* a = assets().FindMapAssetById(assetId);
            l.Expect(a && engine::HasTemplate(a->EnvPrefab),
                     "map " + m.Id + (ios ? " (iOS skin)" : "") + ": asset " + assetId);
        }
        // One and the same asset has to satisfy both conditions: its Id equals the listed name
        // character for character, and its FishBody names a registered template. A difference in
        // case or a stray space is enough to fail.
        for (const auto& g : m.goldenFishList)
            l.Expect(
                std::any_of(assets().GoldenFishAssets.begin(), assets().GoldenFishAssets.end(),
                            [&](const GoldenFishAsset& a) { return a.Id == g && engine::HasTemplate(a.FishBody); }),
                "map " + m.Id + ": golden fish " + g);
    }
    for (const auto& id : cfg->GamePlayConfig.BotSpawnConfig.botNotWearHat)
        l.Expect(d.GetBossById(id).has_value(), "bot spawn: boss " + id);
    // The hat is optional here as well, so an empty id passes.
    const std::string bossHat = cfg->GamePlayConfig.BotSpawnConfig.bossHatId;
    l.Expect(bossHat.empty() || d.HasHat(bossHat), "bot spawn: boss hat " + bossHat);
    for (const auto& a : cfg->BotLevelConfig.BotAppears) fish(a.Id, "bot roster");
    fish(cfg->BotLevelConfig.fallbackBotId, "bot roster fallback");

    // Mini-game levels: what they hand out, whom they fight, what swims in them.
    for (const auto& lv : mg.levels) {
        item(lv.unlockType, lv.unlockValue, "minigame5 " + lv.id);
        l.Expect(d.GetBossById(lv.bossId).has_value(), "minigame5 " + lv.id + ": boss " + lv.bossId);
        // A MULTIPLY node is a token, not a fish, so its fishId is not looked up. Nodes of any
        // other type, coins included, must name a fish that exists.
        for (const auto& line : lv.lines)
            for (const auto& n : line.nodes)
                if (n.type != MiniGameLeveConfig::FishNodeData::Type::MULTIPLY) fish(n.fishId, "minigame5 " + lv.id);
    }
    for (const auto& lv : mg.miniGame6LevelConfigs) {
        item(lv.unlockType, lv.unlockValue, "minigame6 " + lv.id);
        l.Expect(d.GetBossById(lv.bossId).has_value(), "minigame6 " + lv.id + ": boss " + lv.bossId);
        // Narrower than the mini-game 5 loop: only ADD nodes that are not decoration have their
        // fish checked, so a fishId on other nodes is not looked at.
        for (const auto& n : lv.nodes)
            if (!n.isDecor && n.data.type == MiniGameLeveConfig::FishNodeData::Type::ADD)
                fish(n.data.fishId, "minigame6 " + lv.id);
    }
    for (const auto& lv : mg.miniGame7LevelConfigs) item(lv.unlockType, lv.unlockValue, "minigame7 " + lv.id);

    // Rewards of the progression tracks, the seven days and the battle pass.
    for (const auto* track :
         {&pm->progressionDefault.progressions, &pm->progressionDefaultWithoutMinigame.progressions})
        for (const auto& s : *track)
            for (const auto& r : s.rewards) item(r.type, r.value, "progression step " + std::to_string(s.Level));
    // A day has two reward rows, one for ads and one paid, and both go through the same check.
    for (const auto& day : cfg->SevenDayRewardConfig.records)
        for (const auto* row : {&day.AdsRewards, &day.PaidRewards})
            for (const auto& r : *row) {
                // Turns the enum into the text that item() dispatches on. A kind other than these
                // three becomes "?", which reaches item()'s last branch and is reported as a
                // broken reward.
                const char* kind = r.rewardType == ShopItemType::Fish    ? "Fish"
                                   : r.rewardType == ShopItemType::Hat   ? "Hat"
                                   : r.rewardType == ShopItemType::Trail ? "Trail"
                                                                         : "?";
                item(kind, r.rewardId, "seven-day " + std::to_string(day.Day));
            }
    // Only these four kinds carry an id to resolve in the fish data; steps of other kinds are
    // passed over here and are checked for a picture in the last test.
    for (const auto& p : cfg->XmasBattlePassConfig.progressions)
        if (p.Type == "Fish" || p.Type == "Hat" || p.Type == "Trail" || p.Type == "Ocean")
            item(p.Type, p.UnlockId, "battle pass " + std::to_string(p.Level));

    // The bundled remote configuration names the oceans whose matches count for the leaderboard.
    {
        // The result of the parse is itself a checked link. Without that, a file that could not be
        // read would leave recordRankingMaps empty and the loop over it would pass with nothing
        // tested.
        std::ifstream in(engine::Paths::AssetsDir() / "configs" / "firebaseconfig.json");
        std::stringstream text;
        text << in.rdbuf();
        bool ok = false;
        const auto remote = engine::json::FromJsonString<FirebaseConfig>(text.str(), &ok, "firebaseconfig.json");
        l.Expect(ok, "configs/firebaseconfig.json reads");
        for (const auto& id : remote.recordRankingMaps) l.Expect(d.HasMap(id), "remote recordRankingMaps: ocean " + id);
    }

    std::cout << "[Content] ids checked: " << l.checked << "\n";
    // Guards against an empty success: if the lists came out nearly empty, no link would be
    // broken, yet the count would stay at or below 200 and fail.
    EXPECT_GT(l.checked, 200);
    EXPECT_TRUE(l.broken.empty()) << l.broken.size() << " ids do not resolve:" << Joined(l.broken);
}

// Gathers keys into one map, first from the scanned sources and then from the content, and looks
// each one up per language. Since emplace keeps the first entry, a key named by both is reported
// with its source file.
TEST_F(Content, EveryKeyTheGameNamesIsInAllFourTables) {
    // The sources: every layer above the engine's own.
    const std::filesystem::path root = engine::Paths::AssetsDir().parent_path();
    // The source root is derived as the parent of the assets directory. Checking it first gives a
    // readable failure, where the scan's directory iterator would throw on a missing folder.
    ASSERT_TRUE(std::filesystem::is_directory(root / "screens")) << root;
    keyscan::Scanner scan;
    std::vector<std::filesystem::path> dirs;
    for (const char* d : {"framework", "data", "services", "match", "screens", "modes", "game"})
        dirs.push_back(root / d);
    scan.AddSources(dirs);
    std::map<std::string, std::string> keys; // key -> who names it
    for (const auto& [key, found] : scan.Keys()) keys.emplace(key, found.where);
    // The scan follows the screens' helpers: a caption of a button and a label's key are found.
    const auto localizers = scan.Localizers();
    // Names have the form function@position, counted from zero, so "Label@6" is the seventh
    // argument. These samples prove the scan got through the wrappers; if it stopped recognizing
    // them, fewer keys would be found and the test could pass for the wrong reason.
    for (const char* f : {"Label@6", "MakeButton@5", "Localize@1"}) EXPECT_TRUE(localizers.count(f)) << f;
    for (const char* k : {"PLAY", "MAP_GOLDEN_FISH", "UNLOCK_NEW_FISH", "MINIGAME_LOSE"})
        EXPECT_TRUE(keys.count(k)) << k;
    // Taken before any content key is added, so the printed figure covers the sources alone.
    const size_t fromCode = keys.size();

    // Keys the content names: item names (the shop's "_" form and the records' plain form), ocean
    // titles (also as the iOS skin swaps them), level descriptions, reward rows; and the keys the
    // code builds from content (the seven days, the four languages).
    auto name = [&](const std::string& n, const std::string& where) {
        // "Gold Fish" adds both "GOLD FISH" and "GOLD_FISH", and each must be in the tables. A
        // name of one word gives the same key twice, and the second emplace does nothing.
        const std::string plain = Upper(Trim(n));
        keys.emplace(plain, where);
        keys.emplace(Underscored(plain), where);
    };
    const FishDataConfig& d = cfg->FishDataConfig;
    for (const auto& f : d.FishDatas) name(f.ShopData.Name, "fish " + f.Id);
    for (const auto& f : d.LegendaryFishDatas) name(f.ShopData.Name, "legendary fish " + f.Id);
    for (const auto& h : d.HatDatas) name(h.ShopData.Name, "hat " + h.Id);
    for (const auto& t : d.TrailDatas) name(t.ShopData.Name, "trail " + t.Id);
    // Each ocean contributes its title for both skins. Where the two titles are equal, the map
    // keeps a single entry.
    for (const auto& m : d.MapDatas)
        for (bool ios : {false, true}) name(DataProvider::GetMapTitle(m.Title, ios), "map " + m.Id);
    auto& mg = cfg->MiniGameLeveConfig;
    for (const auto& lv : mg.levels) keys.emplace(lv.descriptionKey, "minigame5 " + lv.id);
    for (const auto& lv : mg.miniGame6LevelConfigs) keys.emplace(lv.descriptionKey, "minigame6 " + lv.id);
    for (const auto& lv : mg.miniGame7LevelConfigs) keys.emplace(lv.descriptionKey, "minigame7 " + lv.id);
    for (const auto& row : RewardViewConfigAsset::LoadAuthored().listConfig)
        keys.emplace(row.localizeName, "reward row " + row.id);
    for (const auto& day : cfg->SevenDayRewardConfig.records)
        keys.emplace("DAY_" + std::to_string(day.Day), "seven-day rewards");
    for (const auto& [language, info] : Korvalkit::Services::LocalizedManager::LOCALE_NAMES())
        keys.emplace("CHANGE_LANGUAGE_" + Upper(info.Id), "language picker");
    // Blank names and unset description keys all end up as the one empty key. Removing it once,
    // after all sources have been added, keeps them from being reported as missing text.
    keys.erase("");

    std::vector<std::string> missing;
    // A key that exists with empty text counts as missing, just like an absent one. Each language
    // is reported separately, so a key absent everywhere gives four lines.
    for (const auto& [key, where] : keys)
        for (const char* code : {"en", "ja", "ko", "vi"}) {
            std::string text;
            if (!engine::Localization::TryGetString("TextLocalization", code, key, text) || text.empty())
                missing.push_back(std::string(code) + " '" + key + "' (" + where + ")");
        }
    std::cout << "[Content] keys checked: " << keys.size() << " (" << fromCode << " named in " << scan.FileCount()
              << " source files)\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " keys missing:" << Joined(missing);
}

TEST_F(Content, EveryMiniGame5LevelCanBeWon) {
    const auto& levels = cfg->MiniGameLeveConfig.levels;
    // With no levels the loop would check nothing and the test would pass, so an empty list is a
    // failure.
    ASSERT_FALSE(levels.empty());
    for (const auto& lv : levels) {
        const mg5solver::Solution s = mg5solver::Solve(lv);
        // Uses EXPECT, so an unwinnable level does not hide the ones after it. The message sets
        // the best total the solver found against the boss's points.
        EXPECT_TRUE(s.winnable) << lv.id << ": best path " << s.bestPoints << " against a boss of " << lv.bossPoint;
    }
    std::cout << "[Content] mini-game 5 levels solved: " << levels.size() << "\n";
}

// Checks the solver itself on small levels whose results can be worked out by hand, because the
// test of the shipped levels relies on its answer.
TEST_F(Content, MiniGame5SolverChoosesTheOrderThatWinsAndSeesWhatCannot) {
    using Data = MiniGameLeveConfig::FishNodeData;
    // Each inner vector becomes one column of the level, in the order given. Fields not set here
    // keep their defaults.
    auto level = [](int player, int boss, std::vector<std::vector<Data>> columns) {
        MiniGameLeveConfig::LevelConfig l;
        l.playerPoint = player;
        l.bossPoint = boss;
        for (auto& c : columns) l.lines.push_back({c});
        return l;
    };
    const Data add5{"a", 5}, add12{"a", 12}, x2{"", 2, Data::Type::MULTIPLY}, coin15{"a", 15, Data::Type::COIN};
    // best is the total on arrival at the boss. For {add12, x2} from 10 points, 12 is too strong
    // at first, so the token is taken to reach 20 and the fish then makes 32. For coin15 from 15
    // points, an equal fish can be taken, giving 30, which ties the boss and wins.
    struct Case {
        const char* name;
        MiniGameLeveConfig::LevelConfig level;
        bool winnable;
        float best;
    } cases[] = {
        // 10 + 5 then x2 is 30; x2 first is only 25.
        {"add before the multiplier", level(10, 30, {{x2, add5}}), true, 30},
        {"a tie beats the boss", level(10, 15, {{add5}}), true, 15},
        {"one point short", level(10, 16, {{add5}}), false, 15},
        // 12 is out of reach until the multiplier of the same column is taken.
        {"a strong fish after the token", level(10, 0, {{add12, x2}}), true, 32},
        {"a column that cannot be entered", level(4, 0, {{add5}, {add5}}), false, 0},
        {"coins count as points", level(15, 30, {{coin15}}), true, 30},
    };
    for (const auto& c : cases) {
        const mg5solver::Solution s = mg5solver::Solve(c.level);
        EXPECT_EQ(s.winnable, c.winnable) << c.name;
        // The best total means something only when some path reaches the boss. The level of 4
        // points facing a 5 ends at its first column, so only its winnable flag is compared.
        if (s.reachesBoss) { EXPECT_FLOAT_EQ(s.bestPoints, c.best) << c.name; }
    }
    // The path lists its steps in the order they are played, by column and list index.
    EXPECT_EQ(mg5solver::Solve(level(10, 30, {{x2, add5}})).path, (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}}));
}

// Finds the picture for each reward by the route its kind needs and collects the rewards that have
// none. Missing records, missing assets and empty image names all come back as empty text, so one
// test for emptiness covers them.
TEST_F(Content, EveryRewardKindHasAPicture) {
    ProgressionManager* pm = ProgressionManager::Instance();
    ASSERT_TRUE(pm->LoadAuthored(GameConfigManager::AuthoredDir()));
    FishDataConfig& d = cfg->FishDataConfig;
    const auto rows = RewardViewConfigAsset::LoadAuthored().listConfig;
    // An unknown row id gives empty text, the same as a row with no view, and so is reported as a
    // reward without a picture.
    auto row = [&](const std::string& id) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id == id; });
        return it == rows.end() ? std::string() : it->view;
    };
    // The picture an item reward shows: its asset's image.
    auto picture = [&](const std::string& type, const std::string& id) -> std::string {
        if (type == "Fish") {
            auto f = d.GetFishById(id);
            const FishAsset* a = f ? assets().FindFishAssetById(f->AssetId) : nullptr;
            return a ? a->Img : "";
        }
        if (type == "Hat") {
            // The reward names the hat, while the image belongs to its asset, so the hat record
            // has to be found first to get its AssetId.
            for (const auto& h : d.HatDatas)
                if (h.Id == id) {
                    const HatAsset* a = assets().FindHatAssetById(h.AssetId);
                    return a ? a->Img : "";
                }
            return "";
        }
        if (type == "Trail") {
            // A trail goes straight from the reward id to its asset, with no record between. The
            // asset type is the one hats use.
            const HatAsset* a = assets().FindTrailAssetById(id);
            return a ? a->Img : "";
        }
        if (type == "Ocean") {
            const MapData* m = d.GetMapById(id);
            const MapAsset* a = m ? assets().FindMapAssetById(m->AssetId) : nullptr;
            return a ? a->Img : "";
        }
        // "Coin" and "Gold" share the reward table's "coin" row. Kinds not handled here return
        // empty text, which callers either replace or report.
        if (type == "Coin" || type == "Gold") return row("coin");
        return "";
    };
    std::map<std::string, int> kinds; // kind -> rewards of it
    std::vector<std::string> bare;
    auto expect = [&](const std::string& kind, const std::string& id, const std::string& pic,
                      const std::string& where) {
        // The tally goes up before the picture is checked, so the printed counts include rewards
        // that turn out to have none.
        ++kinds[kind];
        if (pic.empty()) bare.push_back(where + ": " + kind + " " + id);
    };
    auto& mg = cfg->MiniGameLeveConfig;
    for (const auto* track :
         {&pm->progressionDefault.progressions, &pm->progressionDefaultWithoutMinigame.progressions})
        for (const auto& s : *track)
            for (const auto& r : s.rewards) {
                std::string pic = picture(r.type, r.value);
                // picture() has no case for mini-games, so its empty result is replaced here by
                // the picture of the item the level unlocks. If the id does not parse or the level
                // does not exist, the picture stays empty and the step is reported.
                if (r.type == "MiniGame") { // the item the level hands out
                    auto [g, lv] = MiniGameLeveConfig::ParseMiniGameId(r.value);
                    const auto* level = g && lv ? mg.GetLevelConfig(*g, *lv) : nullptr;
                    pic = level ? picture(level->UnlockType(), level->UnlockValue()) : "";
                }
                expect(r.type, r.value, pic, "progression step " + std::to_string(s.Level));
            }
    for (const auto& day : cfg->SevenDayRewardConfig.records)
        for (const auto* list : {&day.AdsRewards, &day.PaidRewards})
            for (const auto& r : *list) {
                // Anything that is neither a fish nor a hat is looked up as a trail here. The id
                // test is the one that reports a kind outside the three.
                const char* kind = r.rewardType == ShopItemType::Fish  ? "Fish"
                                   : r.rewardType == ShopItemType::Hat ? "Hat"
                                                                       : "Trail";
                expect(kind, r.rewardId, picture(kind, r.rewardId), "seven-day " + std::to_string(day.Day));
            }
    // coinReward is already the picture, so it is passed directly instead of going through
    // picture().
    expect("Coin", "seven-day", cfg->SevenDayRewardConfig.coinReward, "seven-day coins");
    for (const auto& p : cfg->XmasBattlePassConfig.progressions) {
        // Sprite-backed kinds go through the pass screen's own lookup; items through their assets.
        std::string pic = BattlePassPopup::GetView(p.Type, p.UnlockId);
        // The pass screen's lookup is asked first because it is what decides for sprite-backed
        // kinds. Only when it returns nothing is the reward treated as an item.
        if (pic.empty()) pic = picture(p.Type, p.UnlockId);
        expect(p.Type, p.UnlockId, pic, "battle pass " + std::to_string(p.Level));
    }
    // The "row " prefix keeps the table's own rows apart from real reward kinds in the tally, so a
    // row with id "coin" is counted as "row coin".
    for (const auto& r : rows) expect("row " + r.id, r.id, r.view, "reward row");
    for (auto rarity : {ItemRarity::Normal, ItemRarity::Rare, ItemRarity::Legend, ItemRarity::Limited}) {
        // A rarity with no entry gives a null pointer, which is turned into empty text so that it
        // is reported like an entry without a background.
        const auto* a = cfg->gui_RarityAssetConfig.GetByRarity(rarity);
        expect("rarity", std::to_string(static_cast<int>(rarity)), a ? a->background : "", "rarity backgrounds");
    }
    std::string seen;
    for (const auto& [kind, n] : kinds) seen += " " + kind + "x" + std::to_string(n);
    std::cout << "[Content] reward kinds with pictures:" << seen << "\n";
    EXPECT_TRUE(bare.empty()) << bare.size() << " rewards without a picture:" << Joined(bare);
}
