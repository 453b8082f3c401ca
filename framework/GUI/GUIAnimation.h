/*
 * Declares the tween component, whose public fields mix settings with the state of a run. The
 * coroutine driver keeps its state in playCount, move, rot and the co fields, the LateUpdate
 * driver in the au fields, and isPlayCoroutine picks between them.
 */
#pragma once
#include <any>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/AnimationCurve.h"
#include "framework/GUI/GUITypes.h"

namespace Korvalkit::GUI {

// Gradient passes Usable, so the one-argument PlayGUIAnimation runs its timing and events, but
// SetPose changes nothing for it.
enum class GUIAnimType {
    None = 0,
    MoveHorizontal = 1,
    MoveVertical = 2,
    MoveToWorldPos = 3,
    MoveToLocalPos = 4,
    RotateX = 5,
    RotateY = 6,
    RotateZ = 7,
    Zoom = 8,
    Blink = 9,
    Gradient = 10,
    ScrollInt = 11,
    ScrollFloat = 12
};
// Only Several reads loopCount; at 0 or less the begin event fires and the run finishes without a
// play.
enum class GUIAnimPlayType { Once = 0, Several = 1, Loop = 2 };

// A small curve-driven tween on one screen element.
class GUIAnimation : public engine::Component {
public:
    bool autoPlay = false;
    GUIAnimType animType = GUIAnimType::None;
    float moveDistance = 0;
    engine::Vector3 moveTo{};
    float rotAngle = 0;
    float zoomScale = 1;
    // Share of each play, from 0 to 1, that a forward Blink stays visible.
    float showingPercent = 0.5f;
    int fromInt = 0, toInt = 0;
    float fromFloat = 0, toFloat = 0;
    engine::Ref<engine::ui::Text> textBox;
    AnimationCurve animCurve;
    GUIAnimPlayType playType = GUIAnimPlayType::Once;
    int loopCount = 1;
    bool isReverseAnim = false;
    bool isResetPos = false;
    bool isPlayCoroutine = false;
    engine::RoutineId animCoroutine = 0;
    // The pose InitPos captured; offsets are added to it and a reset returns to it.
    engine::Vector3 oPosition{}, oEulerAngles{}, oScale{1, 1, 1};
    int playCount = 0;
    engine::Vector3 move{}, rot{};
    bool updateAnim = false;
    int auPlayCount = 0;
    engine::Vector3 auMove{}, auRot{};
    float blinkScale = 1;
    float auStartTime = 0, auRunTime = 0, auCurveTime = 0;
    engine::Event<> AnimationBeginEvent, AnimationEndEvent;

    // Items 0..2, when booleans: isReverseAnim, isResetPos, isPlayCoroutine.
    void PlayGUIAnimation(const GUIParams& parameter);
    // dest: float (distance, angle, zoom, blink share), Vector3 (move-to) or Text* (counting kinds).
    void PlayGUIAnimation(GUIAnimType type, const std::any& dest, const GUIParams& parameter);
    void ForceEndAnim();
    void InitPos();
    bool running() const { return animCoroutine != 0 || updateAnim; }

    void LateUpdate() override;
    // Clears only the coroutine id. updateAnim is kept, so a LateUpdate run still counts as
    // running.
    void OnDisable() override { animCoroutine = 0; }

private:
    // The pointers let StepOnce write back into the counters of whichever driver called it.
    struct Clock {
        int* plays;
        float* runTime;
        float* startTime;
        float curveTime;
        engine::Vector3 mv, rt;
    };
    bool Usable() const { return animType != GUIAnimType::None && animCurve.length() >= 2; }
    bool StepOnce(Clock c);
    void SetPose(float t, float runTime, float curveTime, bool endOfPlay, engine::Vector3 mv, engine::Vector3 rt);
    void Finish();
    engine::Routine Run();
    float coStart_ = 0, coRun_ = 0, coCurveTime_ = 0;
};

} // namespace Korvalkit::GUI
