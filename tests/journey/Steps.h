#pragma once
#include "tests/journey/Journey.h"

// Steps several journeys share, each made only of what a player does.
namespace journey {

// From home: PLAY, then PLAY on the start-bigger offer when it comes; true once the match runs.
bool StartMatchFromHome(Journey& g);
// Plays the running match (steering round and round) until its end screen shows (what it opens at
// once, a reward or the map, may already be over it). A revive
// offer is left to run out, as an idle player would; it is declined if it does not.
bool PlayMatchToEnd(Journey& g, float maxSeconds = 400.f);

// Where a careful player steers in a running match: away from the nearest fish that could eat
// theirs, else towards the nearest one theirs can eat, else `idle` (degrees, 0 right, 90 up).
float CarefulHeading(float idle);
// Plays the running match as a careful player, steering by `CarefulHeading`, until its end screen
// shows, as `PlayMatchToEnd`; a revive offer is left to run out.
bool PlayMatchCarefullyToEnd(Journey& g, float maxSeconds = 400.f);

// A returning player one fish short of the progression step that hands out `unlockId` (a saved
// record an earlier session left, the earlier oceans' map tutorials done) plays a match from
// home; true once the step's reward popup is on top.
bool ReachStepRewardPopup(Journey& g, const std::string& unlockId);

// Follows the oceans map tutorial as a player does, tapping what it points at, until it starts a
// match on its ocean.
bool FollowMapTutorialToMatch(Journey& g);

// From home: settings, five taps on its hidden corner, then the pass code; true once the
// developer menu shows.
bool OpenDeveloperMenu(Journey& g, const std::string& passcode);
// Taps a row of the developer menu, scrolling its list until the row is in view.
bool TapDeveloperRow(Journey& g, const std::string& name);
// From home: the developer menu and its lucky draw; true once the draw is on top.
bool OpenLuckyDrawFromDeveloperPanel(Journey& g, const std::string& passcode);

// The named button is on the screen on top and can be pressed.
bool HasButton(const Journey& g, const std::string& name);

} // namespace journey
