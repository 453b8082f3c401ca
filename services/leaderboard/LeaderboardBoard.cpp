/*
 * Works out what one upload does to the weekly board and cleans text for it. ApplyUpload turns the
 * node's current value and one record into a decision, with a new node value when something is to
 * be stored, and AddScoreTransaction translates that into a stored value or an abort. CleanText
 * decodes UTF-8 into code points, filters and trims them, and encodes the rest again. Working on
 * code points keeps the length cut from splitting a character.
 */
#include "services/leaderboard/LeaderboardBoard.h"

#include <charconv>
#include <limits>

#include "engine/core/Debug.h"

using platform::cloud::MutableData;
using platform::cloud::TransactionResult;
using platform::cloud::Value;

namespace LeaderboardBoard {
namespace {

// An empty string counts as blank, so IsBroken also rejects a record with an empty userId.
bool IsBlank(const std::string& s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    return true;
}

// Records whose point is missing or unreadable rank below every real score.
int64_t ReadPoint(const Value::Map& entry) {
    auto it = entry.find("point");
    if (it == entry.end()) return std::numeric_limits<int64_t>::min();
    const Value& v = it->second;
    if (v.IsInt()) return v.AsInt();
    if (v.IsDouble()) {
        double d = v.AsDouble();
        // NaN is the one value that differs from itself; it ranks like a missing point.
        if (!(d == d)) return std::numeric_limits<int64_t>::min();
        // Converting a double outside the int64 range is undefined. The limit of about 9.223e18 is
        // not exactly representable at its upper end, so values are clamped a little earlier; the
        // others lose their fraction, 12.9 becoming 12.
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    if (v.IsText()) {
        const std::string& t = v.AsText();
        int64_t out = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        // The whole text has to be a number: "120" gives 120, while "120x" and an empty text fall
        // through to the lowest value.
        if (ec == std::errc() && end == t.data() + t.size()) return out;
    }
    return std::numeric_limits<int64_t>::min();
}

bool IsBroken(const Value& entry) {
    if (!entry.IsMap()) return false; // not a record at all: kept as it is
    const Value::Map& m = entry.AsMap();
    // A map with three or fewer fields is not a complete record and is left out of the rebuilt
    // list.
    if (m.size() <= 3) return true;
    auto it = m.find("userId");
    if (it == m.end() || !it->second.IsText()) return true;
    return IsBlank(it->second.AsText());
}

} // namespace

UploadResult ApplyUpload(const Value& current, const UploadRecord& mine, int limit) {
    UploadResult result;
    Value::List list;
    if (current.IsNull()) {
        // empty node
    } else if (current.IsList()) {
        list = current.AsList();
    } else if (current.IsMap()) {
        // A sparse list reads back as a map: keep every entry, in key order.
        for (const auto& [key, v] : current.AsMap()) list.push_back(v);
    } else {
        result.decision = UploadDecision::BadNode;
        return result;
    }

    Value::List kept;
    kept.reserve(list.size() + 1);
    // Broken records vanish from the node only when this upload stores a value; an aborted one
    // leaves the node as it was.
    for (Value& v : list)
        if (!IsBroken(v)) kept.push_back(std::move(v));

    Value myEntry(mine.entry);
    // Entries that are not maps are carried along but do not count toward the limit.
    size_t records = 0;
    for (Value& v : kept) {
        if (!v.IsMap()) continue;
        ++records;
        const Value::Map& m = v.AsMap();
        auto id = m.find("userId");
        // The iterator needs no check here, because IsBroken has removed the maps without a text
        // userId.
        if (id->second.AsText() != mine.userId) continue;
        // An equal point still replaces, so the name and other fields are refreshed. With 50
        // uploaded, a stored 51 is kept and a stored 50 is overwritten.
        if (ReadPoint(m) > mine.point) {
            result.decision = UploadDecision::KeptHigher;
            return result;
        }
        // Replacing in place leaves the number of records unchanged, so the limit does not matter
        // on this path.
        v = myEntry;
        result.decision = UploadDecision::Replaced;
        result.value = Value(std::move(kept));
        return result;
    }

    result.decision = UploadDecision::Appended;
    if (static_cast<int64_t>(records) >= static_cast<int64_t>(limit)) {
        // Full: make room by removing the lowest record (the first of equal lowest ones).
        size_t lowest = kept.size();
        // An index equal to kept.size() means that no record was found yet, so the first one is
        // taken whatever its point.
        int64_t lowestPoint = 0;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (!kept[i].IsMap()) continue;
            int64_t p = ReadPoint(kept[i].AsMap());
            if (lowest == kept.size() || p < lowestPoint) {
                lowest = i;
                lowestPoint = p;
            }
        }
        if (lowest < kept.size()) {
            // With limit 3 and points 30, 10 and 20, an upload of 15 evicts the 10, an upload of 5
            // is refused, and an upload of 10 takes the place of the equal lowest record.
            if (mine.point < lowestPoint) {
                result.decision = UploadDecision::BelowMinimum;
                return result;
            }
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(lowest));
            result.decision = UploadDecision::EvictedLowest;
        }
    }
    kept.push_back(std::move(myEntry));
    result.value = Value(std::move(kept));
    return result;
}

