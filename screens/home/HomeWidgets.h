#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIVisualState.h"

// The promotion carousel: turns its page every `interval` seconds unless pressed.
class PromoteSlider : public engine::Component {
public:
    float interval = 2.f;
    engine::Ref<engine::ui::SimpleScrollSnap> simpleScrollSnap;
    std::vector<engine::Ref<engine::GameObject>> nativeAdObject; // slides that hold a native ad
    std::vector<engine::Ref<engine::GameObject>> battlePassObject; // slides that open the pass
    float timer = 0;

    void OnEnable() override;
    void Update() override;
};

// A carousel slide; its button calls OnButtonClicked.
class PromoteButton : public engine::Component {
public:
    virtual void OnButtonClicked() {}
    bool WantsUpdates() const override { return false; }
};

// A slide that opens a screen by id with an empty parameter array.
class ButtonOpenPopup : public PromoteButton {
public:
    int guiName = 0;
    void OnButtonClicked() override;
};

// The home screen's expandable event group with the seven-day reward button.
class ChoseFishEventButtonGroup : public engine::Component {
public:
    engine::Ref<engine::ui::UIVisualState> sevenDayRewardState; // 0 collapsed, 1 expanded
    void ToggleExpandClick();
    void SevenDayRewardClick();
    bool WantsUpdates() const override { return false; }
};

// A numeric badge on a button; numbers at or below `minimum` hide it.
class NotificationIcon : public engine::Component {
public:
    engine::Ref<engine::ui::Image> imgBg;
    engine::Ref<engine::ui::Text> txtNumberNotify;
    int minimum = 0;
    void Init(int number);
    bool WantsUpdates() const override { return false; }
};
