/*
 * Converts C++ values to JSON and back, choosing the form at compile time from the value's type.
 * Records expose their members through VisitFields: Writer stores each visited member under its
 * name, and Reader looks each one up. ToJson and ReadValue recurse through records, lists, maps,
 * optionals and pointers, and ReadValue passes a dotted path down so that mistyped members can be
 * listed. Text enters through Parse, which checks nesting depth before the library parses it.
 */
#pragma once
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonFwd.h"
#include "engine/core/Math.h"

namespace engine::json {

// Accepts any field and does nothing; it exists so that IsRecord can test whether a VisitFields
// call compiles.
struct NullVisitor {
    template <class U>
    void operator()(const char*, U&) {}
};
// True when a non-const T has a VisitFields that takes a visitor. ToJson and ReadValue test this
// before any other form, so a type with VisitFields is handled member by member.
template <class T>
    struct IsRecord : std::bool_constant < requires(T& t, NullVisitor& v) {
    t.VisitFields(v);
} > {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
// Matches string keys only, as JSON object keys are strings. A map with another key type falls
// through to the static_assert.
template <class V, class C, class A>
struct IsMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Floats are written with their shortest text, so 0.1f reads "0.1" rather than its double expansion.
inline double FloatToJsonNumber(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    // Starts as the plain widening, which stays if the text cannot be read back. For 0.1f that
    // widening would print as 0.10000000149011612.
    double d = f;
    std::from_chars(buf, res.ptr, d);
    return d;
}

// Declared ahead of the definition because Writer calls it, and it calls Writer in turn.
template <class T>
Json ToJson(const T& value);
template <class T>
bool ReadValue(const Json& j, T& value, Mistyped* mistyped, const std::string& path);
// Drops both the result and the paths of mistyped members, for callers that need no report.
template <class T>
void ReadInto(const Json& j, T& value) {
    ReadValue(j, value, nullptr, "");
}

// Json is an ordered type, so members appear in the order VisitFields visits them.
struct Writer {
    Json* out;
    template <class T>
    void operator()(const char* name, const T& v) {
        (*out)[name] = ToJson(v);
    }
};
// Holds a bare pointer to the JSON object, which must outlive the Reader and must be an object.
// The prefix is empty at the top level and ends with a dot for nested records, so
// "leaderboardData." plus "point" gives the full path.
struct Reader {
    const Json* in;
    Mistyped* mistyped;
    std::string prefix;
    explicit Reader(const Json* j, Mistyped* m = nullptr, std::string p = {})
        : in(j), mistyped(m), prefix(std::move(p)) {}
    template <class T>
    void operator()(const char* name, T& v) {
        // An absent member leaves the field as it was, which is how defaults or prior values
        // survive.
        auto it = in->find(name);
        if (it == in->end()) return;
        std::string path = prefix + name;
        // The path is added here, by the caller, because ReadValue only returns false for its own
        // value; deeper failures have already added their own paths.
        if (!ReadValue(*it, v, mistyped, path) && mistyped) mistyped->push_back(std::move(path));
    }
};

template <class T>
Json ToJson(const T& value) {
    if constexpr (IsRecord<T>::value) {
        Json j = Json::object();
        Writer w{&j};
        value.VisitFields(w);
        return j;
    } else if constexpr (std::is_same_v<T, Json> || std::is_same_v<T, nlohmann::json>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        // Written as a number, so renumbering the enumerators changes the meaning of stored data.
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // Must come before the arithmetic branch, which would also accept float and widen it
        // directly.
        return FloatToJsonNumber(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return Json{{"x", FloatToJsonNumber(value.x)}, {"y", FloatToJsonNumber(value.y)}};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Json{
            {"x", FloatToJsonNumber(value.x)}, {"y", FloatToJsonNumber(value.y)}, {"z", FloatToJsonNumber(value.z)}};
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json{{"r", FloatToJsonNumber(value.r)},
                    {"g", FloatToJsonNumber(value.g)},
                    {"b", FloatToJsonNumber(value.b)},
                    {"a", FloatToJsonNumber(value.a)}};
    } else if constexpr (IsVector<T>::value) {
        Json j = Json::array();
        for (const auto& e : value) j.push_back(ToJson(e));
        return j;
    } else if constexpr (IsMap<T>::value) {
        Json j = Json::object();
        for (const auto& [k, v] : value) j[k] = ToJson(v);
        return j;
    } else if constexpr (IsOptional<T>::value) {
        // An empty optional is written as an explicit null rather than left out, and ReadValue
        // turns that null back into empty.
        return value ? ToJson(*value) : Json(nullptr);
    } else if constexpr (requires {
                             value.get();
                             typename T::element_type;
                         }) {
        // Shared/unique pointers to records: null or the record.
        return value ? ToJson(*value) : Json(nullptr);
    } else {
        // The condition depends on T, so it fails only when a type actually reaches this branch,
        // not whenever the template is parsed.
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

// Reads `j` into `value`; false when `j` has the wrong type for it (the value is then kept).
template <class T>
bool ReadValue(const Json& j, T& value, Mistyped* mistyped, const std::string& path) {
    if constexpr (IsRecord<T>::value) {
        if (!j.is_object()) return false;
        // Reads into a new record, so a nested record is replaced and not merged: members absent
        // from the JSON take their constructor values, not those of the old record. The result is
        // true even if some members were mistyped, since the Reader lists those itself.
        T fresh{};
        Reader r{&j, mistyped, path.empty() ? std::string() : path + "."};
        fresh.VisitFields(r);
        value = std::move(fresh);
        return true;
    } else if constexpr (std::is_same_v<T, Json>) {
        value = j;
        return true;
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        // This is a different type from the ordered Json, so the value crosses over as text.
        value = nlohmann::json::parse(j.dump());
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Integers count as booleans, 0 as false and others as true; floats, strings and null are
        // refused.
        if (j.is_boolean()) value = j.get<bool>();
        else if (j.is_number_integer()) value = j.get<int64_t>() != 0;
        else return false;
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        // Plain integers, no range check: unknown values survive a round trip.
        if (!j.is_number_integer()) return false;
        value = static_cast<T>(j.get<int64_t>());
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        // A number the field cannot hold keeps the field's value rather than wrapping around.
        using L = std::numeric_limits<T>;
        bool fits = true;
        // Tested first because is_number_integer is also true for unsigned numbers. Reading them
        // as uint64_t lets values above the int64_t maximum reach a uint64_t field. For a uint8_t
        // field, 255 fits and 300 does not.
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            fits = u <= static_cast<uint64_t>(L::max());
            if (fits) value = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            int64_t i = j.get<int64_t>();
            // Compares by mathematical value, so -1 does not fit an unsigned field instead of
            // turning into a huge number.
            fits = std::in_range<T>(i);
            if (fits) value = static_cast<T>(i);
        } else if (j.is_number_float()) {
            double d = j.get<double>();
            // The cast drops the fraction, so the open bounds lie one beyond the range. For
            // uint8_t, 255.9 is stored as 255 and -0.5 as 0, while 256.0 and -1.0 are refused. The
            // finite test keeps infinities and NaN away from the cast.
            fits =
                std::isfinite(d) && d > static_cast<double>(L::min()) - 1.0 && d < static_cast<double>(L::max()) + 1.0;
            if (fits) value = static_cast<T>(d);
        } else {
            return false;
        }
        if (!fits)
            Debug::LogWarning("[Json] number " + j.dump() + " is out of range for its field; kept " +
                              std::to_string(value));
        // Out of range is reported to the caller just like a wrong type, so the member's path ends
        // up in the mistyped list.
        return fits;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        value = static_cast<T>(j.get<double>());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        // Null reads as an empty string and counts as well typed.
        if (j.is_string()) value = j.get<std::string>();
        else if (j.is_null()) value.clear();
        else return false;
        return true;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        if (!j.is_object()) return false;
        // A component that is missing or not a number takes the value from a default Vector2, not
        // from the old one, and is not reported as mistyped.
        Vector2 v{};
        if (auto it = j.find("x"); it != j.end() && it->is_number()) v.x = it->get<float>();
        if (auto it = j.find("y"); it != j.end() && it->is_number()) v.y = it->get<float>();
        value = v;
        return true;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        if (!j.is_object()) return false;
        Vector3 v{};
        if (auto it = j.find("x"); it != j.end() && it->is_number()) v.x = it->get<float>();
        if (auto it = j.find("y"); it != j.end() && it->is_number()) v.y = it->get<float>();
        if (auto it = j.find("z"); it != j.end() && it->is_number()) v.z = it->get<float>();
        value = v;
        return true;
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!j.is_object()) return false;
        // Missing channels read as 0, alpha included: {"r": 1} gives (1, 0, 0, 0), which is fully
        // transparent.
        Color c{0, 0, 0, 0};
        if (auto it = j.find("r"); it != j.end() && it->is_number()) c.r = it->get<float>();
        if (auto it = j.find("g"); it != j.end() && it->is_number()) c.g = it->get<float>();
        if (auto it = j.find("b"); it != j.end() && it->is_number()) c.b = it->get<float>();
        if (auto it = j.find("a"); it != j.end() && it->is_number()) c.a = it->get<float>();
        value = c;
        return true;
    } else if constexpr (IsVector<T>::value) {
        // Null stands for an empty list; anything else that is not an array is refused and the old
        // list stays.
        if (!j.is_array()) {
            if (!j.is_null()) return false;
            value.clear();
            return true;
        }
        T fresh;
        fresh.reserve(j.size());
        for (const auto& e : j) {
            // A mistyped element still takes its place with a default value, so later elements
            // keep their index. Reading [1, "x", 3] as integers gives 1, 0, 3 and lists the path
            // with "[1]" at its end.
            typename T::value_type item{};
            std::string itemPath = path + "[" + std::to_string(fresh.size()) + "]";
            if (!ReadValue(e, item, mistyped, itemPath) && mistyped) mistyped->push_back(std::move(itemPath));
            fresh.push_back(std::move(item));
        }
        value = std::move(fresh);
        return true;
    } else if constexpr (IsMap<T>::value) {
        // Unlike a list, a map does not accept null.
        if (!j.is_object()) return false;
        T fresh;
        for (auto it = j.begin(); it != j.end(); ++it) {
            // As with list elements, a mistyped entry stays under its key with a default value,
            // and its path is listed.
            typename T::mapped_type item{};
            std::string itemPath = path + "." + it.key();
            if (!ReadValue(it.value(), item, mistyped, itemPath) && mistyped) mistyped->push_back(std::move(itemPath));
            fresh.emplace(it.key(), std::move(item));
        }
        value = std::move(fresh);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        // Null empties the optional, matching what ToJson writes for an empty one.
        if (j.is_null()) {
            value.reset();
            return true;
        }
        typename T::value_type item{};
        bool typed = ReadValue(j, item, mistyped, path);
        value = std::move(item);
        return typed;
    } else if constexpr (requires {
                             value.get();
                             typename T::element_type;
                         }) {
        using E = typename T::element_type;
        if (j.is_null()) {
            value.reset();
            return true;
        }
        auto item = std::make_unique<E>();
        bool typed = ReadValue(j, *item, mistyped, path);
        // Handing over the raw pointer works for both unique_ptr and shared_ptr, as each has a
        // reset that takes ownership.
        value.reset(item.release());
        return typed;
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

// Deepest nesting of arrays and objects accepted from any text. The writer, copies and readers of a
// parsed value recurse, so text nested deeper is refused before it is parsed.
inline constexpr int kMaxDepth = 256;

// Nesting depth of the arrays and objects in `text` (brackets inside strings do not count); stops
// counting once past `limit`.
inline int NestingDepth(std::string_view text, int limit = kMaxDepth) {
    // A single pass without recursion, so the scan itself is not limited by depth. Bracket kinds
    // are not matched, since malformed text is left for the parser to refuse. For [{"a": "]"}] the
    // result is 2, as the quoted bracket is skipped.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // The result is then limit + 1, which is enough for a caller to see that the limit was
            // passed.
            if (deepest > limit) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Parses text from outside or from storage; logs under `tag` why it was refused (also into `*why`)
// and gives nullopt when it is not JSON or is nested deeper than kMaxDepth.
inline std::optional<Json> Parse(std::string_view text, const std::string& tag = "Json", std::string* why = nullptr) {
    std::string reason;
    // Exactly 256 levels are accepted and 257 are refused.
    if (NestingDepth(text) > kMaxDepth) {
        reason = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } else {
        try {
            // The library throws on malformed text; the message becomes the logged reason and does
            // not leave this function as an exception.
            return Json::parse(text);
        } catch (const std::exception& e) { reason = e.what(); }
    }
    Debug::LogWarning("[" + tag + "] not valid JSON: " + reason);
    if (why) *why = reason;
    return std::nullopt;
}

// An indent of -1 puts everything on one line. Strings must be valid UTF-8, as dump throws
// otherwise.
template <class T>
std::string ToJsonString(const T& value, bool pretty) {
    return ToJson(value).dump(pretty ? 4 : -1);
}

// A new T filled from the text: constructor values for absent members. Bad text gives the
// default record with a log line (and `*ok` false). Members of the wrong type keep their
// constructor values and are listed in `*mistyped`.
template <class T>
T FromJsonString(const std::string& text, bool* ok, const std::string& tag, Mistyped* mistyped) {
    T out{};
    auto j = Parse(text, tag);
    // Valid JSON that is not an object, such as [1], also counts as bad, because a Reader looks
    // members up by name.
    bool good = j && j->is_object();
    if (j && !j->is_object()) Debug::LogWarning("[" + tag + "] expected a JSON object");
    if (good) {
        Reader r{&*j, mistyped};
        out.VisitFields(r);
    }
    if (ok) *ok = good;
    return out;
}

// Overwrites the members present in the text into an existing record (nested records and lists
// present in the text replace the old ones). False, with the record untouched, on bad text.
template <class T>
bool OverwriteFromJson(const std::string& text, T& target, const std::string& tag = "Json") {
    auto j = Parse(text, tag);
    if (!j || !j->is_object()) {
        if (j) Debug::LogWarning("[" + tag + "] expected a JSON object");
        return false;
    }
    // Visits the target itself rather than a new record, so members absent from the text keep
    // their current values. No mistyped list is passed, so wrongly typed members go unreported.
    Reader r{&*j};
    target.VisitFields(r);
    return true;
}

// The same overwrite for JSON that is already parsed; a value that is not an object gives false
// without a log line.
template <class T>
bool OverwriteFromJsonValue(const Json& j, T& target) {
    if (!j.is_object()) return false;
    Reader r{&j};
    target.VisitFields(r);
    return true;
}

} // namespace engine::json
