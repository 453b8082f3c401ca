/*
 * Carries the home-screen fixture on into a running match, so that end screens open over live
 * match state. Set-up starts a match and steps the clock until it is playing, and the helpers then
 * reach the match, its player and a screen by id. Tear-down clears the global switches and hooks
 * first, while the base fixture is still up.
 */
#pragma once
#include "data/config/RemoteConfig.h"
#include "engine/core/Debug.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "screens/endgame/EndGameEndless.h"
#include "screens/endgame/EndGameV2.h"
#include "screens/endgame/LegacyEndScreens.h"
#include "screens/endgame/RevivePopup.h"
#include "services/ads/AdsHooks.h"
#include "tests/screens/home/HomeFixture.h"

// The real game past the tutorial, in a running match on the stepped clock.
class EndGameTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        EndScreen::Hooks::Reset();
        GameService::Instance()->Replay();
        // Bounded, so a match that does not start ends in the checks below instead of an endless
        // loop.
        for (int n = 0; n < 600 && !(gpm() && gpm()->CurState() == GameState::Playing); ++n) rt->Step(kDt);
        ASSERT_NE(gpm(), nullptr);
        ASSERT_NE(player(), nullptr);
        gui = Korvalkit::GUI::GUIManagerBase::instance();
    }
    void TearDown() override {
        AdsSwitches::EnableAdsSource = nullptr;
        RemoteConfig::Reset();
        EndScreen::Hooks::Reset();
        HomeTest::TearDown();
    }

    GamePlayManager* gpm() { return GamePlayManager::Instance(); }
    PlayerController* player() { return gpm() ? gpm()->Player.get() : nullptr; }

    // Videos answer at once: watched when `watched`, else failed (offline).
    void VideosWatched(bool watched) {
        // With ads off a rewarded request succeeds at once, hence the negation; the flag is copied
        // because the lambda outlives this call.
        AdsSwitches::EnableAdsSource = [watched] { return !watched; };
    }

    template <class S>
    S* ShowScreen(int id, std::any record) {
        gui->ShowGUI(id, {std::move(record)});
        return gui->GetGUI<S>(id);
    }
};
