/*
 * Checks which locale is chosen at start-up, how bound texts and fonts follow a change of locale,
 * and whether the translation tables cover the keys in use. Boot() starts the Init coroutine and
 * lets a little time pass, so a locale is selected before a test asks for text. The last test
 * works on files instead: KeysUsedByTheGame collects keys from the sources and the JSON
 * configuration, and each is then looked up in the four tables.
 */
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/config/ConfigHooks.h"
#include "data/config/TextUtil.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "services/localization/LocalizedManager.h"
#include "tests/services/ServicesFixture.h"

using namespace Korvalkit::Services;
using engine::SystemLanguage;
namespace fs = std::filesystem;

namespace {

class LocalizationTest : public ServicesTest {
protected:
    void TearDown() override {
        // The hook and the resolver are global, so they are cleared before the base class takes
        // down what they may reach into.
        ConfigHooks::GetLocalizedString = nullptr;
        engine::ui::UILocalization::SetResolver(nullptr);
        ServicesTest::TearDown();
    }
    LocalizedManager* Boot(const std::string& stored) {
        auto* m = LocalizedManager::Instance();
        // Init is a coroutine and needs time to run, so the manager is stepped before it is handed
        // to the test.
        m->StartCoroutine(m->Init(stored));
        Seconds(0.05f);
        return m;
    }
};

TEST_F(LocalizationTest, StartupLocaleComesFromTheRecordElseTheSystemLanguage) {
    struct Case {
        SystemLanguage device;
        std::string stored, id, selected;
    };
    // French is not offered and falls back to English. A stored "VI" wins over a Japanese device,
    // while an empty record lets the device decide.
    for (const Case& c :
         {Case{SystemLanguage::French, "", "EN", "en"}, Case{SystemLanguage::Korean, "", "KO", "ko"},
          Case{SystemLanguage::Japanese, "VI", "VI", "vi"}, Case{SystemLanguage::Japanese, "", "JA", "ja"}}) {
        SCOPED_TRACE(c.id + " stored '" + c.stored + "'");
        // The old runtime is destroyed first; assigning the new one directly would construct it
        // while the old one was still alive.
        rt.reset();
        engine::Localization::Reset();
        rt = std::make_unique<engine::Runtime>();
        // The language has to be in place before Boot, because the choice is made while Init runs.
        engine::Device::SetSystemLanguageOverride(c.device);
        auto* m = Boot(c.stored);
        EXPECT_EQ(m->CurrentLocale, c.id);
        EXPECT_EQ(engine::Localization::SelectedLocale().code, c.selected);
        ASSERT_EQ(m->LocaleList.size(), 4u);
        std::vector<std::string> ids;
        for (const auto& l : m->LocaleList) ids.push_back(l.Id);
        EXPECT_EQ(ids, (std::vector<std::string>{"EN", "JA", "KO", "VI"}));
    }
}

TEST_F(LocalizationTest, ChangingLocaleReResolvesBoundTextsAndMissingKeysFallBack) {
    auto* m = Boot("JA");
    auto* go = engine::ui::CreateUIObject("Label");
    auto* text = go->AddComponent<engine::ui::Text>();
    // This call also binds the label to its key, so the later checks see new text after
    // ChangeLocale alone.
    LocalizeFunctions::UpdateTextWithLocalize(text, "RETRY");
    EXPECT_EQ(text->text(), "リトライ");
    EXPECT_EQ(m->GetLocalizedString("CLAIM"), "受け取る");

    m->ChangeLocale("VI");
    EXPECT_EQ(text->text(), "Chơi lại");
    m->ChangeLocale("KO");
    EXPECT_EQ(text->text(), "다시 하기");
    m->ChangeLocale("FR"); // not offered: the selection stays
    // The two values part here: CurrentLocale takes the requested id, while the locale in use is
    // still Korean.
    EXPECT_EQ(m->CurrentLocale, "FR");
    EXPECT_EQ(engine::Localization::SelectedLocale().code, "ko");

    EXPECT_NE(m->GetLocalizedString("NO_SUCH_KEY").find("No translation found for"), std::string::npos);
    // Item names without a translation show their raw name.
    EXPECT_EQ(LocalizeOrKeep("Golden Shark", "Golden Shark"), "Golden Shark");
    // The lookup trims and upper-cases the name, so " fish " finds the entry FISH and the fallback
    // "x" is not used.
    EXPECT_EQ(LocalizeOrKeep(" fish ", "x"), "물고기");
}

// The six binding components: each shows its entry (or its font) in the selected locale and
// follows a locale change; a missing key shows the table's missing-key text.
TEST_F(LocalizationTest, TextAndFontComponentsFollowTheSelectedLocale) {
    auto* m = Boot("EN");
    auto uiText = [](const char* name) { return engine::ui::CreateUIObject(name)->AddComponent<engine::ui::Text>(); };
    auto* plain = uiText("Plain");
    auto* plainEv = plain->gameObject()->AddComponent<LocalizedTextEvent>();
    auto* mesh = engine::GameObject::Create("Mesh")->AddComponent<engine::TextMesh>();
    auto* meshEv = mesh->gameObject()->AddComponent<LocalizedTMPEvent>();
    auto* uiMesh = uiText("UiMesh");
    auto* uiMeshEv = uiMesh->gameObject()->AddComponent<LocalizedTMPUIEvent>();
    auto* missing = uiText("Missing");
    auto* missingEv = missing->gameObject()->AddComponent<LocalizedTextEvent>();
    plainEv->SetEntry(LocalizedManager::kTable, "RETRY");
    meshEv->SetEntry(LocalizedManager::kTable, "RETRY");
    uiMeshEv->SetEntry(LocalizedManager::kTable, "CLAIM");
    missingEv->SetEntry(LocalizedManager::kTable, "NO_SUCH_KEY");

    engine::ui::Fonts::SetLocaleFont("ja", "NotoSansCJK");
    engine::ui::Fonts::SetLocaleFont("en", "DejaVuSans");
    auto* fontText = uiText("FontText");
    auto* fontEv = fontText->gameObject()->AddComponent<LocalizedFontEvent>();
    // Only Japanese has a font of its own here. In English this text falls back to the locale font
    // set above, DejaVuSans.
    fontEv->AssetReference.fonts = {{"ja", "JaTitleFont"}};
    auto* meshFontEv = mesh->gameObject()->AddComponent<LocalizedTMPFontEvent>();
    // For a text mesh the chosen asset ends up in its locale field, so the entries name locales
    // and not fonts.
    meshFontEv->AssetReference.fonts = {{"ja", "ja"}, {"en", "en"}};
    uiMesh->gameObject()->AddComponent<LocalizedTMPUIFontEvent>(); // engine fonts only
    // A mesh given the engine's fonts takes the locale each one serves, never a font's name.
    auto* engineMesh = engine::GameObject::Create("EngineMesh")->AddComponent<engine::TextMesh>();
    engineMesh->gameObject()->AddComponent<LocalizedTMPFontEvent>();

    struct Case {
        const char* locale;
        const char* retry;
        const char* claim;
        const char* font;     // the plain text's
        const char* meshFace; // the text mesh's
        const char* uiMeshFont;
    } cases[] = {{"JA", "リトライ", "受け取る", "JaTitleFont", "ja", "NotoSansCJK"},
                 {"EN", "Retry", "Claim", "DejaVuSans", "en", "DejaVuSans"}};
    // Boot selected English, so starting with Japanese makes both passes real changes of locale.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        m->ChangeLocale(c.locale);
        EXPECT_EQ(plain->text(), c.retry);
        EXPECT_EQ(mesh->text, c.retry);
        EXPECT_EQ(uiMesh->text(), c.claim);
        EXPECT_NE(missing->text().find("No translation found for"), std::string::npos);
        EXPECT_EQ(fontText->font, c.font);
        EXPECT_EQ(mesh->locale, c.meshFace);
        EXPECT_EQ(engineMesh->locale, c.meshFace);
        EXPECT_EQ(uiMesh->font, c.uiMeshFont);
    }
    auto* child = engine::GameObject::Create("Label", fontText->transform());
    // The path joins the object names from the root down with slashes.
    EXPECT_EQ(LocalizedFontEvent::GetPath(child->transform()), "FontText/Label");
    // The locale fonts are global, so they are cleared again for the tests that follow.
    engine::ui::Fonts::SetLocaleFont("ja", "");
    engine::ui::Fonts::SetLocaleFont("en", "");
}

