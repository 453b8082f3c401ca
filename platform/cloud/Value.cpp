/*
 * Converts, normalises and orders the values of a tree-shaped database. FromJson builds a tree,
 * Normalized turns it into the form to store, with lists as maps and empty parts removed, and
 * Listified rebuilds lists for reading. IsIntegerKey is the base of both the map order in KeyLess
 * and the list detection in Listified, so a change to what it accepts affects both.
 */
#include "platform/cloud/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::cloud {

// Accepts only the one canonical spelling of a 32-bit integer, so "7" and "-7" pass while "07",
// "-0", "-07" and "7a" do not. Two different keys can therefore never give the same number, which
// KeyLess relies on to keep them apart. The result is written only on success.
bool IsIntegerKey(const std::string& key, int64_t* out) {
    // Eleven characters is the length of "-2147483648", the longest 32-bit integer.
    if (key.empty() || key.size() > 11) return false;
    if (key == "-0") return false;
    if (key.size() > 1 && key[0] == '0') return false;
    if (key.size() > 2 && key[0] == '-' && key[1] == '0') return false;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
    if (ec != std::errc() || p != key.data() + key.size()) return false;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    if (out) *out = v;
    return true;
}

// Gives "2", "10", "a": integers compare by number and come before other keys, where plain text
// order would put "10" before "2".
bool KeyLess::operator()(const std::string& a, const std::string& b) const {
    int64_t ia = 0, ib = 0;
    bool na = IsIntegerKey(a, &ia), nb = IsIntegerKey(b, &ib);
    if (na && nb) return ia < ib;
    if (na != nb) return na;
    return a < b;
}

std::string Value::ToString() const {
    switch (type_) {
    case Type::Null: return "";
    case Type::Bool: return bool_ ? "True" : "False";
    case Type::Int: return std::to_string(int_);
    case Type::Double: {
        char buf[64];
        // Writes the shortest text that reads back as the same double, so 0.1 gives "0.1" and 1.0
        // gives "1".
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, double_);
        return ec == std::errc() ? std::string(buf, p) : std::to_string(double_);
    }
    case Type::Text: return text_;
    default: return ToJson().dump();
    }
}

nlohmann::ordered_json Value::ToJson() const {
    switch (type_) {
    case Type::Null: return nullptr;
    case Type::Bool: return bool_;
    case Type::Int: return int_;
    case Type::Double: return double_;
    case Type::Text: return text_;
    case Type::Map: {
        auto j = nlohmann::ordered_json::object();
        for (const auto& [k, v] : map_) j[k] = v.ToJson();
        return j;
    }
    case Type::List: {
        auto j = nlohmann::ordered_json::array();
        for (const auto& v : list_) j.push_back(v.ToJson());
        return j;
    }
    }
    return nullptr;
}

Value Value::FromJson(const nlohmann::json& j) {
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) return Value(j.get<int64_t>());
    if (j.is_number_unsigned()) return Value(static_cast<int64_t>(j.get<uint64_t>()));
    if (j.is_number_float()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_object()) {
        Map m;
        // Members land in KeyLess order whatever their order in the JSON.
        for (auto it = j.begin(); it != j.end(); ++it) m[it.key()] = FromJson(it.value());
        return Value(std::move(m));
    }
    if (j.is_array()) {
        List l;
        for (const auto& e : j) l.push_back(FromJson(e));
        return Value(std::move(l));
    }
    return Value();
}

// Works from the leaves up, so a map whose children all vanish vanishes too: {"a":{"b":null}}
// becomes null.
Value Value::Normalized() const {
    if (type_ == Type::List) {
        Map m;
        for (size_t i = 0; i < list_.size(); ++i) {
            Value c = list_[i].Normalized();
            // A dropped element leaves a gap and the others keep their index: [x, null, y] becomes
            // {"0":x, "2":y}.
            if (!c.IsNull()) m[std::to_string(i)] = std::move(c);
        }
        return m.empty() ? Value() : Value(std::move(m));
    }
    if (type_ == Type::Map) {
        Map m;
        for (const auto& [k, v] : map_) {
            Value c = v.Normalized();
            if (!c.IsNull()) m[k] = std::move(c);
        }
        return m.empty() ? Value() : Value(std::move(m));
    }
    // JSON has no form for infinity or NaN, so they are treated as absent.
    if (type_ == Type::Double && !std::isfinite(double_)) return Value();
    return *this;
}

Value Value::Listified() const {
    if (type_ == Type::List) {
        List l;
        for (const auto& v : list_) l.push_back(v.Listified());
        return Value(std::move(l));
    }
    if (type_ != Type::Map) return *this;
    bool allIndices = !map_.empty();
    // Stays -1 for an empty map, which allIndices already keeps from becoming a list.
    int64_t maxKey = -1;
    for (const auto& [k, v] : map_) {
        int64_t i = 0;
        if (!IsIntegerKey(k, &i) || i < 0) {
            allIndices = false;
            break;
        }
        maxKey = std::max(maxKey, i);
    }
    // Keys 0, 1, 3 give 6 > 3 and become a list of four with null at index 2; keys 0 and 5 give 4
    // > 5, which is false, and stay a map. The test also bounds the allocation to at most twice
    // the number of entries.
    if (allIndices && static_cast<int64_t>(map_.size()) * 2 > maxKey) {
        List l(static_cast<size_t>(maxKey + 1));
        for (const auto& [k, v] : map_) l[std::stoul(k)] = v.Listified();
        return Value(std::move(l));
    }
    Map m;
    for (const auto& [k, v] : map_) m[k] = v.Listified();
    return Value(std::move(m));
}

bool Value::operator==(const Value& o) const {
    // Numbers compare across types, so the integer 1 equals the double 1.0. Two integers are
    // compared as such, because a double cannot hold every integer beyond 2^53.
    if (IsNumber() && o.IsNumber()) {
        if (IsInt() && o.IsInt()) return int_ == o.int_;
        return AsDouble() == o.AsDouble();
    }
    if (type_ != o.type_) return false;
    switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return bool_ == o.bool_;
    case Type::Text: return text_ == o.text_;
    case Type::Map: return map_ == o.map_;
    case Type::List: return list_ == o.list_;
    default: return false;
    }
}

namespace {
// False and true have ranks of their own, so the rank alone orders them; integers and doubles
// share rank 3 and are compared by value.
int Rank(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Bool: return v.AsBool() ? 2 : 1;
    case Value::Type::Int:
    case Value::Type::Double: return 3;
    case Value::Type::Text: return 4;
    default: return 5;
    }
}
} // namespace

int CompareForOrdering(const Value& a, const Value& b) {
    int ra = Rank(a), rb = Rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 3) {
        if (a.IsInt() && b.IsInt()) return a.AsInt() < b.AsInt() ? -1 : (a.AsInt() > b.AsInt() ? 1 : 0);
        double x = a.AsDouble(), y = b.AsDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 4) {
        int c = a.AsText().compare(b.AsText());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Nulls, equal booleans, and any two maps or lists tie here, so a caller that needs a total
    // order must break the tie by something else, such as the key.
    return 0;
}

} // namespace platform::cloud
