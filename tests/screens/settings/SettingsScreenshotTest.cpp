#include "data/screens/PauseGameData.h"
#include "screens/settings/ChangeLanguage.h"
#include "screens/settings/SettingPopup.h"
#include "services/localization/LocalizedManager.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

// Light pixels (text) in a rectangle of reference units.
int LightPixels(float x0, float y0, float x1, float y1) {
    int count = 0;
    for (float x = x0; x < x1; x += 2)
        for (float y = y0; y < y1; y += 2) {
            Px p = PixelAt(static_cast<int>(270 + x / 2), static_cast<int>(480 - y / 2));
            if (p.r > 200 && p.g > 200 && p.b > 200) ++count;
        }
    return count;
}

TEST_F(HomeScreenshotTest, SettingsShowEachSwitchInItsLook) {
    record().EnableMusic = true;
    record().EnableDynamicBooster = false;
    Tap("OnClickSetting");
    DrawFrame("settings.png");
    EXPECT_TRUE(PixelNear(AtRef(190, 490), 70, 190, 90, 12));   // music on: green pill
    EXPECT_TRUE(PixelNear(AtRef(320, 90), 90, 100, 115, 12));   // moving boost off: grey pill
    EXPECT_TRUE(PixelNear(AtRef(298, 490), 255, 255, 255, 12)); // the knob sits right when on
    EXPECT_GT(LightPixels(-400, 470, -100, 510), 20);           // the row's label is drawn
}

TEST_F(HomeScreenshotTest, LanguagePickerInKoreanDrawsTheCjkFace) {
    Korvalkit::Services::LocalizedManager::Instance()->ChangeLocale("KO");
    gui->ShowGUI(GUIName::GUI_ChangeLanguageHandler, {});
    rt->StepFrames(2, kDt);
    DrawFrame("picker_ko.png");
    auto* picker = gui->GetGUI<ChangeLanguage>(GUIName::GUI_ChangeLanguageHandler);
    ASSERT_NE(picker, nullptr);
    std::string title;
    for (auto* t : picker->gameObject()->GetComponentsInChildren<engine::ui::Text>())
        if (t->gameObject()->name == "Title") title = t->text();
    EXPECT_EQ(title, "언어");
    // the Korean row's own name and the title are drawn, not left blank
    auto* korean = picker->childList[2]->GetComponent<LanguageChild>();
    EXPECT_EQ(korean->languageText->text(), "한국어");
    engine::Rect r = engine::ui::RectOf(korean->languageText.get())->WorldRect();
    int lit = 0;
    for (int x = static_cast<int>(r.x); x < r.xMax(); ++x)
        for (int y = static_cast<int>(r.y); y < r.yMax(); ++y) {
            Px p = PixelAt(x, 960 - 1 - y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++lit;
        }
    EXPECT_GT(lit, 60);
}

} // namespace

namespace {

TEST_F(HomeScreenshotTest, PauseRatingAndPrideMonthDrawTheirButtons) {
    struct Case {
        int id;
        const char* png;
        float x, y; // a point on the screen's main button, in reference units
        int r, g, b;
    } cases[] = {{GUIName::GUI_PauseGameHandler, "pause.png", 0, -160, 70, 190, 90},
                 {GUIName::GUI_RatingHandler, "rating.png", 0, -240, 255, 140, 30},
                 {GUIName::GUI_PrideMonthPopupHandler, "pride_month.png", 0, -220, 70, 190, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        gui->ShowGUI(c.id, {std::make_shared<PauseGameData>()});
        DrawFrame(c.png);
        // the rating button is dimmed until a star is chosen
        Px p = AtRef(c.x, c.y);
        EXPECT_TRUE(PixelNear(p, c.r, c.g, c.b, 12) || (c.id == GUIName::GUI_RatingHandler && p.r > 120));
        gui->HideGUI(c.id, {});
        rt->StepFrames(2, kDt);
    }
}

} // namespace