// Keys the code names at call sites, and item names from the authored configuration.
std::set<std::string> KeysUsedByTheGame(const fs::path& root) {
    std::set<std::string> keys;
    // The first group skips earlier arguments, even over line breaks, but cannot pass a semicolon,
    // so a match stays within one statement. The second group is the key, made of capitals, digits
    // and underscores: UpdateTextWithLocalize(text, "RETRY") gives RETRY. There is no word
    // boundary in front, so longer function names ending in one of these also match. A match gives
    // one key, the first literal of that form.
    const std::regex call(
        R"re((?:GetLocalizedString|LocalizeOrKeep|UpdateTextWithLocalize|SetEntry|Localize|Label|MakeButton)\s*\(([^;]*?)"([A-Z0-9_]+)")re");
    for (const char* folder : {"data", "framework", "services", "match", "screens", "modes", "game"}) {
        fs::path dirPath = root / folder;
        // A folder that does not exist is passed over, because the directory iterator would throw
        // on it.
        if (!fs::exists(dirPath)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dirPath)) {
            auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            std::string src = ss.str();
            for (std::sregex_iterator it(src.begin(), src.end(), call), end; it != end; ++it) keys.insert((*it)[2]);
        }
    }
    // Item records (fish, bosses, hats, trails, maps) carry their display names.
    fs::path configs = root / "assets" / "config";
    // An item's name (or a map's title) is looked up trimmed and upper-cased, blanks kept.
    auto addName = [&](const nlohmann::json& j, const char* field) {
        // Records without the field, or with something other than text in it, are ignored, so the
        // caller can try both Name and Title on the same object.
        if (!j.is_object() || !j.contains(field) || !j[field].is_string()) return;
        std::string key = ToUpperText(TrimText(j[field].get<std::string>()));
        if (!key.empty()) keys.insert(key);
    };
    // A std::function is used because the lambda has to call itself by name.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            // Names count only on objects that carry an id. Other objects contribute nothing
            // themselves, but their members are still searched.
            if (j.contains("Id") || j.contains("AssetId")) {
                addName(j, "Name");                                         // mini fish
                addName(j, "Title");                                        // oceans
                if (j.contains("ShopData")) addName(j["ShopData"], "Name"); // fish, bosses, hats, trails
            }
            for (const auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    if (fs::exists(configs))
        for (const auto& e : fs::recursive_directory_iterator(configs)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            // With exceptions turned off, malformed JSON gives a discarded value that is neither
            // object nor array, so walk adds no keys for it.
            walk(nlohmann::json::parse(in, nullptr, false));
        }
    return keys;
}

