#pragma once
#include <chrono>
#include <functional>

namespace platform::cloud {

// How an asynchronous call of the cloud SDK ended; answers arrive on the main thread.
enum class TaskStatus { Completed, Canceled, Faulted };

namespace detail {
// Runs `action` on the SDK's timer thread after `delay` (at once for zero).
// The action usually posts its answer to the main thread.
void After(std::chrono::milliseconds delay, std::function<void()> action);
} // namespace detail

} // namespace platform::cloud
