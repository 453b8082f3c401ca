#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "framework/GUI/GUIEnums.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "framework/GUI/GUITypes.h"
#include "framework/Utils/SingletonMono.h"

namespace Korvalkit::GUI {

// The screen registry: a handler's position in `listHandler` is its screen id.
class GUIManagerBase : public Korvalkit::GUI::SingletonMono<GUIManagerBase> {
public:
    engine::Ref<engine::Component> guiCamera;
    engine::ui::EventSystem* eventSystem = nullptr;
    EScreenType ScreenType = EScreenType::Portrait;
    std::vector<engine::Ref<GUIHandlerBase>> listHandler;

    virtual void CloseAll();
    virtual void CloseAll(int exceptIndex);

    void ShowGUI(int index, const GUIParams& parameter = {});
    void HideGUI(int index, const GUIParams& parameter = {});
    void HideGUI(const std::string& name, const GUIParams& parameter = {});
    bool IsShowed(int index) const;
    bool HasGUIShowed() const;
    bool IsGUIOnTop(const std::string& guiName) const;
    // The top test the back key uses: the top order is taken once per frame, before any back action
    // of that frame runs, so one press reaches one layer only.
    bool IsGUIOnTopForBackKey(const std::string& guiName);
    bool IsGUI(int index, const GUIBase* gui) const;

    template <class T>
    T* GetGUI(int index) const {
        GUIHandlerBase* h = HandlerAt(index);
        return h ? h->GetGUI<T>() : nullptr;
    }
    template <class T>
    T* GetHandler(int index) const {
        return dynamic_cast<T*>(HandlerAt(index));
    }

    GUIHandlerBase* HandlerAt(int index) const;

private:
    std::optional<int> SortingOrderOf(const std::string& guiName) const;
    int TopSortingOrder() const;
    int backKeyFrame_ = -1;
    int backKeyTop_ = 0;
    std::set<int> missingReported_; // ids asked for with no handler, logged once each
};

// The scene's registry component.
class GUIManager : public GUIManagerBase {};

} // namespace Korvalkit::GUI
