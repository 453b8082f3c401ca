/*
 * Exercises the settings, pause and language screens by tapping their buttons and comparing three
 * places that must agree: the widget's look, the user record in memory and the JSON in storage.
 * The fixture supplies the running home screen, from which settings is opened and over which the
 * other screens appear. To prove that something was saved, a test closes the preference store and
 * reads it again. Popup objects keep their state between showings, and several tests rely on this
 * by hiding a screen and opening it again.
 */
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "screens/common/ScreenKit.h"
#include "screens/popups/YesNoPopup.h"
#include "services/audio/AudioController.h"
#include "screens/settings/ChangeLanguage.h"
#include "screens/settings/PauseGame.h"
#include "screens/settings/SettingPopup.h"
#include "services/localization/LocalizedManager.h"
#include "tests/screens/home/HomeFixture.h"
#include "tests/support/Pixels.h"

using Korvalkit::GUI::GUIName;

namespace {

class SettingsTest : public HomeTest {
protected:
    SettingPopup* OpenSettings() {
        Tap("OnClickSetting");
        return gui->GetGUI<SettingPopup>(GUIName::GUI_SettingHandler);
    }
};

TEST_F(SettingsTest, EachSwitchFlipsItsRecordFieldAndLook) {
    SettingPopup* s = OpenSettings();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(gui->IsShowed(GUIName::GUI_SettingHandler));
    // Pointers to members let one loop check all six switches; a new switch needs just its action
    // name, record field and visual state here.
    struct Row {
        const char* action;
        bool UserData::*field;
        engine::Ref<engine::ui::UIVisualState> SettingPopup::*look;
    } rows[] = {{"OnMusicClicked", &UserData::EnableMusic, &SettingPopup::MusicState},
                {"OnSoundClicked", &UserData::EnableSound, &SettingPopup::SoundState},
                {"OnHapticClicked", &UserData::EnableHaptic, &SettingPopup::HapticState},
                {"OnControllerClicked", &UserData::EnableDynamicController, &SettingPopup::ControllerState},
                {"OnBoosterClicked", &UserData::EnableDynamicBooster, &SettingPopup::BoosterState},
                {"OnSwapClicked", &UserData::EnableSwapControllerBooster, &SettingPopup::SwapControllerBoosterState}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        bool before = record().*row.field;
        // Visual state 0 is the on look and 1 the off look.
        EXPECT_EQ((s->*row.look)->CurrentState(), before ? 0 : 1);
        // Flips and flips back: a field that starts true is expected false, then true. Each row
        // therefore leaves the record as it found it.
        for (bool expected : {!before, before}) {
            Tap(row.action);
            EXPECT_EQ(record().*row.field, expected);
            EXPECT_EQ((s->*row.look)->CurrentState(), expected ? 0 : 1);
        }
    }
}

TEST_F(SettingsTest, HapticsOnGiveOnePulseAndMusicOffStopsAtOnce) {
    SettingPopup* s = OpenSettings();
    record().EnableHaptic = false;
    record().EnableMusic = true;
    s->Show({}); // already shown: refreshes its copies from the record
    // Zeroed after the popup is shown, so the exact counts below come from the two haptic clicks
    // alone.
    engine::Handheld::ResetCounts();
    s->OnHapticClicked(); // on
    EXPECT_EQ(engine::Handheld::ImpactCount(engine::HapticImpact::Medium), 1);
    s->OnHapticClicked(); // off
    // The count is still 1, so switching haptics off gives no pulse.
    EXPECT_EQ(engine::Handheld::ImpactCount(engine::HapticImpact::Medium), 1);

    auto* audio = Korvalkit::Services::AudioController::Instance();
    // Started directly, because the record was edited without using the switch and the off click
    // needs playing music to stop.
    audio->ForcePlayBgMusic("bgMusic");
    ASSERT_TRUE(audio->pMusic->isPlaying());
    s->OnMusicClicked(); // off
    EXPECT_FALSE(audio->pMusic->isPlaying());
    s->OnMusicClicked(); // on again: "bgMusic" starts
    EXPECT_TRUE(audio->pMusic->isPlaying());
    ASSERT_NE(audio->pMusic->clip(), nullptr);
    EXPECT_EQ(audio->pMusic->clip()->name(), "bgMusic");
}

TEST_F(SettingsTest, TheSwapPutsTheBoosterFirstAndHidingWritesTheRecord) {
    SettingPopup* s = OpenSettings();
    // Reads the sibling order at each call, but holds the popup pointer by value, so the check
    // after reopening still looks at the popup fetched first.
    auto firstIsBooster = [s] { return s->BoosterRoot->GetSiblingIndex() == 0; };
    bool swapped = record().EnableSwapControllerBooster;
    EXPECT_EQ(firstIsBooster(), swapped);
    s->OnSwapClicked();
    EXPECT_EQ(firstIsBooster(), !swapped);
    s->OnSwapClicked();
    EXPECT_EQ(firstIsBooster(), swapped);
    // A third click leaves the setting opposite to its starting value, so the stored value cannot
    // match merely because nothing was written.
    s->OnSwapClicked();
    Tap("OnClickOK");
    rt->StepFrames(2, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_SettingHandler));
    // what hiding wrote is what a fresh read of the store sees
    engine::PlayerPrefs::Close();
    UserData stored;
    ASSERT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString("USER_DATA_PREF", "")));
    EXPECT_EQ(stored.EnableSwapControllerBooster, !swapped);
    // reopened, the booster is first again
    s = OpenSettings();
    EXPECT_TRUE(firstIsBooster() == !swapped);
}

