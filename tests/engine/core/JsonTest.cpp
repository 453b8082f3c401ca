/*
 * Writes and reads a sample record through the engine's JSON layer and checks what happens to
 * absent, mistyped and out-of-range members. The field macros name the stored members, and the
 * writer and readers work from those lists. Reading starts from a default-built Record, so a
 * member that can't be read shows its initial value. Further tests cover overwriting an existing
 * object, the nesting limit of the parser and the list of mistyped members.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"

using namespace engine;

namespace {
enum class Kind { A = 0, B = 1 };
struct Inner {
    int count = 7;
    std::string label = "inner";
    bool operator==(const Inner&) const = default;
    RB_FIELDS(count, label)
};
struct Base {
    std::string Id = "base";
    bool operator==(const Base&) const = default;
    RB_FIELDS(Id)
};
struct Record : Base {
    int64_t big = 0;
    float ratio = 0.5f;
    Kind kind = Kind::A;
    Inner inner;
    std::vector<Inner> list;
    std::optional<int> maybe;
    std::vector<std::string> names = {"x"};
    // Left out of the field list, so it appears in no written text and keeps 99 after a round
    // trip.
    int notStored = 99;
    // Differs from Inner's own default of 7, which lets the tests tell an untouched nested object
    // (1) from one that was built fresh while reading (7).
    Record() { inner.count = 1; }
    bool operator==(const Record&) const = default;

private:
    int _secret = 3;

public:
    int secret() const { return _secret; }
    // The order here is the order in the text, after the fields of Base. Listing the private
    // member inside the class gives the macro access to it.
    RB_FIELDS_BASE(Base, big, ratio, kind, inner, list, maybe, names, _secret)
};
} // namespace

TEST(Json, WritesFieldNamesInDeclarationOrderIncludingPrivateAndBase) {
    Record r;
    std::string text = json::ToJsonString(r);
    EXPECT_EQ(text, R"({"Id":"base","big":0,"ratio":0.5,"kind":0,"inner":{"count":1,"label":"inner"},"list":[],)"
                    R"("maybe":null,"names":["x"],"_secret":3})");
}

TEST(Json, ReadTable) {
    struct Case {
        const char* text;
        std::function<void(const Record&, bool)> check;
    };
    const Case cases[] = {
        {R"({})",
         [](const Record& r, bool ok) {
             EXPECT_TRUE(ok);
             EXPECT_EQ(r.inner.count, 1);
             EXPECT_EQ(r.secret(), 3);
         }},
        // A nested record present in the text is built fresh: absent members take the constructor values.
        {R"({"inner":{"label":"z"}})",
         [](const Record& r, bool) {
             EXPECT_EQ(r.inner.count, 7);
             EXPECT_EQ(r.inner.label, "z");
         }},
        {R"({"big":9007199254740993})", [](const Record& r, bool) { EXPECT_EQ(r.big, 9007199254740993LL); }},
        {R"({"kind":42})", [](const Record& r, bool) { EXPECT_EQ(static_cast<int>(r.kind), 42); }},
        {R"({"names":[],"list":[{"count":2}]})",
         [](const Record& r, bool) {
             EXPECT_TRUE(r.names.empty());
             ASSERT_EQ(r.list.size(), 1u);
             EXPECT_EQ(r.list[0].label, "inner");
         }},
        {R"({"ratio":"oops","maybe":5,"_secret":8})",
         [](const Record& r, bool) {
             EXPECT_FLOAT_EQ(r.ratio, 0.5f);
             EXPECT_EQ(r.maybe, 5);
             EXPECT_EQ(r.secret(), 8);
         }},
        // Numbers a field cannot hold keep its value instead of wrapping around.
        {R"({"inner":{"count":3000000000},"big":1e30,"_secret":-2.5})",
         [](const Record& r, bool) {
             // 3000000000 is above the int maximum of 2147483647, so the count is rejected. The
             // value left is 7 and not 1 because the nested object was built fresh before its
             // members were read.
             EXPECT_EQ(r.inner.count, 7);
             EXPECT_EQ(r.big, 0);
             // A fraction is not an error for an integer field: -2.5 is cut towards zero to -2.
             EXPECT_EQ(r.secret(), -2);
         }},
        {"not json",
         [](const Record& r, bool ok) {
             EXPECT_FALSE(ok);
             EXPECT_EQ(r.Id, "base");
         }},
        {"[1,2]", [](const Record&, bool ok) { EXPECT_FALSE(ok); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = false;
        Record r = json::FromJsonString<Record>(c.text, &ok, "JsonTest");
        c.check(r, ok);
    }
}

TEST(Json, RoundTripAndOverwrite) {
    Record r;
    r.Id = "fish";
    r.big = -123456789012345LL;
    r.ratio = 0.1f;
    r.kind = Kind::B;
    r.list = {Inner{3, "a"}, Inner{4, "b"}};
    r.maybe = 2;
    Record back = json::FromJsonString<Record>(json::ToJsonString(r));
    EXPECT_TRUE(back == r);
    // The float is written in its short form; widened to double it would print as 0.10000000149
    // and so on.
    EXPECT_NE(json::ToJsonString(r).find("\"ratio\":0.1,"), std::string::npos);

    Record target;
    target.big = 5;
    target.inner.label = "kept?";
    EXPECT_TRUE(json::OverwriteFromJson(R"({"inner":{"count":2},"Id":"new"})", target));
    EXPECT_EQ(target.big, 5);               // absent member untouched
    EXPECT_EQ(target.inner.label, "inner"); // nested object replaced, not merged
    EXPECT_EQ(target.Id, "new");
    // Broken text must fail before anything is assigned, so the target keeps the values of the
    // previous overwrite.
    EXPECT_FALSE(json::OverwriteFromJson("{broken", target));
    EXPECT_EQ(target.Id, "new");
}

namespace {
std::string Nested(int depth, char open, char close, const std::string& core = "1") {
    std::string s;
    // An object level needs a key before its value, so depth 2 with braces gives {"k":{"k":1}},
    // while depth 2 with brackets gives [[1]].
    for (int i = 0; i < depth; ++i) s += open == '{' ? "{\"k\":" : std::string(1, open);
    s += core;
    s += std::string(static_cast<size_t>(depth), close);
    return s;
}
} // namespace

TEST(Json, HostileTextThroughTheOneParse) {
    const int limit = json::kMaxDepth;
    struct Case {
        std::string name;
        std::string text;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"arrays at the limit", Nested(limit, '[', ']'), true},
        {"objects at the limit", Nested(limit, '{', '}'), true},
        {"arrays past the limit", Nested(limit + 1, '[', ']'), false},
        {"objects past the limit", Nested(limit + 1, '{', '}'), false},
        {"100000 levels", Nested(100000, '[', ']'), false},
        {"100000 levels, never closed", std::string(100000, '['), false},
        {"brackets inside a string do not count", "[\"" + std::string(1000, '[') + "\\\"[{\"]", true},
        {"a 50 MB string", "{\"k\":\"" + std::string(50u << 20, 'x') + "\"}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto j = json::Parse(c.text, "JsonTest", &why);
        EXPECT_EQ(j.has_value(), c.accepted) << why;
        // The generated texts hold no optional spaces, so writing them back must give the same
        // length. The size cap keeps the 50 MB string out of this second pass.
        if (j && c.text.size() < (1u << 20)) {
            EXPECT_EQ(j->dump().size(), c.text.size()); // the writer recurses safely
        }
        if (!c.accepted) { EXPECT_NE(why.find("nested deeper than 256 levels"), std::string::npos); }
    }
}

TEST(Json, MembersOfTheWrongTypeAreListedAndKeepTheirValues) {
    json::Mistyped mistyped;
    bool ok = false;
    // A null for the optional member is a valid value and is not reported, unlike the string given
    // for the enum.
    Record r = json::FromJsonString<Record>(
        R"({"Id":12,"big":"lots","kind":"B","inner":{"count":[7],"label":"ok"},"list":[{"count":2},3],"names":"x","maybe":null})",
        &ok, "JsonTest", &mistyped);
    EXPECT_TRUE(ok);
    // Paths use a dot for nested members and an index for list elements, and come in the order of
    // the text. Wrong types do not make the read fail: ok stays true.
    EXPECT_EQ(mistyped, (json::Mistyped{"Id", "big", "kind", "inner.count", "list[1]", "names"}));
    EXPECT_EQ(r.Id, "base");
    EXPECT_EQ(r.big, 0);
    EXPECT_EQ(r.inner.count, 7);
    EXPECT_EQ(r.inner.label, "ok");
    // The mistyped second element still takes its slot, so the positions of list elements match
    // the text.
    ASSERT_EQ(r.list.size(), 2u);
    EXPECT_EQ(r.list[0].count, 2);
    EXPECT_EQ(r.names, std::vector<std::string>{"x"});
}
