#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "match/hud/FadingJoystick.h"

// The input controls: which stick and which boost button are used, and on which side they sit,
// follow the three control switches of the save record.
class UIControllerManager : public engine::Component {
public:
    engine::Ref<engine::ui::CanvasGroup> mCanvas;
    engine::Ref<engine::ui::RectTransform> DynamicJoystick, RootDynamicJoystick, FixedJoystick, RootFixedJoystick;
    engine::Ref<engine::ui::RectTransform> CurrentJoystick;
    engine::Ref<FadingJoystick> CurJoystickSelect;
    engine::Ref<engine::ui::RectTransform> DynamicSpeedBtn, RootSpeedBtnDynamic, FixedSpeedBtn, RootFixedSpeedBtn;
    engine::Ref<engine::ui::RectTransform> CurrentSpeedBtn;
    engine::Ref<engine::ui::Button> CurSpeedBtnSelect;
    // Placement templates: their anchors, position and size are copied onto the controls.
    engine::Ref<engine::ui::RectTransform> JoystickLocation, DefaultJoystickPos, Speedlocation, DefaultSpeedPos;

    FadingJoystick* JoystickInfo() const { return CurJoystickSelect.get(); }
    // Re-reads the switches (the settings screen may have changed them) and lays the controls out.
    void RefreshControllerStatus();
    bool WantsUpdates() const override { return false; }
};
