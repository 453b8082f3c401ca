#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

namespace Korvalkit::Utils {

// A web GET in flight and, once answered on the main thread, its result.
class WebRequestOperation {
public:
    struct State : std::enable_shared_from_this<State> {
        bool done = false;
        engine::WebResult result;
        std::vector<std::function<void()>> continuations;
    };

    // Starts the request at once (engine::WebRequest::Get); the answer arrives on a later frame.
    static WebRequestOperation Get(const std::string& url, float timeoutSeconds = 0);

    bool isDone() const { return state && state->done; }
    // Empty until done.
    const engine::WebResult& result() const { return state->result; }

    std::shared_ptr<State> state;
};

// Lets a routine wait for a request: `co_await operation;`. It waits like WaitUntil, so only the frame
// loop resumes it, and a routine stopped meanwhile (its component destroyed) is never resumed.
// Name the operation before awaiting it; the awaiting code reads the result from it afterwards.
class WebRequestAwaiter {
public:
    explicit WebRequestAwaiter(const WebRequestOperation& operation) : state_(operation.state.get()) {}

    bool IsCompleted() const { return state_ && state_->done; }
    // Runs `continuation` when the request completes (at once when it already has).
    void OnCompleted(std::function<void()> continuation) const;
    void GetResult() const {}

    bool await_ready() const noexcept { return IsCompleted(); }
    void await_suspend(engine::Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    // Plain pointer, so the awaiter stays trivially destructible inside co_await (see Routine.h).
    WebRequestOperation::State* state_;
};

struct ExtensionMethods {
    static WebRequestAwaiter GetAwaiter(const WebRequestOperation& operation) { return WebRequestAwaiter(operation); }
};

inline WebRequestAwaiter operator co_await(const WebRequestOperation& operation) {
    return ExtensionMethods::GetAwaiter(operation);
}

} // namespace Korvalkit::Utils
