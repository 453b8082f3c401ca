/*
 * Applies one prepared look at a time: objects are switched first, then colours, sprites and
 * texts, and the look's own action runs last.
 */
#include "engine/ui/UIVisualState.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace engine::ui {

void UIVisualState::SetState(int index, bool force) {
    // A bad index only logs a warning and leaves the present look in place.
    if (index < 0 || index >= LookCount()) {
        Debug::LogWarning("[UIVisualState] " + (gameObject() ? gameObject()->name : std::string()) + ": no look " +
                          std::to_string(index));
        return;
    }
    if (!force && index == current_) return;
    const Look& look = looks[static_cast<size_t>(index)];
    auto inLook = [&](GameObject* go) {
        return std::any_of(look.show.begin(), look.show.end(),
                           [go](const Ref<GameObject>& r) { return r.get() == go; });
    };
    // Objects the new look also shows are skipped, so a shared object is not switched off and on
    // again.
    for (auto& other : looks)
        for (auto& r : other.show)
            if (r && !inLook(r.get())) r->SetActive(false);
    for (auto& r : look.show)
        if (r) r->SetActive(true);
    for (auto& [g, c] : look.colors)
        if (g) g->color = c;
    for (auto& [img, s] : look.sprites)
        if (img) img->sprite = s;
    for (auto& [t, s] : look.texts)
        if (t) t->SetText(s);
    // Stored before the action runs, so an unforced SetState to this same look from inside it
    // returns at once.
    current_ = index;
    if (look.apply) look.apply();
}

} // namespace engine::ui