TEST_F(LocalizationTest, EveryKeyTheGameUsesIsTranslatedInAllFourLocales) {
    fs::path assets = engine::Paths::AssetsDir();
    std::map<std::string, nlohmann::json> tables;
    for (const char* code : {"en", "ja", "ko", "vi"}) {
        std::ifstream in(assets / "localization" / (std::string("TextLocalization.") + code + ".json"));
        ASSERT_TRUE(in) << code;
        tables[code] = nlohmann::json::parse(in, nullptr, false);
        // This also catches malformed JSON, since the parse above reports failure through its
        // result and does not throw.
        ASSERT_TRUE(tables[code].is_object()) << code;
    }
    // The parent of the assets folder is taken as the root that holds the source folders.
    std::set<std::string> required = KeysUsedByTheGame(assets.parent_path());
    for (const auto& [k, v] : tables["en"].items()) required.insert(k); // every table carries every key
    for (const auto& [code, table] : tables)
        for (const auto& key : required) {
            // The order of the tests matters: table is const, and reading a missing key from a
            // const JSON object is undefined, so contains must come first. An empty translation
            // counts as missing.
            EXPECT_TRUE(table.contains(key) && table[key].is_string() && !table[key].get<std::string>().empty())
                << "'" << key << "' has no " << code << " text";
        }
}

} // namespace
