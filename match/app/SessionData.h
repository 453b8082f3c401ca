#pragma once
#include <string>

// The choices of the current (or next) match.
class SessionData {
public:
    std::string PlayerName;
    std::string FishId;
    std::string MapId;
    std::string hatIdSession;
    std::string trailIdSession;
    int reviveCharm = 1;
    int startScalePoint = 0;
    // The match is the snake variant (the home screen's snake button); a replay keeps it.
    bool snake = false;
};

enum class GameMode : int { Online = 0, Offline = 1, EndlessOnline = 2, EndlessOffline = 3 };
