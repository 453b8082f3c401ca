// The progression track over a small hand-made configuration and a real save record.
#include "../user/UserDataFixture.h"
#include "data/config/ConfigHooks.h"
#include "data/config/FirebaseConfig.h"
#include "data/config/RemoteConfig.h"
#include "data/progression/ProgressionManager.h"
#include "services/analytics/AnalyticService.h"

namespace {

using Reward = ProgressionConfig::Reward;

// Builds one step of the track; the rewards are taken by value and moved in, so callers can pass a
// braced list.
ProgressionConfig::ProgressionV2 Step(int level, int target, std::vector<Reward> rewards) {
    ProgressionConfig::ProgressionV2 s;
    s.Level = level;
    s.FishToNextLevel = target;
    s.rewards = std::move(rewards);
    return s;
}

class Progression : public UserDataTest {
protected:
    // The catalogue and the remote config are filled before Boot, and the hand-made tracks are put
    // into the manager once it exists.
    void SetUp() override {
        UserDataTest::SetUp();
        catalogue.insert({ShopItemType::Fish, "eel"});
        catalogue.insert({ShopItemType::Hat, "crown"});
        catalogue.insert({ShopItemType::Map, "lostship"});
        RemoteConfig::Set(remote);
        AnalyticService::Instance(); // the track's events reach analytics through the hook it installs
        service = Boot();
        manager = ProgressionManager::Instance();
        manager->progressionDefault.progressions = {
            Step(1, 10, {{"Fish", "shark"}}),     Step(2, 20, {{"Hat", "crown"}, {"Coin", "50"}}),
            Step(3, 30, {{"Ocean", "lostship"}}), Step(4, 40, {{"MiniGame", "minigame5_level1"}}),
            Step(5, 50, {{"Coin", "150"}}),
        };
        // Both tracks are the same except at index 3, which is step 4: the mini-game reward
        // becomes 80 coins and the target 45 instead of 40. The copy has to come first, or it
        // would overwrite that replacement.
        manager->progressionDefaultWithoutMinigame.progressions = manager->progressionDefault.progressions;
        manager->progressionDefaultWithoutMinigame.progressions[3] = Step(4, 45, {{"Coin", "80"}});
    }
    void TearDown() override {
        ConfigHooks::Reset();
        RemoteConfig::Reset();
        UserDataTest::TearDown();
    }
    ::UserData& Data() { return *service->UserData(); }
    // Counts the log lines that begin with the event's name. The closing " |" is part of the
    // match, so pass_level_2 does not also count pass_level_20.
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& l : logs) n += l.rfind("EventName: " + name + " |", 0) == 0;
        return n;
    }
    bool Has(const std::vector<std::string>& list, const std::string& id) const {
        return std::find(list.begin(), list.end(), id) != list.end();
    }

    FirebaseConfig remote;
    UserDataService* service = nullptr;
    ProgressionManager* manager = nullptr;
};

} // namespace

