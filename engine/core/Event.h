#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A multicast callback. Handlers may add or remove handlers (themselves included) while it is being
// invoked: the invoke walks a snapshot and skips handlers removed meanwhile; handlers added meanwhile
// are called from the next invoke on.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Connection = int;

    Connection Add(Handler h) {
        if (!h) return 0;
        auto slot = std::make_shared<Slot>(Slot{++nextId_, std::move(h), true});
        slots_.push_back(slot);
        return slot->id;
    }
    Connection operator+=(Handler h) { return Add(std::move(h)); }

    bool Remove(Connection c) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == c) {
                (*it)->live = false;
                slots_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& s : slots_) s->live = false;
        slots_.clear();
    }
    // Adds every handler of `other` as a handler of its own (a copied widget's listeners).
    void CopyHandlersFrom(const Event& other) {
        for (auto& slot : other.slots_)
            if (slot->live) Add(slot->fn);
    }
    size_t Count() const { return slots_.size(); }
    bool Empty() const { return slots_.empty(); }

    void Invoke(Args... args) const {
        auto snapshot = slots_;
        for (auto& s : snapshot)
            if (s->live) s->fn(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Slot {
        int id;
        Handler fn;
        bool live;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    int nextId_ = 0;
};

} // namespace engine
