#pragma once
// Shared by the runtime's own sources (frame loop, lifecycle, routines); not for other modules.
#include <string>
#include <utility>

#include "engine/core/Contain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace detail {
// User callbacks never take the frame loop down: a throwing callback is logged and skipped.
template <class F>
void Guard(const Component* c, const char* what, F&& f) {
    Contain(
        [c, what] {
            return std::string("[Engine] ") + what + " of '" + (c && c->gameObject() ? c->gameObject()->name : "?") +
                   "' threw: ";
        },
        std::forward<F>(f));
}
} // namespace detail

struct Runtime::RoutineEntry {
    RoutineId id;
    Routine routine;
    Ref<Component> owner;
    bool hasOwner = false;
    bool stopped = false;
};

} // namespace engine
