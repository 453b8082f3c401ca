#include <cstdlib>

#include "engine/core/Debug.h"
#include "screens/popups/LuckyDrawPopup.h"
#include "screens/debug/GameConfig.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

class GameConfigPanelTest : public HomeTest {
protected:
    void TearDown() override {
        unsetenv(GameConfig::PassCodeSetting);
        HomeTest::TearDown();
    }
    GameConfig* Open() {
        gui->ShowGUI(GUIName::GUI_GameConfigHandler, {});
        rt->StepFrames(2, kDt);
        return gui->GetGUI<GameConfig>(GUIName::GUI_GameConfigHandler);
    }
};

TEST_F(GameConfigPanelTest, OnlyTheConfiguredSixDigitCodeOpensTheMenu) {
    struct Case {
        const char* setting;  // null: unset
        const char* typed;
        bool opens;
    } cases[] = {
        {nullptr, "", false},         {nullptr, "123456", false}, {"246810", " 246810 ", true},
        {"246810", "246811", false}, {"24681", "24681", false},   {"246810", "", false},
    };
    GameConfig* s = Open();
    ASSERT_NE(s, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " / " + c.typed);
        if (c.setting) setenv(GameConfig::PassCodeSetting, c.setting, 1);
        else unsetenv(GameConfig::PassCodeSetting);
        s->Show({});
        engine::Debug::ClearHistory();
        s->passwordInput->SetText(c.typed);
        // The field shows one dot per character, never the code.
        EXPECT_EQ(s->passwordInput->textComponent->text().find_first_of("0123456789"), std::string::npos);
        Tap("OnPassConfirmClicked");
        EXPECT_EQ(s->MenuGo->activeSelf(), c.opens);
        EXPECT_EQ(engine::Debug::HistoryContains("[GameConfig] page MenuGo"), c.opens);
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
    UserData stored;
    ASSERT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString("USER_DATA_PREF", "")));
    for (const auto& f : fishConfig().FishDatas)
        EXPECT_NE(std::find(stored.listFishUnlocked.begin(), stored.listFishUnlocked.end(), f.Id), stored.listFishUnlocked.end())
            << f.Id;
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
    Tap("OnGetBonusClicked");
    rt->StepFrames(20, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_RewardPopupHandler));
    EXPECT_FALSE(LuckyDrawPopup::lastReward.has_value());
    GameConfig::SetEnableAds(true);
}

} // namespace