TEST_F(SettingsTest, FiveHiddenTapsAcrossTwoShowingsAskForTheDeveloperPanel) {
    SettingPopup* s = OpenSettings();
    // Three taps now and two after reopening make five. The counter has to survive the hide,
    // reaching 4 on the next tap, and the fifth resets it to 0 as it opens the panel.
    for (int i = 0; i < 3; ++i) Tap("OnShowConfigClicked");
    Tap("OnClickOK");
    rt->StepFrames(2, kDt);
    s = OpenSettings();
    // Cleared so that the two log lines checked below must come from the taps after reopening.
    engine::Debug::ClearHistory();
    Tap("OnShowConfigClicked");
    EXPECT_EQ(s->count, 4);
    Tap("OnShowConfigClicked");
    EXPECT_EQ(s->count, 0);
    EXPECT_TRUE(engine::Debug::HistoryContains("[GUI] show GameConfig"));
    EXPECT_TRUE(engine::Debug::HistoryContains("[GameConfig] page PassGo"));
}

TEST_F(SettingsTest, PauseHidesHomeDuringTutorialsAndResumesOnTheBackKey) {
    int resumes = 0, homes = 0;
    auto data = std::make_shared<PauseGame::Data>();
    // The callbacks only count, so the popup stays open after a tap and the same showing can take
    // resume, home and then the back key.
    data->OnResumClicked = [&] { ++resumes; };
    data->OnHomeClicked = [&] { ++homes; };
    gui->ShowGUI(GUIName::GUI_PauseGameHandler, {data});
    auto* pause = gui->GetGUI<PauseGame>(GUIName::GUI_PauseGameHandler);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->HomeGo->activeSelf()); // no tutorial match left
    Tap("OnResumeClicked");
    Tap("OnHomeClicked");
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    rt->Step(kDt);
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    rt->Step(kDt);
    // One from the resume button and one from the back key, which acts as resume and not as home.
    EXPECT_EQ(resumes, 2);
    EXPECT_EQ(homes, 1);

    // while tutorial matches remain, home is hidden; without a record nothing happens
    gui->HideGUI(GUIName::GUI_PauseGameHandler, {});
    rt->StepFrames(2, kDt);
    // A played count of 0 puts the user back in the tutorial matches, which is what hides the home
    // button.
    uds()->SetUserPlayedCount(0);
    // An item of another type clears the data record here, unlike the yes/no popup, which keeps
    // its earlier one. All three handlers must then cope with a null record.
    gui->ShowGUI(GUIName::GUI_PauseGameHandler, {std::string("no record")});
    EXPECT_FALSE(pause->HomeGo->activeSelf());
    EXPECT_EQ(pause->data, nullptr);
    pause->OnResumeClicked();
    pause->OnHomeClicked();
    pause->OnBackKeyAndroid();
    EXPECT_EQ(resumes, 2);
}

TEST_F(SettingsTest, LanguagePickerMarksStoresAndSwitchesTheTexts) {
    OpenSettings();
    Tap("OnChangeLanguageClicked");
    auto* picker = gui->GetGUI<ChangeLanguage>(GUIName::GUI_ChangeLanguageHandler);
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_SettingHandler));
    ASSERT_EQ(picker->childList.size(), 4u);
    auto row = [picker](int i) { return picker->childList[static_cast<size_t>(i)]->GetComponent<LanguageChild>(); };
    std::string saved = record().LocaleId;
    EXPECT_EQ(row(0)->CurrentLocaleId(), "EN");
    EXPECT_EQ(row(2)->gameObject()->name, "LanguageChild_KO");
    // The mark is checked just when the saved locale is EN, because another saved locale would
    // mark another row.
    if (saved == "EN") { EXPECT_TRUE(row(0)->stickGo->activeSelf() && row(0)->borderGo->activeSelf()); }

    // Two picks in a row check that choosing KO takes the frame off JA, leaving row 2 as the only
    // framed one.
    Tap("LanguageChild_JA");
    Tap("LanguageChild_KO");
    std::vector<bool> framed;
    for (int i = 0; i < 4; ++i) framed.push_back(row(i)->borderGo->activeSelf());
    EXPECT_EQ(framed, (std::vector<bool>{false, false, true, false}));

    // closing stores nothing; a second showing makes no new rows
    picker->OnCloseClicked();
    rt->StepFrames(2, kDt);
    // Picking a row changes the picker alone; the record takes the choice when OnOkeClicked is
    // tapped.
    EXPECT_EQ(record().LocaleId, saved);
    gui->ShowGUI(GUIName::GUI_ChangeLanguageHandler, {});
    EXPECT_EQ(picker->childList.size(), 4u);

    Tap("LanguageChild_KO");
    Tap("OnOkeClicked");
    EXPECT_EQ(record().LocaleId, "KO");
    engine::PlayerPrefs::Close();
    EXPECT_NE(engine::PlayerPrefs::GetString("USER_DATA_PREF", "").find("\"LocaleId\":\"KO\""), std::string::npos);
    // the home screen's labels switched in the same frame
    ASSERT_NE(ScreenKit::CaptionOf(home->btnPlay.get()), nullptr);
    EXPECT_EQ(ScreenKit::CaptionOf(home->btnPlay.get())->text(), "플레이");
}

} // namespace
