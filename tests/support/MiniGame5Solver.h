#pragma once
// Finds the strongest way through a mini-game 5 level by its choosing rules: the player eats
// its way through the columns left to right, may take any uneaten node of its own column or of
// the next one, never goes back, and meets the boss only from the last column. A fish is eaten
// when the player has at least its points (a tie is a win), a multiplier token is always taken.
//
// Within a column, the same set of eaten nodes with more points is never worse (every rule
// is monotone in the player's points), so one best state per set of eaten nodes is exact.
#include <cstdint>
#include <utility>
#include <vector>

#include "data/config/MiniGameLeveConfig.h"

namespace mg5solver {

struct Solution {
    bool reachesBoss = false; // every column can be entered
    float bestPoints = 0;     // the most points the player can carry to the boss
    bool winnable = false;    // bestPoints is at least the boss's
    // The nodes to choose, in order: (column counted from 1, index in the column's list).
    std::vector<std::pair<int, int>> path;
};

inline Solution Solve(const MiniGameLeveConfig::LevelConfig& level) {
    using Data = MiniGameLeveConfig::FishNodeData;
    Solution out;
    float points = static_cast<float>(level.playerPoint);
    for (size_t c = 0; c < level.lines.size(); ++c) {
        const auto& nodes = level.lines[c].nodes;
        const size_t n = nodes.size();
        if (n == 0 || n > 16) return out; // an empty column cannot be entered
        const uint32_t full = 1u << n;
        struct State {
            bool reached = false;
            float points = 0;
            uint32_t from = 0;
            int node = -1;
        };
        std::vector<State> best(full);
        best[0] = {true, points, 0, -1};
        // Masks only grow, so visiting them in increasing order sees every predecessor first.
        for (uint32_t mask = 0; mask < full; ++mask) {
            if (!best[mask].reached) continue;
            for (size_t i = 0; i < n; ++i) {
                if (mask & (1u << i)) continue;
                const Data& d = nodes[i];
                const float p = best[mask].points;
                const bool multiply = d.type == Data::Type::MULTIPLY;
                if (!multiply && p < static_cast<float>(d.value)) continue;
                const float next = multiply ? p * static_cast<float>(d.value) : p + static_cast<float>(d.value);
                State& to = best[mask | (1u << i)];
                if (!to.reached || next > to.points) to = {true, next, mask, static_cast<int>(i)};
            }
        }
        uint32_t chosen = 0;
        for (uint32_t mask = 1; mask < full; ++mask)
            if (best[mask].reached && (chosen == 0 || best[mask].points > best[chosen].points)) chosen = mask;
        if (chosen == 0) return out;
        std::vector<std::pair<int, int>> steps;
        for (uint32_t m = chosen; m != 0; m = best[m].from) steps.emplace_back(static_cast<int>(c) + 1, best[m].node);
        out.path.insert(out.path.end(), steps.rbegin(), steps.rend());
        points = best[chosen].points;
    }
    out.reachesBoss = !level.lines.empty();
    out.bestPoints = points;
    out.winnable = out.reachesBoss && points >= static_cast<float>(level.bossPoint);
    return out;
}

} // namespace mg5solver
