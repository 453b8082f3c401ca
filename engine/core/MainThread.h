#pragma once
#include <functional>

namespace engine {

// Work posted from any thread, run on the main thread by the frame loop (before Update),
// in the order it was posted. Worker-thread services deliver their answers through it.
class MainThread {
public:
    static void Post(std::function<void()> action);
    // Runs everything posted so far (actions posted while draining wait for the next call).
    static int Drain();
    static bool IsMainThread();
    static void BindToCurrentThread();
    static void Clear();
};

} // namespace engine
