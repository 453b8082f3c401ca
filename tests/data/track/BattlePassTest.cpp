// Pass energy over an injected UTC clock, the out-of-energy popup rule and claims across a reload.
#include <any>
#include <memory>

#include "../user/UserDataFixture.h"
#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/ConfigHooks.h"
#include "data/config/FirebaseConfig.h"
#include "data/config/RemoteConfig.h"
#include "engine/device/Device.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/battlepass/BattlePassOutOfEnergyPopup.h"

namespace {

using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;

// In seconds, the unit AddSeconds takes. The tables give hours as fractions, so -7.5 becomes
// -27000.
constexpr int64_t kHour = 3600;

// Stands in for the popup's screen: keeps what it was asked to show.
class RecordingHandler : public Korvalkit::GUI::GUIHandlerBase {
public:
    bool Show(const GUIParams& p) override {
        shown.push_back(p);
        return true;
    }
    std::vector<GUIParams> shown;
};

class BattlePass : public UserDataTest {
protected:
    // Builds ten entries, a free and a premium one for each of levels 1 to 5, needing 10 to 50
    // fish. The remote config is set before Start boots the service. A test that changes remote
    // later has to call Set again.
    void SetUp() override {
        UserDataTest::SetUp();
        pass.maxLevel = 5;
        for (int lv = 1; lv <= 5; ++lv)
            for (bool premium : {false, true}) {
                BattlePassProgression p;
                p.Level = lv;
                p.FishToNextLevel = lv * 10;
                p.Premium = premium;
                pass.progressions.push_back(p);
            }
        RemoteConfig::Set(remote);
    }
    // The hooks and the remote config are global, so they are reset here to keep one test's
    // switches out of the next.
    void TearDown() override {
        ConfigHooks::Reset();
        RemoteConfig::Reset();
        UserDataTest::TearDown();
    }
    // Looks the record up through the service on each call, so after a reload it gives the new
    // run's record.
    UserXmasBattlePassData& Record() { return service->UserData()->xmasBattlePassData(); }
    // Kept apart from SetUp so that a test can call it again after replacing the runtime; it
    // refreshes both pointers.
    void Start() {
        service = Boot();
        manager = XmasBattlePassManager::Instance();
        manager->Init();
    }

    FirebaseConfig remote;
    UserDataService* service = nullptr;
    XmasBattlePassManager* manager = nullptr;
};

} // namespace

TEST_F(BattlePass, EnergyRegeneratesByWholePeriodsUpToTheCap) {
    struct Case {
        const char* what;
        int energy;
        const char* stamp; // null: a stamp `stampHours` from now
        double stampHours;
        int expectEnergy;
        double expectStampHours; // the stamp afterwards, relative to now
    };
    // The numbers follow from 50 energy per 3 hours and a cap of 150. After 7.5 hours two periods
    // are paid, 40 + 100 = 140, and the stamp moves on by 6 hours, leaving 1.5. From 120 a single
    // period would give 170, so the result is cut to 150 and the stamp becomes now.
    const Case cases[] = {
        {"new record", 0, "", 0, 150, 0},
        {"7.5 h: two periods, half a period carries", 40, nullptr, -7.5, 140, -1.5},
        {"capped at the first step", 120, nullptr, -3, 150, 0},
        {"under one period", 100, nullptr, -2.9, 100, -2.9},
        {"above the cap: no regeneration, period restarts", 200, nullptr, -10, 200, 0},
        {"stamp in the future", 40, nullptr, 2, 40, 2},
        {"unreadable stamp restarts the period", 40, "31.12.2024 25:00", 0, 40, 0},
    };
    Start();
    for (const Case& c : cases) {
        UserXmasBattlePassData d;
        d._curentEnergy = c.energy;
        d.lastTimeRegenEnergy = c.stamp ? c.stamp : now.AddSeconds(std::llround(c.stampHours * kHour)).ToString();
        // This getter changes the record: it adds the energy due and moves the stamp. The stamp
        // check therefore has to come after it.
        EXPECT_EQ(d.CurentEnergy(), c.expectEnergy) << c.what;
        EXPECT_EQ(d.lastTimeRegenEnergy, now.AddSeconds(std::llround(c.expectStampHours * kHour)).ToString()) << c.what;
    }

    // Follow-ups: the carried half period completes 1.5 h later; a future stamp waits 3 h past itself.
    UserXmasBattlePassData d;
    d._curentEnergy = 40;
    d.lastTimeRegenEnergy = now.AddSeconds(-27000).ToString();
    ASSERT_EQ(d.CurentEnergy(), 140);
    const engine::DateTime start = now;
    // The 1.5 hours left over and these 1.5 make one full period: 140 + 50 is cut to 150, and
    // reaching the cap sets the stamp to now.
    SetNow(start.AddSeconds(5400));
    EXPECT_EQ(d.CurentEnergy(), 150);
    EXPECT_EQ(d.lastTimeRegenEnergy, now.ToString());

    d._curentEnergy = 40;
    d.lastTimeRegenEnergy = now.AddSeconds(2 * kHour).ToString();
    // The stamp lay 2 hours ahead, so 4 hours later only 2 have passed since it and nothing is
    // due. One more hour completes the period and gives 40 + 50 = 90.
    SetNow(now.AddSeconds(4 * kHour));
    EXPECT_EQ(d.CurentEnergy(), 40);
    SetNow(now.AddSeconds(kHour));
    EXPECT_EQ(d.CurentEnergy(), 90);
}

