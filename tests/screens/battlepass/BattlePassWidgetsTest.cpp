/*
 * Checks the countdown badge and the battle pass button on top of the home fixture: how time is
 * worded, when each widget hides, and how the button looks during and after the tutorial. The pass
 * switch is set through SetPass before a widget is shown, because visibility is expected to follow
 * it. A widget takes its state when it is activated, so the tests switch objects off and on to
 * have a changed switch or played count picked up.
 */
#include "data/config/RemoteConfig.h"
#include "screens/battlepass/BattlePassGUIBtn.h"
#include "screens/common/CountDownButton.h"
#include "tests/screens/home/HomeFixture.h"

namespace {
// The game has no countdown of its own: a badge with a settable time.
class TestCountDown : public CountDownButton {
public:
    int64_t left = 0;
    int64_t GetTimeLeft() override { return left; }
};
// Copies the current configuration, changes the one flag and stores the whole again, so every
// other remote value stays as it was.
void SetPass(bool on) {
    FirebaseConfig remote = RemoteConfig::Current();
    remote.EnableXmasBattlePass = on;
    RemoteConfig::Set(remote);
}
} // namespace

class BattlePassWidgetsTest : public HomeTest {};

TEST_F(BattlePassWidgetsTest, CountDownLabelsAndHidesWhenTheTimeIsOver) {
    SetPass(true);
    struct Case {
        int64_t seconds;
        const char* label;
    };
    // At most two units are shown and the rest is dropped: 3600 + 1800 + 15 seconds is 1 h 30 m 15
    // s and reads "1h30m". A zero in the second unit is kept, as in "1m0s".
    for (const Case& c : {Case{45, "45s"}, Case{60, "1m0s"}, Case{90, "1m30s"}, Case{3600 + 1800 + 15, "1h30m"},
                          Case{86400, "1d0h"}, Case{2 * 86400 + 5 * 3600, "2d5h"}})
        EXPECT_EQ(CountDownButton::Format(c.seconds), c.label) << c.seconds;

    auto* go = engine::GameObject::Create("Badge", nullptr, false);
    auto* badge = go->AddComponent<TestCountDown>();
    badge->timeLeftText.Reset(go->AddComponent<engine::ui::Text>());
    badge->left = 2;
    go->SetActive(true);
    EXPECT_EQ(badge->timeLeftText->text(), "2s");
    badge->left = 0; // runs out: hidden at the next once-per-second step
    rt->StepFrames(40, kDt);
    EXPECT_FALSE(go->activeSelf());

    // With the pass off a badge hides as soon as it is shown.
    SetPass(false);
    // Plenty of time is left, so only the switch can be what hides the badge.
    badge->left = 100;
    go->SetActive(true);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(BattlePassWidgetsTest, TheButtonShowsWithThePassAndItsFaceAfterTheTutorialMatches) {
    engine::GameObject* host = engine::GameObject::Create("OpenBattlePass", nullptr, false);
    engine::GameObject* face = engine::GameObject::Create("Face", host->transform());
    auto* btn = host->AddComponent<BattlePassGUIBtn>();
    SetPass(false);
    host->SetActive(true);
    EXPECT_FALSE(host->activeSelf());

    SetPass(true);
    // The button hid itself above, so it has to be activated again before the new switch value can
    // show.
    host->SetActive(true);
    EXPECT_TRUE(host->activeSelf());
    // The expectation is worked out from the tutorial state, so it holds for whatever played count
    // the fixture starts with.
    EXPECT_EQ(face->activeSelf(), GameService::Instance()->TutorialSession() <= 0);

    btn->isHome = false;
    btn->OpenBattlePass();
    EXPECT_EQ(CountInAnalytics("bp_click_endgame"), 1);
}

TEST_F(BattlePassWidgetsTest, TheEndScreenCarriesThePassButtonForTheEndOfAMatch) {
    SetPass(true);
    engine::GameObject* end = engine::Instantiate("EndGameV2");
    ASSERT_NE(end, nullptr);
    auto* btn = end->GetComponentInChildren<BattlePassGUIBtn>(true);
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->gameObject()->name, "OpenBattlePass");
    EXPECT_FALSE(btn->isHome);
    btn->OpenBattlePass();
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(gui->IsShowed(Korvalkit::GUI::GUIName::GUI_BattlePassPopupHandler));
    EXPECT_EQ(CountInAnalytics("bp_click_endgame"), 1);
    engine::DestroyImmediate(end);
}

TEST_F(BattlePassWidgetsTest, InATutorialMatchTheEndScreensPassButtonIsNotAnEmptyPlate) {
    SetPass(true);
    // No match played means the tutorial is still running. The next line asserts it, since the
    // plate checks would prove nothing otherwise.
    UserDataService::Instance()->SetUserPlayedCount(0);
    ASSERT_GT(GameService::Instance()->TutorialSession(), 0);
    engine::GameObject* end = engine::Instantiate("EndGameV2");
    ASSERT_NE(end, nullptr);
    auto* btn = end->GetComponentInChildren<BattlePassGUIBtn>(true);
    ASSERT_NE(btn, nullptr);
    btn->gameObject()->SetActive(false);
    btn->gameObject()->SetActive(true);
    auto* plate = btn->GetComponent<engine::ui::Image>();
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(plate->enabled());
    EXPECT_FALSE(btn->GetComponent<engine::ui::Button>()->interactable());
    // Twenty played matches put the player past the tutorial; the plate must come back on the same
    // button object.
    UserDataService::Instance()->SetUserPlayedCount(20);
    btn->gameObject()->SetActive(false);
    btn->gameObject()->SetActive(true);
    EXPECT_TRUE(plate->enabled());
    engine::DestroyImmediate(end);
}
