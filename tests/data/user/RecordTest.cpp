/*
 * Checks the saved record and the leaderboard date arithmetic without starting an engine or
 * opening the store. The format tests send a record through ToJson and FromJson, because old saves
 * depend on how missing members load, how absent parts are written and which order the keys take.
 * The record tests cover claim lists, the pass record made on demand and point equality. The time
 * tests pin week numbers, second counts and week limits to fixed dates. One of them replaces the
 * UTC clock and the kept week number, which the whole process shares, so it must put both back.
 */
#include "UserDataFixture.h"
#include "data/user/UserData.h"
#include "data/user/UserPoint.h"
#include "engine/core/Json.h"

using engine::DateTime;
using engine::json::Json;

namespace {
// Puts a comma after each key, the last one included, so a search for "name," cannot stop inside a
// longer key. It relies on the Json type iterating in the order the members were written.
std::string KeyOrder(const Json& j) {
    std::string out;
    for (auto it = j.begin(); it != j.end(); ++it) out += it.key() + ",";
    return out;
}
} // namespace

TEST(UserDataFormat, MissingMembersLoadAsConstructorValues) {
    struct Case {
        const char* text;
        bool music;
        int progressionLevel;
        int coin;
    };
    // Each text leaves out most members, so the expected columns show the constructor values:
    // progressionLevel starts at 1, while Coin and EnableMusic start at 0 and false. The last row
    // also shows that the number 1 is accepted for a bool.
    const Case cases[] = {
        {R"({"Coin":5})", false, 1, 5}, // no EnableMusic: off, not on
        {R"({"EnableMusic":true,"progressionLevel":7})", true, 7, 0},
        {R"({"EnableMusic":1,"unknownMember":[1,2]})", true, 1, 0}, // strangers ignored
    };
    for (const auto& c : cases) {
        UserData d;
        ASSERT_TRUE(d.FromJson(c.text)) << c.text;
        EXPECT_EQ(d.EnableMusic, c.music) << c.text;
        EXPECT_EQ(d.progressionLevel, c.progressionLevel) << c.text;
        EXPECT_EQ(d.Coin, c.coin) << c.text;
        EXPECT_FALSE(d.currentProgression) << c.text;
    }
    // A failed parse has to leave the record as it was: Coin is still 3 rather than reset to 0.
    UserData d;
    d.Coin = 3;
    EXPECT_FALSE(d.FromJson("not json"));
    EXPECT_EQ(d.Coin, 3);
}

TEST(UserDataFormat, AbsentPartsAreWrittenAsDefaultsInDeclarationOrder) {
    UserData d;
    // The two assertions that follow guard the test itself: SetDefault must leave these parts
    // absent, or the default objects checked below would prove nothing about absent ones.
    d.SetDefault("minnow", "reef", "EN");
    ASSERT_FALSE(d.currentProgression);
    ASSERT_FALSE(d.leaderboardData);
    Json j = Json::parse(d.ToJson());

    EXPECT_EQ(j["currentProgression"], Json::parse(R"({"Last":0,"Current":0,"Target":0,"rewards":[]})"));
    EXPECT_EQ(j["leaderboardData"],
              Json::parse(R"({"userId":"","userName":"","fishId":"","point":0,"timestamp":0,"week":0})"));
    EXPECT_EQ(j["HatIdSelected"], "");
    EXPECT_EQ(j["listHatUnlocked"], Json::array());
    EXPECT_EQ(j["_xmasBattlePassData2023"]["_curentEnergy"], 150);
    // The first five keys with their commas take 58 characters, so the cut at 60 lands two letters
    // into the sixth key.
    EXPECT_EQ(KeyOrder(j).substr(0, 60), "Level,LoseMatch,DifficultyLevel,Coin,lastTimeCollectChest,Tu");
    std::string order = KeyOrder(j);
    // find returns npos, the largest size_t, when the run of keys is not there, so "less than
    // size" means "found". Each searched run spans neighbouring keys and so fixes their order as
    // well as their presence.
    EXPECT_LT(order.find("progressionLevel,currentProgression,listEndlessMiniFish"), order.size());
    EXPECT_LT(order.find("_xmasBattlePassData,_xmasBattlePassData2023,sevenDayRewardClaimed,"), order.size());

    // Read back, nothing is absent any more.
    UserData back;
    ASSERT_TRUE(back.FromJson(d.ToJson()));
    ASSERT_TRUE(back.currentProgression);
    EXPECT_EQ(back.currentProgression->Target, 0);
    EXPECT_TRUE(back.currentProgression->rewards.empty());
    ASSERT_TRUE(back.leaderboardData);
    EXPECT_EQ(back.leaderboardData->userId, "");
    EXPECT_TRUE(back.HasXmasBattlePassData());
}

