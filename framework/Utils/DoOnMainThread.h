#pragma once
#include <cstddef>
#include <functional>

#include "framework/Utils/SingletonMono.h"

namespace Korvalkit::Utils {

// Hands actions from any thread to the main thread. Its frame step runs everything queued, also what
// those actions queue in turn, up to a bound per frame so a self-re-queuing action cannot stall it.
class DoOnMainThread : public SingletonMono<DoOnMainThread> {
public:
    static constexpr int MaxActionsPerFrame = 10000;

    // Safe from any thread; never touches the singleton accessor. An empty action is ignored.
    static void QueueOnMainThread(std::function<void()> action);
    // Actions waiting to run.
    static std::size_t PendingCount();

    void Initial() {}
    void Update() override;
    // Runs queued actions (main thread only); returns how many ran.
    static int RunQueued();
};

} // namespace Korvalkit::Utils
