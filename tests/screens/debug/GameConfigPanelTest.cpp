/*
 * Drives the developer panel past its pass code and through its pages, checking what the controls
 * leave in the live configuration, the player record and the preference store. The usual path is
 * to set the code in the environment, show the panel, type the code and tap confirm, which
 * activates the menu page. The pause test needs no code, because merely showing the panel affects
 * the match. Tests of saving close the store before reading, so that they see written data and not
 * values held in memory.
 */
#include "engine/render/LogViewer.h"
#include "engine/core/Json.h"
#include "framework/Utils/Development.h"
#include "screens/popups/RewardPopup.h"
#include <cstdlib>

#include "data/progression/ProgressionManager.h"
#include "engine/core/Debug.h"
#include "engine/device/Device.h"
#include "screens/debug/ProgressionConfigUI.h"
#include "match/controller/GamePlayManager.h"
#include "platform/common/Hub.h"
#include "platform/common/Overlay.h"
#include "screens/popups/LuckyDrawPopup.h"
#include "screens/debug/GameConfig.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

class GameConfigPanelTest : public HomeTest {
protected:
    void TearDown() override {
        // The environment belongs to the whole process, so a code left set would carry over into
        // later tests.
        unsetenv(GameConfig::PassCodeSetting);
        HomeTest::TearDown();
    }
    GameConfig* Open() {
        gui->ShowGUI(GUIName::GUI_GameConfigHandler, {});
        rt->StepFrames(2, kDt);
        return gui->GetGUI<GameConfig>(GUIName::GUI_GameConfigHandler);
    }
    // The panel past its pass code.
    GameConfig* OpenMenu() {
        setenv(GameConfig::PassCodeSetting, "246810", 1);
        GameConfig* s = Open();
        s->passwordInput->SetText("246810");
        Tap("OnPassConfirmClicked");
        return s;
    }
    // Closing first makes the read open the store again, so the result is what was really saved. A
    // key that was never written gives "", which callers use to prove that nothing was stored.
    std::string Stored(const std::string& key) {
        engine::PlayerPrefs::Close();
        return engine::PlayerPrefs::GetString(key, "");
    }
};

// The rows cover three rules. Spaces around the typed code are ignored, a setting that is not six
// digits opens nothing even when typed exactly ("24681"), and an unset setting does not match an
// empty input.
TEST_F(GameConfigPanelTest, OnlyTheConfiguredSixDigitCodeOpensTheMenu) {
    struct Case {
        const char* setting; // null: unset
        const char* typed;
        bool opens;
    } cases[] = {
        {nullptr, "", false},        {nullptr, "123456", false}, {"246810", " 246810 ", true},
        {"246810", "246811", false}, {"24681", "24681", false},  {"246810", "", false},
    };
    GameConfig* s = Open();
    ASSERT_NE(s, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " / " + c.typed);
        if (c.setting) setenv(GameConfig::PassCodeSetting, c.setting, 1);
        else unsetenv(GameConfig::PassCodeSetting);
        // Showing the panel again returns it to the code page; the row that opens the menu would
        // otherwise leave it open for the rows after it.
        s->Show({});
        // Without this, the page line logged by the row that opened the menu would still be found
        // in the rows that must stay shut.
        engine::Debug::ClearHistory();
        s->passwordInput->SetText(c.typed);
        // The field shows one dot per character, never the code.
        EXPECT_EQ(s->passwordInput->textComponent->text().find_first_of("0123456789"), std::string::npos);
        Tap("OnPassConfirmClicked");
        EXPECT_EQ(s->MenuGo->activeSelf(), c.opens);
        EXPECT_EQ(engine::Debug::HistoryContains("[GameConfig] page MenuGo"), c.opens);
        // The code must stay out of the log on success as well as on refusal.
        EXPECT_FALSE(engine::Debug::HistoryContains("246810"));
    }
}

