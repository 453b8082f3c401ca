#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/user/UserData.h"
#include "data/user/UserDataService.h"
#include "tests/journey/Journey.h"
#include "tests/journey/Steps.h"

// Journeys through the real game, each named for what a player does. Every one holds the guards
// of Guards.cpp at its end (Walk).
namespace journey {
namespace {

struct Entry {
    const char* name;
    Start start;
    std::function<void(Journey&)> walk;
};

Start NewPlayer() {
    Start s;
    s.returningPlayer = false;
    return s;
}
Start Online() {
    Start s;
    s.online = true;
    return s;
}

const std::vector<Entry>& Journeys() {
    static const std::vector<Entry> table = {
        {"NewPlayerFirstDay", NewPlayer(),
         [](Journey& g) {
             ASSERT_TRUE(g.Boot());
             // The tutorial matches follow one another by Retry until an end screen offers home.
             for (int match = 0;; ++match) {
                 ASSERT_LT(match, 4) << "still no way home after the tutorial matches";
                 ASSERT_TRUE(PlayMatchToEnd(g)) << "match " << match;
                 // The end screen's buttons come in after its intro.
                 ASSERT_TRUE(g.WaitUntil([&] { return HasButton(g, "OnClickPlayAgain"); }, 10.f, "Retry"));
                 if (HasButton(g, "OnClickHome")) break;
                 ASSERT_TRUE(g.Tap("OnClickPlayAgain"));
                 g.WaitUntil([&] { return g.Top() != "EndGameV2"; }, 5.f);
                 if (g.Top() == "UseFishPopup") ASSERT_TRUE(g.Tap("OnUseClicked"));
             }
             ASSERT_TRUE(g.Tap("OnClickHome"));
             ASSERT_TRUE(g.WaitFor("ChoseFish", 10.f));
             EXPECT_GE(UserDataService::Instance()->UserPlayedCount(), 2);
         }},
        {"ReturningPlayerRetriesThenGoesHome", Online(),
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             ASSERT_TRUE(StartMatchFromHome(g));
             ASSERT_TRUE(PlayMatchToEnd(g));
             ASSERT_TRUE(g.Tap("OnClickPlayAgain"));
             // Retry takes the same way as home's PLAY: the matching screen, then a fresh match.
             ASSERT_TRUE(g.WaitFor("RandomNationality", 10.f));
             ASSERT_TRUE(g.WaitForScene("GamePlay", 20.f));
             ASSERT_TRUE(PlayMatchToEnd(g));
             ASSERT_TRUE(g.Tap("OnClickHome"));
             EXPECT_TRUE(g.WaitFor("ChoseFish", 10.f));
         }},
    };
    return table;
}

// One test per journey, in the suite "Journey".
class JourneyCase : public ::testing::Test {
public:
    explicit JourneyCase(const Entry* entry) : entry_(entry) {}
    void TestBody() override { Walk(entry_->start, entry_->walk); }

private:
    const Entry* entry_;
};

const bool registered = [] {
    for (const Entry& e : Journeys())
        ::testing::RegisterTest("Journey", e.name, nullptr, nullptr, __FILE__, __LINE__,
                                [&e]() -> ::testing::Test* { return new JourneyCase(&e); });
    return true;
}();

} // namespace
} // namespace journey
