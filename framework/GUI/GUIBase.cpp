/*
 * Links a screen's view to its handler: Show and Hide update the view's own state and pass the
 * call on, and the handler calls back into them during a transition. It also passes the back key
 * to the top screen and sets the canvas scaler.
 */
#include "framework/GUI/GUIBase.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "framework/GUI/GUIManagerBase.h"

namespace Korvalkit::GUI {

bool GUIBase::Show(const GUIParams& parameter) {
    if (!handler) return false;
    selfHide = false;
    // One back action per screen, however often a show reverses a hide.
    if (!backConnection_) backConnection_ = onBackKeyAndroid.Add([this] { OnBackKeyAndroid(); });
    return handler->Show(parameter);
}

void GUIBase::Hide(const GUIParams& parameter) {
    if (!handler) return;
    // Set before the handler runs, so the end of the hide transition does not call this method
    // again.
    selfHide = true;
    if (backConnection_) onBackKeyAndroid.Remove(backConnection_);
    backConnection_ = 0;
    handler->Hide(parameter);
}

void GUIBase::CheckBackKeyAndroid() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || !handler) return;
    GUIManagerBase* manager = GUIManagerBase::instance();
    if (!manager || !manager->IsGUIOnTopForBackKey(handler->guiName)) return;
    if (!onBackKeyAndroid.Empty()) onBackKeyAndroid.Invoke();
}

void GUIBase::CheckScale() {
    if (!isCheckScale) return;
    auto* scaler = GetComponentInChildren<engine::ui::CanvasScaler>(true);
    if (!scaler) return;
    engine::Vector2 screen = engine::ui::UIScreen::Size();
    if (screen.y <= 0) return;
    // 1080 x 1920 gives exactly 0.5625 and so 0; 1536 x 2048 gives 0.75 and so 1.
    scaler->matchWidthOrHeight = screen.x / screen.y > 0.5625f ? 1.f : 0.f;
}

// Listeners add up: a second call leaves the first action in place.
void GUIBase::AddActionToAllButton(std::function<void()> action) {
    if (!action) return;
    for (auto* button : gameObject()->GetComponentsInChildren<engine::ui::Button>(true))
        button->onClick.AddListener(action);
}

} // namespace Korvalkit::GUI