TEST_F(BattlePass, EnergyTopUpsAreUncappedAndSaved) {
    Start();
    Record()._curentEnergy = 140;
    // With the stamp at now no period is due, so the change in energy comes from AddEnergy alone.
    Record().lastTimeRegenEnergy = now.ToString();
    manager->AddEnergy(25);
    EXPECT_EQ(Record()._curentEnergy, 165);
    EXPECT_GT(writes, 0);
    EXPECT_NE(engine::PlayerPrefs::GetString("USER_DATA_PREF", "").find("\"_curentEnergy\":165"), std::string::npos);

    remote.EnableXmasBattlePass = false;
    RemoteConfig::Set(remote);
    // With the pass off the manager hands out no record and its add methods do nothing. The record
    // still exists and stays reachable through the service.
    EXPECT_EQ(manager->UserXmasBattlePassData(), nullptr);
    manager->AddEnergy(25);
    manager->AddFish(5);
    EXPECT_EQ(Record()._curentEnergy, 165);
    EXPECT_EQ(Record().CurrentFish, 0);
}

TEST_F(BattlePass, OutOfEnergyPopupOnEverySixthEmptyCheck) {
    Start();
    auto* gui = engine::GameObject::Create("GUIManager")->AddComponent<Korvalkit::GUI::GUIManager>();
    // The list is indexed by the GUI name, so it must have all its slots before the handler is put
    // into one.
    gui->listHandler.resize(GUIName::Count);
    auto* popup = engine::GameObject::Create("OutOfEnergy", gui->transform())->AddComponent<RecordingHandler>();
    gui->listHandler[GUIName::GUI_BattlePassOutOfEnergyPopupHandler] =
        engine::Ref<Korvalkit::GUI::GUIHandlerBase>(popup);

    UserXmasBattlePassData& d = Record();
    d._curentEnergy = 0;
    // Keeps the energy at zero during the checks, since no regeneration is due.
    d.lastTimeRegenEnergy = now.ToString();
    int callbacks = 0;
    auto check = [&] { return manager->CheckAndShowOutOfEneryPopup([&] { ++callbacks; }, 0.5f); };
    // Five empty checks only count. After the third, a check with energy left returns false and
    // leaves the count at 3, neither raising nor resetting it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(check()) << i;
        if (i == 2) {
            d._curentEnergy = 5;
            EXPECT_FALSE(check());
            EXPECT_EQ(d.outOfEneryPlayCount, 3);
            d._curentEnergy = 0;
        }
    }
    engine::Time::SetTimeScale(0); // the delay runs on real time
    EXPECT_TRUE(check());
    EXPECT_EQ(d.outOfEneryPlayCount, 0);
    // 20 frames of 0.02 s are 0.4 s, short of the 0.5 s delay; the next 10 bring it to 0.6 s.
    rt->StepFrames(20, 0.02f);
    EXPECT_TRUE(popup->shown.empty());
    rt->StepFrames(10, 0.02f);
    ASSERT_EQ(popup->shown.size(), 1u);
    engine::Time::SetTimeScale(1);

    // any_cast throws unless the stored type matches exactly, so the popup's data must be passed
    // as this very shared_ptr type.
    auto data = std::any_cast<std::shared_ptr<BattlePassOutOfEnergyPopup::Data>>(popup->shown[0].at(0));
    ASSERT_TRUE(data && data->OnFinishWatchVideo);
    // Finishing the video adds the reward to the record and then reaches the callback that was
    // given to the check.
    data->OnFinishWatchVideo();
    EXPECT_EQ(d._curentEnergy, 25); // rewardEnergyByAd
    EXPECT_EQ(callbacks, 1);

    // Silent at the last level and while the pass is off.
    d._curentEnergy = 0;
    // One short of the popup: the next counted check would show it. A false result with the count
    // still at 5 means these checks were not counted at all.
    d.outOfEneryPlayCount = 5;
    d.unlockedLevel = 5;
    EXPECT_FALSE(check());
    d.unlockedLevel = 1;
    remote.EnableXmasBattlePass = false;
    RemoteConfig::Set(remote);
    EXPECT_FALSE(check());
    EXPECT_EQ(d.outOfEneryPlayCount, 5);
}

