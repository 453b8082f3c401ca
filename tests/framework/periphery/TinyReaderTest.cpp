/*
 * Checks a reader that turns delimited text into objects. The header row picks fields by name,
 * each later line becomes one object, and a cell that cannot be read does not stop the load. One
 * table of inputs covers Load; the other tests cover single values, key and value lists and the
 * type registry.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Debug.h"
#include "framework/Utils/TinyReader.h"

using namespace engine;
using namespace Korvalkit::Utils;

namespace {

enum class Tier { Low = 0, High = 1 };

// Defaults such as -1, 0.5 and 9 do not occur in the inputs for these fields, so they show that
// the reader left a field alone.
struct Step {
    int Level = -1;
    int FishToNextLevel = -1;
    float Speed = 0.5f;
    bool Boss = false;
    Vector3 Spot{9, 9, 9};
    Tier Rank = Tier::Low;
    std::vector<int> Ids;
    std::vector<std::string> Tags;
    std::string Note = "none";
    double Weight = 0;
    // Lists the fields the reader can fill. TinyNames adds "Next" as a second header for
    // FishToNextLevel; the blanks around it do not matter, as the alias case shows.
    RB_FIELDS(Level, FishToNextLevel, Speed, Boss, Spot, Rank, Ids, Tags, Note, Weight)
    static std::vector<TinyName> TinyNames() { return {{" Next ", "FishToNextLevel"}}; }
};

} // namespace

// A specialization must be declared in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after.
template <>
struct Korvalkit::Utils::TinyEnumNames<Tier> {
    static constexpr std::pair<const char*, Tier> values[] = {{"Low", Tier::Low}, {"High", Tier::High}};
};

namespace {

TEST(TinyReaderTest, TablesByCase) {
    using Check = std::function<void(const std::vector<Step>&)>;
    struct Case {
        const char* name;
        std::string text;
        // No value means that Load returns no table at all, as for empty text; 0 means a header
        // without rows.
        std::optional<size_t> count;
        Check check;
        const char* log = nullptr;
    };
    auto levels = [](std::vector<std::pair<int, int>> want) {
        return [want](const std::vector<Step>& got) {
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ(got[i].Level, want[i].first) << i;
                EXPECT_EQ(got[i].FishToNextLevel, want[i].second) << i;
            }
        };
    };
    // A row survives a bad cell: "12a" leaves Level at its default of -1. A line feed at the very
    // end adds no row, but a further empty line adds one with both numbers at their defaults. An
    // extra cell is logged and the rest of the row still counts.
    const std::vector<Case> cases = {
        {"final line feed", "Level\tFishToNextLevel\n1\t10\n2\t25\n", 2, levels({{1, 10}, {2, 25}})},
        {"no final line feed", "Level\tFishToNextLevel\n1\t10\n2\t25", 2, levels({{1, 10}, {2, 25}})},
        {"empty last line", "Level\tFishToNextLevel\n1\t10\n2\t25\n\n", 3, levels({{1, 10}, {2, 25}, {-1, -1}})},
        {"carriage returns are trimmed", "Level\tFishToNextLevel\r\n1\t10\r\n", 1, levels({{1, 10}})},
        {"header only", "Level\tFishToNextLevel\n", 0, nullptr},
        {"empty text", "", std::nullopt, nullptr},
        {"empty middle header cell", "Level\t\tFishToNextLevel\n3\t30\n", 1, levels({{3, 30}})},
        {"alias column", "Level\tNext\n4\t40\n", 1, levels({{4, 40}})},
        {"unknown column is skipped", "Level\tColour\n5\tred\n", 1, levels({{5, -1}})},
        {"extra cell", "Level\tFishToNextLevel\n1\t10\t99\n", 1, levels({{1, 10}}),
         "Songthing wrong, value out of attribute range"},
        {"bad int", "Level\n12a\n", 1, levels({{-1, -1}}), "Parse int fail: val 12a"},
        {"int out of range", "Level\n99999999999\n", 1, levels({{-1, -1}}), "Parse int fail: val 99999999999"},
        {"signed int", "Level\n+7\n", 1, levels({{7, -1}})},
        {"bad float", "Speed\n1,5\n", 1, [](auto& r) { EXPECT_EQ(r[0].Speed, 0.5f); }, "Parse float fail: val 1,5"},
        {"float out of range", "Speed\n1e99\n", 1, [](auto& r) { EXPECT_EQ(r[0].Speed, 0.5f); },
         "Parse float fail: val 1e99"},
        {"dot decimals", "Speed\n2.25\n", 1, [](auto& r) { EXPECT_EQ(r[0].Speed, 2.25f); }},
        {"bool of four letters", "Boss\ntrue\n", 1, [](auto& r) { EXPECT_FALSE(r[0].Boss); }, "Unsupported type: bool"},
        {"one-character bools", "Boss\n1\n0\ny\n", 3,
         [](auto& r) {
             // A bool is read from a single character: 1 is true, while 0 and y are false.
             EXPECT_TRUE(r[0].Boss);
             EXPECT_FALSE(r[1].Boss);
             EXPECT_FALSE(r[2].Boss);
         }},
        {"int list", "Ids\n\"1,x,3\"\n1,x,3\n", 2,
         [](auto& r) {
             EXPECT_EQ(r[1].Ids, (std::vector<int>{1, 3}));
         }},
        {"text list", "Tags\na,,b\n", 1,
         [](auto& r) {
             EXPECT_EQ(r[0].Tags, (std::vector<std::string>{"a", "b"}));
         }},
        {"vector of two parts", "Spot\n1,2\n", 1, [](auto& r) { EXPECT_EQ(r[0].Spot.x, 9); }},
        {"vector with a bad part", "Spot\n1,b,3\n", 1,
         [](auto& r) {
             // Unlike a bad single number, a bad part becomes 0 and not the default 9. With the
             // wrong number of parts, as in the case above, the default stays.
             EXPECT_EQ(r[0].Spot.x, 1);
             EXPECT_EQ(r[0].Spot.y, 0);
             EXPECT_EQ(r[0].Spot.z, 3);
         }},
        {"enum by name and number", "Rank\nHigh\n0\nhigh\n", 3,
         [](auto& r) {
             EXPECT_EQ(r[0].Rank, Tier::High);
             EXPECT_EQ(r[1].Rank, Tier::Low);
             EXPECT_EQ(r[2].Rank, Tier::Low);
         }},
        {"empty text cell is kept", "Note\tLevel\n\t2\n", 1, [](auto& r) { EXPECT_EQ(r[0].Note, ""); }},
        {"unsupported field type", "Weight\n2\n", 1, [](auto& r) { EXPECT_EQ(r[0].Weight, 0); },
         "Unsupported type: double"},
    };
    for (const auto& c : cases) {
        // The log history is shared, so a line left by the case before could satisfy this one's
        // check.
        Debug::ClearHistory();
        auto got = TinyReader::Load<Step>(c.text, '\t');
        ASSERT_EQ(got.has_value(), c.count.has_value()) << c.name;
        if (!got) continue;
        // Has to stop the test on a mismatch, because the checks index rows without looking at the
        // size.
        ASSERT_EQ(got->size(), *c.count) << c.name;
        if (c.check) c.check(*got);
        if (c.log) { EXPECT_TRUE(Debug::HistoryContains(c.log)) << c.name; }
    }
}

TEST(TinyReaderTest, RowsAreLoggedWithTheirColumns) {
    Debug::ClearHistory();
    TinyReader::Load<Step>("Level\tFishToNextLevel\n1\t10\n", '\t');
    EXPECT_TRUE(Debug::HistoryContains("line[1]: Level: 1 - FishToNextLevel: 10 - "));
}

TEST(TinyReaderTest, SingleValuesAndHorizontalLists) {
    // Empty text gives a bool false even when an int is asked for. any_cast throws if another type
    // is held, so the type is checked too.
    EXPECT_EQ(std::any_cast<bool>(TinyReader::GetValue<int>("")), false);
    EXPECT_EQ(std::any_cast<int>(TinyReader::GetValue<int>("42")), 42);
    // Gives 0, where Load would leave the field's default.
    EXPECT_EQ(std::any_cast<int>(TinyReader::GetValue<int>("x")), 0);
    EXPECT_EQ(std::any_cast<float>(TinyReader::GetValue<float>("0.5")), 0.5f);
    EXPECT_EQ(std::any_cast<std::string>(TinyReader::GetValue<std::string>("")), "");
    EXPECT_FALSE(TinyReader::GetValue<bool>("true").has_value());
    EXPECT_EQ(std::any_cast<Tier>(TinyReader::GetValue<Tier>("High")), Tier::High);
    EXPECT_FALSE(TinyReader::GetValue<Tier>("Middle").has_value());

    // The first cell is the key and the rest become one text, so "name, a ,b" gives "name" and "a
    // b". A line without a separator has an empty value, and an empty line still yields a pair.
    auto data = TinyReader::GetHorizontalData("name, a ,b\nlonely\n\nx,1", ',');
    std::vector<std::pair<std::string, std::string>> want = {{"name", "a b"}, {"lonely", ""}, {"", ""}, {"x", "1"}};
    for (int pass = 0; pass < 2; ++pass) { // enumerable again from the start
        std::vector<std::pair<std::string, std::string>> got(data.begin(), data.end());
        EXPECT_EQ(got, want);
    }

    Step s;
    EXPECT_FALSE(TinyReader::VectorParse(s, "Spot", "1,2"));
    EXPECT_TRUE(TinyReader::VectorParse(s, "Spot", "1,2,3"));
    EXPECT_EQ(s.Spot.z, 3);
}

TEST(TinyReaderTest, TypesAreFoundOnlyWhenRegistered) {
    Types::Register<Step>("Game.Progression.Step");
    ASSERT_NE(Types::GetType("Game.Progression.Step"), nullptr);
    EXPECT_EQ(*Types::GetType("Game.Progression.Step")->info, typeid(Step));
    EXPECT_EQ(Types::GetType("System.IO.File"), nullptr);
    EXPECT_EQ(Types::GetType(""), nullptr);
}

} // namespace
