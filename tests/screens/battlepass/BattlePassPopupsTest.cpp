/*
 * Tests the two popups that open on top of the battle pass and the looks of the pass's own cells.
 * The claim popup is shown directly with a record of one reward; the out-of-energy popup is
 * reached through the manager's request counter and answered by a close or a rewarded video. What
 * that video grants is read back from the pass record. Network reach and the ads switch are global
 * state, so the fixture puts them back after each test.
 */
#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/RemoteConfig.h"
#include "engine/net/WebRequest.h"
#include "screens/battlepass/BattlePassClaimRewardPopup.h"
#include "screens/battlepass/BattlePassOutOfEnergyPopup.h"
#include "screens/battlepass/BattlePassPopup.h"
#include "screens/common/ScreenKit.h"
#include "services/ads/AdsMAXManager.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {
class PassTest : public HomeTest {
protected:
    void SetUp() override {
        FirebaseConfig remote = RemoteConfig::Current();
        remote.EnableXmasBattlePass = true;
        RemoteConfig::Set(remote);
        HomeTest::SetUp();
    }
    void TearDown() override {
        engine::Reachability::ClearOverride();
        GameConfig::SetEnableAds(true);
        HomeTest::TearDown();
    }
    UserXmasBattlePassData& pass() { return record().xmasBattlePassData(); }
    // The pass record as the next start would read it.
    UserXmasBattlePassData Stored() {
        // Closed first so that the read comes from a reopened store. The pass part is returned by
        // value, as `stored` ends with this call.
        engine::PlayerPrefs::Close();
        UserData stored;
        EXPECT_TRUE(stored.FromJson(engine::PlayerPrefs::GetString("USER_DATA_PREF", "")));
        return stored.xmasBattlePassData();
    }
    template <class S>
    S* Screen(int id) {
        return gui->GetGUI<S>(id);
    }
};
} // namespace

class BattlePassClaimRewardPopupTest : public PassTest {};

TEST_F(BattlePassClaimRewardPopupTest, CoinsComeAsASecondRewardUnlessTheAmountCountsSomethingElse) {
    // The amount of a fish reward is an extra 100 coins and gets a line of its own. For X2Coin it
    // counts sessions, and for Mystery it is the main reward itself, so neither shows a second.
    struct Case {
        const char* type;
        const char* id;
        int coin;
        bool second;
        const char* mainName; // start of the main reward's name
    } cases[] = {
        {"Fish", "manta", 100, true, "MANTA"},
        {"X2Coin", "", 3, false, "X2 COINS: 3"},
        {"Mystery", "", 250, false, "COIN: 250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto record = std::make_shared<BattlePassClaimRewardPopup::Data>();
        record->data.Type = c.type;
        record->data.UnlockId = c.id;
        record->data.FreeCoin = c.coin;
        int closed = 0;
        record->OnClose = [&closed] { ++closed; };
        gui->ShowGUI(GUIName::GUI_BattlePassClaimRewardPopupHandler, {std::any(record)});
        rt->StepFrames(2, kDt);
        auto* s = Screen<BattlePassClaimRewardPopup>(GUIName::GUI_BattlePassClaimRewardPopupHandler);
        ASSERT_NE(s, nullptr);
        // `rfind` from position 0 can match only at the start, so the name may go on after the
        // expected text.
        EXPECT_EQ(s->names[0]->text().rfind(c.mainName, 0), 0u) << s->names[0]->text();
        EXPECT_EQ(s->secondReward->activeSelf(), c.second);
        if (c.second) { EXPECT_EQ(s->names[1]->text(), "COIN: 100"); }
        if (std::string(c.type) == "Mystery") {
            EXPECT_EQ(s->views[0]->color, ScreenKit::Palette::Gold()); // the coin icon
        }
        Tap("HidePopup");
        rt->StepFrames(2, kDt);
        // Closing runs the record's callback once. It refers to this row's `closed`, so the popup
        // has to be closed before the row ends.
        EXPECT_EQ(closed, 1);
    }
    // A show without a record draws the last entry again.
    gui->ShowGUI(GUIName::GUI_BattlePassClaimRewardPopupHandler, {});
    EXPECT_EQ(Screen<BattlePassClaimRewardPopup>(GUIName::GUI_BattlePassClaimRewardPopupHandler)->names[0]->text(),
              "COIN: 250");
}

class BattlePassOutOfEnergyPopupTest : public PassTest {
protected:
    // The sixth request with no energy left opens the popup; `Init` of the pass is its callback.
    BattlePassOutOfEnergyPopup* Request(int* callbacks) {
        // Forces the state in which the popup is due: no energy, a fresh stamp so none
        // regenerates, and the counter at its limit. The popup comes after a delay of 0.5, hence
        // the frames; null means it did not open. The callback keeps the pointer, so the caller's
        // counter must outlive the popup.
        pass()._curentEnergy = 0;
        pass().lastTimeRegenEnergy = engine::DateTime::UtcNow().ToString();
        pass().outOfEneryPlayCount = XmasBattlePassManager::OutOfEnergyPopupEvery;
        XmasBattlePassManager::Instance()->CheckAndShowOutOfEneryPopup([callbacks] { ++*callbacks; }, 0.5f);
        rt->StepFrames(30, kDt);
        if (!gui->IsShowed(GUIName::GUI_BattlePassOutOfEnergyPopupHandler)) return nullptr;
        return Screen<BattlePassOutOfEnergyPopup>(GUIName::GUI_BattlePassOutOfEnergyPopupHandler);
    }
};

TEST_F(BattlePassOutOfEnergyPopupTest, CloseGrantsNothingAndAPaidVideoGrantsOnceWhateverTheTaps) {
    int callbacks = 0;
    BattlePassOutOfEnergyPopup* s = Request(&callbacks);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rewardText->text(), "+25");
    Tap("OnClickClose");
    rt->StepFrames(2, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_BattlePassOutOfEnergyPopupHandler));
    EXPECT_EQ(pass()._curentEnergy, 0);
    EXPECT_EQ(callbacks, 0);

    // A failed video leaves the popup open and the button usable.
    GameConfig::SetEnableAds(true);
    s = Request(&callbacks);
    ASSERT_NE(s, nullptr);
    Tap("OnClickAdsReward");
    rt->StepFrames(2, kDt);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_BattlePassOutOfEnergyPopupHandler));
    EXPECT_TRUE(s->adsButton->interactable());
    EXPECT_EQ(pass()._curentEnergy, 0);

    // Online, the video answers later: a second tap meanwhile asks nothing, and the answer pays once
    // however often it arrives.
    engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // Called directly and not by a tap, so that the second call reaches the handler even though
    // the button is disabled.
    s->OnClickAdsReward();
    EXPECT_FALSE(s->adsButton->interactable());
    s->OnClickAdsReward();
    AdsMAXManager::Instance()->OnHideRewardVideoAds(true);
    AdsMAXManager::Instance()->OnHideRewardVideoAds(true);
    rt->StepFrames(60, kDt);
    EXPECT_FALSE(gui->IsShowed(GUIName::GUI_BattlePassOutOfEnergyPopupHandler));
    // Two answers still pay 25 and not 50, and the callback runs once.
    EXPECT_EQ(pass()._curentEnergy, 25);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(Stored()._curentEnergy, 25);
}