TEST_F(BattlePass, ClaimIsStoredOnceAndSurvivesAReload) {
    Start();
    Record().unlockedLevel = 4;
    EXPECT_FALSE(manager->ClaimReward(5, false)); // not reached
    EXPECT_TRUE(manager->ClaimReward(4, true));
    // Both tracks share one list: a premium claim is stored as the negative level and a free one
    // as the positive, so -4 and 4 can stand side by side.
    EXPECT_EQ(Record().receivedLevel, std::vector<int32_t>{-4});
    EXPECT_TRUE(Record().IsReceivedReward(4, true));
    EXPECT_FALSE(Record().IsReceivedReward(4, false));
    EXPECT_FALSE(manager->ClaimReward(4, true));

    // A new run reads the record back from storage.
    rt.reset();
    // The old runtime is gone before the storage closes, and Start then fetches the service and
    // manager anew, because the earlier pointers belong to the old run.
    engine::PlayerPrefs::Close();
    rt = std::make_unique<engine::Runtime>();
    Start();
    EXPECT_TRUE(Record().IsReceivedReward(4, true));
    EXPECT_FALSE(manager->ClaimReward(4, true));
    EXPECT_TRUE(manager->ClaimReward(4, false));
    EXPECT_EQ(Record().receivedLevel, (std::vector<int32_t>{-4, 4}));
}

TEST(BattlePassLevelTable, ImportReplacesTheLevelsOrChangesNothing) {
    XmasBattlePassConfig cfg;
    cfg.maxLevel = 30;
    // Each row has eight tab-separated cells, and empty ones count. The final line break does not
    // start another row.
    const std::string good =
        "1\t10\tGold\t\t100\t0\tx\tfirst\n"
        "1\t10\tFish\tshark\t\t1\t\t\n"
        "2\t25\tEnergy\t\t50\t0\t\tlast\n";
    std::string error;
    ASSERT_TRUE(cfg.ImportLevelTable(good, &error)) << error;
    ASSERT_EQ(cfg.progressions.size(), 3u);
    EXPECT_EQ(cfg.progressions[0].Type, "Gold");
    EXPECT_EQ(cfg.progressions[0].FreeCoin, 100);
    EXPECT_EQ(cfg.progressions[0].Action, "first");
    EXPECT_FALSE(cfg.progressions[0].Premium);
    EXPECT_EQ(cfg.progressions[1].UnlockId, "shark");
    EXPECT_EQ(cfg.progressions[1].FreeCoin, 0); // empty cell
    EXPECT_TRUE(cfg.progressions[1].Premium);
    EXPECT_EQ(cfg.progressions[2].FishToNextLevel, 25);
    EXPECT_EQ(cfg.maxLevel, 30); // raised only, never lowered
    // The error argument may be left out. This single row replaces the three before it and raises
    // the maximum from 30 to 40.
    ASSERT_TRUE(cfg.ImportLevelTable("40\t900\tGold\t\t1\t0\t\t\n"));
    EXPECT_EQ(cfg.maxLevel, 40);

    // The first case puts a short row after three good ones, which must not be kept either. In the
    // last, a blank line counts as a row with one cell.
    struct Case {
        std::string text;
        std::string error;
    } bad[] = {
        {good + "3\t45\tGold\t\t5\t0\n", "row 4: has 6 cells, needs 8"},
        {"1\t10\tGold\t\tlots\t0\t\t\n", "row 1: FreeCoin 'lots' is not a whole number"},
        {"one\t10\tGold\t\t1\t0\t\t\n", "row 1: Level 'one' is not a whole number"},
        {"1\t10\tGold\t\t1\t0\t\t\n\n", "row 2: has 1 cells, needs 8"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(cfg.ImportLevelTable(c.text, &error));
        EXPECT_EQ(error, c.error);
        // Still the single row from the level 40 import.
        ASSERT_EQ(cfg.progressions.size(), 1u); // nothing changed
        EXPECT_EQ(cfg.maxLevel, 40);
    }

    engine::Clipboard::Set(good);
    EXPECT_TRUE(cfg.ImportLevelTableFromClipboard());
    EXPECT_EQ(cfg.progressions.size(), 3u);
}
