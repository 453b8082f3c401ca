#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

// On a name field: shows the level and the saved name and stores an edited name.
class PlayerNameInput : public engine::Component {
public:
    // The name goes to the weekly leaderboard, so it is kept short.
    static constexpr int kCharacterLimit = 16;

    engine::Ref<engine::ui::Text> level;
    engine::Ref<engine::ui::InputField> playerNameInput;

    void Start() override;
};
