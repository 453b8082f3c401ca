/*
 * Runs UserDataService inside a real engine loop against a store on disk and checks what the
 * player's record, the store, the log and the analytics events show afterwards. Most tests call
 * Boot, change the record directly or through the service, and then step frames or save. Tests of
 * a later run destroy the Runtime and build a new one over the same store, so only what was stored
 * survives. The fixture's write count, which Boot sets back to 0, tells how often the record was
 * saved.
 */
#include <sqlite3.h>

#include "UserDataFixture.h"
#include "engine/core/Json.h"
#include "data/config/GameConfigManager.h"
#include "framework/Utils/MessageBus.h"
#include "services/leaderboard/LeaderboardManager.h"

using engine::DateTime;
using engine::PlayerPrefs;
using engine::json::Json;

TEST_F(UserDataTest, NewPlayerGetsDefaultsAndNothingIsWrittenUntilASave) {
    UserDataService* s = UserDataService::Instance();
    rt->StartRoutine(s->Init(), s);
    // Init is a routine: starting it does not finish it, and the record is ready only after a
    // frame has been stepped. Code that needs the record must wait for IsInited.
    EXPECT_FALSE(UserDataService::IsInited());
    rt->Step(1.f / 60);
    EXPECT_TRUE(UserDataService::IsInited());
    EXPECT_TRUE(s->IsNewUser());
    const UserData& d = *s->UserData();
    EXPECT_EQ(d.Level, 1);
    EXPECT_EQ(d.FishIdSelected, "minnow");
    EXPECT_EQ(d.MapIdSelected, "reef");
    EXPECT_EQ(d.PlayerName, "Player");
    EXPECT_TRUE(d.EnableMusic && d.EnableSound && d.EnableHaptic && d.EnableDynamicController);
    EXPECT_FALSE(d.EnableDynamicBooster || d.EnableSwapControllerBooster);
    EXPECT_FALSE(d.LocaleId.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("USER_DATA_PREF"));
}

// With the hooks empty the service falls back to built-in ids. They have to be cleared before
// Boot, because the first record is filled during Init.
TEST_F(UserDataTest, NoConfigurationFallsBackToSharkAndDefault) {
    UserDataConfig::FirstFishId = nullptr;
    UserDataConfig::FirstMapId = nullptr;
    UserDataService* s = Boot();
    EXPECT_EQ(s->UserData()->FishIdSelected, "shark");
    EXPECT_EQ(s->UserData()->MapIdSelected, "default");
}

TEST_F(UserDataTest, StoredRecordLoadsAndUnreadableOneIsKeptAside) {
    PlayerPrefs::SetString("USER_DATA_PREF", R"({"Coin":42,"Level":3})");
    UserDataService* s = Boot();
    EXPECT_FALSE(s->IsNewUser());
    EXPECT_EQ(s->UserData()->Coin, 42);
    EXPECT_FALSE(s->UserData()->EnableMusic); // SetDefault does not run for a stored record
    // The old run must be gone before the next Runtime is built. Assigning make_unique alone would
    // construct the new one while the old one still lives.
    rt.reset();

    rt = std::make_unique<engine::Runtime>();
    // Cut off in the middle, so the whole text fails to parse. The player starts as new, and the
    // exact text is kept under the backup key.
    PlayerPrefs::SetString("USER_DATA_PREF", "{\"Coin\":4");
    s = Boot();
    EXPECT_TRUE(s->IsNewUser());
    EXPECT_EQ(PlayerPrefs::GetString("USER_DATA_PREF_unreadable", ""), "{\"Coin\":4");
}

