/*
 * Drives one transform or text box along animCurve. PlayGUIAnimation captures the starting pose,
 * works out the full offset and starts one of two drivers: a coroutine that steps about every 0.02
 * s, or LateUpdate. Both call StepOnce with a Clock that points at their own counters; it poses,
 * counts plays, fires events between plays and calls Finish after the last. Poses are computed
 * from the captured pose, not from the previous frame.
 */
#include "framework/GUI/GUIAnimation.h"

#include <charconv>
#include <cmath>

#include "engine/core/Time.h"
#include "framework/GUI/GUIPose.h"

namespace Korvalkit::GUI {
namespace {
// to_chars writes the shortest text that reads back as the same float and adds no terminator, so
// the string ends at r.ptr.
std::string FloatText(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}
bool IsMove(GUIAnimType t) {
    return t == GUIAnimType::MoveHorizontal || t == GUIAnimType::MoveVertical || t == GUIAnimType::MoveToWorldPos ||
           t == GUIAnimType::MoveToLocalPos;
}
bool IsRotate(GUIAnimType t) {
    return t == GUIAnimType::RotateX || t == GUIAnimType::RotateY || t == GUIAnimType::RotateZ;
}
} // namespace

void GUIAnimation::InitPos() {
    oPosition = transform()->localPosition();
    oEulerAngles = GetLocalEulerAngles(transform());
    oScale = transform()->localScale();
}

void GUIAnimation::PlayGUIAnimation(const GUIParams& parameter) {
    // A missing item, or one of another type, leaves its flag as it was before the call.
    bool* flags[3] = {&isReverseAnim, &isResetPos, &isPlayCoroutine};
    for (size_t i = 0; i < 3 && i < parameter.size(); ++i)
        if (const bool* b = std::any_cast<bool>(&parameter[i])) *flags[i] = *b;
    InitPos();
    // Two keys are needed from here on, as keys.back() and keys.front() are read below. No event
    // fires when this returns.
    if (!Usable()) return;
    AnimationBeginEvent.Invoke();

    engine::Vector3 mv{}, rt{};
    switch (animType) {
    case GUIAnimType::MoveHorizontal: mv = {moveDistance, 0, 0}; break;
    case GUIAnimType::MoveVertical: mv = {0, moveDistance, 0}; break;
    case GUIAnimType::MoveToWorldPos: mv = transform()->InverseTransformPoint(moveTo); break;
    // From local x 10 to moveTo x 30, mv.x is 20, and a curve value of 0.5 puts the element at 20.
    case GUIAnimType::MoveToLocalPos: mv = moveTo - transform()->localPosition(); break;
    case GUIAnimType::RotateX: rt = {rotAngle, 0, 0}; break;
    case GUIAnimType::RotateY: rt = {0, rotAngle, 0}; break;
    case GUIAnimType::RotateZ: rt = {0, 0, rotAngle}; break;
    default: break;
    }
    int plays = playType == GUIAnimPlayType::Several ? loopCount : 1;
    const auto& keys = animCurve.keys();

    if (isPlayCoroutine) {
        // The old routine has to stop first, or two routines would step the same counters.
        if (animCoroutine) StopCoroutine(animCoroutine);
        animCoroutine = 0;
        updateAnim = false;
        playCount = plays;
        move = mv;
        rot = rt;
        coCurveTime_ = keys.back().time - keys.front().time;
        coStart_ = engine::Time::time();
        coRun_ = 0;
        animCoroutine = StartCoroutine(Run());
    } else {
        if (animCoroutine) StopCoroutine(animCoroutine);
        animCoroutine = 0;
        auPlayCount = plays;
        auMove = mv;
        auRot = rt;
        auCurveTime = keys.back().time;
        auStartTime = engine::Time::time();
        auRunTime = 0;
        updateAnim = true;
        // Poses the first frame at once instead of waiting for LateUpdate; the result decides
        // whether LateUpdate goes on.
        updateAnim = StepOnce({&auPlayCount, &auRunTime, &auStartTime, auCurveTime, auMove, auRot});
    }
}

void GUIAnimation::PlayGUIAnimation(GUIAnimType type, const std::any& dest, const GUIParams& parameter) {
    animType = type;
    // any_cast matches the exact type, so an int or a double gives null and the float kinds return
    // without playing. animType has already changed by then.
    const float* f = std::any_cast<float>(&dest);
    switch (type) {
    case GUIAnimType::MoveHorizontal:
    case GUIAnimType::MoveVertical:
        if (!f) return;
        moveDistance = *f;
        break;
    case GUIAnimType::RotateX:
    case GUIAnimType::RotateY:
    case GUIAnimType::RotateZ:
        if (!f) return;
        rotAngle = *f;
        break;
    case GUIAnimType::Zoom:
        if (!f) return;
        zoomScale = *f;
        break;
    case GUIAnimType::Blink:
        if (!f) return;
        showingPercent = *f;
        break;
    case GUIAnimType::MoveToWorldPos:
    case GUIAnimType::MoveToLocalPos: {
        const engine::Vector3* v = std::any_cast<engine::Vector3>(&dest);
        if (!v) return;
        moveTo = *v;
        break;
    }
    case GUIAnimType::ScrollInt:
    case GUIAnimType::ScrollFloat: {
        engine::ui::Text* const* t = std::any_cast<engine::ui::Text*>(&dest);
        if (!t || !*t) return;
        textBox.Reset(*t);
        break;
    }
    default: return; // None and Gradient do not play from here
    }
    PlayGUIAnimation(parameter);
}

// Steps until StepOnce reports the end, then clears the id so that running() turns false.
engine::Routine GUIAnimation::Run() {
    while (StepOnce({&playCount, &coRun_, &coStart_, coCurveTime_, move, rot})) co_await engine::WaitForSeconds(0.02f);
    animCoroutine = 0;
}

void GUIAnimation::LateUpdate() {
    if (updateAnim) updateAnim = StepOnce({&auPlayCount, &auRunTime, &auStartTime, auCurveTime, auMove, auRot});
}

// One tick of either driver. Within the curve it poses and then reads the clock; past the end it
// closes the play; with no plays left it finishes and returns false. The end of the last play and
// Finish therefore fall in separate ticks.
bool GUIAnimation::StepOnce(Clock c) {
    if (*c.plays > 0 && *c.runTime < c.curveTime) {
        // Reverse reads the curve backwards: with curveTime 1 and runTime 0.25 it is sampled at
        // 0.75.
        float t = isReverseAnim ? c.curveTime - *c.runTime : *c.runTime;
        SetPose(t, *c.runTime, c.curveTime, false, c.mv, c.rt);
        *c.runTime = engine::Time::time() - *c.startTime;
        return true;
    }
    if (*c.plays > 0) { // a play ends
        // Frame times seldom hit the end exactly, so the end pose is set here.
        SetPose(isReverseAnim ? 0.f : c.curveTime, c.curveTime, c.curveTime, true, c.mv, c.rt);
        // Loop leaves the count at 1, so it repeats until something stops it.
        if (playType != GUIAnimPlayType::Loop) --*c.plays;
        *c.runTime = 0;
        *c.startTime = engine::Time::time();
        AnimationEndEvent.Invoke();
        if (*c.plays > 0) AnimationBeginEvent.Invoke();
        return true;
    }
    Finish();
    return false;
}

void GUIAnimation::SetPose(float t, float runTime, float curveTime, bool endOfPlay, engine::Vector3 mv,
                           engine::Vector3 rt) {
    float v = animCurve.Evaluate(t);
    engine::Transform* tr = transform();
    if (IsMove(animType)) {
        tr->SetLocalPosition(oPosition + mv * v);
    } else if (IsRotate(animType)) {
        SetLocalEulerAngles(tr, oEulerAngles + rt * v);
    } else if (animType == GUIAnimType::Zoom) {
        // The curve value is an addition to 1: with zoomScale 1.5, a value of 0 gives 1.5 times
        // the captured scale and 1 gives 3 times.
        tr->SetLocalScale(oScale * (zoomScale * (v + 1)));
    } else if (animType == GUIAnimType::Blink) {
        // With showingPercent 0.5 and a 2 s curve the element shows until 1 s, then hides; reverse
        // swaps the phases. A forward play ends shown, a reversed one hidden.
        bool shown = endOfPlay ? !isReverseAnim : ((runTime < curveTime * showingPercent) != isReverseAnim);
        blinkScale = shown ? 1.f : 0.f;
        tr->SetLocalScale(oScale * blinkScale);
    } else if (animType == GUIAnimType::ScrollInt) {
        if (textBox) {
            // nearbyint rounds halves to even in the default mode, so 0 to 5 at a value of 0.5
            // shows 2.
            double n = std::nearbyint(static_cast<double>(fromInt) + v * static_cast<double>(toInt - fromInt));
            textBox->SetText(std::to_string(static_cast<long long>(n)));
        }
    } else if (animType == GUIAnimType::ScrollFloat) {
        if (textBox) textBox->SetText(FloatText(fromFloat + v * (toFloat - fromFloat)));
    }
}

// Settles the element after the last play. Moves, rotations and zooms return to the captured pose
// or take the pose reached as the new base; counting kinds write their exact end number, whatever
// the curve's last value was.
void GUIAnimation::Finish() {
    engine::Transform* tr = transform();
    if (IsMove(animType) || IsRotate(animType) || animType == GUIAnimType::Zoom) {
        if (isResetPos) {
            tr->SetLocalPosition(oPosition);
            SetLocalEulerAngles(tr, oEulerAngles);
            tr->SetLocalScale(oScale);
        } else {
            InitPos();
        }
    } else if (animType == GUIAnimType::Blink) {
        tr->SetLocalScale(oScale);
        blinkScale = 1;
    } else if (animType == GUIAnimType::ScrollInt) {
        if (textBox) textBox->SetText(std::to_string(isReverseAnim ? fromInt : toInt));
    } else if (animType == GUIAnimType::ScrollFloat) {
        if (textBox) textBox->SetText(FloatText(isReverseAnim ? fromFloat : toFloat));
    }
    updateAnim = false;
}

void GUIAnimation::ForceEndAnim() {
    if (!running() || !Usable()) return;
    bool routine = isPlayCoroutine;
    if (animCoroutine) StopCoroutine(animCoroutine);
    animCoroutine = 0;
    // Both drivers are stopped before the event fires, so running() is false inside its handlers
    // and a nested ForceEndAnim returns at once.
    updateAnim = false;
    AnimationEndEvent.Invoke();
    float curveTime = routine ? coCurveTime_ : auCurveTime;
    (routine ? playCount : auPlayCount) = 0;
    // Jumps to the end of the current play; zeroing the count above drops the plays that were
    // left.
    SetPose(isReverseAnim ? 0.f : curveTime, curveTime, curveTime, true, routine ? move : auMove,
            routine ? rot : auRot);
    Finish();
}

} // namespace Korvalkit::GUI
