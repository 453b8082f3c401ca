#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// A list whose first N items live in place (on the stack, or inside what holds it) and the rest in a
// vector. For copies taken on a hot path that may run again inside itself (a shared scratch list
// would be overwritten there), and for small lists kept by many objects: both mostly hold a few items.
template <class T, std::size_t N>
class StackList {
public:
    void push_back(T v) {
        if (size_ < N) few_[size_] = std::move(v);
        else more_.push_back(std::move(v));
        ++size_;
    }
    std::size_t size() const { return size_; }
    const T& operator[](std::size_t i) const { return i < N ? few_[i] : more_[i - N]; }

private:
    T few_[N];
    std::vector<T> more_;
    std::size_t size_ = 0;
};

} // namespace engine