// A member of the wrong type costs only itself: it keeps its constructor value and the rest load,
// so the player is not treated as new. A bad list element becomes an empty string in place, which
// keeps the positions of the others. The log names the members in the record's order, not the
// text's, which is why Level comes before Coin.
TEST_F(UserDataTest, MistypedFieldsAreKeptAsideAndTheOthersLoad) {
    const std::string stored =
        R"({"Coin":"lots","Level":[7],"PlayerName":12,"WinCount":5,"listFishUnlocked":["shark",3]})";
    PlayerPrefs::SetString("USER_DATA_PREF", stored);
    PlayerPrefs::Save();
    UserDataService* s = Boot();
    EXPECT_FALSE(s->IsNewUser());
    const UserData& d = *s->UserData();
    EXPECT_EQ(d.Coin, 0);
    EXPECT_EQ(d.Level, 0); // the constructor's value: SetDefault does not run for a stored record
    EXPECT_EQ(d.PlayerName, "");
    EXPECT_EQ(d.WinCount, 5);
    EXPECT_EQ(d.listFishUnlocked, (std::vector<std::string>{"shark", ""}));
    EXPECT_TRUE(Logged("Level, Coin, PlayerName, listFishUnlocked[1]"));

    // The original text is on disk under the backup key before any save replaces it.
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetString("USER_DATA_PREF_unreadable", ""), stored);
    // The save replaces the main key but must leave the backup alone, as it then holds the only
    // copy of the original values.
    s->Save(true);
    EXPECT_EQ(PlayerPrefs::GetString("USER_DATA_PREF_unreadable", ""), stored);
    EXPECT_NE(PlayerPrefs::GetString("USER_DATA_PREF", ""), stored);
}

TEST_F(UserDataTest, DeeplyNestedRecordIsKeptAsideAndANewOneMade) {
    // The brackets balance, so depth is the only reason to refuse this text. It is refused as a
    // whole: the readable Coin is not taken over, and a new record is made.
    const std::string stored = R"({"Coin":3,"deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    PlayerPrefs::SetString("USER_DATA_PREF", stored);
    UserDataService* s = Boot();
    EXPECT_TRUE(s->IsNewUser());
    EXPECT_EQ(PlayerPrefs::GetString("USER_DATA_PREF_unreadable", ""), stored);
    EXPECT_TRUE(Logged("nested deeper than 256 levels"));
}

TEST_F(UserDataTest, SaveLineIsASummaryAndAFailedSaveClaimsNothing) {
    UserDataService* s = Boot();
    s->UserData()->PlayerName = std::string(100000, 'n');
    s->Save(true);
    ASSERT_EQ(writes, 1);
    // The name alone has 100000 characters, so a log line that printed the record would break the
    // 200 limit.
    for (const auto& line : logs) EXPECT_LT(line.size(), 200u);

    // Another process holds the store's write lock past the busy timeout: the store says why, no
    // line claims the save, and the record stays marked changed for the next one.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->UserData()->Coin = 9;
    s->Save(true);
    EXPECT_EQ(writes, 1);
    // "not an error" is SQLite's message for a successful result. Seeing it here would mean that
    // the message was read after the failure had already been replaced by a later result.
    EXPECT_FALSE(Logged("not an error"));
    EXPECT_TRUE(Logged("database is locked"));
    EXPECT_TRUE(Logged("the record could not be saved"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Six seconds of frames let the autosave come round. No new change is made, so the second
    // write happens only because the failed save left the record marked as changed.
    rt->StepFrames(60 * 6, 1.f / 60);
    EXPECT_EQ(writes, 2);
}

TEST_F(UserDataTest, AutosaveWaitsWhileAMatchPlays) {
    bool matchLoaded = true;
    UserDataService::GamePlayManagerExists = [&] { return matchLoaded; };
    UserDataService* s = Boot();
    s->UserData()->Coin = 77;
    // Coin was written straight into the record, so the change is flagged by hand for the autosave
    // to pick up.
    s->SetDirty();
    rt->StepFrames(60 * 6, 1.f / 60);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("USER_DATA_PREF"));

    matchLoaded = false;
    // The same six seconds that wrote nothing during the match now give one write, and the change
    // made while it played is in it.
    rt->StepFrames(60 * 6, 1.f / 60);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Json::parse(PlayerPrefs::GetString("USER_DATA_PREF", "{}"))["Coin"], 77);
}

