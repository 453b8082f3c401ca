#pragma once
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

class NotificationIcon;

// One ocean on the map: its cover, name, lock with the level that opens it, the selection mark
// and the "new" tag. The map screen hears its taps.
class OceanChild : public engine::Component {
public:
    std::function<void(OceanChild*)> OnChildCallback;
    std::string mapId;
    engine::Ref<engine::GameObject> selectedGo, LockGo, LockTextGo, tagNew; // each may be absent
    engine::Ref<engine::ui::Button> OceanButton;
    engine::Ref<engine::ui::Text> OceanNameText, UnlockLevelText;
    engine::Ref<engine::ui::Image> OceanIconImage;
    bool IsCheckUnlock = true; // false: never locked

    void SetStatus(bool isSelected);
    void SetUnlock(bool isUnlocked, int level);
    void OnChildClicked();
    bool WantsUpdates() const override { return false; }
};

// The badge on a map button: how many oceans are still locked.
class MapButtonCount : public engine::Component {
public:
    engine::Ref<engine::ui::Text> CountText;
    engine::Ref<NotificationIcon> icon;

    void OnEnable() override;
    bool WantsUpdates() const override { return false; }
    // The badge with its parts, at `pos` on a map button.
    static MapButtonCount* AddTo(engine::GameObject* button, engine::Vector2 pos);
};
