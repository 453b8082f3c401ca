/*
 * Gives each widget test a fresh Runtime, builders for canvases and images, and shorthands that
 * feed pointer events straight to the current EventSystem. Layout sizes are in reference units but
 * pointer positions are in screen pixels, so a {200, 100} image at the centre covers x 220..320
 * and y 455..505. The builders return raw pointers, to be used only until TearDown resets the
 * runtime.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace uitest {
using namespace engine;
using namespace engine::ui;

// A fresh engine with a 540x960 screen; canvases scale 1080x1920 layouts by one half.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = std::make_unique<Runtime>();
        UIScreen::SetSize(540, 960);
    }
    void TearDown() override { rt.reset(); }

    Canvas* MakeCanvas(const std::string& name, int order) {
        auto* go = CreateUIObject(name);
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        auto* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        // Comes after the scaler and the order are set, so that tests can measure and tap before
        // any frame is stepped.
        c->UpdateRoot();
        return c;
    }
    // An image centred at `pos` (reference units from the parent's centre).
    Image* MakeImage(Transform* parent, const std::string& name, Vector2 pos, Vector2 size,
                     Color color = Color::white()) {
        auto* go = CreateUIObject(name, parent);
        auto* rect = RectOf(go);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(pos);
        auto* img = go->AddComponent<Image>();
        img->color = color;
        return img;
    }
    EventSystem& es() { return EventSystem::Current(); }
    void Down(Vector2 p, int id = 0) { es().ProcessPointer(id, p, PointerPhase::Down); }
    void Move(Vector2 p, int id = 0) { es().ProcessPointer(id, p, PointerPhase::Move); }
    void Up(Vector2 p, int id = 0) { es().ProcessPointer(id, p, PointerPhase::Up); }

    std::unique_ptr<Runtime> rt;
};
} // namespace uitest
