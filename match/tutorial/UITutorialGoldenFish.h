#pragma once
#include <functional>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Routine.h"
#include "match/controller/UITutorialBase.h"

class UITutorialGoldenFish;

// What the overlays' animations call: switches an object, or tells the golden-fish story that its
// shot has landed. It hears the animation events of its own object.
class TutorialActiveGameObject : public engine::Component, public engine::AnimationEventReceiver {
public:
    engine::Ref<UITutorialGoldenFish> tutorialGoldenFish;
    engine::Ref<engine::GameObject> go;

    void ActiveGameObject() { SetActiveObject(true); }
    void DeactiveGameObject() { SetActiveObject(false); }
    void SetActiveObject(bool on) {
        if (go) go->SetActive(on);
    }
    void ShootComplete();
    void OnAnimationEvent(const engine::AnimationEvent& e) override;
};

/*
 * The golden-fish tutorial: a picture story on the first golden-bullet match. Eat the golden fish,
 * shoot the big fish, then hold the stick until your fish reaches it; the real match waits.
 */
class UITutorialGoldenFish : public UITutorialBase {
public:
    enum class TutorialStep {
        step1_eatGoldenFish = 0,
        step2_shootBigFish = 1,
        step3_dromple = 2,
        step4_delayFinish = 3,
        finishTutorial = 4
    };
    static constexpr float FirstTapDelay = 3.f; // taps before this do nothing
    static constexpr float ShotToEat = 1.f;     // from the shot landing to the eat story
    static constexpr float StoryPause = 3.f;    // after the eat, and before the finish

    TutorialStep curTutorialStep = TutorialStep::step1_eatGoldenFish;
    std::vector<engine::Ref<engine::GameObject>> StepGameobject;
    engine::Ref<engine::Animator> shootAnim;
    engine::Ref<engine::GameObject> myFish, otherFish;
    float MoveSpeed = 10;

    void Init(GamePlayManager* gamePlayManager, FinishCallback onFinish) override;
    void InitCurTutorialStep();
    void Update() override;
    void FinishStep1Click();
    void ShootClick();
    // The story's shot landed (raised by the shot animation through the relay).
    void ShootComplete();
    void MoveToTutorialStep(int step);
    float Progress() const { return currentProgress; }

    // The overlay: story pictures, the shoot button and a stick made by `makeStick`, inactive.
    static UITutorialGoldenFish* Build(const std::function<FadingJoystick*(engine::Transform*)>& makeStick);

private:
    void Play(const std::string& state);
    void SwitchOnPlayer();
    engine::Routine EatAfterShot();
    engine::Routine StepAfterEat();
    engine::Routine Finishing();

    float delayAction = 0;
    float currentProgress = 0;
    float distanceBw2Fish = 0;
    engine::Vector2 myFishPos;
    bool shooted = false;
    bool reached = false;
};