// Fills the record through VisitFields, which picks the Filler overload by member type, then
// compares the text before and after a load. A member of a type with no matching overload stops
// the test from compiling, so new types must be added here.
TEST(UserDataFormat, RoundTripKeepsEveryField) {
    UserData d;
    int n = 1;
    // Every member set to something other than its constructor value.
    struct Filler {
        // Shared by the numeric overloads and raised before each use, so the numbers differ from
        // one another and two swapped members would change the text. It starts at 1, so the first
        // int32_t visited gets 2.
        int* n;
        void operator()(const char*, int32_t& v) { v = ++*n; }
        // The base is far above the 32-bit range, so a value narrowed on the way would not come
        // back equal.
        void operator()(const char*, int64_t& v) { v = 1000000000000LL + ++*n; }
        void operator()(const char*, float& v) { v = 0.5f + static_cast<float>(++*n); }
        // Flipped rather than set to true, since some flags may already start as true.
        void operator()(const char*, bool& v) { v = !v; }
        void operator()(const char* name, std::string& v) { v = std::string(name) + "_v"; }
        void operator()(const char* name, std::vector<std::string>& v) { v = {std::string(name), "x"}; }
        void operator()(const char*, std::vector<RewardAdUnlock>& v) { v = {{"turban", ShopItemType::Hat, 2}}; }
        void operator()(const char*, std::optional<ProgressionUserInfo>& v) {
            v = ProgressionUserInfo{1, 2, 3, {{"Fish", "shark"}, {"Coin", "40"}}};
        }
        void operator()(const char*, std::optional<UserPoint>& v) {
            // The constructor takes id, name, point and timestamp; fishId and week have to be set
            // afterwards.
            v = UserPoint("id", "name", 77, 63870000000LL);
            v->fishId = "shark";
            v->week = 12;
        }
        void operator()(const char*, std::optional<UserXmasBattlePassData>& v) {
            v.emplace();
            v->CurrentFish = ++*n;
            v->_curentEnergy = 12;
            v->receivedLevel = {1, -2};
            v->lastTimeRegenEnergy = "03/10/2025 09:00:00";
        }
    } fill{&n};
    d.VisitFields(fill);
    std::string first = d.ToJson();

    UserData back;
    ASSERT_TRUE(back.FromJson(first));
    // Comparing texts covers the visited members at once; the typed checks below confirm that an
    // enum, a reward amount and a nested number also read back as usable values.
    EXPECT_EQ(back.ToJson(), first);
    EXPECT_EQ(back.listRewardAdUnlock.at(0).type, ShopItemType::Hat);
    EXPECT_EQ(back.currentProgression->FreeCoin(), 40);
    EXPECT_EQ(back.leaderboardData->week, 12);
}

// A claim made with coins goes into both lists, and repeating it adds nothing, so each list holds
// one entry after two calls.
TEST(UserDataRecord, SevenDayClaimsAndPassRecord) {
    UserData d;
    d.Claim7DayReward("day3", true);
    d.Claim7DayReward("day3", true);
    EXPECT_EQ(d.sevenDayRewardClaimed.size(), 1u);
    EXPECT_EQ(d.sevenDayRewardClaimedWithCoin.size(), 1u);
    EXPECT_TRUE(d.Claimed7DayWithCoin("day3"));

    EXPECT_FALSE(d.HasXmasBattlePassData());
    // The accessor creates the pass record on first use and returns a reference into the user
    // record, which is why the 9 shows up in the JSON. Code that only wants to know whether one
    // exists must ask HasXmasBattlePassData instead.
    d.xmasBattlePassData().CurrentFish = 9;
    EXPECT_EQ(Json::parse(d.ToJson())["_xmasBattlePassData2023"]["CurrentFish"], 9);
}

// Equal points must give equal hashes, so GetHashCode has to leave out the same members as Equals.
// Here b differs in name and fish and still matches, while c differs by one point and does not.
TEST(UserPointRecord, EqualityIgnoresNameAndFish) {
    UserPoint a("u1", "Ann", 50, 100), b("u1", "Bob", 50, 100), c("u1", "Ann", 51, 100);
    b.fishId = "shark";
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a.Equals(c));
    Json m = a.ToDictionary();
    EXPECT_FALSE(m.contains("week"));
    EXPECT_FALSE(m.contains("data"));
    EXPECT_EQ(m["point"], 50);
}

