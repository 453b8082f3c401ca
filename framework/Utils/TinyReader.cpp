/*
 * Supplies the text handling beneath the table reader: splitting, trimming, strict number parsing,
 * a lazy walk over key and value lines, and a lookup of registered types. Numbers are trimmed,
 * lose a leading plus and must then parse to their last character; failure comes back as an empty
 * optional. The line iterator reads straight from its owner's text, so the HorizontalData must
 * outlive it.
 */
#include "framework/Utils/TinyReader.h"

#include <cctype>
#include <charconv>
#include <system_error>

namespace Korvalkit::Utils {
namespace {
// The cast is needed because isspace is undefined for negative values, which non-ASCII bytes have
// where char is signed.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A leading '+' is allowed as the sign; from_chars only takes '-'.
std::string_view SignedDigits(std::string_view text) {
    // "+5" becomes "5", but "+-5" and a lone "+" keep the plus, so from_chars rejects them.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}
} // namespace

std::string TinyReader::Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part, so the
// result is never empty.
std::vector<std::string> TinyReader::Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::optional<int> TinyReader::ParseInt(std::string_view text) {
    // `digits` is a view into this string, which must stay alive until parsing ends.
    std::string trimmed = Trim(text);
    std::string_view digits = SignedDigits(trimmed);
    if (digits.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character it can't use, so "12px" would pass as 12 without the
    // check on `end`.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt; // out of range included
    return value;
}

std::optional<float> TinyReader::ParseFloat(std::string_view text) {
    std::string trimmed = Trim(text);
    std::string_view digits = SignedDigits(trimmed);
    if (digits.empty()) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

engine::Vector3 TinyReader::GetVector3(const std::string& text) {
    auto parts = Split(text, ',');
    // A wrong part count looks the same as a real zero vector, so callers that care count the
    // parts first, as ParseCell does.
    if (parts.size() != 3) return {};
    float v[3];
    for (int i = 0; i < 3; ++i) v[i] = ParseFloat(parts[static_cast<std::size_t>(i)]).value_or(0.f);
    return {v[0], v[1], v[2]};
}

std::vector<std::vector<std::string>> TinyReader::Rows(const std::string& content, char separator) {
    std::vector<std::string> lines = Split(content, '\n');
    // "a\nb\n" splits into "a", "b" and "", and the last is dropped. At least one line remains,
    // which Load relies on when it takes the first row.
    if (lines.size() > 1 && content.back() == '\n') lines.pop_back();
    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) {
        std::vector<std::string> cells = Split(line, separator);
        // Trimming also removes the carriage return that Windows line endings leave on the last
        // cell, which would otherwise spoil column name matches.
        for (auto& c : cells) c = Trim(c);
        rows.push_back(std::move(cells));
    }
    return rows;
}

void TinyReader::LogRow(std::size_t index, const std::vector<std::string>& names,
                        const std::vector<std::string>& cells) {
    std::string line = "line[" + std::to_string(index) + "]: ";
    for (std::size_t j = 0; j < cells.size() && j < names.size(); ++j) line += names[j] + ": " + cells[j] + " - ";
    engine::Debug::Log(line);
}

HorizontalData::iterator::iterator(const HorizontalData* owner, std::size_t pos)
    : owner_(owner), next_(pos), atEnd_(false) {
    // Reading at once puts begin() on the first pair, or at the end for an empty text.
    Read();
}

HorizontalData::iterator& HorizontalData::iterator::operator++() {
    Read();
    return *this;
}

void HorizontalData::iterator::Read() {
    const std::string& text = owner_->text_;
    if (next_ >= text.size()) {
        atEnd_ = true;
        return;
    }
    std::size_t lineEnd = text.find('\n', next_);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string_view line(text.data() + next_, lineEnd - next_);
    // Without a final line feed this lands one past the text size, which is why the end test uses
    // >=.
    next_ = lineEnd + 1;
    std::size_t cut = line.find(owner_->delimiter_);
    if (cut == std::string_view::npos) {
        current_ = {TinyReader::Trim(line), ""};
        return;
    }
    std::string rest(line.substr(cut + 1));
    // Only the first delimiter splits; later ones are removed. With ':' as delimiter, "k:1:2"
    // gives key "k" and value "12".
    std::erase(rest, owner_->delimiter_);
    current_ = {TinyReader::Trim(line.substr(0, cut)), TinyReader::Trim(rest)};
}

std::map<std::string, Types::Type>& Types::Registry() {
    // Built on first use, so static initialisers in other source files can register types in
    // whatever order they run.
    static std::map<std::string, Type> registry;
    return registry;
}

const Types::Type* Types::GetType(const std::string& fullName) {
    auto& registry = Registry();
    // Uses find because operator[] would add an entry for an unknown name.
    auto it = registry.find(fullName);
    return it == registry.end() ? nullptr : &it->second;
}

} // namespace Korvalkit::Utils
