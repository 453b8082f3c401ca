/*
 * Small interface behaviours: switching an object off after a delay, raising an event when a
 * countdown ends, hiding the match interface, and animating a button while it is pressed. They run
 * on game time, through a coroutine or Update. The button effect is the largest: Awake records the
 * resting scale and alpha and subscribes to the button, Press and Return set tween targets, and
 * Update moves towards them.
 */
#include "framework/GUI/UIHelpers.h"

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "framework/Utils/PlayerPrefsHelper.h"

namespace Korvalkit::GUI {

void AutoDisable::OnEnable() { StartCoroutine(WaitAndDisable(TimeDisable)); }

engine::Routine AutoDisable::WaitAndDisable(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    gameObject()->SetActive(false);
}

void TimeEventTrigger::Update() {
    // Zero means idle, so the event is raised once per countdown and not again on later frames.
    if (timer <= 0) return;
    timer -= engine::Time::deltaTime();
    if (timer <= 0) {
        // Cleared before raising, so a handler may start the next countdown.
        timer = 0;
        OnTimeOut.Invoke();
    }
}

bool GMUIHelper::HideGameplayUI() { return PlayerPrefsHelper::GetInt("GameConfig_HideGameplayUI", 0) > 0; }

void GMUIHelper::Start() {
    if (!HideGameplayUI()) return;
    for (auto& ref : gameplayUI) {
        engine::GameObject* go = ref.get();
        if (!go) continue;
        auto* group = go->GetComponent<engine::ui::CanvasGroup>();
        // A group is added where the object has none, so one alpha covers the object and its
        // children.
        if (!group) group = go->AddComponent<engine::ui::CanvasGroup>();
        group->alpha = 0;
        group->interactable = true;
    }
}

// Copies settings only. The resting scale, the alpha and the listeners belong to each instance and
// are set up by its own Awake. The two references still point at the source's objects until
// RemapClone passes them through the map.
engine::Component* EffectButtonCtrl::CloneTo(engine::GameObject* target) const {
    auto* to = target->AddComponent<EffectButtonCtrl>();
    to->objBtnScale = objBtnScale;
    to->graphicColor = graphicColor;
    to->duration = duration;
    to->scaleOption = scaleOption;
    to->useAlpha = useAlpha;
    to->useConstantAlpha = useConstantAlpha;
    to->scaleAdd = scaleAdd;
    return to;
}

void EffectButtonCtrl::Awake() {
    // The fallback target must be set before the next line reads its scale.
    if (!objBtnScale) objBtnScale.Reset(transform());
    currentScale = scaleOption.useFixedValue ? scaleOption.fixedValue : objBtnScale->localScale();
    if (!graphicColor) graphicColor.Reset(GetComponent<engine::ui::Graphic>());
    // With useConstantAlpha, currentA keeps its preset value instead of the graphic's own alpha.
    if (!useConstantAlpha && graphicColor) currentA = graphicColor->color.a;
    button_.Reset(GetComponent<engine::ui::Button>());
    if (button_) {
        pressConn_ = button_->onPress.AddListener([this] { Press(); });
        releaseConn_ = button_->onRelease.AddListener([this] { Return(); });
        // Leaving the button counts as a release, so dragging off it does not leave it shrunk.
        exitConn_ = button_->onExit.AddListener([this] { Return(); });
    }
}

// The listeners capture this, so they must not outlive the component.
void EffectButtonCtrl::OnDestroy() {
    if (!button_) return;
    button_->onPress.RemoveListener(pressConn_);
    button_->onRelease.RemoveListener(releaseConn_);
    button_->onExit.RemoveListener(exitConn_);
}

// With the defaults, a resting scale of (1, 1, 1) goes to (0.9, 0.9, 1) and an alpha of 1 to 0.5;
// the alpha is used only when useAlpha is set.
void EffectButtonCtrl::Press() { TweenTo(currentScale + scaleAdd, currentA * 0.5f); }

void EffectButtonCtrl::Return() { TweenTo(currentScale, currentA); }

void EffectButtonCtrl::TweenTo(engine::Vector3 scale, float alpha) {
    if (!objBtnScale) return;
    // Starts from the scale on screen, not the resting one, so a release in mid-press turns back
    // without a jump.
    scaleFrom_ = objBtnScale->localScale();
    scaleTo_ = scale;
    scaleT_ = 0;
    scaleRunning_ = true;
    alphaRunning_ = false;
    if (useAlpha && graphicColor) {
        alphaFrom_ = graphicColor->color.a;
        alphaTo_ = alpha;
        alphaT_ = 0;
        alphaRunning_ = true;
    }
    // With no duration, the tween finishes within this call instead of waiting for the next frame.
    if (duration <= 0) Update();
}

void EffectButtonCtrl::Update() {
    // Fast at first, then slowing: half the time covers 0.75 of the way, so a scale going from 1
    // to 0.9 is then at 0.925.
    auto ease = [](float t) { return 1.f - (1.f - t) * (1.f - t); };
    float dt = engine::Time::deltaTime();
    if (scaleRunning_) {
        scaleT_ = duration > 0 ? std::min(1.f, scaleT_ + dt / duration) : 1.f;
        if (objBtnScale)
            objBtnScale->SetLocalScale(engine::Vector3::LerpUnclamped(scaleFrom_, scaleTo_, ease(scaleT_)));
        if (scaleT_ >= 1.f || !objBtnScale) scaleRunning_ = false;
    }
    if (alphaRunning_) {
        alphaT_ = duration > 0 ? std::min(1.f, alphaT_ + dt / duration) : 1.f;
        if (graphicColor) graphicColor->color.a = alphaFrom_ + (alphaTo_ - alphaFrom_) * ease(alphaT_);
        if (alphaT_ >= 1.f || !graphicColor) alphaRunning_ = false;
    }
}

} // namespace Korvalkit::GUI
