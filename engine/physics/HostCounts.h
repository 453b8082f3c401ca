#pragma once
// How many registered physics components each object's transform holds, in one flat table. It is asked
// for every object a walk below a body passes and every link above a collider, where a node-based map's
// lookups missed the cache and divided; here a lookup is a multiply and, mostly, one slot read.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Transform;

class HostCounts {
public:
    bool Has(const Transform* t) const {
        if (used_ == 0) return false;
        for (size_t i = Home(t);; i = (i + 1) & mask_) {
            if (slots_[i].key == t) return true;
            if (!slots_[i].key) return false;
        }
    }
    // One more on `t`.
    void Add(const Transform* t) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Home(t);
        while (slots_[i].key && slots_[i].key != t) i = (i + 1) & mask_;
        if (!slots_[i].key) {
            slots_[i].key = t;
            ++used_;
        }
        ++slots_[i].count;
    }
    // One less on `t`; at none it leaves the table. Unknown transforms are ignored.
    void Remove(const Transform* t) {
        if (used_ == 0) return;
        size_t i = Home(t);
        while (slots_[i].key != t) {
            if (!slots_[i].key) return;
            i = (i + 1) & mask_;
        }
        if (--slots_[i].count > 0) return;
        // Later entries of the same run move back into the hole, so every key stays reachable from home.
        for (size_t hole = i, j = (i + 1) & mask_;; j = (j + 1) & mask_) {
            if (!slots_[j].key) {
                slots_[hole] = {};
                break;
            }
            size_t home = Home(slots_[j].key);
            // Movable when its home is not in the stretch (hole, j].
            if (((j - home) & mask_) >= ((j - hole) & mask_)) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        --used_;
    }
    size_t size() const { return used_; }

private:
    struct Slot {
        const Transform* key = nullptr;
        int count = 0;
    };
    size_t Home(const Transform* t) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(t) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        size_t n = old.empty() ? 64 : old.size() * 2;
        slots_.assign(n, Slot{});
        mask_ = n - 1;
        shift_ = 64;
        for (size_t k = n; k > 1; k >>= 1) --shift_;
        for (const Slot& s : old)
            if (s.key) {
                size_t i = Home(s.key);
                while (slots_[i].key) i = (i + 1) & mask_;
                slots_[i] = s;
            }
    }
    std::vector<Slot> slots_; // a power of two long, at most half full
    size_t used_ = 0;
    size_t mask_ = 0;
    unsigned shift_ = 64;
};

} // namespace engine
