#pragma once
#include <functional>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"

// The endless round number in two digit pictures, read from the save record whenever it shows.
class UIEndlessBeginController : public engine::Component {
public:
    std::vector<engine::ui::SpritePtr> ListNumber; // index = digit
    engine::Ref<engine::ui::Image> Imgx10, Imgx0;

    void OnEnable() override { Refresh(); }
    void Refresh();
    bool WantsUpdates() const override { return false; }
};

// The charm revive: the charm plays, then "+10s" flies to the clock.
class UIReviveCharm : public engine::Component {
public:
    static constexpr const char* ShowState = "ReviveCharamShow";
    engine::Ref<engine::GameObject> addTime;
    engine::Ref<engine::GameObject> timeTarget;
    engine::Ref<engine::Animator> animator;

    void Init();
    // Runs to its end in the caller: the charm's 1.75 s, the flight, one more second.
    engine::Routine Show();
    void ShowAddTimeAnim();
    bool WantsUpdates() const override { return false; }
};

// A continue countdown from 6 with a "no" choice from 2 s left; left alone it answers no.
class UITimeout : public engine::Component {
public:
    static constexpr float CountFrom = 6.f;
    static constexpr float ShowNoAt = 2.f;
    engine::Ref<engine::ui::Text> timeCounterText;
    engine::Ref<engine::GameObject> noGo;
    bool startCount = false;
    float curTime = 0;

    void Show(std::function<void(bool)> onContinueAction);
    void OnNoClicked();
    void OnBuyClicked();
    void Hide();
    void Update() override;

private:
    void Answer(bool yes);
    std::function<void(bool)> onContinueCallback;
};

// Keeps `sign` at the edge of the play camera's view while this object is outside it.
class SignTran : public engine::Component {
public:
    engine::Ref<engine::GameObject> sign;

    void LateUpdate() override;
};
