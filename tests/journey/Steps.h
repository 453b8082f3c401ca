#pragma once
#include "tests/journey/Journey.h"

// Steps several journeys share, each made only of what a player does.
namespace journey {

// From home: PLAY, then PLAY on the start-bigger offer when it comes; true once the match runs.
bool StartMatchFromHome(Journey& g);
// Plays the running match (steering round and round) until its end screen is on top. A revive
// offer is left to run out, as an idle player would; it is declined if it does not.
bool PlayMatchToEnd(Journey& g, float maxSeconds = 400.f);

// The named button is on the screen on top and can be pressed.
bool HasButton(const Journey& g, const std::string& name);

} // namespace journey
