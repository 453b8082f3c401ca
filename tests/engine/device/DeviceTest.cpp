/*
 * Checks how the platform layer reports language, device identity, hardware, screen and clipboard.
 * Most of this is global state, so the tests set a value, read it back and, for the language and
 * the data folder's contents, clean up afterwards. The identity test relies on closing the
 * preferences around each change of folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Paths.h"
#include "engine/device/Device.h"
#include "engine/storage/PlayerPrefs.h"

using namespace engine;

TEST(Device, SystemLanguageFromLocale) {
    // Encoding and "@" suffixes do not affect the result, while for Chinese the region decides
    // between the two scripts.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"vi_VN", SystemLanguage::Vietnamese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"fr_FR@euro", SystemLanguage::French},
        {"hu_HU", SystemLanguage::Hungarian},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"nb_NO", SystemLanguage::Norwegian},
        {"C.UTF-8", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (auto [text, lang] : cases) EXPECT_EQ(Device::ParseLocale(text), lang) << text;
    // Pins the numeric values, so an edit to the enum that shifts them fails here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Vietnamese), 39);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    EXPECT_STREQ(ToString(SystemLanguage::Korean), "Korean");

    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::Korean);
    // The override wins even while LC_ALL names another language; passing nullopt below removes
    // it.
    Device::SetSystemLanguageOverride(SystemLanguage::French);
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::French);
    Device::SetSystemLanguageOverride(std::nullopt);
    unsetenv("LC_ALL");
}

TEST(Device, UniqueIdSurvivesRestart) {
    auto dir = std::filesystem::temp_directory_path() / ("rb_dev_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Closed before the folder changes, so preferences opened earlier are not used for the new
    // one.
    PlayerPrefs::Close();
    Paths::SetDataDir(dir);
    std::string id = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    PlayerPrefs::Close(); // as after a restart
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);

    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    Screen::SetSize(800, 600);
    Screen::SetSafeArea(Rect(0, 40, 900, 500));
    // The width is cut to the screen, 900 to 800; the height stays, as 40 + 500 fits in 600.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 40, 800, 500));
    Screen::SetSize(-1, 5); // ignored
    EXPECT_EQ(Screen::width(), 800);
    Clipboard::Set("level table");
    EXPECT_EQ(Clipboard::Get(), "level table");
}
