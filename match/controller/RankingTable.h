#pragma once
#include <optional>
#include <vector>

#include "match/controller/FishPoint.h"

/*
 * The ranking rows, kept in a slot table: a new row takes the slot freed most recently (last
 * freed first), else a new slot at the end. Sorting is stable over slot order, so rows with equal
 * points keep the order in which they took their slots.
 */
class RankingTable {
public:
    FishPoint* Find(int id);
    bool Contains(int id) { return Find(id) != nullptr; }
    void Add(FishPoint row);
    bool Remove(int id);
    void Clear();
    int Count() const { return count_; }
    // The rows by points, highest first.
    std::vector<FishPoint> Sorted() const;

private:
    std::vector<std::optional<FishPoint>> slots_;
    std::vector<size_t> freed_;
    int count_ = 0;
};