// Week 1 starts on January 1 whatever the weekday, and each Monday opens the next week. 2025-01-01
// is a Wednesday, so Sunday the 5th is still week 1 and Monday the 6th is week 2. 2023 began on a
// Sunday, which makes its first week one day long. This differs from ISO numbering, where
// 2024-12-30 belongs to week 1 of 2025.
TEST(LeaderboardTime, WeekOfYearFirstDayRuleMondayFirst) {
    struct Case {
        int y, m, d, week;
    };
    const Case cases[] = {
        {2024, 12, 30, 53}, {2024, 12, 31, 53}, {2025, 1, 1, 1}, {2025, 1, 5, 1},
        {2025, 1, 6, 2},    {2023, 1, 1, 1},    {2023, 1, 2, 2}, {2025, 2, 14, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeUtil::WeekOfYear(DateTime::FromParts(c.y, c.m, c.d, 12)), c.week)
            << c.y << "-" << c.m << "-" << c.d;
}

TEST(LeaderboardTime, TimestampsCountSecondsFromYearOne) {
    EXPECT_EQ(DateTimeUtil::ToTimestamp(DateTime::FromParts(1, 1, 1)), 0);
    EXPECT_EQ(DateTimeUtil::ToTimestamp(DateTime::FromParts(1, 1, 2)), 86400);
    // 2025-01-01 00:00 UTC: 739251 days after 0001-01-01.
    EXPECT_EQ(DateTimeUtil::ToTimestamp(DateTime::FromParts(2025, 1, 1)), 739251LL * 86400);
}

TEST(LeaderboardTime, CurrentWeekIsKeptForTheRun) {
    DateTime now = DateTime::FromParts(2024, 12, 31, 23, 59, 0);
    // The override reads the local variable by reference, so assigning to it moves the clock. It
    // must be cleared before this function returns, or later calls would read a dead variable.
    DateTime::SetUtcNowOverride([&] { return now; });
    DateTimeUtil::ResetCurrentWeekCount();
    EXPECT_EQ(DateTimeUtil::CurrentWeekCount(), 53);
    now = DateTime::FromParts(2025, 1, 1, 0, 1, 0);
    // The clock now says week 1, but the number found by the first call is kept until the reset.
    // The timestamp is not kept and follows the clock.
    EXPECT_EQ(DateTimeUtil::CurrentWeekCount(), 53);
    EXPECT_EQ(DateTimeUtil::CurrentTimestamp(), now.SecondsSinceYear1());
    DateTimeUtil::ResetCurrentWeekCount();
    DateTime::ClearUtcNowOverride();
}

// The "last day" is the midnight that opens the next week, so it serves as an exclusive end: from
// Monday 10:00 there are 6 days and 14 hours left, from Sunday 23:59 just 60 seconds. Day names
// match in any letter case, and an unknown name counts as Monday. The date range starts one second
// after midnight, so it does not overlap the end of the week before.
TEST(LeaderboardTime, WeekBounds) {
    DateTime monday = DateTime::FromParts(2025, 3, 10, 10, 0, 0);
    DateTime sunday = DateTime::FromParts(2025, 3, 16, 23, 59, 0);
    EXPECT_EQ(DateTimeUtil::GetLastDayOfWeek(monday), DateTime::FromParts(2025, 3, 17));
    EXPECT_EQ(monday.SecondsUntil(DateTimeUtil::GetLastDayOfWeek(monday)), 6 * 86400 + 14 * 3600);
    EXPECT_EQ(sunday.SecondsUntil(DateTimeUtil::GetLastDayOfWeek(sunday, "MONDAY")), 60);
    EXPECT_EQ(DateTimeUtil::GetFirstDayOfWeek(monday, "sunday"), DateTime::FromParts(2025, 3, 9));
    auto range = DateTimeUtil::WeekDateRange(sunday, "Monday");
    EXPECT_EQ(range.first, DateTime::FromParts(2025, 3, 10, 0, 0, 1));
    EXPECT_EQ(range.second, DateTime::FromParts(2025, 3, 17));
    EXPECT_EQ(DateTimeUtil::GetFirstDayOfWeek(sunday, "noday"), DateTime::FromParts(2025, 3, 10));
}
