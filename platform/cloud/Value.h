#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::cloud {

// The database's key order: keys that read as 32-bit integers first, by number; then the rest by bytes.
struct KeyLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
bool IsIntegerKey(const std::string& key, int64_t* out = nullptr);

// One value of the realtime database tree: null, bool, 64-bit integer, double, text, map or list.
// Lists are kept as maps with the keys "0".."n-1"; a map whose keys look like such a list reads back as one.
class Value {
public:
    enum class Type { Null, Bool, Int, Double, Text, Map, List };
    using Map = std::map<std::string, Value, KeyLess>;
    using List = std::vector<Value>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : type_(Type::Bool), bool_(b) {}
    Value(int v) : type_(Type::Int), int_(v) {}
    Value(int64_t v) : type_(Type::Int), int_(v) {}
    Value(double v) : type_(Type::Double), double_(v) {}
    Value(const char* s) : type_(Type::Text), text_(s) {}
    Value(std::string s) : type_(Type::Text), text_(std::move(s)) {}
    Value(Map m) : type_(Type::Map), map_(std::move(m)) {}
    Value(List l) : type_(Type::List), list_(std::move(l)) {}

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsBool() const { return type_ == Type::Bool; }
    bool IsInt() const { return type_ == Type::Int; }
    bool IsDouble() const { return type_ == Type::Double; }
    bool IsNumber() const { return IsInt() || IsDouble(); }
    bool IsText() const { return type_ == Type::Text; }
    bool IsMap() const { return type_ == Type::Map; }
    bool IsList() const { return type_ == Type::List; }

    bool AsBool() const { return bool_; }
    int64_t AsInt() const { return type_ == Type::Double ? static_cast<int64_t>(double_) : int_; }
    double AsDouble() const { return type_ == Type::Int ? static_cast<double>(int_) : double_; }
    const std::string& AsText() const { return text_; }
    const Map& AsMap() const { return map_; }
    Map& AsMap() { return map_; }
    const List& AsList() const { return list_; }
    List& AsList() { return list_; }

    // The value's text as the game reads it: "True"/"False", decimal numbers, the text itself,
    // JSON for maps and lists, empty for null.
    std::string ToString() const;

    nlohmann::ordered_json ToJson() const;
    static Value FromJson(const nlohmann::json& j);

    // Stored form: lists become maps keyed "0".."n-1", nulls and empty maps vanish.
    Value Normalized() const;
    // Read form: maps whose keys are list indices (more than half of 0..max present) become lists.
    Value Listified() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    int64_t int_ = 0;
    double double_ = 0;
    std::string text_;
    Map map_;
    List list_;
};

// Order of `orderByChild` values: missing first, then false, true, numbers, texts, maps. Returns <0, 0, >0.
int CompareForOrdering(const Value& a, const Value& b);

} // namespace platform::cloud
