#pragma once
#include <any>
#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "framework/Utils/TypeName.h"

namespace Korvalkit::Utils {

// Gives a record field the column name it answers to. A record lists its aliases in
//     static std::vector<TinyName> TinyNames() { return {{"Fish To Next", "FishToNextLevel"}}; }
struct TinyName {
    std::string Name;  // the column name
    std::string Field; // the field it selects (a name from the record's RB_FIELDS list)
};

// Names of an enumeration's values as table cells. Specialise with
//     static constexpr std::pair<const char*, E> values[] = {{"Normal", E::Normal}, ...};
// Without one only numbers parse.
template <class E>
struct TinyEnumNames;

// One (key, value) pair per line of a horizontal list; enumerated lazily, again from the start on every
// begin(). Built by TinyReader::GetHorizontalData.
class HorizontalData {
public:
    using Pair = std::pair<std::string, std::string>;
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Pair;
        using pointer = const Pair*;
        using reference = const Pair&;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const HorizontalData* owner, std::size_t pos);
        const Pair& operator*() const { return current_; }
        const Pair* operator->() const { return &current_; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(const iterator& o) const { return atEnd_ == o.atEnd_ && (atEnd_ || next_ == o.next_); }

    private:
        void Read();
        const HorizontalData* owner_ = nullptr;
        std::size_t next_ = 0;
        bool atEnd_ = true;
        Pair current_;
    };

    HorizontalData(std::string text, char delimiter) : text_(std::move(text)), delimiter_(delimiter) {}
    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(); }

private:
    std::string text_;
    char delimiter_;
};

// Reads small delimiter-separated tables into records: the first row names the columns, every later
// row fills one fresh record by column name (a field of the record's RB_FIELDS list, or a TinyName
// alias). Bad cells are logged and leave their field unchanged; nothing is thrown. Numbers use '.'
// decimals whatever the locale.
class TinyReader {
public:
    using NameMap = std::map<std::string, std::string>; // column name -> field name

    // None for an empty content; a header alone gives an empty list.
    template <class T>
    static std::optional<std::vector<T>> Load(const std::string& content, char separator);
    // Converts one cell into the named field of `target`.
    template <class T>
    static void ParseField(T& target, const std::string& field, const std::string& text);
    // Sets a vector field from "x,y,z"; false (field unchanged) unless the text has three parts.
    template <class T>
    static bool VectorParse(T& target, const std::string& field, const std::string& text);
    // Field names and TinyName aliases of T, trimmed; a later entry with the same name wins.
    template <class T>
    static void InitField(NameMap& fieldMap, NameMap& attributeMap);
    // A V parsed from `text`, or none. An empty text gives the bool false whatever V is.
    template <class V>
    static std::any GetValue(const std::string& text);
    // Three comma-separated numbers (a part that does not parse counts as 0); otherwise zero.
    static engine::Vector3 GetVector3(const std::string& text);
    static HorizontalData GetHorizontalData(const std::string& text, char delimiter) { return {text, delimiter}; }

    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::string Trim(std::string_view text);
    static std::vector<std::string> Split(std::string_view text, char separator);

private:
    // Rows of trimmed cells; a final line feed ends the last row without starting another.
    static std::vector<std::vector<std::string>> Rows(const std::string& content, char separator);
    static void LogRow(std::size_t index, const std::vector<std::string>& names, const std::vector<std::string>& cells);

    template <class F>
    struct FieldVisitor {
        const std::string& name;
        F f;
        template <class U>
        void operator()(const char* n, U& value) {
            if (name == n) f(value);
        }
    };
    template <class T, class F>
    static void WithField(T& target, const std::string& field, F f) {
        FieldVisitor<F> v{field, std::move(f)};
        target.VisitFields(v);
    }

    template <class U>
    static void ParseCell(U& value, const std::string& cell);
    template <class E>
    static std::optional<E> ParseEnum(const std::string& cell);
};

// ---------------- templates ----------------

template <class E>
std::optional<E> TinyReader::ParseEnum(const std::string& cell) {
    if constexpr (requires { TinyEnumNames<E>::values; }) {
        for (const auto& [name, value] : TinyEnumNames<E>::values)
            if (cell == name) return value;
    }
    if (auto n = ParseInt(cell)) return static_cast<E>(*n);
    return std::nullopt;
}