TEST_F(UserDataTest, DifficultyWorkedExample) {
    UserDataService* s = Boot();
    UserData& d = *s->UserData();
    d.Level = 2;
    d.DifficultyLevel = 4;
    d.LoseMatch = 0;
    struct Row {
        bool win;
        int level, lose, difficulty;
    };
    // Each row gives the state after one match. The third quick loss in a row takes a Level and
    // leaves LoseMatch at 1. At Level 0 there is nothing left to take, so the count runs on to 3
    // and 4 and each of those losses lowers the difficulty: 4, 3, 2. The win adds a Level, clears
    // the count and raises the difficulty to 3.
    const Row rows[] = {
        {false, 2, 1, 4}, {false, 2, 2, 4}, {false, 1, 1, 4}, {false, 1, 2, 4}, {false, 0, 1, 4},
        {false, 0, 2, 4}, {false, 0, 3, 3}, {false, 0, 4, 2}, {true, 1, 0, 3},
    };
    int wins = d.WinCount;
    for (size_t i = 0; i < std::size(rows); ++i) {
        // AddLevel runs before UpdateDifficultyLevel for each match. Both work on the same record,
        // and the table holds for this order.
        s->AddLevel(1, rows[i].win);
        s->UpdateDifficultyLevel(rows[i].win, rows[i].win ? 120.f : 5.f);
        EXPECT_EQ(d.Level, rows[i].level) << "match " << i + 1;
        EXPECT_EQ(d.LoseMatch, rows[i].lose) << "match " << i + 1;
        EXPECT_EQ(d.DifficultyLevel, rows[i].difficulty) << "match " << i + 1;
    }
    EXPECT_EQ(d.WinCount, wins + 1);
    EXPECT_TRUE(Logged("UpdateDifficultyLevel: isWin: True timePlayed: 120"));

    // A long loss changes nothing; the level stays within the authored rules.
    s->UpdateDifficultyLevel(false, 20.f);
    EXPECT_EQ(d.LoseMatch, 0);
    // Ten wins from 3 would reach 13; the difficulty stops at 5, the last index of the six spawn
    // rules set up by the fixture.
    for (int i = 0; i < 10; ++i) s->UpdateDifficultyLevel(true, 60.f);
    EXPECT_EQ(d.DifficultyLevel, 5);
}

TEST_F(UserDataTest, UnlockSavesOnceAndLogsOnlyKnownNewItems) {
    UserDataService* s = Boot();
    // An unknown or empty id is dropped before anything happens: no event, no save, no shop
    // refresh.
    s->UnlockFish("ghost"); // not in the catalogue
    s->UnlockFish("");
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(s->RequestUpdateShop);
    EXPECT_EQ(writes, 0);

    s->UnlockFish("shark");
    s->UnlockFish("shark");
    s->Unlock("turban", ShopItemType::Hat);
    s->UnlockMap("atlantic", true);
    s->UnlockMap("reef", false);
    // A pack is not kept as an unlocked item, so it adds no write. The four writes are shark,
    // turban, atlantic and reef; the second shark changes nothing. Reef is saved without an event:
    // it is unlocked with false, and the fixture gives it no event name.
    s->Unlock("pack1", ShopItemType::Pack);
    using E = std::pair<std::string, int>;
    EXPECT_EQ(events, (std::vector<E>{{"unlockfish_shark", 2}, {"unlockhat_turban", 2}, {"unlock_ocean_atlantic", 2}}));
    EXPECT_TRUE(s->RequestUpdateShop);
    EXPECT_EQ(writes, 4);
    EXPECT_TRUE(s->IsUnlocked("reef", ShopItemType::Map));
    EXPECT_FALSE(s->IsUnlocked("pack1", ShopItemType::Pack));
}

TEST_F(UserDataTest, SelectionRaisesItsNoticeAndCoinsGoOnTheBus) {
    MessageBus* bus = MessageBus::Instance();
    bus->Initialize();
    int coinNotices = 0, shopNotices = 0;
    bus->Subscribe(MessageBusType::CoinChanged, [&](const Message&) { ++coinNotices; });
    bus->Subscribe(MessageBusType::RequestUpdateShopItem, [&](const Message&) { ++shopNotices; });
    UserDataService* s = Boot();
    LeaderboardManager::Instance(); // follows the record's changes from its wake on
    int selected = 0;
    s->OnSelectedChanged.Add([&] { ++selected; });

    // Selecting the current fish again or an empty id neither raises the notice nor saves. An
    // empty id has a meaning only for items that can be taken off, such as the hat below.
    s->Select("minnow", ShopItemType::Fish); // already selected
    s->Select("", ShopItemType::Fish);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(writes, 0);

    s->Select("shark", ShopItemType::Fish);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(s->UserData()->leaderboardData->fishId, "shark");
    EXPECT_TRUE(LeaderboardManager::Instance()->IsDirty());

    s->Select("turban", ShopItemType::Hat);
    s->Select("", ShopItemType::Hat); // taking the hat off is a change too
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(s->UserData()->HatIdSelected, "");

    s->UserData()->Coin = 30;
    // Coins are not held at zero: 30 - 50 leaves -20. The record is marked as changed, and the
    // notice is looked for only after a few frames, so it need not arrive inside the call.
    s->CoinChange(-50, false);
    EXPECT_EQ(s->UserData()->Coin, -20);
    EXPECT_TRUE(s->IsDirty());
    rt->StepFrames(3, 1.f / 60);
    EXPECT_EQ(coinNotices, 1);
    EXPECT_EQ(shopNotices, 0); // the screens announce shop refreshes, not the service
}

