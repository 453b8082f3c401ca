#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// The one way a failure is contained. At the edges (frame hooks, component callbacks, routines,
// posted actions, callbacks, SDK answers) code runs through Contain: whatever it throws is logged
// as an error, "<where><what it said>", and the caller goes on with its fallback. Inside those
// edges code assumes its invariants and does not catch.

// Logs the failure held by `error` under `where`.
void LogContained(std::string_view where, std::exception_ptr error) noexcept;

// Runs `f`; a throw is logged under `where` and swallowed. True when `f` returned normally.
// `where` is text, or a callable giving the text, built only when something was thrown (for paths
// run every frame).
template <class Where, class F>
bool Contain(Where&& where, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        if constexpr (std::is_invocable_v<Where>) {
            std::string text;
            try {
                text = std::forward<Where>(where)();
            } catch (...) {}
            LogContained(text, std::current_exception());
        } else {
            LogContained(where, std::current_exception());
        }
        return false;
    }
}

} // namespace engine
