#pragma once

// The weekly leaderboard screen's record; the home screen opens it with the defaults.
struct LeaderboardPopupData {};