TEST_F(GameConfigPanelTest, UnlockAllOwnsEveryConfiguredItemAfterAReload) {
    setenv(GameConfig::PassCodeSetting, "246810", 1);
    GameConfig* s = Open();
    s->passwordInput->SetText("246810");
    Tap("OnPassConfirmClicked");
    int coins = record().Coin;
    Tap("ClickAddCoin_1000");
    EXPECT_EQ(record().Coin, coins + 1000);
    Tap("UnlockAllClicked");
    rt->StepFrames(3, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_GameConfigHandler));
    engine::PlayerPrefs::Close();
    // A fresh object filled from the stored text, so unlocks that exist only in the running game's
    // record cannot satisfy the checks below.
    UserData stored;
    ASSERT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString("USER_DATA_PREF", "")));
    for (const auto& f : fishConfig().FishDatas)
        EXPECT_NE(std::find(stored.listFishUnlocked.begin(), stored.listFishUnlocked.end(), f.Id),
                  stored.listFishUnlocked.end())
            << f.Id;
    // Fish are matched by id above; hats are compared by number only.
    EXPECT_EQ(stored.listHatUnlocked.size() >= fishConfig().HatDatas.size(), true);
}

TEST_F(GameConfigPanelTest, TheLuckyDrawOpenerShowsTheBonusListAndClearsTheBonus) {
    GameConfig::SetEnableAds(false);
    setenv(GameConfig::PassCodeSetting, "246810", 1);
    GameConfig* s = Open();
    s->passwordInput->SetText("246810");
    Tap("OnPassConfirmClicked");
    Tap("OnClickShowLuckyDraw");
    rt->StepFrames(20, kDt);
    ASSERT_TRUE(gui->IsShowed(GUIName::GUI_LuckyDrawPopupHandler));
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_GameConfigHandler));
    auto* draw = gui->GetGUI<LuckyDrawPopup>(GUIName::GUI_LuckyDrawPopupHandler);
    // The arrow is stopped and placed by hand so that the tap picks a known entry instead of
    // whichever one it is passing.
    draw->shouldRotate = false;
    draw->SetArrowAngles(0); // the x2 coin entry on a draw of 100 earned coins
    int coins = record().Coin;
    Tap("OnGetBonusClicked");
    rt->StepFrames(20, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_RewardPopupHandler));
    // The pending reward is static and outlives the popup, so claiming it has to clear it or it
    // would still be there for the next draw.
    EXPECT_FALSE(LuckyDrawPopup::lastReward.has_value());
    // The line the player reads is what was paid.
    auto* list = gui->GetGUI<RewardPopup>(GUIName::GUI_RewardPopupHandler);
    ASSERT_NE(list, nullptr);
    // The payment is measured from the balance, not taken from the popup: a rise of 200 would have
    // to read "+200 Coin".
    int paid = record().Coin - coins;
    EXPECT_GT(paid, 0);
    EXPECT_EQ(list->names[0]->text(), "+" + std::to_string(paid) + " Coin");
    // This switch is not tied to one panel instance, so it is put back by hand.
    GameConfig::SetEnableAds(true);
}

// Showing the panel pauses a match only if it was playing, and hiding it resumes only a pause the
// panel made itself. The panel must therefore tell its own pause from one that was already there.
TEST_F(GameConfigPanelTest, OnlyAPlayingMatchIsPausedAndOnlyThatOneResumes) {
    // No match: nothing to pause.
    GameConfig* s = Open();
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_GameConfigHandler));
    s->OnCloseClicked();
    EXPECT_EQ(GamePlayManager::Instance(), nullptr);

    // Starting a match takes a varying number of frames, so the loop polls for up to 600.
    // Instance() is tested before CurState() because there is no manager until the match exists.
    GameService::Instance()->Replay();
    for (int n = 0;
         n < 600 && !(GamePlayManager::Instance() && GamePlayManager::Instance()->CurState() == GameState::Playing);
         ++n)
        rt->Step(kDt);
    GamePlayManager* match = GamePlayManager::Instance();
    ASSERT_NE(match, nullptr);
    struct Case {
        GameState before, shown, after;
    } cases[] = {
        {GameState::Playing, GameState::Pausing, GameState::Playing},
        {GameState::Pausing, GameState::Pausing, GameState::Pausing}, // paused by the pause screen: it stays so
        {GameState::End, GameState::End, GameState::End},
        {GameState::Win, GameState::Win, GameState::Win},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameStateName(c.before));
        // The state is forced for each row, so no row depends on how the one before it ended.
        match->SetCurState(c.before);
        gui->ShowGUI(GUIName::GUI_GameConfigHandler, {});
        EXPECT_EQ(match->CurState(), c.shown);
        gui->HideGUI(GUIName::GUI_GameConfigHandler, {});
        EXPECT_EQ(match->CurState(), c.after);
    }
}

