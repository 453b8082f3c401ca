/*
 * Runs the leaderboard popup against a local database file, with the clock pinned inside one week
 * so that the week's records and the countdown are predictable. The fixture installs the clock and
 * the database before it boots the game; a test then seeds records through a second connection,
 * opens the popup and steps frames until the download fills the board. The tests follow those
 * records into the shown rows, the player's own place and the countdown, and check that a closed
 * board ignores later updates. A drawn variant measures difficult names against their cells.
 */
#include "screens/common/ScreenKit.h"
#include <chrono>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "platform/cloud/Database.h"
#include "screens/leaderboard/LeaderboardPopup.h"
#include "services/leaderboard/LeaderboardManager.h"
#include "tests/platform/cloud/CloudTestSupport.h"
#include "tests/screens/home/HomeFixture.h"

using engine::DateTime;
using Korvalkit::GUI::GUIName;
using namespace platform::cloud;
using namespace std::chrono_literals;

namespace {

// Has to name the week of the date pinned in SetUp; moving that date to another week means
// changing this too.
const char* kNode = "leaderboard_week_7_2025"; // Monday 10 February 2025

// The home screen on a local cloud file holding this week's records.
class LeaderboardPopupTest : public HomeTest {
protected:
    // The clock, the week count and the database override come before the base SetUp, because that
    // call boots the game, which should find them already in place.
    void SetUp() override {
        DateTime::SetUtcNowOverride([] { return DateTime::FromParts(2025, 2, 10, 10, 0, 0); });
        DateTimeUtil::ResetCurrentWeekCount();
        cloudDir = FreshTestDataDir("rb_lbcloud_");
        db = std::make_unique<Database>(cloudDir / "cloud.db");
        // A short poll keeps the waits in these tests brief.
        db->SetPollInterval(10ms);
        LeaderboardManager::DatabaseOverride = db.get();
        HomeTest::SetUp();
    }
    // Runs in the reverse order: the game goes first, while the database it may still use is
    // alive, then the override is cleared before its target is destroyed. The folder is removed
    // once the database has let go of its file, and the week count is reset so that later tests do
    // not inherit the pinned week.
    void TearDown() override {
        HomeTest::TearDown();
        LeaderboardManager::DatabaseOverride = nullptr;
        db.reset();
        std::filesystem::remove_all(cloudDir);
        DateTime::ClearUtcNowOverride();
        DateTimeUtil::ResetCurrentWeekCount();
    }
    // Replaces the week's whole list with these entries, in the order given and without sorting.
    // The timestamp grows with the points, so a higher score also carries a later time: 9000
    // points give 638000009000.
    void Seed(const std::vector<std::pair<std::string, int64_t>>& entries) {
        Value::List list;
        for (const auto& [name, point] : entries)
            list.push_back(Value(Value::Map{{"userId", "id-" + name},
                                            {"userName", name},
                                            {"fishId", "shark"},
                                            {"point", point},
                                            {"timestamp", int64_t(638000000000 + point)}}));
        Database seeder(cloudDir / "cloud.db");
        bool finished = false;
        seeder.GetReference(kNode).SetValueAsync(Value(list),
                                                 [&](TaskStatus, const DatabaseError&) { finished = true; });
        // The callback writes to a local flag, so the wait keeps that flag and the connection
        // alive until the write is done. A timeout here fails the test but ends only this helper,
        // not its caller.
        ASSERT_TRUE(cloudtest::PumpUntil([&] { return finished; }));
    }
    // The limit is wall-clock time, not frames, because the download takes real time whatever the
    // game clock does. At least one frame runs before the condition is first checked, and the
    // short sleep leaves other threads time to work. With a condition that never holds it simply
    // keeps the game running for the given time.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 8s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            rt->Step(kDt);
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    LeaderboardPopup* Popup() { return gui->GetGUI<LeaderboardPopup>(GUIName::GUI_LeaderboardHandler); }

    std::filesystem::path cloudDir;
    std::unique_ptr<Database> db;
};

TEST_F(LeaderboardPopupTest, TwelveRecordsShowTenWithMedalsAndTheOwnPlace) {
    std::vector<std::pair<std::string, int64_t>> entries;
    // Scores run from 1,000 for p0 to 12,000 for p11, lowest first, so the board has to sort them
    // itself.
    for (int i = 0; i < 12; ++i) entries.push_back({"p" + std::to_string(i), 1000 + 1000 * i});
    Seed(entries);
    uds()->UpdateBestPoint(4500); // between p3 and p4: place 9 of 13
    // Comes after both the records and the own best score are in place, since the game was already
    // running when they were written.
    LeaderboardManager::Instance()->SetDirty();

    engine::Debug::ClearHistory();
    Tap("OnRankingBtnClicked");
    LeaderboardPopup* s = Popup();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(engine::Debug::HistoryContains("[GUI] show LeaderboardPopup"));
    // Right after the tap the loading sign must be up; the board itself appears only once the
    // records have arrived.
    EXPECT_TRUE(s->LoadingPointGo->activeSelf());
    ASSERT_TRUE(StepUntil([&] { return s->LeaderboardGo->activeSelf(); }));
    EXPECT_TRUE(engine::Debug::HistoryContains("[Leaderboard] rows shown: 10"));
    // Ten rows are kept although more records were downloaded. The top one is p11, which was
    // seeded last.
    ASSERT_EQ(s->listusers.size(), 10u);
    EXPECT_EQ(s->listusers[0].userName, "p11");
    EXPECT_EQ(s->ListGlobal->ItemTotalCount(), 10);

    auto* first = dynamic_cast<LeaderboardData*>(s->ListGlobal->GetShownItemByItemIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->txtPoint->text(), "12,000");
    EXPECT_EQ(first->txtRank->text(), "1"); // on the medal, in dark ink
    EXPECT_EQ(first->txtRank->color, ScreenKit::Palette::Deep());
    // Medals are switched by alpha: the first row shows medal 0 and keeps medal 1 fully
    // transparent.
    EXPECT_EQ(first->ListIconRank[0]->color.a, 1.f);
    EXPECT_EQ(first->ListIconRank[1]->color.a, 0.f);
    EXPECT_EQ(first->txtUserName->color, first->ListColorRank[0]);
    auto* fourth = dynamic_cast<LeaderboardData*>(s->ListGlobal->GetShownItemByItemIndex(3));
    ASSERT_NE(fourth, nullptr);
    // The fourth place is the first without a medal, so it has the plain number and a white name.
    EXPECT_EQ(fourth->txtRank->text(), "4");
    EXPECT_EQ(fourth->txtUserName->color, engine::Color::white());

    LeaderboardManager* lb = LeaderboardManager::Instance();
    // Own place among all 13 downloaded records, though only 10 are shown.
    EXPECT_EQ(lb->GetMyUserRanking(), 8);
    EXPECT_EQ(s->MyUserData->txtRank->text(), "9");
    EXPECT_EQ(s->MyUserData->txtUserName->text(), uds()->GetMyUserPoint()->userName);
    EXPECT_EQ(s->MyUserData->txtPoint->text(), "4,500");

    // The close button takes the database offline and hides the board.
    Tap("OnCloseClick");
    rt->StepFrames(3, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_LeaderboardHandler));
}

TEST_F(LeaderboardPopupTest, CountdownIsComputedFromTheClockAndHoldsAtZero) {
    DateTime monday = DateTime::FromParts(2025, 2, 10, 10, 0, 0);
    DateTime target = DateTimeUtil::GetLastDayOfWeek(monday);
    // One second after ten on Monday the 10th, 6 days 13:59:59 remain, so the countdown ends at
    // midnight as Monday the 17th begins. The second check is five seconds past that and must read
    // zero, not a negative time.
    EXPECT_EQ(LeaderboardPopup::CountdownText(target, DateTime::FromParts(2025, 2, 10, 10, 0, 1)),
              "RANKING RESET: 6D 13H 59M 59S");
    EXPECT_EQ(LeaderboardPopup::CountdownText(target, DateTime::FromParts(2025, 2, 17, 0, 0, 5)),
              "RANKING RESET: 0D 0H 0M 0S");

    // On screen, at time scale 0, one wall-clock second on.
    gui->ShowGUI(GUIName::GUI_LeaderboardHandler, {});
    LeaderboardPopup* s = Popup();
    ASSERT_NE(s, nullptr);
    // The text is already right before any frame has run since the popup was shown.
    EXPECT_EQ(s->timerLeaderboard->text(), "RANKING RESET: 6D 14H 0M 0S");
    // With game time stopped, a countdown that added up frame times would stand still. Only
    // reading the clock again can take a full second off in a single step.
    engine::Time::SetTimeScale(0);
    DateTime::SetUtcNowOverride([] { return DateTime::FromParts(2025, 2, 10, 10, 0, 1); });
    rt->Step(kDt);
    EXPECT_EQ(s->timerLeaderboard->text(), "RANKING RESET: 6D 13H 59M 59S");
    engine::Time::SetTimeScale(1);
    // Past the reset: the week shown stays, the text holds at zero.
    DateTime::SetUtcNowOverride([] { return DateTime::FromParts(2025, 2, 18, 3, 0, 0); });
    rt->Step(kDt);
    // The 18th lies in the following week. A target worked out anew from that date would read 5
    // days and 21 hours, so zero shows that the popup kept the one it opened with.
    EXPECT_EQ(s->timerLeaderboard->text(), "RANKING RESET: 0D 0H 0M 0S");
}