template <class U>
void TinyReader::ParseCell(U& value, const std::string& cell) {
    if constexpr (std::is_same_v<U, std::string>) {
        value = cell;
        return;
    } else {
        if (cell.empty()) return;
        if constexpr (std::is_same_v<U, int>) {
            if (auto n = ParseInt(cell)) value = *n;
            else engine::Debug::LogWarning("Parse int fail: val " + cell);
        } else if constexpr (std::is_same_v<U, float>) {
            if (auto f = ParseFloat(cell)) value = *f;
            else engine::Debug::LogWarning("Parse float fail: val " + cell);
        } else if constexpr (std::is_same_v<U, bool>) {
            if (cell.size() == 1) value = cell == "1";
            else engine::Debug::LogWarning("Unsupported type: " + FullTypeName<U>());
        } else if constexpr (std::is_same_v<U, engine::Vector3>) {
            if (Split(cell, ',').size() == 3) value = GetVector3(cell);
        } else if constexpr (std::is_enum_v<U>) {
            if (auto e = ParseEnum<U>(cell)) value = *e;
        } else if constexpr (std::is_same_v<U, std::vector<int>>) {
            std::vector<int> list;
            for (const auto& part : Split(cell, ','))
                if (auto n = ParseInt(part)) list.push_back(*n);
            value = std::move(list);
        } else if constexpr (std::is_same_v<U, std::vector<std::string>>) {
            std::vector<std::string> list;
            for (auto& part : Split(cell, ','))
                if (!part.empty()) list.push_back(std::move(part));
            value = std::move(list);
        } else {
            engine::Debug::LogWarning("Unsupported type: " + FullTypeName<U>());
        }
    }
}

template <class T>
void TinyReader::ParseField(T& target, const std::string& field, const std::string& text) {
    WithField(target, field, [&](auto& value) { ParseCell(value, text); });
}

template <class T>
bool TinyReader::VectorParse(T& target, const std::string& field, const std::string& text) {
    bool set = false;
    WithField(target, field, [&](auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, engine::Vector3>) {
            if (Split(text, ',').size() != 3) return;
            value = GetVector3(text);
            set = true;
        }
    });
    return set;
}

template <class T>
void TinyReader::InitField(NameMap& fieldMap, NameMap& attributeMap) {
    auto names = [&fieldMap](const char* n, auto&) { fieldMap[Trim(n)] = n; };
    T probe{};
    probe.VisitFields(names);
    if constexpr (requires { T::TinyNames(); }) {
        for (const TinyName& alias : T::TinyNames()) attributeMap[Trim(alias.Name)] = alias.Field;
    }
}

template <class T>
std::optional<std::vector<T>> TinyReader::Load(const std::string& content, char separator) {
    if (content.empty()) return std::nullopt;
    NameMap fieldMap, attributeMap;
    InitField<T>(fieldMap, attributeMap);
    auto rows = Rows(content, separator);
    std::vector<std::string> names;
    for (auto& cell : rows.front())
        if (!cell.empty()) names.push_back(cell);
    LogRow(0, names, rows.front());

    std::vector<T> result;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        T record{};
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            if (j >= names.size()) {
                engine::Debug::LogWarning("Songthing wrong, value out of attribute range");
                continue;
            }
            const std::string* field = nullptr;
            if (auto it = fieldMap.find(names[j]); it != fieldMap.end()) field = &it->second;
            else if (auto at = attributeMap.find(names[j]); at != attributeMap.end()) field = &at->second;
            if (field) ParseField(record, *field, rows[i][j]);
        }
        LogRow(i, names, rows[i]);
        result.push_back(std::move(record));
    }
    return result;
}

template <class V>
std::any TinyReader::GetValue(const std::string& text) {
    if constexpr (std::is_same_v<V, std::string>) {
        return text;
    } else {
        if (text.empty()) return false;
        if constexpr (std::is_same_v<V, int>) {
            if (auto n = ParseInt(text)) return *n;
            engine::Debug::LogWarning("Parse int fail: val " + text);
            return 0;
        } else if constexpr (std::is_same_v<V, float>) {
            if (auto f = ParseFloat(text)) return *f;
            engine::Debug::LogWarning("Parse float fail: val " + text);
            return 0.f;
        } else if constexpr (std::is_same_v<V, bool>) {
            if (text.size() == 1) return text == "1";
            return {};
        } else if constexpr (std::is_same_v<V, engine::Vector3>) {
            return GetVector3(text);
        } else if constexpr (std::is_enum_v<V>) {
            if (auto e = ParseEnum<V>(text)) return *e;
            return {};
        } else {
            return {};
        }
    }
}

// Types the game can name in text (a fixed registry: no code is ever loaded by name).
class Types {
public:
    struct Type {
        std::string fullName;
        const std::type_info* info;
    };
    template <class T>
    static void Register(const std::string& fullName) {
        Registry()[fullName] = Type{fullName, &typeid(T)};
    }
    // The registered type of that full name, or none.
    static const Type* GetType(const std::string& fullName);

private:
    static std::map<std::string, Type>& Registry();
};

} // namespace Korvalkit::Utils