// The database may run a transaction body again when the node changed meanwhile, so the decision
// is made afresh from the value passed in.
TransactionResult AddScoreTransaction(MutableData& data, const UploadRecord& mine, int limit) {
    UploadResult r = ApplyUpload(data.GetValue(), mine, limit);
    switch (r.decision) {
    case UploadDecision::KeptHigher: return TransactionResult::Abort();
    case UploadDecision::BelowMinimum:
        engine::Debug::Log("If the new score is lower than the current minimum");
        return TransactionResult::Abort();
    case UploadDecision::BadNode:
        engine::Debug::LogWarning("[Leaderboard] The weekly node is not a list; left as it is.");
        return TransactionResult::Abort();
    // Reached by the three decisions for which Stores() is true, so r.value is filled here.
    default: data.SetValue(std::move(r.value)); return TransactionResult::Success(data);
    }
}

std::string CleanText(const std::string& text, size_t maxCodePoints) {
    // Decode, keeping only well-formed code points that are not control characters.
    std::u32string cps;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        char32_t cp = 0;
        size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            cp = c & 0x1F;
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            cp = c & 0x0F;
            len = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            cp = c & 0x07;
            len = 4;
        } else {
            // Stray continuation bytes and bytes that cannot start a character are skipped one at
            // a time. 0xC0 and 0xC1 belong here because they could only begin overlong forms.
            ++i;
            continue;
        }
        // The sequence would run past the end, so decoding stops here and the remaining bytes are
        // dropped.
        if (i + len > n) break;
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits. For C3 A9 the lead gives 3, then 3 * 64 + 41 =
            // 233, which is U+00E9.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            // Moves on by one byte, not by len, so a good character after a broken lead survives:
            // the bytes C3 41 still give "A".
            ++i;
            continue;
        }
        i += len;
        // An overlong form spells a character with more bytes than it needs; E0 80 AF, for
        // instance, would decode to a plain slash. Surrogates and values above 0x10FFFF are not
        // valid characters either.
        bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F)) continue;
        if (cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || (cp >= 0x202A && cp <= 0x202E) ||
            (cp >= 0x2066 && cp <= 0x2069))
            continue; // line separators and direction overrides
        cps.push_back(cp);
    }

    // Remove anything that looks like a markup tag, then any angle bracket left over.
    std::u32string plain;
    // "<b>Hi</b>" becomes "Hi". An opening bracket without a closing one loses just the bracket,
    // so "a<b" becomes "ab".
    for (size_t k = 0; k < cps.size(); ++k) {
        if (cps[k] == U'<') {
            size_t close = cps.find(U'>', k + 1);
            if (close != std::u32string::npos) {
                k = close;
                continue;
            }
        }
        if (cps[k] == U'<' || cps[k] == U'>') continue;
        plain.push_back(cps[k]);
    }

    size_t b = 0, e = plain.size();
    auto isBlank = [](char32_t cp) { return cp == U' ' || cp == 0xA0 || cp == 0x3000; };
    while (b < e && isBlank(plain[b])) ++b;
    while (e > b && isBlank(plain[e - 1])) --e;
    // Blanks are trimmed before the cut so that leading ones do not use up the limit.
    if (e - b > maxCodePoints) e = b + maxCodePoints;
    while (e > b && isBlank(plain[e - 1])) --e; // the cut may end on a blank: cleaning twice changes nothing

    std::string out;
    out.reserve(e - b);
    for (size_t k = b; k < e; ++k) {
        char32_t cp = plain[k];
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace LeaderboardBoard
