/*
 * Runs coroutines for the frame loop. StartRoutine resumes a new routine at once, up to its first
 * wait; the awaiters record that wait in the coroutine's promise through detail::SetWait, and
 * RunRoutines tests it twice per Step, after Update and near the end of the frame. Stopping a
 * routine just marks its entry. The sweep that closes RunRoutines frees marked entries, and
 * runningRoutine_ holds it off while a routine is executing.
 */
#include "engine/core/Routine.h"

#include <cstddef>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/Time.h"

namespace engine {

// ---------------- routines ----------------

RoutineId Runtime::StartRoutine(Routine routine, Component* owner) {
    if (!routine.valid() || routine.done()) return 0;
    if (owner) {
        if (owner->destroyed_ || !owner->gameObject_ || !owner->gameObject_->activeInHierarchy_) {
            Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                              (owner->gameObject_ ? owner->gameObject_->name : std::string("?")) + "' is inactive!");
            return 0;
        }
    }
    // Set before the first resume, because that first stretch may already turn the owner off, and
    // StopRoutinesOf returns early without this flag.
    if (owner) owner->startedRoutines_ = true;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = ++nextRoutineId_;
    entry->routine = std::move(routine);
    entry->owner = owner;
    entry->hasOwner = owner != nullptr;
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    // Saved and restored, not cleared, since a running routine may start another. While it is set
    // no sweep frees entries, so `raw` stays usable after the resume.
    RoutineEntry* prev = runningRoutine_;
    runningRoutine_ = raw;
    raw->routine.handle().resume();
    runningRoutine_ = prev;
    auto& p = raw->routine.handle().promise();
    if (p.error) {
        LogContained("[Engine] routine threw: ", p.error);
        raw->stopped = true;
    }
    if (raw->routine.done()) raw->stopped = true;
    return raw->id;
}

void Runtime::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id) r->stopped = true;
}

void Runtime::StopRoutinesOf(const Component* owner) {
    // Most components that turn off never ran a routine. (A routine outliving its owner is stopped
    // before it would resume, in RunRoutines.)
    if (owner && !owner->startedRoutines_) return;
    // Ownerless routines are left alone; those whose owner has gone are stopped whatever `owner`
    // is.
    for (auto& r : routines_)
        if (r->hasOwner && (r->owner.get() == owner || !r->owner)) r->stopped = true;
}

size_t Runtime::RunningRoutineCount() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (!r->stopped) ++n;
    return n;
}

namespace {
bool WaitReady(const RoutineWait& w, bool endOfFrame) {
    using K = RoutineWait::Kind;
    // A wait set during frame 10's end-of-frame pass holds until frame 11's; one set earlier in
    // frame 10 ends in that same frame.
    if (w.kind == K::EndOfFrame) return endOfFrame && !(w.late && w.frame == Time::frameCount());
    if (endOfFrame) return false;
    if (w.kind == K::None) return true;
    // A wait set in frame 10 is first tested in frame 11, so even a zero delay costs a frame.
    if (w.frame >= Time::frameCount()) return false;
    switch (w.kind) {
    // The tolerance keeps rounding in the summed time from costing an extra frame.
    case K::Seconds: return Time::timeAsDouble() >= w.until - 1e-9;
    case K::Realtime: return Time::realtimeSinceStartupAsDouble() >= w.until - 1e-9;
    case K::Until: return !w.pred || w.pred();
    case K::While: return !w.pred || !w.pred();
    default: return true;
    }
}
bool gEndOfFramePass = false;
} // namespace

void Runtime::RunRoutines(bool endOfFrame) {
    gEndOfFramePass = endOfFrame;
    // Routines started during the pass are appended beyond `n` and get their next turn in a later
    // pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->stopped) continue;
        if (e->hasOwner && !e->owner) {
            e->stopped = true;
            continue;
        }
        // With nested routines, the innermost child is the one suspended, so its wait counts and
        // it is resumed; errors and completion are read from the outermost.
        auto leaf = e->routine.handle();
        while (leaf.promise().child) leaf = leaf.promise().child;
        bool ready = false;
        if (!Contain("[Engine] routine wait condition threw: ",
                     [&] { ready = WaitReady(leaf.promise().wait, endOfFrame); })) {
            e->stopped = true;
            continue;
        }
        if (!ready) continue;
        // Cleared before resuming, as the resumed code may store its next wait here.
        leaf.promise().wait = {};
        RoutineEntry* prev = runningRoutine_;
        runningRoutine_ = e;
        leaf.resume();
        runningRoutine_ = prev;
        auto& p = e->routine.handle().promise();
        if (p.error) {
            LogContained("[Engine] routine threw: ", p.error);
            e->stopped = true;
        }
        if (e->routine.done()) e->stopped = true;
    }
    gEndOfFramePass = false;
    // A routine that calls Step gets here while still executing, and the sweep could free its own
    // frame.
    if (!runningRoutine_) {
        // Destroying a frame runs destructors of its locals, which may stop other routines: loop.
        // The list closes up in place (most passes end none); the ended ones go after, in order.
        std::vector<std::unique_ptr<RoutineEntry>> dead;
        size_t kept = 0;
        for (size_t i = 0; i < routines_.size(); ++i) {
            if (routines_[i]->stopped) {
                dead.push_back(std::move(routines_[i]));
                continue;
            }
            if (kept != i) routines_[kept] = std::move(routines_[i]);
            ++kept;
        }
        routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(kept), routines_.end());
        // Freed once routines_ has no moved-from slots, because destructors may call StopRoutine,
        // which dereferences every entry.
        dead.clear();
    }
}

namespace detail {
void SetWait(Routine::Handle h, RoutineWait::Kind kind, double until, std::function<bool()> pred) {
    auto& w = h.promise().wait;
    w.kind = kind;
    w.until = until;
    w.frame = Time::frameCount();
    w.late = gEndOfFramePass;
    w.pred = std::move(pred);
}
// Takes ownership of `pred`; null becomes an empty function, which WaitReady treats as ready.
void SetWaitOwned(Routine::Handle h, RoutineWait::Kind kind, std::function<bool()>* pred) {
    std::unique_ptr<std::function<bool()>> owned(pred);
    SetWait(h, kind, 0, owned ? std::move(*owned) : std::function<bool()>());
}
} // namespace detail

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    detail::SetWait(h, RoutineWait::Kind::Seconds, Time::timeAsDouble() + seconds, nullptr);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    detail::SetWait(h, RoutineWait::Kind::Realtime, Time::realtimeSinceStartupAsDouble() + seconds, nullptr);
}

// The parameters are taken by value so that they live in the coroutine frame across the wait.
Routine DelayedCall(std::function<void()> action, float delay, bool realtime) {
    if (realtime) co_await WaitForSecondsRealtime(delay);
    else co_await WaitForSeconds(delay);
    if (action) action();
}

} // namespace engine