// Current stays between 0 and the target, and Last takes the value from before the step. From 3,
// adding -5 gives 0 with Last 3; set back to 3, adding 20 would give 23 and stops at 10. Without a
// progression the step only logs.
TEST_F(UserDataTest, ProgressStepClampsAndReachesStorage) {
    UserDataService* s = Boot();
    s->AddFishToProgress(3);
    EXPECT_TRUE(Logged("currentProgression is NULL"));

    s->CreateNewProgression(3, 10, {{"Fish", "shark"}});
    s->AddFishToProgress(-5);
    EXPECT_EQ(s->UserData()->currentProgression->Current, 0);
    EXPECT_EQ(s->UserData()->currentProgression->Last, 3);
    s->UserData()->currentProgression->Current = 3;
    s->AddFishToProgress(20);
    EXPECT_EQ(s->UserData()->currentProgression->Current, 10);
    EXPECT_EQ(s->UserData()->currentProgression->Last, 3);
    EXPECT_TRUE(s->IsCompleteProgress());
    // Read from the store rather than from the record, to show that the step itself saves.
    Json stored = Json::parse(PlayerPrefs::GetString("USER_DATA_PREF", "{}"));
    EXPECT_EQ(stored["currentProgression"]["Current"], 10);

    // Clearing takes back what the track gave, not what was bought.
    s->UnlockFish("shark");
    s->UnlockFish("lunar_protector");
    // Marks shark as given by the track. Both fish sit in the same unlocked list, so this mark is
    // what lets ClearProgression take shark back and leave the other.
    s->PassProgressFish("shark");
    s->ClearProgression();
    EXPECT_FALSE(s->IsFishUnlocked("shark"));
    EXPECT_TRUE(s->IsFishUnlocked("lunar_protector"));
    EXPECT_FALSE(s->UserData()->currentProgression);
}

TEST_F(UserDataTest, PlayedDaysFromAStoredDate) {
    UserDataService* s = Boot();
    EXPECT_DOUBLE_EQ(s->DayUserPlayed(), 0.0);
    EXPECT_EQ(PlayerPrefs::GetString("DAY_USER_PLAYED", ""), "03/10/2025");
    rt.reset();

    // Next run, a day and a half later: counted from midnight of the stored date.
    rt = std::make_unique<engine::Runtime>();
    // The stored date has no time of day. The first run was at noon, which would make 1.5 days,
    // but counting from midnight of March 10 gives 2.0.
    SetNow(DateTime::FromParts(2025, 3, 12, 0, 0, 0));
    s = Boot();
    EXPECT_DOUBLE_EQ(s->DayUserPlayed(), 2.0);
    rt.reset();

    rt = std::make_unique<engine::Runtime>();
    // Day-first with dots does not match the stored month/day/year form, so the count starts again
    // from today and the bad text is replaced.
    PlayerPrefs::SetString("DAY_USER_PLAYED", "31.12.2024");
    s = Boot();
    EXPECT_DOUBLE_EQ(s->DayUserPlayed(), 0.0);
    EXPECT_TRUE(Logged("unreadable DAY_USER_PLAYED"));
    EXPECT_EQ(PlayerPrefs::GetString("DAY_USER_PLAYED", ""), "03/12/2025");
}