TEST_F(Progression, CurrentStepLookups) {
    struct Case {
        const char* what;
        std::vector<int> levels;
        int progressionLevel;
        int expectLevel; // 0: none
        bool expectFinish;
    };
    // A step is looked up by its level number first. With levels 10, 20 and 30, number 2 matches
    // none, so the second entry, level 20, is used. An empty track counts as finished at step 1
    // but not at step 0.
    const Case cases[] = {
        {"past the last step", {1, 2}, 3, 0, true},
        {"numbering with gaps falls back to the list position", {10, 20, 30}, 2, 20, false},
        {"empty track", {}, 1, 0, true},
        {"empty track, step 0", {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        manager->progressionDefault.progressions.clear();
        for (int lv : c.levels) manager->progressionDefault.progressions.push_back(Step(lv, 5, {{"Coin", "1"}}));
        // Drops the step saved by the previous case, so it cannot affect this one.
        Data().currentProgression.reset();
        manager->SetupNextProgress(c.progressionLevel);
        const auto* item = manager->CurrentProgressItem();
        EXPECT_EQ(item ? item->Level : 0, c.expectLevel) << c.what;
        EXPECT_EQ(manager->IsFinish(), c.expectFinish) << c.what;
        // Nothing has been completed, so a refresh must leave the number as it is, even where
        // there is no current step.
        manager->RefreshProgressStatus();
        EXPECT_EQ(Data().progressionLevel, c.progressionLevel) << c.what;
    }
}

TEST_F(Progression, CompletesSeveralStepsInARow) {
    manager->SetupNextProgress(1);
    logs.clear();
    // Step 1 is full; step 2's hat is already owned, so it is complete on arrival.
    Data().currentProgression->Current = 10;
    service->UnlockHat("crown");
    // A single refresh passes both steps: the first by its full count, the second by ownership. It
    // stops at step 3, which starts with no progress and a target of 30.
    manager->RefreshProgressStatus();
    EXPECT_EQ(Data().progressionLevel, 3);
    EXPECT_TRUE(Has(Data().listFishPassProgression, "shark"));
    EXPECT_TRUE(Has(Data().listHatPassProgression, "crown"));
    EXPECT_FALSE(service->IsFishUnlocked("shark")); // passing is not unlocking
    ASSERT_TRUE(Data().currentProgression);
    EXPECT_EQ(Data().currentProgression->Current, 0);
    EXPECT_EQ(Data().currentProgression->Target, 30);
    EXPECT_EQ(Events("pass_level_2"), 2); // one per reward of step 2
    EXPECT_EQ(Events("pass_level_3"), 1);

    // An ocean step passes and unlocks the map.
    Data().currentProgression->Current = 30;
    manager->RefreshProgressStatus();
    EXPECT_EQ(Data().progressionLevel, 4);
    EXPECT_TRUE(Has(Data().listMapPassProgression, "lostship"));
    EXPECT_TRUE(service->IsMapUnlocked("lostship"));
    EXPECT_TRUE(Data().IsActiveMapOcean);

    // The last step leaves the track finished with the old step kept.
    manager->SetupNextProgress(5);
    Data().currentProgression->Current = 50;
    manager->RefreshProgressStatus();
    // One past the last step is how the record shows a finished track.
    EXPECT_EQ(Data().progressionLevel, 6);
    EXPECT_TRUE(manager->IsFinish());
    EXPECT_EQ(Data().currentProgression->Target, 50);
}

TEST_F(Progression, CatchUpPassesEveryEarlierStep) {
    // A record that stands at step 4 but has no saved step and empty lists of passed rewards. Init
    // has to fill in steps 1 to 3 from the number alone.
    Data().progressionLevel = 4;
    Data().currentProgression.reset();
    manager->Init(false);
    EXPECT_TRUE(manager->isCatchUp);
    EXPECT_TRUE(Has(Data().listFishPassProgression, "shark"));
    EXPECT_TRUE(Has(Data().listHatPassProgression, "crown"));
    EXPECT_TRUE(Has(Data().listMapPassProgression, "lostship"));
    EXPECT_TRUE(service->IsMapUnlocked("lostship"));
    EXPECT_TRUE(Data().IsActiveMapOcean);
    EXPECT_FALSE(Has(Data().listMiniGamePassProgression, "minigame5_level1")); // step 4 is the current one
    EXPECT_EQ(Data().progressionLevel, 4);
    ASSERT_TRUE(Data().currentProgression);
    // The current step is rebuilt from its entry, while the progression number stays where it was.
    EXPECT_EQ(Data().currentProgression->Target, 40);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressionManager::VersionKey, -1), 1);
    EXPECT_TRUE(Logged("[ProgressionManager] Finish: False"));
}

