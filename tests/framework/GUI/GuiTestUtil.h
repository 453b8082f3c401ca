/*
 * Supplies the screen tests with a screen that counts its calls, templates that build it, and a
 * fixture holding a manager with an empty handler list. A test calls AddHandler to tie an id to a
 * template name, and showing that id builds the template, after which ScreenOf finds the screen.
 * The runtime must outlive all the raw pointers handed out here.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"

namespace guitest {
using namespace engine;
using namespace engine::ui;
using namespace Korvalkit::GUI;

// A small screen that counts what reaches it.
class SampleScreen : public GUIBase {
public:
    struct Data {
        std::string title;
    };
    int shows = 0, hides = 0, backs = 0, begins = 0, ends = 0;
    std::shared_ptr<Data> data;
    bool hideOnBack = true;

    bool Show(const GUIParams& p) override {
        ++shows;
        // The record is optional. Cast through a pointer, a parameter of another type gives null
        // instead of throwing, and the screen keeps the data it had.
        if (!p.empty())
            if (auto* d = std::any_cast<std::shared_ptr<Data>>(&p[0])) data = *d;
        return GUIBase::Show(p);
    }
    void Hide(const GUIParams& p) override {
        ++hides;
        GUIBase::Hide(p);
    }
    void OnBackKeyAndroid() override {
        ++backs;
        if (hideOnBack) Hide({});
    }
    void OnBeginShowing() override { ++begins; }
    void OnEndShowing() override { ++ends; }
};

// Templates: a canvas at a sorting order with the screen and two panels as its direct children.
inline void RegisterSampleTemplate(const std::string& name, int order) {
    // Name and order are captured by value because the template is built later, after this
    // function has returned.
    RegisterTemplate(name, [order, name](Transform* parent) {
        GameObject* root = CreateUIObject(name, parent);
        auto* canvas = root->AddComponent<Canvas>();
        canvas->SetSortingOrder(order);
        root->AddComponent<SampleScreen>();
        auto* a = RectOf(CreateUIObject("PanelA", root->transform()));
        a->SetLocalPosition({10, 20, 0});
        auto* b = RectOf(CreateUIObject("PanelB", root->transform()));
        b->SetLocalPosition({-30, 5, 0});
        // A scale other than 1 shows whether an animation returns to the captured pose or merely
        // to a default.
        b->SetLocalScale({2, 2, 1});
        return root;
    });
}

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = std::make_unique<Runtime>();
        UIScreen::SetSize(540, 960);
        RegisterSampleTemplate("SampleScreen", 10);
        RegisterSampleTemplate("SamplePopup", 20);
        GameObject* go = GameObject::Create("GUIManager");
        manager = go->AddComponent<GUIManager>();
        // Every id gets an empty slot, so AddHandler can index the list directly; its id must lie
        // in 0..Count-1.
        manager->listHandler.resize(GUIName::Count);
    }
    void TearDown() override { rt.reset(); }

    GUIHandlerBase* AddHandler(int id, const std::string& name, const std::string& prefab) {
        auto* h = GameObject::Create(name, manager->transform())->AddComponent<GUIHandlerBase>();
        h->guiName = name;
        h->guiPrefabObj = prefab;
        manager->listHandler[id].Reset(h);
        return h;
    }
    SampleScreen* ScreenOf(int id) { return manager->GetGUI<SampleScreen>(id); }
    // Press and release each get a frame of their own, so that a second call counts as a new
    // press.
    void PressBack() {
        Input::InjectKey(KeyCode::Escape, true);
        rt->Step(1.f / 60.f);
        Input::InjectKey(KeyCode::Escape, false);
        rt->Step(1.f / 60.f);
    }

    std::unique_ptr<Runtime> rt;
    GUIManagerBase* manager = nullptr;
};

} // namespace guitest
