#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/physics/HostCounts.h"

using engine::HostCounts;
using engine::Transform;

// Adds and removes in a mixed order, through growth and runs of neighbours, against a plain map: every
// key still counted is found and every key gone is not (a hole left in a run would lose those after it).
TEST(HostCounts, MatchesAPlainMapThroughMixedAddsAndRemoves) {
    alignas(64) static char arena[64 * 512];
    auto key = [](int i) { return reinterpret_cast<const Transform*>(arena + 64 * i); };
    HostCounts table;
    std::map<int, int> plain;
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 512; };
    for (int step = 0; step < 20000; ++step) {
        int i = static_cast<int>(next());
        if (next() % 3 != 0) {
            table.Add(key(i));
            ++plain[i];
        } else {
            table.Remove(key(i));
            if (auto it = plain.find(i); it != plain.end() && --it->second == 0) plain.erase(it);
        }
        if (step % 97 != 0) continue;
        for (int k = 0; k < 512; ++k) {
            ASSERT_EQ(table.Has(key(k)), plain.count(k) == 1) << "key " << k << " at step " << step;
        }
    }
    EXPECT_EQ(table.size(), plain.size());
    for (auto& [k, n] : plain)
        for (int j = 0; j < n; ++j) table.Remove(key(k));
    EXPECT_EQ(table.size(), 0u);
    for (int k = 0; k < 512; ++k) EXPECT_FALSE(table.Has(key(k)));
}
