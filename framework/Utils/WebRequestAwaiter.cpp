/*
 * Starts a web GET and shares its state with the callback, which stores the answer and then runs
 * queued continuations. An awaiting routine instead polls the same done flag through the frame
 * loop.
 */
#include "framework/Utils/WebRequestAwaiter.h"

#include <exception>

#include "engine/core/Debug.h"

namespace Korvalkit::Utils {

WebRequestOperation WebRequestOperation::Get(const std::string& url, float timeoutSeconds) {
    WebRequestOperation op;
    op.state = std::make_shared<State>();
    engine::WebRequest::Get(url, timeoutSeconds, [state = op.state](const engine::WebResult& r) {
        state->result = r;
        state->done = true;
        // Moving the list out first lets a continuation use the operation without disturbing this
        // loop.
        auto continuations = std::move(state->continuations);
        state->continuations.clear();
        for (auto& c : continuations) {
            // A std::exception from one continuation is logged and the remaining ones still run.
            try {
                c();
            } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("[WebRequestAwaiter] continuation failed: ") + e.what());
            }
        }
    });
    return op;
}

void WebRequestAwaiter::OnCompleted(std::function<void()> continuation) const {
    if (!continuation || !state_) return;
    // A late caller runs here, since the queue is drained only once.
    if (state_->done) continuation();
    else state_->continuations.push_back(std::move(continuation));
}

void WebRequestAwaiter::await_suspend(engine::Routine::Handle h) const {
    // The wait keeps the state alive for as long as the routine waits on it.
    auto keep = state_->shared_from_this();
    engine::detail::SetWaitOwned(h, engine::RoutineWait::Kind::Until,
                                 new std::function<bool()>([keep] { return keep->done; }));
}

} // namespace Korvalkit::Utils