// An apply works in two passes: all inputs are parsed first, and values are written only when
// every one of them is valid. One bad field therefore leaves both the live configuration and the
// store as they were.
TEST_F(GameConfigPanelTest, TuningIsReadWholeBeforeAnythingIsWrittenAndAGoodApplyIsStored) {
    // A reference to the live configuration, not a copy. The short lists must be in place before
    // the panel opens, since its inputs are filled from them.
    auto& cm = *GameConfigManager::Instance();
    // One difficulty with a single spawn rule and one boss interval: the inputs behind the missing
    // entries stay empty, cannot be typed into and are skipped.
    cm.GamePlayConfig.BotSpawnConfig.SpawnRulesByLevels = {{"only", {BotSpawnConfig::BotSpawnRule{}}}};
    cm.GamePlayConfig.BotSpawnConfig.BossAppearIntervals = {30};
    // Level 4 lies beyond the single difficulty configured above. The rule inputs must still work,
    // and the edit made further down is expected in entry 0.
    record().DifficultyLevel = 4;
    GameConfig* s = OpenMenu();
    Tap("OnShowGamePlayGoClicked");
    ASSERT_TRUE(s->GamePlayGo->activeSelf());
    for (const char* missing : {"botRule3Number", "botRule3From", "botRule4Number", "bossSecondAppear"}) {
        engine::ui::InputField* f = s->TuningField(missing);
        ASSERT_NE(f, nullptr) << missing;
        EXPECT_FALSE(f->interactable()) << missing;
        EXPECT_EQ(f->text(), "") << missing;
    }
    ASSERT_NE(s->TuningField("scalePoints_0"), nullptr);
    EXPECT_EQ(s->TuningField("botRule1From")->interactable(), true);

    const int startPoint = cm.GamePlayConfig.PlayerStartScalePoint;
    // The bad value sits between two good ones, so a write made field by field would show up
    // either in the start point (77) or in the boss scale (4.25).
    s->TuningField("mcDefaultPower")->SetText("77");
    s->TuningField("botSpawnInterval")->SetText("3.5"); // not a whole number
    s->TuningField("bossMaxScale")->SetText("4.25");
    EXPECT_FALSE(s->OnApplyClicked());
    EXPECT_EQ(s->TuningField("botSpawnInterval")->text(), "Number only");
    EXPECT_EQ(cm.GamePlayConfig.PlayerStartScalePoint, startPoint);
    EXPECT_NE(cm.GamePlayConfig.MaxScaleBoss, 4.25f);
    // A refused apply must not save either; the key has never been written at this point.
    EXPECT_EQ(Stored("GamePlayConfigKey"), "");

    // The refused field now holds the error text and needs a new number; spaces around it are
    // accepted. The 77 and 4.25 typed earlier are still in their inputs, so this apply writes them
    // too.
    s->TuningField("botSpawnInterval")->SetText(" 3 ");
    s->TuningField("botRule1Number")->SetText("6");
    Tap("OnApplyClicked");
    EXPECT_EQ(s->noticeText->text(), "GamePlayConfig updated !! : 0");
    bool ok = false;
    auto stored = engine::json::FromJsonString<GamePlayConfig>(Stored("GamePlayConfigKey"), &ok, "test");
    ASSERT_TRUE(ok);
    EXPECT_EQ(stored.PlayerStartScalePoint, 77);
    EXPECT_EQ(stored.BotSpawnConfig.SpawnBotInterval, 3);
    EXPECT_FLOAT_EQ(stored.MaxScaleBoss, 4.25f);
    // The skipped inputs must not add entries: one rule and one interval went in, and one of each
    // comes out.
    EXPECT_EQ(stored.BotSpawnConfig.SpawnRulesByLevels[0].rules.size(), 1u);
    EXPECT_EQ(stored.BotSpawnConfig.SpawnRulesByLevels[0].rules[0].number, 6);
    EXPECT_EQ(stored.BotSpawnConfig.BossAppearIntervals.size(), 1u);

    // Fish rows alike: a bad speed in the second row leaves the first row's change unwritten.
    Tap("OnShowMenuGoClicked");
    Tap("OnShowFishDataGoClicked");
    ASSERT_GE(s->fishChildList.size(), 2u);
    const float speed = cm.FishDataConfig.FishDatas[0].MoveSpeed;
    s->fishChildList[0]->speedInput->SetText("9.5");
    s->fishChildList[1]->rushInput->SetText("fast");
    EXPECT_FALSE(s->OnApplyFishDataClicked());
    // Compared exactly, because the value must be untouched and not merely close.
    EXPECT_EQ(cm.FishDataConfig.FishDatas[0].MoveSpeed, speed);
    EXPECT_EQ(s->fishChildList[1]->rushInput->text(), "Number only");
    // Only the bad row is corrected. The 9.5 typed in the first row survived the refusal and is
    // written now.
    s->fishChildList[1]->rushInput->SetText("2");
    EXPECT_TRUE(s->OnApplyFishDataClicked());
    EXPECT_FLOAT_EQ(cm.FishDataConfig.FishDatas[0].MoveSpeed, 9.5f);
    EXPECT_EQ(s->noticeText->text(), "FishDataConfig updated !! : 1");
    EXPECT_NE(Stored("FishDataConfigKey").find("\"MoveSpeed\":9.5"), std::string::npos);
}

