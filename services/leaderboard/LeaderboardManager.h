#pragma once
#include <cstdint>

#include "data/user/DateTimeUtil.h"
#include "engine/core/Debug.h"
#include "framework/Utils/SingletonMono.h"

// Minimal form of the weekly leaderboard service: the dirty mark, the sync entry and the clock.
// The leaderboard issue completes this class (upload, download, ranking).
class LeaderboardManager : public SingletonMono<LeaderboardManager> {
public:
    static engine::DateTime UtcNow() { return DateTimeUtil::UtcNow(); }
    static int64_t CurrentTimestamp() { return DateTimeUtil::CurrentTimestamp(); }
    static int CurrentWeekCount() { return DateTimeUtil::CurrentWeekCount(); }

    void SetDirty() { isDirty = true; }
    bool IsDirty() const { return isDirty; }
    // Uploading is not built yet: a due sync only clears the mark.
    void SyncData(bool force) {
        if (!isDirty && !force) return;
        isDirty = false;
        ++syncCount;
        engine::Debug::Log("[Leaderboard] SyncData (no cloud board yet)");
    }
    int syncCount = 0;

private:
    bool isDirty = false;
};
