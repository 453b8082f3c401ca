/*
 * Reads the seven-day reward table from tab-separated text, one record a line. Each line is split
 * into cells, and each needed cell goes through a parser that reports failure, so the first cell
 * that cannot be read ends the import.
 */
#include "data/config/SevenDayRewardConfig.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Debug.h"

namespace {

// Keeps empty parts: n separators give n + 1 parts, and an empty text gives one empty part. Cell
// positions therefore stay fixed when a cell is blank.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// The whole text must be a number once trailing spaces and carriage returns are gone. Rows are
// split at '\n' alone, so with Windows line ends the last cell still carries a '\r'.
bool ParseInt(const std::string& s, int32_t& out) {
    std::string t = s;
    while (!t.empty() && (t.back() == '\r' || t.back() == ' ')) t.pop_back();
    if (t.empty()) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && p == t.data() + t.size();
}

bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // Succeeds when at least one character was read, so unlike ParseInt it accepts text after the
    // number: "2.5x" gives 2.5.
    return end && end != s.c_str();
}

// Accepts a name or its number, so "Hat" and "1" mean the same; other text becomes Fish. The names
// must stay in the order of the enum, because the index is cast to it.
ShopItemType ParseType(const std::string& s) {
    static const char* kNames[] = {"Fish", "Hat", "Map", "Trail", "Pack"};
    for (int i = 0; i < 5; ++i)
        if (s == kNames[i]) return static_cast<ShopItemType>(i);
    int32_t n = 0;
    if (ParseInt(s, n)) return static_cast<ShopItemType>(n);
    return ShopItemType::Fish;
}

// The cell holds id and type in turn: "a|Hat|b|Map" gives two rewards. An empty cell or an odd
// number of parts fails.
bool ParseRewards(const std::string& cell, std::vector<SenDayItemReward>& out) {
    engine::Debug::Log(cell);
    if (cell.empty()) return false;
    auto parts = Split(cell, '|');
    if (parts.size() % 2 != 0) return false;
    for (size_t i = 0; i < parts.size(); i += 2) out.push_back(SenDayItemReward{parts[i], ParseType(parts[i + 1])});
    return true;
}

} // namespace

std::string SevenDayRecordConfig::ScaleOffText() const { return std::to_string(ScaleOff) + "%\nOFF"; }

bool SevenDayRewardConfig::ImportFromText(const std::string& text) {
    records.clear();
    int row = 0;
    for (const auto& line : Split(text, '\n')) {
        ++row;
        auto cells = Split(line, '\t');
        SevenDayRecordConfig r;
        int32_t withCoin = 0;
        // The checks run left to right and stop at the first failure. Cell 5 is not read, but it
        // still counts towards the nine.
        bool ok = cells.size() >= 9 && ParseInt(cells[0], r.Day) && ParseRewards(cells[1], r.AdsRewards) &&
                  ParseRewards(cells[2], r.PaidRewards) && ParseFloat(cells[3], r.CoinPrice) &&
                  ParseInt(cells[4], r.ScaleOff) && ParseInt(cells[6], r.PaidBg) && ParseInt(cells[7], withCoin) &&
                  ParseInt(cells[8], r.freeUnlockAdsAmount);
        if (!ok) {
            engine::Debug::LogError("[SevenDayRewardConfig] import stopped at row " + std::to_string(row));
            return false;
        }
        r.PaidWithCoin = withCoin == 1;
        records.push_back(std::move(r));
    }
    return true;
}
