/*
 * Runs one screen's life: builds it from a template, shows and hides it with a transition, and
 * destroys it after a hide if hideAction says so. Show and Hide set status and start ShowHideGUI,
 * a coroutine that fires the begin and end events around the animation and sets the final status.
 * Init captures the poses of the canvas children, and scripted transitions offset from them.
 * Handler and view call each other's Show and Hide; innerShow_, selfHide and the status checks
 * keep that from looping.
 */
#include "framework/GUI/GUIHandlerBase.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIAnimation.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIPose.h"

namespace Korvalkit::GUI {
namespace {

// __cxa_demangle allocates its result with malloc, hence the free. If it fails, the raw name is
// used.
std::string Demangle(const char* raw) {
    int st = 0;
    char* d = abi::__cxa_demangle(raw, nullptr, nullptr, &st);
    std::string out = (st == 0 && d) ? d : raw;
    std::free(d);
    return out;
}

const char* StatusName(GUIStatus s) {
    switch (s) {
    case GUIStatus::Invalid: return "Invalid";
    case GUIStatus::Ready: return "Ready";
    case GUIStatus::Showing: return "Showing";
    case GUIStatus::Showed: return "Showed";
    case GUIStatus::Hiding: return "Hiding";
    case GUIStatus::Hidden: return "Hidden";
    }
    return "?";
}

bool StatusInRange(GUIStatus s) { return s >= GUIStatus::Invalid && s <= GUIStatus::Hidden; }

// Returns Refs because ShowHideGUI keeps the list across waits, during which a child may go away.
// The order matters: Init's pose vectors are matched to it by index.
std::vector<engine::Ref<engine::Transform>> CanvasChildren(engine::ui::Canvas* canvas) {
    std::vector<engine::Ref<engine::Transform>> out;
    if (!canvas) return out;
    for (engine::Transform* child : canvas->transform()->children())
        if (dynamic_cast<engine::ui::RectTransform*>(child)) out.emplace_back(child);
    return out;
}

} // namespace

engine::GameObject* GUIHandlerBase::InitExc() {
    engine::GameObject* built = nullptr;
    // built is set last, so a non-null result means that the whole build ran.
    engine::Contain("Error:", [&] {
        if (!rootGUI) {
            engine::GameObject* root = engine::GameObject::Find("GUIRoot");
            if (!root) root = engine::GameObject::Create("GUIRoot");
            rootGUI.Reset(root);
        }
        engine::GameObject* obj = engine::Instantiate(guiPrefabObj, rootGUI->transform(), true);
        if (!obj) throw std::runtime_error("no screen template named \"" + guiPrefabObj + "\"");
        gui.Reset(obj->GetComponentInChildren<GUIBase>(true));
        guiObject.Reset(obj);
        BindScreen();
        guiCanvas.Reset(obj->GetComponentInChildren<engine::ui::Canvas>(true));
        if (guiCanvas) {
            guiCanvas->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
            if (auto* manager = GUIManagerBase::instance()) guiCanvas->worldCamera = manager->guiCamera;
        }
        built = obj;
    });
    return built;
}

// Ties the four events to the screen's hooks. Clearing first keeps a repeated call, such as the
// one from OnEnable, from running a hook twice; it also drops listeners added elsewhere.
void GUIHandlerBase::BindScreen() {
    GUIBase* screen = gui.get();
    if (!screen) return;
    screen->handler.Reset();
    onBeginShowing.Clear();
    onEndShowing.Clear();
    onBeginHidding.Clear();
    onEndHidding.Clear();
    screen->handler.Reset(this);
    engine::Ref<GUIBase> ref(screen);
    onBeginShowing.Add([ref] {
        if (ref) ref->OnBeginShowing();
    });
    onEndShowing.Add([ref] {
        if (ref) ref->OnEndShowing();
    });
    onBeginHidding.Add([ref] {
        if (ref) ref->OnBeginHidding();
    });
    onEndHidding.Add([ref] {
        if (ref) ref->OnEndHidding();
    });
}

void GUIHandlerBase::OnEnable() {
    if (gui) BindScreen();
}

void GUIHandlerBase::StopTransitions() {
    if (showingGUI) StopCoroutine(showingGUI);
    if (hiddingGUI) StopCoroutine(hiddingGUI);
    if (destroyRoutine_) StopCoroutine(destroyRoutine_);
    showingGUI = hiddingGUI = destroyRoutine_ = 0;
}

bool GUIHandlerBase::Init() {
    // A living screen is kept. If its object has gone while status still says it exists, it is
    // built again.
    if (status > GUIStatus::Invalid && guiObject) return true;
    // Whatever ran for the old screen must not reach the new one.
    StopTransitions();
    status = GUIStatus::Invalid;
    guiObject.Reset(InitExc());
    if (!guiObject) return false;
    status = GUIStatus::Ready;
    // Captured before a transition moves anything: these are the resting poses, and entry i
    // belongs to child i.
    oPosition.clear();
    oEulerAngles.clear();
    oScale.clear();
    for (auto& child : CanvasChildren(guiCanvas.get())) {
        oPosition.push_back(child->localPosition());
        oEulerAngles.push_back(GetLocalEulerAngles(child.get()));
        oScale.push_back(child->localScale());
    }
    if (guiAnimType == GUIAnimationType::AnimationClip) {
        GUIClipPlayer* player = gui ? gui->animController.get() : nullptr;
        if (!player) {
            engine::Debug::LogError("Init GUI panel - Init " + Demangle(typeid(*this).name()) +
                                    "Exception - the screen has no clip player");
            // status is already Ready here, and Show checks status rather than this result, so the
            // screen can still appear, without a clip.
            return false;
        }
        // ShowHideGUI plays the clips by these two names, so they must match there.
        if (showAnimClip) player->AddClip(showAnimClip, "showAnimClip");
        if (hideAnimClip) player->AddClip(hideAnimClip, "hideAnimClip");
    }
    return true;
}

bool GUIHandlerBase::IsShowed() const { return status == GUIStatus::Showed && HasScreen(); }

// GUIBase::Show calls the handler's Show again. Callers set status to Showing or Showed first, so
// the nested call returns true without a second transition, and innerShow_ mutes its log and
// warning.
void GUIHandlerBase::CallScreenShow(const GUIParams& parameter) {
    if (!gui) return;
    innerShow_ = true;
    gui->Show(parameter);
    innerShow_ = false;
}

bool GUIHandlerBase::Show(const GUIParams& parameter) {
    if (!innerShow_) engine::Debug::Log("[GUI] show " + guiName);
    if (status == GUIStatus::Invalid || !guiObject) Init();
    if (status == GUIStatus::Invalid || !StatusInRange(status)) {
        engine::Debug::LogError("Invalid status!");
        return false;
    }
    switch (status) {
    case GUIStatus::Ready:
    case GUIStatus::Hidden:
        if (destroyRoutine_) { // shown again before the delayed destroy: keep the screen
            StopCoroutine(destroyRoutine_);
            destroyRoutine_ = 0;
        }
        // With no animation the whole show happens inside this call, both events included.
        if (guiAnimType == GUIAnimationType::None) {
            status = GUIStatus::Showed;
            guiObject->SetActive(true);
            CallScreenShow(parameter);
            onBeginShowing.Invoke();
            onEndShowing.Invoke();
            return true;
        }
        // Set before the routine starts, because the routine re-enters Show and must not find
        // Ready or Hidden there.
        status = GUIStatus::Showing;
        showingGUI = StartCoroutine(ShowHideGUI(true, parameter, showAnim, showCurve));
        return true;
    case GUIStatus::Showing:
    case GUIStatus::Showed:
        if (!innerShow_ && !parameter.empty())
            engine::Debug::LogWarning("[GUI] " + guiName + " is already " + StatusName(status) +
                                      "; dropped its record " + Demangle(parameter.front().type().name()));
        return true;
    case GUIStatus::Hiding:
        // Reverses a hide in progress. Its end event never fires, and the show curve starts over
        // at time 0.
        if (hiddingGUI) StopCoroutine(hiddingGUI);
        hiddingGUI = 0;
        status = GUIStatus::Showing;
        showingGUI = StartCoroutine(ShowHideGUI(true, parameter, showAnim, showCurve));
        return true;
    default: return false;
    }
}

void GUIHandlerBase::Hide(const GUIParams& parameter) {
    if (!guiObject) return;
    if (status == GUIStatus::Invalid || !StatusInRange(status)) {
        engine::Debug::LogError("Invalid status!");
        return;
    }
    switch (status) {
    case GUIStatus::Showing:
        // Hiding during a show drops the rest of that show, so onEndShowing does not fire for it.
        if (showingGUI) StopCoroutine(showingGUI);
        showingGUI = 0;
        [[fallthrough]];
    case GUIStatus::Ready:
    case GUIStatus::Showed:
        status = GUIStatus::Hiding;
        // Type None comes this way too; it matches neither animation branch in the routine, so it
        // goes to the end step without a wait.
        hiddingGUI = StartCoroutine(ShowHideGUI(false, parameter, hideAnim, hideCurve));
        break;
    default: break;
    }
}

// For moves and rotations v is an offset from rest: 0 is the resting pose and 1 is a full screen
// size or 90 degrees away. Zoom multiplies instead, so there 1 is rest. The caller must make sure
// that list and the pose vector have the same length.
void GUIHandlerBase::SetPoses(const std::vector<engine::Ref<engine::Transform>>& list, GUIAnimShowHide anim, float v) {
    engine::Vector2 screen = engine::ui::UIScreen::Size();
    for (size_t i = 0; i < list.size(); ++i) {
        engine::Transform* t = list[i].get();
        if (!t) continue;
        switch (anim) {
        case GUIAnimShowHide::MoveHorizontal:
            t->SetLocalPosition(oPosition[i] + engine::Vector3{screen.x, 0, 0} * v);
            break;
        case GUIAnimShowHide::MoveVertical:
            t->SetLocalPosition(oPosition[i] + engine::Vector3{0, screen.y, 0} * v);
            break;
        case GUIAnimShowHide::RotateX: SetLocalEulerAngles(t, oEulerAngles[i] + engine::Vector3{90, 0, 0} * v); break;
        case GUIAnimShowHide::RotateY: SetLocalEulerAngles(t, oEulerAngles[i] + engine::Vector3{0, 90, 0} * v); break;
        case GUIAnimShowHide::RotateZ: SetLocalEulerAngles(t, oEulerAngles[i] + engine::Vector3{0, 0, 90} * v); break;
        case GUIAnimShowHide::Zoom: t->SetLocalScale(oScale[i] * v); break;
        case GUIAnimShowHide::Direct: break;
        }
    }
}

// The parameters and the curve are taken by value because the routine outlives its caller's
// arguments across the waits.
engine::Routine GUIHandlerBase::ShowHideGUI(bool isShowing, GUIParams parameter, GUIAnimShowHide guiAnim,
                                            AnimationCurve animCurve) {
    if (!guiObject) co_return;
    engine::GameObject* screen = guiObject.get();
    // A scene change or a rebuild while waiting ends the transition without touching anything.
    auto gone = [this, screen] { return !guiObject || guiObject.get() != screen; };

    if (isShowing) {
        screen->SetActive(true);
        CallScreenShow(parameter);
        onBeginShowing.Invoke();
        // Callbacks and waits may destroy or rebuild the screen, so gone() is tested again after
        // them, before screen is used.
        if (gone()) co_return;
        for (GUIAnimation* a : screen->GetComponentsInChildren<GUIAnimation>())
            if (a->autoPlay && a->isActiveAndEnabled()) a->PlayGUIAnimation(GUIParams{});
    } else {
        onBeginHidding.Invoke();
    }
    if (gone()) co_return;

    float curveTime = 0;
    std::vector<engine::Ref<engine::Transform>> listRectTrans;
    bool toEnd = false;
    if (guiAnim != GUIAnimShowHide::Direct) {
        if (animCurve.length() < 2) {
            // Fewer than two keys give no time span. This skips the clip branch as well as the
            // scripted one.
            toEnd = true;
        } else {
            curveTime = animCurve.keys().back().time - animCurve.keys().front().time;
            listRectTrans = CanvasChildren(guiCanvas.get());
        }
    }
    float startTime = engine::Time::time();
    float runTime = 0;

    if (!toEnd) {
        if (guiAnimType == GUIAnimationType::AnimationClip) {
            GUIClipPlayer* player = gui ? gui->animController.get() : nullptr;
            AnimationClipPtr clip = isShowing ? showAnimClip : hideAnimClip;
            if (player && clip) {
                player->clip = clip;
                player->Play(isShowing ? "showAnimClip" : "hideAnimClip");
                co_await engine::WaitForSeconds(clip->length);
                if (gone()) co_return;
            }
        } else if (guiAnimType == GUIAnimationType::Scripting && guiAnim != GUIAnimShowHide::Direct) {
            const auto& poses =
                guiAnim == GUIAnimShowHide::Zoom ? oScale
                : (guiAnim == GUIAnimShowHide::MoveHorizontal || guiAnim == GUIAnimShowHide::MoveVertical)
                    ? oPosition
                    : oEulerAngles;
            // The sizes differ if children were added or removed since Init; poses could then not
            // be paired by index, so the motion is left out.
            if (poses.size() == listRectTrans.size()) {
                while (runTime < curveTime) {
                    SetPoses(listRectTrans, guiAnim, animCurve.Evaluate(runTime));
                    // Read after posing, so the first pass poses at time 0. The loop may end short
                    // of the last key.
                    runTime = engine::Time::time() - startTime;
                    co_await engine::WaitForSeconds(0.02f);
                    if (gone()) co_return;
                }
                // Land exactly on the captured pose.
                for (size_t i = 0; i < listRectTrans.size(); ++i) {
                    // A hide lands here too, so the children are back at rest before the screen is
                    // switched off.
                    engine::Transform* t = listRectTrans[i].get();
                    if (!t) continue;
                    if (guiAnim == GUIAnimShowHide::Zoom) t->SetLocalScale(oScale[i]);
                    else if (guiAnim == GUIAnimShowHide::MoveHorizontal || guiAnim == GUIAnimShowHide::MoveVertical)
                        t->SetLocalPosition(oPosition[i]);
                    else SetLocalEulerAngles(t, oEulerAngles[i]);
                }
            }
        }
    }

    // End step.
    if (isShowing) {
        // status is still Showing while these listeners run, so IsShowed() is false inside them.
        onEndShowing.Invoke();
        status = GUIStatus::Showed;
        showingGUI = 0;
        co_return;
    }
    onEndHidding.Invoke();
    hiddingGUI = 0;
    if (gone()) co_return;
    // Done while the screen is still active, since isActiveAndEnabled would be false after
    // SetActive(false).
    for (GUIAnimation* a : screen->GetComponentsInChildren<GUIAnimation>())
        if (a->isActiveAndEnabled()) a->ForceEndAnim();
    // A hide that began at the handler has not run the view's Hide, which removes the back key
    // action. Its call back into Hide finds status Hiding and does nothing.
    if (gui && !gui->selfHide) gui->Hide(parameter);
    if (gone()) co_return;
    screen->SetActive(false);
    status = GUIStatus::Hidden;
    if (hideAction == GUIHideAction::Destroy) {
        if (destroyRoutine_) StopCoroutine(destroyRoutine_);
        destroyRoutine_ = 0;
        destroyRoutine_ = StartCoroutine(DelayDestroy());
    }
}

// Destroys the hidden screen after 0.2 s, a gap in which Show can still cancel the routine and
// reuse the screen.
engine::Routine GUIHandlerBase::DelayDestroy() {
    if (!guiObject) co_return;
    engine::GameObject* screen = guiObject.get();
    co_await engine::WaitForSeconds(0.2f);
    // Cleared right after the only wait, so nobody tries to stop a routine that is finishing.
    destroyRoutine_ = 0;
    // A screen rebuilt during the wait is a different object and must survive.
    if (!guiObject || guiObject.get() != screen) co_return;
    engine::Destroy(screen);
    guiObject.Reset();
    gui.Reset();
    guiCanvas.Reset();
    // Makes the next Show call Init and build a new screen.
    status = GUIStatus::Invalid;
}

} // namespace Korvalkit::GUI