TEST_F(UserDataTest, LeaderboardRecordAndName) {
    SetNow(DateTime::FromParts(2024, 12, 30, 8, 0, 0));
    UserDataService* s = Boot();
    LeaderboardManager::Instance();
    // Until GetMyUserPoint creates the leaderboard part, the week reads -1 and the id is empty, so
    // both reads have to work on a record without it.
    EXPECT_EQ(s->CurrentWeek(), -1);
    EXPECT_EQ(s->UID(), "");
    UserPoint* p = s->GetMyUserPoint();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->userId.empty());
    EXPECT_EQ(p->week, 53);
    EXPECT_EQ(p->timestamp, now.SecondsSinceYear1());

    EXPECT_TRUE(s->UpdateBestPoint(500));
    writes = 0;
    // A lower score is refused without a save, so callers can report each result without checking
    // it first.
    EXPECT_FALSE(s->UpdateBestPoint(400));
    EXPECT_EQ(writes, 0);

    EXPECT_FALSE(s->UpdateName("Player")); // same name as the record's
    EXPECT_TRUE(s->UpdateName("Nemo"));
    EXPECT_EQ(s->UserData()->PlayerName, "Nemo");
    EXPECT_EQ(LeaderboardManager::Instance()->syncCount, 1);
}

// Below the cap the check saves the record and leaves the run alone. At level 10 it sends one end
// event with the level reached, then sets the level back to 0 and empties the fish list, so the
// event has to take its level before the reset.
TEST_F(UserDataTest, EndlessRunEndsOnceAtTheCap) {
    UserDataService* s = Boot();
    s->UserData()->levelEndless = 3;
    s->CheckEndlessData();
    EXPECT_TRUE(endlessEvents.empty());
    EXPECT_EQ(s->UserData()->levelEndless, 3);
    EXPECT_EQ(writes, 1);

    s->AddEndlessMiniFish("m1");
    s->UserData()->levelEndless = 10;
    s->CheckEndlessData();
    EXPECT_EQ(endlessEvents, (std::vector<std::pair<int, bool>>{{10, true}}));
    EXPECT_EQ(s->UserData()->levelEndless, 0);
    EXPECT_TRUE(s->UserData()->listEndlessMiniFish.empty());
    EXPECT_FALSE(s->UserData()->isFireEventEndless);
}

TEST_F(UserDataTest, BattlePassFishSpendEnergy) {
    pass.maxLevel = 3;
    for (auto [lv, fish] : {std::pair{1, 10}, {2, 25}, {3, 45}}) {
        BattlePassProgression p;
        p.Level = lv;
        p.FishToNextLevel = fish;
        pass.progressions.push_back(p);
    }
    UserDataService* s = Boot();
    UserXmasBattlePassData& bp = s->UserData()->xmasBattlePassData();
    bp.CurentEnergy(); // starts the period
    bp.CurrentFish = 8;
    s->AddXmasFish(22);
    // 8 + 22 = 30 fish, past 25 and short of 45, unlocks level 2. Only the level reached is
    // logged, once plain and once with the day prefix.
    EXPECT_EQ(bp.CurrentFish, 30);
    EXPECT_EQ(bp.unlockedLevel, 2);
    EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"bp_level_2", 2}, {"d0_bp_level_2", 2}}));

    events.clear();
    bp._curentEnergy = 4;
    // Each fish costs one energy, so with 4 left only 4 of the 10 count: 30 + 4 = 34. Running dry
    // sends its own event.
    s->AddXmasFish(10);
    EXPECT_EQ(bp.CurrentFish, 34);
    EXPECT_EQ(bp._curentEnergy, 0);
    EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"Out_of_energy_lv2_d0", 2}}));

    // Energy 40, period started 7.5 h ago: two periods, and the half period carries over.
    bp._curentEnergy = 40;
    // 27000 s hold two periods of 10800 s, worth 50 energy each: 40 + 100 = 140. The remaining
    // 5400 s are kept by moving the start time to 5400 s ago instead of to now; otherwise each
    // read would cost the player waiting time.
    bp.lastTimeRegenEnergy = now.AddSeconds(-27000).ToString();
    EXPECT_EQ(bp.CurentEnergy(), 140);
    EXPECT_EQ(bp.lastTimeRegenEnergy, now.AddSeconds(-5400).ToString());
    bp._curentEnergy = 40;
    // An unreadable start time grants nothing and restarts the period at the current time, so
    // later reads work again.
    bp.lastTimeRegenEnergy = "garbage";
    EXPECT_EQ(bp.CurentEnergy(), 40);
    EXPECT_EQ(bp.lastTimeRegenEnergy, now.ToString());

    // At the pass's highest level, further fish are ignored and no energy is spent.
    bp.unlockedLevel = 3;
    int fish = bp.CurrentFish, energy = bp._curentEnergy;
    s->AddXmasFish(5);
    EXPECT_EQ(bp.CurrentFish, fish);
    EXPECT_EQ(bp._curentEnergy, energy);
}

