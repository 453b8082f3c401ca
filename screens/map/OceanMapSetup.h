#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

// Presets for re-skinning an ocean map while a scene is edited: sprites to replace and their
// replacements, and oceans to swap. It does nothing while the game runs.
class OceanMapSetup : public engine::Component {
public:
    struct PresetItem {
        engine::ui::SpritePtr source;
        engine::ui::SpritePtr target;
    };

    std::vector<engine::ui::SpritePtr> sourcesSprite;
    std::vector<engine::ui::SpritePtr> targetsSprite;
    std::vector<engine::Ref<engine::GameObject>> sourceOcean;
    std::vector<engine::Ref<engine::GameObject>> targetOcean;
    engine::Ref<engine::GameObject> oceanRoot;

    bool WantsUpdates() const override { return false; }
};