TEST_F(GameConfigPanelTest, PlayerInputsTakeNumbersOnlyAndLoweringTheProgressionTakesItsUnlocksBack) {
    GameConfig* s = OpenMenu();
    uds()->PassProgressFish("muscle");
    uds()->UnlockFish("muscle");
    // Asserted up front, because the later check that the fish is locked again means nothing
    // unless it was unlocked here.
    ASSERT_TRUE(uds()->IsFishUnlocked("muscle"));
    record().progressionLevel = 5;

    // The level goes from 5 through three entries: "six" is refused and leaves 5, "7" raises it
    // and keeps the fish, and "2" lowers it and takes the fish back.
    s->CurrentProgressionLevel->SetText("six");
    Tap("OnClickSetProgressionLevel");
    EXPECT_EQ(s->CurrentProgressionLevel->text(), "Number only");
    EXPECT_EQ(record().progressionLevel, 5);
    s->CurrentProgressionLevel->SetText("7");
    Tap("OnClickSetProgressionLevel");
    EXPECT_EQ(record().progressionLevel, 7);
    EXPECT_TRUE(uds()->IsFishUnlocked("muscle")); // raising keeps them
    s->CurrentProgressionLevel->SetText("2");
    Tap("OnClickSetProgressionLevel");
    EXPECT_EQ(record().progressionLevel, 2);
    EXPECT_FALSE(uds()->IsFishUnlocked("muscle"));

    s->battlePassLevel->SetText("4");
    Tap("OnClickSetBattlePassLevel");
    EXPECT_EQ(record().xmasBattlePassData().unlockedLevel, 4);
    // An empty input counts as no number; it is not read as zero.
    s->CurrentDifficultyLevel->SetText("");
    Tap("OnClickSetDifficultyLevel");
    EXPECT_EQ(s->CurrentDifficultyLevel->text(), "Number only");

    // Days since the first play: a count whose date leaves the years 1 to 9999 changes nothing.
    const std::string day = engine::PlayerPrefs::GetString(UserDataService::DAY_USER_PLAYED, "");
    // The two large counts reach nearly 5.9 million years into the past or the future, so either
    // end of the calendar is overrun; "x" is not a number at all.
    for (const char* count : {"2147483647", "-2147483647", "x"}) {
        s->loginDay->SetText(count);
        Tap("SetLoginDay");
        EXPECT_EQ(engine::PlayerPrefs::GetString(UserDataService::DAY_USER_PLAYED, ""), day) << count;
    }
    s->loginDay->SetText("3");
    Tap("SetLoginDay");
    // The tool stores a first day rather than a count, so the check goes through the method that
    // works the count out from it.
    EXPECT_EQ(uds()->CalendarDaysPlayed(), 3);

    // A switch writes its stored value; the fish-bone button adds bones.
    const bool head = GameConfig::EnableHead100();
    // The new value is the opposite of the present one, so the switch really changes whatever was
    // stored before.
    s->HeadBonus100->SetIsOn(!head);
    EXPECT_EQ(GameConfig::EnableHead100(), !head);
    // Put back because the value is stored and not just held by the screen.
    s->HeadBonus100->SetIsOn(head);
    const int bones = record().xmasBattlePassData().CurrentFish;
    Tap("AddXmasFish_10");
    EXPECT_EQ(record().xmasBattlePassData().CurrentFish, bones + 10);

    // The mediation SDK's own debugger opens over the game.
    Tap("OnClickShowMediationDebugger");
    auto* debugger = platform::Hub::Get().Top<platform::DebuggerScreen>();
    ASSERT_NE(debugger, nullptr);
    // Closed so that it does not stay on top of the platform's screens after the test.
    debugger->Close();
}