TEST_F(BattlePassOutOfEnergyPopupTest, AtTheTopLevelThePopupNeverOpens) {
    pass().unlockedLevel = XmasBattlePassManager::Config().maxLevel;
    int callbacks = 0;
    // `Request` sets the counter to its limit each time, so the popup would be due on each of the
    // eight tries; just the level holds it back.
    for (int n = 0; n < 8; ++n) EXPECT_EQ(Request(&callbacks), nullptr);
}

class BattlePassItemTest : public PassTest {};

TEST_F(BattlePassItemTest, LooksFollowTheRecordAtEachShowAndAReachedPremiumMarkerTurnsWhite) {
    pass().unlockedLevel = 1;
    // Recorded before the show, as the cells take their look from the record when the screen is
    // shown.
    pass().ClaimRewardLevel(1, true);
    gui->ShowGUI(GUIName::GUI_BattlePassPopupHandler, {});
    rt->StepFrames(2, kDt);
    auto* screen = Screen<BattlePassPopup>(GUIName::GUI_BattlePassPopupHandler);
    auto cell = [screen](int level, bool premium) -> GUI_BattlePassItem* {
        for (auto& item : screen->items)
            if (item->data.Level == level && item->data.Premium == premium) return item.get();
        return nullptr;
    };
    GUI_BattlePassItem* locked = cell(2, false);
    // Look 0 is locked, 1 is ready to claim and 2 is claimed.
    EXPECT_EQ(locked->unlockState->CurrentState(), 0);
    EXPECT_FALSE(locked->levelNode->activeSelf());
    EXPECT_FALSE(locked->premium->gameObject()->activeSelf());
    EXPECT_EQ(locked->fishAmount->text(), std::to_string(locked->data.FishToNextLevel));
    GUI_BattlePassItem* claimed = cell(1, true);
    EXPECT_EQ(claimed->unlockState->CurrentState(), 2);
    EXPECT_TRUE(claimed->premium->gameObject()->activeSelf());
    EXPECT_EQ(claimed->premium->color, engine::Color::white());
    EXPECT_NE(cell(2, true)->premium->color, engine::Color::white());
    EXPECT_EQ(cell(1, false)->unlockState->CurrentState(), 1);

    screen->HidePopup();
    pass().unlockedLevel = 2;
    gui->ShowGUI(GUIName::GUI_BattlePassPopupHandler, {});
    // The pointer from the first show still serves, so the cells are updated in place and not
    // rebuilt. No frame is stepped, so the look has to be set within `ShowGUI` itself.
    EXPECT_EQ(locked->unlockState->CurrentState(), 1);
    EXPECT_TRUE(locked->levelNode->activeSelf());
    // The checkpoints follow too.
    EXPECT_EQ(screen->dicLocation.at(2)->color, screen->locationActive);
    EXPECT_EQ(screen->dicLocation.at(3)->color, screen->locationInActive);
}
