#pragma once
// Whether a component's type replaces one of Component's empty calls, so callers can skip the call
// (and whole lists of them) where nobody listens.
#include "engine/core/GameObject.h"

namespace engine {

#if defined(__GNUC__) && !defined(__clang__)
// GCC resolves the virtual call for the object, which is exact (two identical bodies folded by the
// linker are both empty). It warns where `Call` is named: callers silence -Wpmf-conversions there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
template <auto Call>
bool Overrides(Component* c) {
    using Fn = void (*)();
    return reinterpret_cast<Fn>(c->*Call) != reinterpret_cast<Fn>(Call);
}
#pragma GCC diagnostic pop
#else
template <auto Call>
bool Overrides(Component*) {
    return true; // no way to tell: every call is made
}
#endif

} // namespace engine