TEST_F(GameConfigPanelTest, ClearAllThenQuitLeavesTheStoreEmpty) {
    GameConfig* s = OpenMenu();
    record().Coin += 500; // a change the quit would save
    // Marks the record as needing a save. Without it the quit might have nothing to write, and an
    // empty store would prove little.
    uds()->SetDirty();
    s->ClearCacheClicked(); // the last row: below the fold until the list is scrolled
    // Nothing that belongs to the running game, such as the panel pointer above, may be used after
    // this.
    rt.reset();             // the quit: every quit save runs
    engine::PlayerPrefs::Close();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("USER_DATA_PREF"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("IsFinishTutorial"));
    // The store works again in the next run.
    engine::PlayerPrefs::SetInt("next_run", 1);
    engine::PlayerPrefs::Close();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("next_run", 0), 1);
}

// Does the same environment cleanup as the panel fixture, repeated here because this class has a
// different base.
class GameConfigScreenshotTest : public HomeScreenshotTest {
protected:
    void TearDown() override {
        unsetenv(GameConfig::PassCodeSetting);
        HomeScreenshotTest::TearDown();
    }
};

// The assertion only covers the menu opening. The pictures are drawn for a person to look at and
// are not compared here.
TEST_F(GameConfigScreenshotTest, TheMenuPage) {
    setenv(GameConfig::PassCodeSetting, "246810", 1);
    gui->ShowGUI(GUIName::GUI_GameConfigHandler, {});
    rt->StepFrames(2, kDt);
    auto* s = gui->GetGUI<GameConfig>(GUIName::GUI_GameConfigHandler);
    s->passwordInput->SetText("246810");
    Tap("OnPassConfirmClicked");
    ASSERT_TRUE(s->MenuGo->activeSelf());
    DrawFrame("devpanel_menu.png");
    Tap("OnShowGamePlayGoClicked");
    DrawFrame("devpanel_tuning.png");
    // Called directly while the tuning page is up; the panel test goes back to the menu page
    // before it taps the same opener.
    s->OnShowFishDataGoClicked();
    DrawFrame("devpanel_fish.png");
    s->OnShowProgressionGoClicked();
    // The tool expects tab-separated text with a header row. The clipboard has to be filled first,
    // as the next call reads it at once.
    engine::Clipboard::Set("Level\tFishToNextLevel\n1\t10\n2\t25\n");
    s->progressionTool->LoadFormClipboard();
    DrawFrame("devpanel_progression.png");
}

} // namespace

namespace {

TEST_F(GameConfigPanelTest, TheReporterButtonTurnsTheLogsOnAndOpensTheViewer) {
    setenv(GameConfig::PassCodeSetting, "246810", 1);
    GameConfig* s = Open();
    s->passwordInput->SetText("246810");
    Tap("OnPassConfirmClicked");
    // A borrowed pointer: the service keeps ownership of the viewer.
    engine::LogViewer* viewer = GameService::Instance()->reporter.get();
    ASSERT_NE(viewer, nullptr);
    // The viewer and the debug flag are both turned off first, so that only the button can explain
    // finding them on afterwards.
    viewer->Hide();
    Development::isEnableDebug = false;
    // Far down the menu: pressed through its own binding rather than scrolled to.
    engine::GameObject* button = engine::GameObject::Find("showReporterBtn");
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(viewer->isShowing());
    EXPECT_TRUE(Development::isEnableDebug);
    EXPECT_TRUE(engine::Debug::IsEnabled());
    viewer->Hide();
}

} // namespace