TEST_F(Progression, StartUpRepairsTheSavedStep) {
    // No version mark: rebuilt from the entry of its number, progress kept.
    Data().progressionLevel = 2;
    // The saved target and reward match nothing in the track, so the values checked below can only
    // come from entry 2. Of the old step just the 7 heads remain.
    service->CreateNewProgression(7, 99, {{"Fish", "old"}});
    manager->Init(false);
    const ProgressionUserInfo& p = *Data().currentProgression;
    EXPECT_EQ(p.Current, 7);
    EXPECT_EQ(p.Target, 20);
    // The step's hat gives the unlock id and its coin reward the amount, though both sit in the
    // same reward list.
    EXPECT_EQ(p.UnlockId(), "crown");
    EXPECT_EQ(p.FreeCoin(), 50);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressionManager::VersionKey, -1), 1);

    // Version 1 and a raised target: the target follows, progress stays, the record is written.
    manager->progressionDefault.progressions[1].FishToNextLevel = 25;
    // Cleared after the first Init, so that only a write made by the second one counts.
    writes = 0;
    manager->Init(false);
    EXPECT_EQ(Data().currentProgression->Target, 25);
    EXPECT_EQ(Data().currentProgression->Current, 7);
    EXPECT_GT(writes, 0);
    EXPECT_NE(engine::PlayerPrefs::GetString("USER_DATA_PREF", "").find("\"Target\":25"), std::string::npos);
}

TEST_F(Progression, MiniGameSwitchKeepsTheLevel) {
    manager->SetupNextProgress(4);
    EXPECT_EQ(manager->CurrentProgressItem()->rewards[0].type, "MiniGame");
    remote.EnableMiniGame = false;
    RemoteConfig::Set(remote);
    // The lookup picks the track by the current switch, so the entry changes before Init has run.
    // The saved step is checked after Init, which brings its target to 45.
    const auto* item = manager->CurrentProgressItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Level, 4);
    EXPECT_EQ(item->rewards[0].type, "Coin");
    manager->Init(false);
    EXPECT_EQ(Data().progressionLevel, 4);
    EXPECT_EQ(Data().currentProgression->Target, 45);
    // For a coin reward the unlock id is the amount as text.
    EXPECT_EQ(Data().currentProgression->UnlockId(), "80");

    remote.EnableMiniGame = true;
    RemoteConfig::Set(remote);
    EXPECT_EQ(manager->CurrentProgressItem()->rewards[0].type, "MiniGame");
    EXPECT_EQ(Data().progressionLevel, 4);
}

TEST_F(Progression, AStepFullOfHeadsPaysItsCoinsInTheOneSaveThatPassesIt) {
    // Step 2: a hat and 50 coins; step 3 follows.
    manager->SetupNextProgress(2);
    // A balance other than zero shows that the coins are added, 7 + 50 = 57, and do not replace
    // what was there.
    Data().Coin = 7;
    Data().currentProgression->Current = 20;
    writes = 0;
    manager->RefreshProgressStatus();
    EXPECT_EQ(writes, 1); // the hat, the coins, the next step and its analytics counter together
    EXPECT_EQ(Data().Coin, 57);
    EXPECT_EQ(Data().progressionLevel, 3);
    ::UserData stored;
    // Parses the stored text into a separate record, so these checks cover what was written and
    // not just what is in memory.
    ASSERT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString(UserDataService::USER_DATA_PREF, "")));
    EXPECT_EQ(stored.Coin, 57);
    EXPECT_EQ(stored.progressionLevel, 3);
    EXPECT_TRUE(Has(stored.listHatPassProgression, "crown"));
    // Asked again, as the end-of-match panel does after start-up paid the step: nothing more.
    manager->RefreshProgressStatus();
    EXPECT_EQ(Data().Coin, 57);

    // Passed because its hat was owned, not by heads: no coins.
    manager->SetupNextProgress(2);
    service->UnlockHat("crown");
    manager->RefreshProgressStatus();
    EXPECT_EQ(Data().progressionLevel, 3);
    EXPECT_EQ(Data().Coin, 57);
}
