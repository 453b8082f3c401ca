#pragma once
#include <array>
#include <memory>

#include "data/config/MiniGameLeveConfig.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"

// Design scenes only: a level is laid out with these and written into the level configuration.
namespace MiniGame {

class MiniGame6DesignRoot;

// A node placed by hand in a design scene.
class FishNodeDesign : public engine::Component {
public:
    MiniGameLeveConfig::FishNodeData nodeData;
    int index = 0; // column
    engine::Vector2 camOffset{};
    int id = -1;
    engine::SpriteRenderer* view = nullptr;
    engine::TextMesh* text = nullptr;
    FishNodeDesign* needEatFirst = nullptr;

    bool WantsUpdates() const override { return false; }
    // A value was edited: the design root above redraws it.
    void OnValidate();
};

class MiniGame6DesignRoot : public engine::Component {
public:
    bool WantsUpdates() const override { return false; }
    void SetTypeSprite(MiniGameLeveConfig::FishNodeData::Type type, std::shared_ptr<engine::Sprite> sprite);
    void ValidateChild(FishNodeDesign* design);

private:
    std::array<std::shared_ptr<engine::Sprite>, 3> types; // by node type
};

// Writes the designs under its object into level `index` of mini-game 6.
class MiniGameDataCollector : public engine::Component {
public:
    int index = 0;
    MiniGameLeveConfig* leveConfig = nullptr;
    engine::Transform* startPoint = nullptr;
    engine::Transform* bossPoint = nullptr;

    bool WantsUpdates() const override { return false; }
    // False (logged) when there is no level at `index`.
    bool Collect();
};

} // namespace MiniGame
