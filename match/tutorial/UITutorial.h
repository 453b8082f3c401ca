#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "match/controller/UITutorialBase.h"

class TutorialChangeFish;
namespace engine {
class Animator;
namespace ui {
class Text;
}
} // namespace engine

// Presses and releases on a picture, for the rush button and the step dialogs.
class TutorialPress : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler {
public:
    std::function<void()> onDown, onUp;
    void OnPointerDown(engine::ui::PointerEventData&) override {
        if (onDown) onDown();
    }
    void OnPointerUp(engine::ui::PointerEventData&) override {
        if (onUp) onUp();
    }
};

// The first-match tutorial: the guide shows steering, then the boost. Each dialog moves on by
// itself after its clip, so an idle player (or a headless run) reaches the end.
class UITutorial : public UITutorialBase {
public:
    enum class TutorialStep {
        step1_gameplay = 0,
        step2_joystick = 1,
        step3_btnrush = 2,
        step4 = 3,
        finishTutorial = 4
    };

    static constexpr float kIntroSeconds = 2.f;  // the guide's intro before step 1
    static constexpr float kDialogSeconds = 3.f; // a step's dialog before its practice starts
    static constexpr float kCheckSeconds = 3.f;  // the practice, and the last picture

    // The speech bubbles' texts by localization key; the pointer variant has its own for steps 2 and 3.
    static constexpr const char* StepTextKeys[4] = {"TUTORIAL_STEP1", "TUTORIAL_STEP2", "TUTORIAL_STEP3",
                                                   "TUTORIAL_STEP4"};
    static constexpr const char* MouseStep2Key = "TUTORIAL_STEP2_MOUSE";
    static constexpr const char* MouseStep3Key = "TUTORIAL_STEP3_MOUSE";

    // The overlay canvas with its guide, step pictures, sticks (made by `makeStick` under a parent)
    // and rush button, inactive.
    static UITutorial* Build(const std::function<FadingJoystick*(engine::Transform*)>& makeStick);

    void Init(GamePlayManager* gamePlayManager, FinishCallback onFinish) override;
    void InitCurTutorialStep();
    void Update() override;

    void OnFinishStep1();
    void OnStartStep2();
    void OnFinishStep2();
    void OnStartStep3();
    void OnFinishStep3();
    void OnFinishTutorial();
    void OnRushButtonDown();
    void onRushButtonRelease();
    void MoveToTutorialStep(int step);
    // Offers another fish after a tutorial match; the overlay closes with the answer.
    void ShowFishChange(bool isDead, std::function<void(bool isContinue, const std::string& fishId)> callback);

    engine::Event<bool> OnRushAction;
    engine::Ref<engine::GameObject> MermaidPivot, RushButton;
    // The guide's two state machines, both told "crown" or "nocrown" at each step: the first
    // puts the crown on or takes it off, the second stands her tall or leans her in.
    engine::Ref<engine::Animator> MermaidAnim, MermaidAnim2;
    // The speech bubbles of the steering and the boost steps.
    engine::Ref<engine::ui::Text> TextStep02, TextStep03;
    engine::Ref<engine::GameObject> step1FishTrail; // shown in the first picture of a snake match
    std::vector<engine::Ref<engine::GameObject>> StepGameobject;
    engine::Ref<FadingJoystick> Joystick1, Joystick2;
    engine::Ref<TutorialChangeFish> FishChange;
    TutorialStep curTutorialStep = TutorialStep::step1_gameplay;
    std::string guideTrigger; // "crown" or "nocrown": the guide's pose for the step

private:
    // One pending action: the clip end or the 3 s check of the current step.
    void After(float seconds, std::function<void()> action);
    void StopCheck() { pending = nullptr; }
    void SwitchOnPlayer();
    void HideNpcAndDialog(int picture);
    void SetGuide(const std::string& trigger);
    // One steering update from the current stick, or from the pointer in the pointer variant.
    void SteerOnce();
    // The pointer variant: the mouse steers and a held button boosts; the sticks stay hidden.
    bool UseMouse() const;
    void UpdateMouseBoost();
    void ShowStepTexts();

    std::function<void()> pending;
    float pendingLeft = 0;
    int rushSubscription = 0;
    std::vector<engine::Ref<engine::ui::Text>> stepTexts;
    bool isMouseDown = false;
    bool canStartStep3ByMouse = false;
};
