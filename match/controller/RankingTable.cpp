/*
 * Stores ranking rows in reusable slots and hands out sorted copies.
 */
#include "match/controller/RankingTable.h"

#include <algorithm>

// The pointer goes into `slots_`: do not keep it across Add, Remove or Clear.
FishPoint* RankingTable::Find(int id) {
    for (auto& slot : slots_)
        if (slot && slot->fID == id) return &*slot;
    return nullptr;
}

// Ids are not checked for duplicates. After slots 1 and 3 are freed in that order, the next rows
// take 3, then 1.
void RankingTable::Add(FishPoint row) {
    ++count_;
    if (!freed_.empty()) {
        size_t s = freed_.back();
        freed_.pop_back();
        slots_[s] = std::move(row);
        return;
    }
    slots_.emplace_back(std::move(row));
}

bool RankingTable::Remove(int id) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i] && slots_[i]->fID == id) {
            slots_[i].reset();
            freed_.push_back(i);
            --count_;
            return true;
        }
    }
    return false;
}

void RankingTable::Clear() {
    slots_.clear();
    // Old indices would point past the emptied table.
    freed_.clear();
    count_ = 0;
}

std::vector<FishPoint> RankingTable::Sorted() const {
    std::vector<FishPoint> rows;
    rows.reserve(static_cast<size_t>(count_));
    for (const auto& slot : slots_)
        if (slot) rows.push_back(*slot);
    // Ties follow slot index, not age.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FishPoint& a, const FishPoint& b) { return a.fPoint > b.fPoint; });
    return rows;
}
