/*
 * Holds one player's score record and turns it into an equality test, a hash, display text and a
 * JSON object. Equality and hash read the same three fields, so entries that compare equal also
 * hash alike; a field added to one must be added to the other. The text form takes its time part
 * from the short date string, while the JSON keeps the raw timestamp.
 */
#include "data/user/UserPoint.h"

#include <cstdio>
#include <functional>

#include "engine/core/DateTime.h"
#include "engine/core/Json.h"

UserPoint::UserPoint() = default;
UserPoint::~UserPoint() = default;
UserPoint::UserPoint(const UserPoint&) = default;
UserPoint::UserPoint(UserPoint&&) noexcept = default;
UserPoint& UserPoint::operator=(const UserPoint&) = default;
UserPoint& UserPoint::operator=(UserPoint&&) noexcept = default;

// Leaves fishId empty and week at 0; a caller that needs them sets them afterwards.
UserPoint::UserPoint(std::string userId_, std::string userName_, int64_t point_, int64_t timestamp_,
                     std::optional<std::map<std::string, engine::json::Json>> otherData)
    : userId(std::move(userId_)),
      userName(std::move(userName_)),
      point(point_),
      timestamp(timestamp_),
      data(std::move(otherData)) {}

bool UserPoint::Equals(const UserPoint& other) const {
    if (this == &other) return true;
    return userId == other.userId && point == other.point && timestamp == other.timestamp;
}

int32_t UserPoint::GetHashCode() const {
    // Wrapping 32-bit arithmetic, done unsigned so it is defined.
    auto h32 = [](size_t h) { return static_cast<uint32_t>(h ^ (h >> 32)); };
    uint32_t a = h32(std::hash<std::string>{}(userId));
    uint32_t b = h32(std::hash<int64_t>{}(point));
    uint32_t c = h32(std::hash<int64_t>{}(timestamp));
    return static_cast<int32_t>(a * 17u + b * 31u + c * 47u);
}

std::string UserPoint::ShortDateString() const {
    // Shown in the device's local time; the week and year arithmetic stays in UTC.
    engine::DateTime t = engine::DateTime::FromSecondsSinceYear1(timestamp).ToLocalTime();
    // Five characters such as "09:05" and the terminator take six of the eight bytes.
    char hm[8];
    std::snprintf(hm, sizeof hm, "%02d:%02d", t.Hour(), t.Minute());
    return t.ToShortDateString() + " " + hm;
}

std::string UserPoint::ToString() const {
    return "UserID: " + userId + ", Score: " + std::to_string(point) + ", Timestamp: " + ShortDateString();
}

engine::json::Json UserPoint::ToDictionary() const {
    engine::json::Json j = engine::json::Json::object();
    j[UserIdPath] = userId;
    j[UserNamePath] = userName;
    j[FishIdPath] = fishId;
    j[PointPath] = point;
    j[TimestampPath] = timestamp;
    // Without extra data the key is missing altogether, rather than present with a null.
    if (data) j[OtherDataPath] = engine::json::ToJson(*data);
    return j;
}
