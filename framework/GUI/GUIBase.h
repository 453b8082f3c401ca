#pragma once
#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "framework/GUI/GUIClipPlayer.h"
#include "framework/GUI/GUITypes.h"

namespace Korvalkit::GUI {

class GUIHandlerBase;

// A screen's view; the base of every screen.
class GUIBase : public engine::Component {
public:
    engine::Ref<GUIHandlerBase> handler;
    engine::Ref<GUIClipPlayer> animController;
    bool isCheckScale = true;
    bool selfHide = false;
    engine::Event<> onBackKeyAndroid;

    virtual bool Show(const GUIParams& parameter);
    virtual void Hide(const GUIParams& parameter);
    virtual void OnBeginShowing() {}
    virtual void OnEndShowing() {}
    virtual void OnBeginHidding() {}
    virtual void OnEndHidding() {}
    virtual void OnBackKeyAndroid() {}
    // Per-frame step; overrides call the base so the back key keeps working.
    void Update() override { CheckBackKeyAndroid(); }

    void CheckScale();
    void AddActionToAllButton(std::function<void()> action);
    void CheckBackKeyAndroid();

private:
    int backConnection_ = 0;
};

} // namespace Korvalkit::GUI
