/*
 * Checks text lookup by locale, the fallback to English and the event raised on a locale change,
 * against small JSON tables written anew for each test. The fixture puts them in a temporary
 * directory, points Paths at it and resets Localization, whose state the tests share through
 * static calls. Teardown resets again and restores the former assets directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Paths.h"
#include "engine/localization/Localization.h"

using namespace engine;
namespace fs = std::filesystem;

class LocalizationTables : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's tables.
        dir_ = fs::temp_directory_path() / ("rb_loc_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "localization");
        Write("TextLocalization.en.json", R"({"PLAY":"Play","SHOP":"Shop","COUNT":7})");
        Write("TextLocalization.ja.json", R"({"PLAY":"プレイ"})");
        // Cut off and unquoted, so parsing fails; selecting ko must still work and give the
        // English text.
        Write("TextLocalization.ko.json", R"({"PLAY": broken)");
        oldAssets_ = Paths::AssetsDir();
        Paths::SetAssetsDir(dir_);
        // Reset comes after the switch of directory, so anything read from here on comes from the
        // tables above.
        Localization::Reset();
    }
    void TearDown() override {
        Localization::Reset();
        Paths::SetAssetsDir(oldAssets_);
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is written
        // out before a lookup reads it.
        std::ofstream(dir_ / "localization" / name) << text;
    }
    fs::path dir_, oldAssets_;
};

TEST_F(LocalizationTables, LookupByLocaleWithFallbacks) {
    struct Case {
        const char* locale;
        const char* key;
        const char* expected; // null: the missing-key text
    };
    const Case cases[] = {
        {"en", "PLAY", "Play"},   {"ja", "PLAY", "プレイ"}, {"ja", "SHOP", "Shop"}, // missing in ja: English
        {"ko", "PLAY", "Play"},                                                     // unreadable table: English
        {"vi", "PLAY", "Play"},                                                     // no table at all
        {"en", "COUNT", nullptr},                                                   // not text
        {"ja", "NOPE", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        ASSERT_TRUE(Localization::SetSelectedLocale(c.locale));
        std::string text = Localization::GetLocalizedString(c.key);
        if (c.expected) {
            EXPECT_EQ(text, c.expected);
        } else {
            EXPECT_NE(text.find("No translation found for"), std::string::npos) << text;
            EXPECT_NE(text.find(c.key), std::string::npos) << text;
        }
    }
    EXPECT_NE(Localization::GetLocalizedString("OtherTable", "PLAY").find("No translation found for"),
              std::string::npos);
}

TEST_F(LocalizationTables, SelectedLocaleChangedEvent) {
    std::vector<std::string> seen;
    int id = Localization::AddSelectedLocaleChanged([&](const Locale& l) { seen.push_back(l.name); });
    EXPECT_TRUE(Localization::SetSelectedLocale("KO")); // ids are stored upper case
    EXPECT_TRUE(Localization::SetSelectedLocale("ko")); // no change, no event
    EXPECT_FALSE(Localization::SetSelectedLocale("fr"));
    EXPECT_EQ(Localization::SelectedLocale().code, "ko");
    Localization::RemoveSelectedLocaleChanged(id);
    Localization::SetSelectedLocale("vi");
    // KO raised the one event: ko was no change, fr was refused and vi came after the removal.
    EXPECT_EQ(seen, std::vector<std::string>{"Korean (ko)"});

    // The first handler removes the second during the same change: the second is not called.
    int second = 0, calls = 0;
    int first = Localization::AddSelectedLocaleChanged(
        [&](const Locale&) { Localization::RemoveSelectedLocaleChanged(second); });
    // The first handler holds second by reference, so it sees the id assigned here, not the 0 of
    // its own registration.
    second = Localization::AddSelectedLocaleChanged([&](const Locale&) { ++calls; });
    EXPECT_TRUE(Localization::SetSelectedLocale("ja"));
    EXPECT_EQ(calls, 0);
    Localization::RemoveSelectedLocaleChanged(first);

    ASSERT_EQ(Localization::AvailableLocales().size(), 4u);
    for (const char* code : {"en", "ja", "ko", "vi"}) {
        // The assets directory holds only the tables here, so the font paths have to resolve
        // without it.
        FontFace f = Localization::FontFor(code);
        EXPECT_TRUE(fs::exists(f.path)) << code << " " << f.path;
    }
    EXPECT_EQ(Localization::FontFor("ko").faceIndex, 1);
}
