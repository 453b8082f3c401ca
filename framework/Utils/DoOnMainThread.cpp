/*
 * Keeps one mutex-guarded queue of actions that producers append to and the frame update drains in
 * first-in, first-out order. The lock is held only while the queue is touched, not while an action
 * runs, so an action may itself queue more without deadlocking.
 */
#include "framework/Utils/DoOnMainThread.h"

#include <deque>
#include <exception>
#include <mutex>
#include <string>

#include "engine/core/Debug.h"

namespace Korvalkit::Utils {
namespace {

struct TaskQueue {
    std::mutex lock;
    std::deque<std::function<void()>> actions;
};

TaskQueue& tasks() {
    // A function-local static is built on first use, and that initialisation is thread-safe, so
    // queuing works from whichever thread comes first.
    static TaskQueue queue;
    return queue;
}

// Takes the oldest action under the lock; false when the queue is empty.
bool TakeOne(std::function<void()>& out) {
    auto& q = tasks();
    std::lock_guard guard(q.lock);
    if (q.actions.empty()) return false;
    out = std::move(q.actions.front());
    q.actions.pop_front();
    return true;
}

// Catches everything, so one failing action is logged and the ones behind it still run.
void RunContained(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[DoOnMainThread] action failed: ") + e.what());
    } catch (...) { engine::Debug::LogError("[DoOnMainThread] action failed"); }
}

} // namespace

void DoOnMainThread::QueueOnMainThread(std::function<void()> action) {
    if (!action) return;
    auto& q = tasks();
    std::lock_guard guard(q.lock);
    q.actions.push_back(std::move(action));
}

std::size_t DoOnMainThread::PendingCount() {
    auto& q = tasks();
    std::lock_guard guard(q.lock);
    return q.actions.size();
}

int DoOnMainThread::RunQueued() {
    int ran = 0;
    std::function<void()> action;
    while (ran < MaxActionsPerFrame && TakeOne(action)) {
        RunContained(action);
        ++ran;
    }
    // Exactly MaxActionsPerFrame actions with nothing left behind give no warning.
    if (ran == MaxActionsPerFrame && PendingCount() > 0)
        engine::Debug::LogWarning("[DoOnMainThread] " + std::to_string(MaxActionsPerFrame) +
                                  " actions ran this frame; the rest wait for the next one");
    return ran;
}

void DoOnMainThread::Update() { RunQueued(); }

} // namespace Korvalkit::Utils
