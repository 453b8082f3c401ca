/*
 * Tests how players are put into A/B tests and how that choice survives later runs. Each run is a
 * new manager fed with scripted draws, while the stored preferences carry over between runs and so
 * stand for the player's device. Initialize takes the test list and a flag for whether remote
 * configuration arrived. The results are then read from three sides: the announcement callback,
 * the stored record and the manager's getters.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "framework/ABTest/ABTestManagerBase.h"
#include "framework/TempData.h"
#include "framework/Utils/PlayerPrefsHelper.h"

using namespace engine;
using namespace Korvalkit::ABTest;

namespace {

// Builds a test with two named options whose data derive from the test name, such as shop-a and
// shop-b. A focus of -1 means no option is chosen yet. The weights may outnumber the two names,
// which one case below uses on purpose.
ABTestModel Model(const std::string& name, const std::string& state, int percentUser,
                  std::vector<int> percentOpt = {50, 50}, int focus = -1) {
    ABTestModel m;
    m.abName = name;
    m.state = state;
    m.percentUser = percentUser;
    m.percentOpt = std::move(percentOpt);
    m.listOptName = {"a", "b"};
    m.listOptData = {name + "-a", name + "-b"};
    m.focusOpIdx = focus;
    return m;
}

class ABTestManagerTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        announced.clear();
        // A null model means the player landed in the control group, and it is recorded under that
        // word so it differs from no announcement at all.
        ABTestManagerBase::OnABTestChosen = [this](const ABTestModel* m) {
            announced.push_back(m ? m->abName : "control");
        };
    }
    void TearDown() override {
        // The callback is static and captures this fixture, so it must be cleared before the
        // fixture goes away.
        ABTestManagerBase::OnABTestChosen = nullptr;
        FrameworkTest::TearDown();
    }
    // A fresh manager (a new run) drawing the given numbers in order.
    ABTestManagerBase* Run(std::deque<int> draws) {
        // The old manager is destroyed at once, because a second live instance is reported as an
        // error.
        if (manager) DestroyImmediate(manager->gameObject());
        manager = GameObject::Create("ABTest")->AddComponent<ABTestManagerBase>();
        manager->showDebugLog = true;
        // The queue is shared so that copies of the callback keep consuming the same sequence.
        auto queue = std::make_shared<std::deque<int>>(std::move(draws));
        // The sum is ignored, so a test must script draws that fit the weights. An exhausted queue
        // answers 0.
        manager->drawRandom = [queue](int sum) {
            if (queue->empty()) return 0;
            int r = queue->front();
            queue->pop_front();
            return r;
        };
        return manager;
    }
    // Reads the record straight from the preferences, not from the manager, to prove what the next
    // run will find.
    static std::string StoredName() {
        std::string stored = PlayerPrefsHelper::GetString("ABTEST_CURRENT");
        if (stored.empty()) return "";
        ABTestModel m;
        json::ReadInto(json::Json::parse(stored), m);
        return m.abName + "#" + std::to_string(m.focusOpIdx);
    }

    ABTestManagerBase* manager = nullptr;
    std::vector<std::string> announced;
};

TEST_F(ABTestManagerTest, AssignmentByCase) {
    struct Case {
        const char* name;
        std::vector<ABTestModel> tests;
        std::deque<int> draws; // first the group, then the option
        bool firebaseOk;
        std::string announced; // "" for none
        std::string stored;    // "name#option" or ""
        int optionOfFirst;     // GetABTestOption of "shop"
        const char* log = nullptr;
    };
    const std::vector<ABTestModel> two = {Model("shop", "RUN", 30), Model("map", "RUN", 20)};
    // The group draw puts control first with the share left over from 100. With 30 and 20 in use,
    // 0 to 49 is control, 50 to 79 is shop and 80 to 99 is map. The second draw picks the option:
    // 60 against weights 50 and 50 gives index 1. An index past the names is still stored and
    // answered, but it is logged as an error and not announced.
    const std::vector<Case> cases = {
        {"a draw of 49 gives control", two, {49}, true, "control", "", -1},
        {"a draw of 50 gives the first test", two, {50, 60}, true, "shop", "shop#1", 1},
        {"a draw of 80 gives the second test", two, {80, 10}, true, "map", "map#0", -1},
        {"over 100 in total: control never drawn",
         {Model("shop", "RUN", 70), Model("map", "RUN", 60)},
         {0, 0},
         true,
         "shop",
         "shop#0",
         0},
        {"no running test", {Model("shop", "STOP", 30)}, {}, true, "", "", -1},
        {"unknown state counts as stop", {Model("shop", "PAUSED", 30)}, {}, true, "", "", -1, "PAUSED undefined"},
        {"no remote configuration on the first run", two, {50, 0}, false, "", "", -1},
        {"option index past the names",
         {Model("shop", "RUN", 100, {0, 0, 5})},
         {0, 3},
         true,
         "",
         "shop#2",
         2,
         "[ABTest] EventName error"},
        {"a negative weight counts as 0", {Model("shop", "RUN", 100, {-50, 10})}, {0, 0}, true, "shop", "shop#1", 1},
    };
    for (const auto& c : cases) {
        // Clearing the preferences makes each case a first run.
        PlayerPrefsHelper::DeleteAll();
        announced.clear();
        Debug::ClearHistory();
        Run(c.draws)->Initialize(c.tests, c.firebaseOk);
        EXPECT_EQ(announced.empty() ? "" : announced.front(), c.announced) << c.name;
        EXPECT_EQ(StoredName(), c.stored) << c.name;
        EXPECT_EQ(manager->GetABTestOption("shop"), c.optionOfFirst) << c.name;
        // The flag is set even when nothing was assigned, which is what shuts the player out of
        // later assignment.
        EXPECT_EQ(PlayerPrefsHelper::GetInt("CHECK_NEW_USER_FOR_AB_TEST", -1), 1) << c.name;
        if (c.log) { EXPECT_TRUE(Debug::HistoryContains(c.log)) << c.name; }
    }
}

TEST_F(ABTestManagerTest, ReturningPlayers) {
    // First run: into "shop", option 1.
    std::vector<ABTestModel> running = {Model("shop", "RUN", 100)};
    // A share of 100 leaves control nothing, so draw 0 enters shop, and 70 lies past the first 50,
    // giving option 1.
    Run({0, 70})->Initialize(running, true);
    ASSERT_EQ(StoredName(), "shop#1");

    // Next run, the test still runs: the option drawn earlier stays, nothing is drawn again.
    announced.clear();
    // Two zeros would give option 0 if anything were drawn, so an answer of 1 proves the stored
    // choice was kept.
    Run({0, 0})->Initialize(running, true);
    EXPECT_EQ(manager->GetABTestOption("shop"), 1);
    EXPECT_EQ(manager->GetABTestData("shop"), "shop-b");
    EXPECT_TRUE(announced.empty());

    // The test is decided: every player switches to option 0 and the stored record is replaced.
    Run({})->Initialize(std::vector<ABTestModel>{Model("shop", "FOCUS", 100, {50, 50}, 0)}, true);
    EXPECT_EQ(manager->GetABTestOption("shop"), 0);
    EXPECT_EQ(StoredName(), "shop#0");

    // Disabled: options stop answering, data still answers.
    manager->isEnabled = false;
    EXPECT_EQ(manager->GetABTestOption("shop"), -1);
    EXPECT_EQ(manager->GetABTestData("shop"), "shop-a");
    EXPECT_EQ(manager->GetABTestData("other"), "");
}

TEST_F(ABTestManagerTest, FirstRunWithoutConfigurationIsNeverAssignedLater) {
    std::vector<ABTestModel> running = {Model("shop", "RUN", 100)};
    Run({0, 0})->Initialize(running, false);
    // The configuration arrives now, but the first run already marked this player as not new.
    Run({0, 0})->Initialize(running, true);
    EXPECT_EQ(manager->GetABTestOption("shop"), -1);
    EXPECT_TRUE(announced.empty());
    // A decided test answers everyone, assigned or not.
    Run({})->Initialize(std::vector<ABTestModel>{Model("shop", "FOCUS", 100, {50, 50}, 1)}, true);
    EXPECT_EQ(manager->GetABTestOption("shop"), 1);
    EXPECT_EQ(manager->GetABTestData("shop"), "shop-b");
}

TEST_F(ABTestManagerTest, BeforeInitializeAndBadStoredRecords) {
    auto* m = Run({});
    EXPECT_EQ(m->GetABTestOption("shop"), -1);
    EXPECT_EQ(m->GetABTestData("shop"), "");
    // Marks the player as returning and leaves a broken record behind. Initialize must log the
    // parse error, end up without a current test and still count as initialised.
    PlayerPrefsHelper::SetInt("CHECK_NEW_USER_FOR_AB_TEST", 1);
    PlayerPrefsHelper::SetString("ABTEST_CURRENT", "{not json");
    m->Initialize(std::nullopt, true);
    EXPECT_TRUE(Debug::HistoryContains("[ABTest] parse Json ABTEST_CURRENT error"));
    EXPECT_FALSE(m->curABTestModel.has_value());
    EXPECT_TRUE(m->init);

    auto* second = GameObject::Create("Second")->AddComponent<ABTestManagerBase>();
    // The first manager stays the shared instance when a second one appears.
    EXPECT_EQ(ABTestManagerBase::instance(), m);
    EXPECT_TRUE(Debug::HistoryContains("[ABTest] Must have only 1 instance!"));
    DestroyImmediate(second->gameObject());
}

TEST_F(ABTestManagerTest, WeightedPick) {
    // The pick is the first index whose running total exceeds the draw. With weights 5 and 5,
    // draws 0 and 4 give index 0, while 5 and 9 give index 1. If no total exceeds the draw, the
    // last index is the answer, and an empty list gives 0.
    auto* m = Run({0, 4, 5, 9, 0, 0});
    EXPECT_EQ(m->GetIndexRandom({5, 5}), 0);
    EXPECT_EQ(m->GetIndexRandom({5, 5}), 0);
    EXPECT_EQ(m->GetIndexRandom({5, 5}), 1);
    EXPECT_EQ(m->GetIndexRandom({5, 5, 0}), 1) << "a zero weight at the end is never chosen";
    EXPECT_EQ(m->GetIndexRandom({0, 0, 0}), 2) << "all zero: the last index";
    EXPECT_EQ(m->GetIndexRandom({}), 0);
}

} // namespace
