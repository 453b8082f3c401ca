#pragma once
#include <any>
#include <memory>

#include "framework/GUI/GUIHandlerBase.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"

// Screens the tests put in the registry in place of the real ones.

namespace standin {
// A screen's place in the registry that keeps the record it was shown with.
template <class D>
class StandInScreen : public Korvalkit::GUI::GUIHandlerBase {
public:
    bool Show(const Korvalkit::GUI::GUIParams& p) override {
        data = std::any_cast<std::shared_ptr<D>>(p.front());
        status = Korvalkit::GUI::GUIStatus::Showed;
        guiObject.Reset(gameObject());
        ++shows;
        return true;
    }
    void Hide(const Korvalkit::GUI::GUIParams&) override { status = Korvalkit::GUI::GUIStatus::Hidden; }
    std::shared_ptr<D> data;
    int shows = 0;
};

template <class D>
inline StandInScreen<D>* Install(int id) {
    auto* gui = Korvalkit::GUI::GUIManagerBase::instance();
    constexpr int count = Korvalkit::GUI::GUIName::Count;
    if (static_cast<int>(gui->listHandler.size()) < count) gui->listHandler.resize(count);
    auto* h = engine::GameObject::Create("StandIn")->AddComponent<StandInScreen<D>>();
    gui->listHandler[id].Reset(h);
    return h;
}
// A build without that screen.
inline void Unregister(int id) {
    auto* gui = Korvalkit::GUI::GUIManagerBase::instance();
    if (id < static_cast<int>(gui->listHandler.size())) gui->listHandler[id].Reset();
}
} // namespace standin
