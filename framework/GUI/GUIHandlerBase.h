/*
 * Keeps one screen's template name, transition settings, status and built objects together behind
 * Show and Hide. GUIManagerBase calls those two and reads the status, the canvas and HasScreen to
 * tell which screens are up and which is on top. The status alone does not prove that a screen
 * exists, since a scene change can destroy the object while the status still says Showed, so both
 * must be tested. GetGUI hands out the screen under its concrete type.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/GUI/AnimationCurve.h"
#include "framework/GUI/GUIClipPlayer.h"
#include "framework/GUI/GUIEnums.h"
#include "framework/GUI/GUITypes.h"

namespace Korvalkit::GUI {

// A forward declaration is enough for the Ref member; the full header comes in below the class,
// because the cast in GetGUI needs the complete type.
class GUIBase;

// A screen's controller: owns the template, the status and the show and hide settings.
class GUIHandlerBase : public engine::Component {
public:
    std::string guiPrefabObj; // template name
    // When false, TopSortingOrder skips this handler, so it never hides a lower screen from the
    // back key.
    bool processBackKey = true;
    std::string guiName;
    engine::Ref<engine::Component> guiCamera;
    GUIAnimationType guiAnimType = GUIAnimationType::None;
    GUIAnimShowHide showAnim = GUIAnimShowHide::Direct;
    AnimationCurve showCurve;
    GUIAnimShowHide hideAnim = GUIAnimShowHide::Direct;
    AnimationCurve hideCurve;
    AnimationClipPtr showAnimClip, hideAnimClip;
    GUIHideAction hideAction = GUIHideAction::Disable;
    GUIStatus status = GUIStatus::Invalid;
    engine::Ref<engine::GameObject> guiObject;
    engine::Ref<GUIBase> gui;
    engine::Ref<engine::ui::Canvas> guiCanvas;
    engine::Ref<engine::GameObject> rootGUI;
    engine::RoutineId showingGUI = 0, hiddingGUI = 0;
    std::vector<engine::Vector3> oPosition, oEulerAngles, oScale;
    engine::Event<> onBeginShowing, onEndShowing, onBeginHidding, onEndHidding;

    virtual engine::GameObject* InitExc();
    virtual bool Show(const GUIParams& parameter);
    virtual void Hide(const GUIParams& parameter);

    bool Init();
    bool IsShowed() const;
    // The built screen is still there (a scene change destroys it).
    bool HasScreen() const { return static_cast<bool>(guiObject); }
    template <class T>
    T* GetGUI() const;

    // Parameters are taken by value because a coroutine can outlive the caller's arguments.
    engine::Routine ShowHideGUI(bool isShowing, GUIParams parameter, GUIAnimShowHide guiAnim, AnimationCurve animCurve);
    engine::Routine DelayDestroy();
    bool destroyPending() const { return destroyRoutine_ != 0; }

    void OnEnable() override;

private:
    void BindScreen();
    void StopTransitions();
    void CallScreenShow(const GUIParams& parameter);
    void SetPoses(const std::vector<engine::Ref<engine::Transform>>& list, GUIAnimShowHide anim, float v);
    engine::RoutineId destroyRoutine_ = 0;
    bool innerShow_ = false; // the handler itself is calling the screen's Show
};

} // namespace Korvalkit::GUI

#include "framework/GUI/GUIBase.h"

namespace Korvalkit::GUI {
// Returns null quietly when there is no screen, but logs an error when a screen exists with
// another type.
template <class T>
T* GUIHandlerBase::GetGUI() const {
    GUIBase* g = gui.get();
    if (!g) return nullptr;
    T* t = dynamic_cast<T*>(g);
    if (!t) engine::Debug::LogError("[GUI] GetGUI: screen of " + guiName + " is not of the asked type");
    return t;
}
} // namespace Korvalkit::GUI
