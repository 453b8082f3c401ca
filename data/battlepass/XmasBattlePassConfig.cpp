/*
 * Turns pasted tab-separated text into battle-pass levels. The clipboard import hands its text to
 * ImportLevelTable, which splits it into rows and cells, checks the numbers and swaps in the new
 * list only once the whole table has been read.
 */
#include "data/battlepass/XmasBattlePassConfig.h"

#include <charconv>

#include "engine/core/Debug.h"
#include "engine/device/Device.h"

namespace {
// Keeps empty pieces, so cell positions hold: "a", two tabs, "b" gives three cells. Empty text
// gives one empty piece.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}
// The end check rejects trailing characters such as "12a"; ec catches overflow and text without a
// number.
bool ReadInt(const std::string& cell, int32_t& out) {
    auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), out);
    return !cell.empty() && ec == std::errc() && end == cell.data() + cell.size();
}
} // namespace

bool XmasBattlePassConfig::ImportLevelTable(const std::string& text, std::string* error) {
    std::vector<std::string> rows = Split(text, '\n');
    // A lone empty row is kept on purpose: empty text then fails the cell count instead of wiping
    // the levels.
    if (!rows.empty() && rows.back().empty() && rows.size() > 1) rows.pop_back();
    std::vector<BattlePassProgression> read;
    int32_t highest = maxLevel;
    for (size_t r = 0; r < rows.size(); ++r) {
        auto fail = [&](const std::string& why) {
            if (error) *error = "row " + std::to_string(r + 1) + ": " + why;
            return false;
        };
        std::vector<std::string> cells = Split(rows[r], '\t');
        if (cells.size() < 8) return fail("has " + std::to_string(cells.size()) + " cells, needs 8");
        BattlePassProgression p;
        if (!ReadInt(cells[0], p.Level)) return fail("Level '" + cells[0] + "' is not a whole number");
        if (!ReadInt(cells[1], p.FishToNextLevel))
            return fail("FishToNextLevel '" + cells[1] + "' is not a whole number");
        p.Type = cells[2];
        p.UnlockId = cells[3];
        if (!cells[4].empty() && !ReadInt(cells[4], p.FreeCoin))
            return fail("FreeCoin '" + cells[4] + "' is not a whole number");
        // Only the exact text "1" means premium; anything else lands on the free track.
        p.Premium = cells[5] == "1";
        p.Action = cells[7];
        if (p.Level > highest) highest = p.Level;
        read.push_back(std::move(p));
    }
    progressions = std::move(read);
    maxLevel = highest;
    return true;
}

bool XmasBattlePassConfig::ImportLevelTableFromClipboard() {
    std::string error;
    if (ImportLevelTable(engine::Clipboard::Get(), &error)) {
        engine::Debug::Log("[XmasBattlePassConfig] imported " + std::to_string(progressions.size()) + " levels");
        return true;
    }
    engine::Debug::LogError("[XmasBattlePassConfig] level table not imported, " + error + "; the levels are unchanged");
    return false;
}
