#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/JsonFwd.h"

// The player's entry on the weekly leaderboard. `week` stays on the device; `data` is never saved locally.
class UserPoint {
public:
    static inline const std::string UserIdPath = "userId";
    static inline const std::string UserNamePath = "userName";
    static inline const std::string FishIdPath = "fishId";
    static inline const std::string PointPath = "point";
    static inline const std::string TimestampPath = "timestamp";
    static inline const std::string OtherDataPath = "data";

    std::string userId;
    std::string userName;
    std::string fishId;
    int64_t point = 0;
    int64_t timestamp = 0;
    int32_t week = 0;
    std::optional<std::map<std::string, engine::json::Json>> data;

    // In the .cpp: the extra data are JSON values, which this header only names.
    UserPoint();
    ~UserPoint();
    UserPoint(const UserPoint&);
    UserPoint(UserPoint&&) noexcept;
    UserPoint& operator=(const UserPoint&);
    UserPoint& operator=(UserPoint&&) noexcept;
    UserPoint(std::string userId, std::string userName, int64_t point, int64_t timestamp,
              std::optional<std::map<std::string, engine::json::Json>> otherData = std::nullopt);

    // Same player, score and time; name, fish, week and extra data do not count.
    bool Equals(const UserPoint& other) const;
    bool operator==(const UserPoint& other) const { return Equals(other); }
    int32_t GetHashCode() const;
    std::string ToString() const;
    // Stamp as "MM/dd/yyyy HH:mm" in the device's local time.
    std::string ShortDateString() const;
    // Database form: week left out, absent extra data left out.
    engine::json::Json ToDictionary() const;

    RB_FIELDS(userId, userName, fishId, point, timestamp, week)
};
