#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace engine {
class Collider2D;
}

namespace Korvalkit::GUI {

// Deactivates its object a fixed game time after it becomes active.
class AutoDisable : public engine::Component {
public:
    float TimeDisable = 5.f;
    void OnEnable() override;

private:
    engine::Routine WaitAndDisable(float seconds);
};

// Raises OnTimeOut when a countdown of game time runs out.
class TimeEventTrigger : public engine::Component {
public:
    float time = 0;
    bool countOnStart = false;
    engine::Event<> OnTimeOut;

    void StartTimer() { timer = time; }
    void StartTimer(float t) {
        time = t;
        timer = t;
    }
    float remaining() const { return timer; }
    void OnEnable() override { timer = countOnStart ? time : 0.f; }
    void OnDisable() override { timer = 0; }
    void Update() override;

private:
    float timer = 0;
};

using Collider2DEvent = engine::Event<engine::Collider2D*>;

// Forwards 2D trigger contacts as events.
class TriggerCallback : public engine::Component {
public:
    Collider2DEvent OnContactEnterEvent, OnContactExitEvent, OnContactStayEvent;
    void OnTriggerEnter2D(engine::Collider2D* other) override { OnContactEnterEvent.Invoke(other); }
    void OnTriggerStay2D(engine::Collider2D* other) override { OnContactStayEvent.Invoke(other); }
    void OnTriggerExit2D(engine::Collider2D* other) override { OnContactExitEvent.Invoke(other); }
};

// Makes the match interface invisible (still touchable) when the developer toggle asks for it.
class GMUIHelper : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> gameplayUI;
    void Start() override;
    // The developer toggle "GameConfig_HideGameplayUI" (default 0), on above 0.
    static bool HideGameplayUI();
};

struct ScaleOption {
    engine::Vector3 fixedValue{1, 1, 1};
    bool useFixedValue = false;
};

// Press feedback for a button: shrinks (and optionally fades) while pressed. It listens to the button
// on its object (the UI sends a pointer event to one handler per object, and that is the button).
class EffectButtonCtrl : public engine::Component {
public:
    engine::Ref<engine::Transform> objBtnScale;
    engine::Ref<engine::ui::Graphic> graphicColor;
    float duration = 0.2f;
    ScaleOption scaleOption;
    engine::Vector3 currentScale{1, 1, 1};
    bool useAlpha = false;
    bool useConstantAlpha = false;
    float currentA = 1.f;
    engine::Vector3 scaleAdd{-0.1f, -0.1f, 0};

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Press and return; also callable by hand for objects without a button.
    void Press();
    void Return();
    void UpdateCurrentAlpha(float alpha) { currentA = alpha; }
    Component* CloneTo(engine::GameObject* target) const override;
    void RemapClone(const engine::CloneMap& map) override {
        map.Remap(objBtnScale);
        map.Remap(graphicColor);
    }

private:
    engine::Ref<engine::ui::Button> button_;
    int pressConn_ = 0, releaseConn_ = 0, exitConn_ = 0;
    void TweenTo(engine::Vector3 scale, float alpha);
    // The running scale and fade tweens (ease out, game time).
    bool scaleRunning_ = false, alphaRunning_ = false;
    engine::Vector3 scaleFrom_{}, scaleTo_{};
    float alphaFrom_ = 1, alphaTo_ = 1, scaleT_ = 0, alphaT_ = 0;
};

} // namespace Korvalkit::GUI
