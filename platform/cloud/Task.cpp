/*
 * Runs delayed actions one after another on a single background thread, which starts with the
 * first call to After. After turns a delay into a due time and adds it to a time-ordered queue;
 * the thread sleeps until the earliest entry is due. Actions share that thread, so a slow one
 * holds up those behind it.
 */
#include "platform/cloud/Task.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform::cloud::detail {
namespace {

// One thread for every delayed answer of the SDK stand-in, so latency never blocks the caller.
class Timer {
public:
    Timer() : thread_([this] { Run(); }) {}
    ~Timer() {
        {
            // Entries still queued when stop_ is seen are dropped, not run.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void Add(std::chrono::steady_clock::time_point at, std::function<void()> action) {
        {
            std::lock_guard lock(mutex_);
            queue_.emplace(at, std::move(action));
        }
        cv_.notify_all();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (queue_.empty()) {
                cv_.wait(lock);
                continue;
            }
            auto it = queue_.begin();
            if (it->first > std::chrono::steady_clock::now()) {
                cv_.wait_until(lock, it->first);
                // Looks at the queue again after every wake, since an earlier entry may have
                // arrived or the wake may be spurious.
                continue;
            }
            auto action = std::move(it->second);
            queue_.erase(it);
            // Released so that the action can call After itself.
            lock.unlock();
            action();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> queue_;
    bool stop_ = false;
    // Declared last so that the mutex, queue and flag exist before Run starts using them.
    std::thread thread_;
};

Timer& TheTimer() {
    static Timer timer;
    return timer;
}
} // namespace

void After(std::chrono::milliseconds delay, std::function<void()> action) {
    if (!action) return;
    TheTimer().Add(std::chrono::steady_clock::now() + delay, std::move(action));
}

} // namespace platform::cloud::detail
