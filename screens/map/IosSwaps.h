#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIVisualState.h"

// Scene pieces of the iOS variant's alternative skin. Each reads the remote switch IosSkin
// (GameService::IosVersion) every time it becomes enabled; nothing is stored.

// The home screen's look: look 1 with the switch on, else look 0.
class ChoseFishIOS_Skin : public engine::Component {
public:
    engine::Ref<engine::ui::UIVisualState> state;
    void OnEnable() override;
    bool WantsUpdates() const override { return false; }
};

// A background picture swap; with the switch on it also hides `disableObjects` (never shows them again).
class IosSkinBgChange : public engine::Component {
public:
    engine::ui::SpritePtr normal, swap;
    engine::Ref<engine::ui::Image> img; // may be empty
    std::vector<engine::Ref<engine::GameObject>> disableObjects;
    void OnEnable() override;
    bool WantsUpdates() const override { return false; }
};

// Two sets of objects: `normalOcean` active with the switch off, `swapOcean` with it on.
class MapOceanIOS : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> normalOcean, swapOcean;
    void OnEnable() override;
    bool WantsUpdates() const override { return false; }
};

// The same for the mermaid's two looks.
class MermaidIOS : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> normal, swap;
    void OnEnable() override;
    bool WantsUpdates() const override { return false; }
};

// Marks an object that the variant would hide; nothing reads it.
class DeactiveOnIOS : public engine::Component {
public:
    bool ShouldDeactive() const;
    bool WantsUpdates() const override { return false; }
};

// Pictures held for the variant's smaller build; nothing reads them.
class IosDecreaseSizeAsset {
public:
    std::vector<engine::ui::SpritePtr> HoldSprite;
};
