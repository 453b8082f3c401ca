/*
 * Switches the game's language through the settings screens and checks that the fonts follow, on
 * home and inside a match. One boot serves the whole loop, so each pass starts from the language
 * the last one left and must end on home, where the next pass taps settings. The table reaches the
 * runner through a static initializer, before any test body runs.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PointFloating.h"
#include "services/localization/LocalizedManager.h"
#include "tests/journey/Journey.h"
#include "tests/journey/Steps.h"

// Journeys about the language a player picks in settings.
namespace journey {
namespace {

// Settings, the language list, the language and its OK, then back home.
bool ChooseLanguage(Journey& g, const std::string& locale) {
    if (!g.Tap("OnClickSetting") || !g.WaitFor("SettingPopup", 3.f)) return false;
    if (!g.Tap("OnChangeLanguageClicked") || !g.WaitFor("ChangeLanguage", 3.f)) return false;
    if (!g.Tap("LanguageChild_" + locale) || !g.Tap("OnOkeClicked")) return false;
    g.WaitUntil([&] { return g.Top() != "ChangeLanguage"; }, 3.f);
    // Settings may still be open under the closed language list; its OK is tapped only then, so
    // both ways end in the same wait for home.
    if (g.Top() == "SettingPopup") g.Tap("OnClickOK");
    return g.WaitFor("ChoseFish", 3.f);
}

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const std::vector<Entry>& Journeys() {
    static const std::vector<Entry> table = {
        {"TheLanguagePickedInSettingsSetsTheFontOnHomeAndInTheMatch", Start{},
         [](Journey& g) {
             ASSERT_TRUE(g.BootHome());
             for (const char* locale : {"KO", "JA", "EN"}) {
                 SCOPED_TRACE(locale);
                 // Buttons are named with the upper-case locale, while fonts and text locales use
                 // the lower-case code: "KO" taps LanguageChild_KO but looks up the font for "ko".
                 const std::string code = Lower(locale), font = Korvalkit::Services::LocalizedManager::FontName(code);
                 ASSERT_TRUE(ChooseLanguage(g, locale));
                 engine::Transform* play = engine::GameObject::Find("OnPlayClicked")->transform()->Find("Caption");
                 ASSERT_NE(play, nullptr);
                 EXPECT_EQ(play->GetComponent<engine::ui::Text>()->ResolvedFont(), font);

                 // The points that rise over the fish are drawn in the language's face too.
                 ASSERT_TRUE(StartMatchFromHome(g));
                 // Instance() is tested first because this is polled while the match may not exist
                 // yet.
                 ASSERT_TRUE(g.WaitUntil([] { return GamePlayManager::Instance() &&
                                                     GamePlayManager::Instance()->CurState() == GameState::Playing; },
                                         10.f, "the match to run"));
                 auto* points = engine::FindObjectOfType<PointFloating>(true);
                 ASSERT_TRUE(points && points->mPoint);
                 EXPECT_EQ(points->mPoint->locale, code);

                 ASSERT_TRUE(g.Tap("BtnPause"));
                 ASSERT_TRUE(g.WaitFor("PauseGame", 3.f));
                 ASSERT_TRUE(g.Tap("OnHomeClicked"));
                 ASSERT_TRUE(g.WaitFor("ChoseFish", 10.f));
             }
         }},
    };
    return table;
}

const bool registered = RegisterJourneys(Journeys(), __FILE__);

} // namespace
} // namespace journey
