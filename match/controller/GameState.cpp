/*
 * Turns a match state into its log text; a value outside the enum gives "Unknown".
 */
#include "match/controller/GameState.h"

const char* GameStateName(GameState state) {
    // Without a `default`, compilers can warn when a new state lacks its name.
    switch (state) {
    case GameState::Ready: return "Ready";
    case GameState::Tututorial: return "Tututorial";
    case GameState::ReadyToPlay: return "ReadyToPlay";
    case GameState::Playing: return "Playing";
    case GameState::Pausing: return "Pausing";
    case GameState::End: return "End";
    case GameState::Win: return "Win";
    }
    return "Unknown";
}