TEST_F(UserDataTest, ReadsTheLoadedConfigurationManager) {
    // Drops the fixture's hooks so that the service reads the manager component. The component
    // must be filled before Boot, because the first fish and map are chosen during Init.
    UserDataConfig::Reset();
    engine::GameObject* go = engine::GameObject::Create("GameConfigManager");
    GameConfigManager* m = go->AddComponent<GameConfigManager>();
    m->FishDataConfig = FishDataConfig{};
    FishData fish;
    fish.Id = "guppy";
    m->FishDataConfig.FishDatas.push_back(fish);
    MapData map;
    map.Id = "lagoon";
    map.unlock_tracking_event = "lagoon_open";
    m->FishDataConfig.MapDatas.push_back(map);

    UserDataService* s = Boot();
    EXPECT_EQ(s->UserData()->FishIdSelected, "guppy");
    EXPECT_EQ(s->GetMapIdSelected(), "lagoon");
    s->UnlockFish("guppy");
    s->UnlockFish("shark"); // not in this catalogue
    s->UnlockMap("lagoon", true);
    EXPECT_EQ(s->UserData()->listFishUnlocked, std::vector<std::string>{"guppy"});
    // The event name is built from the map's unlock_tracking_event, not from its id.
    EXPECT_EQ(events.back().first, "unlock_ocean_lagoon_open");
    EXPECT_FLOAT_EQ(s->GetScaleSpeed(), std::min(m->GamePlayConfig.MinScaleSpeed + m->GamePlayConfig.StepScaleSpeed,
                                                 m->GamePlayConfig.MaxScaleSpeed));
}

TEST_F(UserDataTest, StartUpCountersAndVideoCounters) {
    UserDataService* s = Boot();
    s->SetUserPlayedCount(3);
    s->AddFishOffer("shark");
    s->AddFishOffer("shark");
    s->AddFishOffer("orca");
    s->CheckAndConvertOldData();
    s->CheckAndConvertOldData();
    // Two calls and one write: the converted flag set by the first call makes the second do
    // nothing.
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(s->UserData()->IsConvertedOldData);

    s->CountRewardAdUnlock("turban", ShopItemType::Hat, 1);
    EXPECT_TRUE(s->IsRewardAdUnlock("turban", ShopItemType::Hat, 0));
    EXPECT_FALSE(s->IsRewardAdUnlock("turban", ShopItemType::Fish, 0)); // counters are per type
    // Adds to the existing entry, 1 + 2 = 3, rather than making a second one. The counter is found
    // again in the next run although the test never calls Save.
    s->CountRewardAdUnlock("turban", ShopItemType::Hat, 2);
    EXPECT_EQ(s->GetRewardAdUnlockCount("turban", ShopItemType::Hat), 3);
    EXPECT_EQ(s->UserData()->listRewardAdUnlock.size(), 1u);
    rt.reset();

    rt = std::make_unique<engine::Runtime>();
    s = Boot();
    EXPECT_EQ(s->UserPlayedCount(), 3);
    EXPECT_EQ(s->FishOffered(), (std::vector<std::string>{"shark", "orca"}));
    EXPECT_EQ(s->GetRewardAdUnlockCount("turban", ShopItemType::Hat), 3);
}

TEST_F(UserDataTest, BotRosterReadsTheSavedProgressionLevel) {
    BotLevelConfig bots;
    bots.BotAppears = {{"early", 0, 1, 0}, {"deep", 0, 1, 4}}; // "deep" from progression level 3 (level + 1)
    // The roster is drawn at random, so it is compared as a set, where order and repeats do not
    // matter.
    auto kinds = [&] {
        bots.RandomBotAppear(1);
        return std::set<std::string>(bots.botList.begin(), bots.botList.end());
    };
    UserDataService* s = Boot();
    // 2 + 1 = 3 is below the 4 that "deep" asks for; at 3 the sum reaches 4 and it joins. The
    // change counts without a save, because the live record is read.
    s->UserData()->progressionLevel = 2;
    EXPECT_EQ(kinds(), std::set<std::string>{"early"});
    s->UserData()->progressionLevel = 3;
    EXPECT_EQ(kinds(), (std::set<std::string>{"early", "deep"}));
}
