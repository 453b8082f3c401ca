/*
 * Tests three small pieces that need little around them: the loading screen's progress bar, the
 * developer switches kept in the player prefs, and the trade of two oceans under the alternative
 * look. The loading tests call `Show` and then step the runtime, as the progress is polled in a
 * step and not at the show. The switch test works in a data folder of its own, so it starts from
 * defaults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "screens/debug/GameConfig.h"
#include "screens/map/DataProvider.h"
#include "screens/popups/Loading.h"
#include "tests/support/TestDataDir.h"

namespace {

class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetVersion("1.4.2");
        // The template must be registered before `Instantiate` can find it by name.
        Loading::RegisterTemplate();
        engine::GameObject* go = engine::Instantiate(Loading::TemplateName);
        ASSERT_NE(go, nullptr);
        screen = go->GetComponent<Loading>();
        ASSERT_NE(screen, nullptr);
    }
    float bar() const { return screen->progressSlider->value(); }
    const std::string& percent() const { return screen->percentText->text(); }

    engine::Runtime rt;
    Loading* screen = nullptr;
};

TEST_F(LoadingScreenTest, PollsItsRecordAndShowsTheClampedValue) {
    auto data = std::make_shared<Loading::Data>();
    float value = 0.5f;
    // The lambda holds a reference, so a change to `value` between steps is what the next poll
    // sees.
    data->GetProgress = [&value] { return value; };
    screen->Show({data});
    EXPECT_EQ(screen->appVersion->text(), "Version: v_1.4.2");
    struct Case {
        float in;
        float bar;
        // The bar is clamped to 0..1 and the text cuts the fraction off: 1.3 gives a full bar and
        // 100%, while 0.999 gives 99% and not a rounded 100%.
        const char* text;
    } cases[] = {{0.5f, 0.5f, "50%"}, {1.3f, 1.f, "100%"}, {-0.2f, 0.f, "0%"}, {0.999f, 0.999f, "99%"}};
    for (const auto& c : cases) {
        value = c.in;
        rt.Step(1.f / 60.f);
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(bar(), c.bar);
        EXPECT_EQ(percent(), c.text);
    }

    // a later showing without parameters resets the bar and keeps polling the same record
    value = 1.f;
    screen->Show({});
    EXPECT_EQ(percent(), "0%");
    rt.Step(1.f / 60.f);
    EXPECT_EQ(percent(), "100%");
}

TEST_F(LoadingScreenTest, WithoutARecordOrWithAForeignOneTheBarStaysEmpty) {
    screen->Show({});
    rt.StepFrames(3, 1.f / 60.f);
    EXPECT_FLOAT_EQ(bar(), 0.f);
    EXPECT_EQ(percent(), "0%");
    // A parameter of another type is ignored and leaves `data` null, so there is nothing to poll.
    screen->Show({std::string("not a record")});
    rt.StepFrames(3, 1.f / 60.f);
    EXPECT_EQ(screen->data, nullptr);
    EXPECT_EQ(percent(), "0%");
}

TEST(DeveloperSwitchesTest, DefaultsAndRoundTrips) {
    engine::Runtime rt;
    auto dir = FreshTestDataDir("rb_switches_");
    EXPECT_TRUE(GameConfig::EnableAds());
    EXPECT_TRUE(GameConfig::EnableUI());
    EXPECT_FALSE(GameConfig::EnableHead100());
    EXPECT_FALSE(GameConfig::EnableCheatChest());
    EXPECT_FALSE(GameConfig::UseGreenAlgae());
    EXPECT_FALSE(GameConfig::EnableFishBonus());
    EXPECT_FALSE(GameConfig::HideGameplayUI());
    EXPECT_FALSE(GameConfig::ShowReporterOnStart());
    EXPECT_FALSE(GameConfig::ConsentDebug());
    EXPECT_FLOAT_EQ(GameConfig::AlgaeDistance(), 0.015f);

    GameConfig::SetEnableAds(false);
    EXPECT_FALSE(GameConfig::EnableAds());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameConfig_EnableAds", -1), 0);
    GameConfig::SetEnableFishBonus(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameConfig_FishBonus", -1), 1);
    GameConfig::SetAlgaeDistance(0.5f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("GameConfig_AlgaeDistance", 0.f), 0.5f);

    // flushed switches survive a reopen of the store; the others wait for the next save
    GameConfig::SetShowReporterOnStart(true);
    // Closing drops the open store, so the reads below have to come from what was written to disk.
    engine::PlayerPrefs::Close();
    EXPECT_TRUE(GameConfig::ShowReporterOnStart());
    EXPECT_FLOAT_EQ(GameConfig::AlgaeDistance(), 0.5f);
    // The reads reopened the store, so it is closed again before its folder is removed.
    engine::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

TEST(MapSwapTest, AlternativeLookTradesTwoOceans) {
    struct Case {
        const char* in;
        bool on;
        const char* out;
    } ids[] = {{"atlantic", true, "lostsector"}, {"lostsector", true, "atlantic"}, {"ATLANTIC", true, "ATLANTIC"},
               {"pacific", true, "pacific"},     {"atlantic", false, "atlantic"},  {"lostsector", false, "lostsector"}};
    for (const auto& c : ids) {
        SCOPED_TRACE(std::string(c.in) + (c.on ? " on" : " off"));
        EXPECT_EQ(DataProvider::GetMapAssetId(c.in, c.on), c.out);
        // The trade is its own inverse: atlantic becomes lostsector and then atlantic again. Ids
        // match by exact case, which leaves ATLANTIC alone.
        EXPECT_EQ(DataProvider::GetMapAssetId(DataProvider::GetMapAssetId(c.in, c.on), c.on), c.in);
    }
    EXPECT_EQ(DataProvider::GetMapTitle("Atlantic Ocean", true), "LOST_SECTOR");
    EXPECT_EQ(DataProvider::GetMapTitle("LOST_SECTOR", true), "Atlantic Ocean");
    EXPECT_EQ(DataProvider::GetMapTitle("Atlantic Ocean", false), "Atlantic Ocean");
    // no app flow running: the switch reads off
    engine::Runtime rt;
    // This overload takes no switch and looks it up itself.
    EXPECT_EQ(DataProvider::GetMapAssetId("atlantic"), "atlantic");
}

} // namespace