TEST_F(LeaderboardPopupTest, ClosedMidLoadTheBoardNeverFillsItAgain) {
    Seed({{"a", 10}, {"b", 20}});
    gui->ShowGUI(GUIName::GUI_LeaderboardHandler, {});
    LeaderboardPopup* s = Popup();
    ASSERT_NE(s, nullptr);
    // One frame lets the popup start loading before it is closed.
    rt->Step(kDt);
    gui->HideGUI(GUIName::GUI_LeaderboardHandler, {});
    // Cleared after closing, so any "rows shown" line found below was written by a board that was
    // already closed.
    engine::Debug::ClearHistory();
    // Whatever the manager raises later reaches no closed board, nor one freed by a scene load.
    StepUntil([] { return false; }, 1500ms);
    // Raised by hand as well, so the check does not depend on the download finishing within the
    // wait above.
    LeaderboardManager::Instance()->OnLeaderBoardUpdate.Invoke();
    EXPECT_FALSE(engine::Debug::HistoryContains("[Leaderboard] rows shown"));
    // Going home loads a scene, which may free the popup, so its pointer is not used from here on.
    // Raising the event again would reach a handler still registered for it.
    GameService::Instance()->Home();
    StepUntil([] { return false; }, 500ms);
    LeaderboardManager::Instance()->OnLeaderBoardUpdate.Invoke();
    EXPECT_FALSE(engine::Debug::HistoryContains("[Leaderboard] rows shown"));
}

} // namespace

namespace {

// Names from other players never leave their cell: drawn once for the eye, measured for the test.
class LeaderboardScreenshotTest : public LeaderboardPopupTest {
protected:
    // The render device has to exist before the base SetUp boots the game, and TearDown releases
    // it only after the game is gone.
    void SetUp() override {
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        LeaderboardPopupTest::SetUp();
    }
    void TearDown() override {
        LeaderboardPopupTest::TearDown();
        engine::RenderDevice::Shutdown();
    }
};

TEST_F(LeaderboardScreenshotTest, LongForeignAndMarkupNamesStayOnOneLineInTheirCell) {
    const std::string cjk = "海の王様海の王様海の王様海の王様海の王様海の王様"; // 24 characters
    // The points fall from entry to entry, so the rows come out in this order: the long name is
    // row 0 and the markup name row 3, which the checks at the end rely on.
    Seed({{cjk, 9000},
          {"\xD8\xB3\xD9\x85\xD9\x83\xD8\xA9 \xD8\xA7\xD9\x84\xD8\xA8\xD8\xAD\xD8\xB1", 8000},
          {"\xF0\x9F\x90\x9F\xF0\x9F\x90\xA0\xF0\x9F\x90\xA1 fishy \xF0\x9F\xA6\x88\xF0\x9F\xA6\x88\xF0\x9F\xA6\x88",
           7000},
          {"<color=#ff0000>x</color>", 6000},
          {"Averyveryverylongplayername_2026", 5000}});
    gui->ShowGUI(GUIName::GUI_LeaderboardHandler, {std::make_shared<LeaderboardPopup::Data>()});
    LeaderboardPopup* s = Popup();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(StepUntil([&] { return s->LeaderboardGo->activeSelf(); }));
    // Gives the opened popup time to settle before the picture is taken.
    rt->StepFrames(20, kDt);
    engine::RenderSystem::Get().presentEachFrame = false;
    rt->Step(kDt);
    engine::RenderDevice::SavePNG(std::string(REEFBITE_TEST_BINARY_DIR) + "/leaderboard.png");
    ASSERT_EQ(s->ListGlobal->ShownItemCount(), 5);
    for (auto* item : s->ListGlobal->ShownItems()) {
        auto* row = dynamic_cast<LeaderboardData*>(item);
        ASSERT_NE(row, nullptr);
        engine::ui::Text* name = row->txtUserName.get();
        SCOPED_TRACE(row->mData.userName);
        // Rich text must be off for names, or tags typed by a player would be treated as
        // formatting.
        EXPECT_FALSE(name->supportRichText);
        // The width the text asks for has to fit the cell, and the layout must hold a single line.
        // Checking both rules out a name that fits only by wrapping.
        EXPECT_LE(name->preferredWidth(), name->rectTransform()->size().x);
        EXPECT_EQ(name->layout().lines.size(), 1u);
    }
    auto* first = dynamic_cast<LeaderboardData*>(s->ListGlobal->GetShownItemByItemIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->txtUserName->text(), cjk); // cut with an ellipsis
    // The ellipsis is one character but three bytes in UTF-8, so the last three bytes are
    // compared.
    EXPECT_EQ(first->txtUserName->text().substr(first->txtUserName->text().size() - 3), "\xE2\x80\xA6");
    auto* markup = dynamic_cast<LeaderboardData*>(s->ListGlobal->GetShownItemByItemIndex(3));
    ASSERT_NE(markup, nullptr);
    EXPECT_EQ(markup->txtUserName->text().find('<'), std::string::npos); // no markup reaches the screen
}

} // namespace
