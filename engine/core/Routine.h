#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineWait {
    enum class Kind { None, Seconds, Realtime, Until, While, NextFrame, EndOfFrame };
    Kind kind = Kind::None;
    double until = 0;
    int frame = 0;
    bool late = false; // set during the end-of-frame pass
    std::function<bool()> pred;
};

// A resumable routine on C++20 coroutines. Write `Routine Foo() { co_await WaitForSeconds(1); ... }`
// and start it with Component::StartCoroutine. `co_await` of another Routine runs it nested: it starts
// at once and the caller goes on when it has finished.
// Note: a coroutine lambda's captures die with the lambda object; pass values as parameters instead.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineWait wait;
        Handle child;
        Handle parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                Handle p = h.promise().parent;
                if (p) {
                    p.promise().child = {};
                    return p;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Nested routine.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        parent.promise().child = h_;
        h_.promise().parent = parent;
        return h_;
    }
    // A nested routine that failed fails its caller too, instead of letting it carry on.
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

namespace detail {
void SetWait(Routine::Handle h, RoutineWait::Kind kind, double until, std::function<bool()> pred);
// Takes ownership of `pred` (deletes it).
void SetWaitOwned(Routine::Handle h, RoutineWait::Kind kind, std::function<bool()>* pred);
} // namespace detail

// Game time (scaled by the time scale).
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// Real time, independent of the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
// g++ 12 destroys a temporary built inside a co_await expression twice. Name any lambda that
// captures something with a destructor (a shared_ptr, a string) before awaiting it:
//     auto done = [request] { return request->IsDone(); };
//     co_await WaitUntil(done);
// Lambdas capturing only `this`, pointers, numbers or references are safe inline. The condition
// waits themselves hold their predicate by a plain pointer and hand it to the routine when awaited,
// so they stay trivially destructible; one that is built but never awaited leaks its predicate.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(new std::function<bool()>(std::move(p))) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWaitOwned(h, RoutineWait::Kind::Until, pred); }
    void await_resume() const noexcept {}
    std::function<bool()>* pred;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : pred(new std::function<bool()>(std::move(p))) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWaitOwned(h, RoutineWait::Kind::While, pred); }
    void await_resume() const noexcept {}
    std::function<bool()>* pred;
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::Kind::NextFrame, 0, nullptr); }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, RoutineWait::Kind::EndOfFrame, 0, nullptr); }
    void await_resume() const noexcept {}
};

// Calls `action` after `delay` seconds of game time (or real time when `realtime`).
Routine DelayedCall(std::function<void()> action, float delay, bool realtime = false);

} // namespace engine
