#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

// Switches a widget between prepared looks. A look shows its objects (hiding the objects of the
// other looks), sets colours, sprites and texts, and may run its own action.
class UIVisualState : public Component {
public:
    struct Look {
        std::vector<Ref<GameObject>> show;
        std::vector<std::pair<Ref<Graphic>, Color>> colors;
        std::vector<std::pair<Ref<Image>, SpritePtr>> sprites;
        std::vector<std::pair<Ref<Text>, std::string>> texts;
        std::function<void()> apply;
    };
    std::vector<Look> looks;

    int AddLook(Look look) {
        looks.push_back(std::move(look));
        return static_cast<int>(looks.size()) - 1;
    }
    // Unforced: nothing happens when `index` is already the current look.
    void SetState(int index, bool force = false);
    int CurrentState() const { return current_; }
    int LookCount() const { return static_cast<int>(looks.size()); }
    bool WantsUpdates() const override { return false; }

private:
    int current_ = -1;
};

} // namespace engine::ui
