/*
 * Copies a UI tree with Instantiate and compares the copy with its source, then draws masked
 * sprites and reads back the pixels. The first test fills in a button, its caption and an inactive
 * child, and checks values, remapped references and separate listener lists on the copy. The
 * second test needs a software render device, which is set up before the Runtime and shut down
 * after the Runtime has gone out of scope.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "support/Pixels.h"

using namespace engine;
using namespace engine::ui;

// A copy of a button keeps its look, layout and click listeners; references inside the copied
// tree point at the copies, and the two buttons' listeners are independent afterwards.
TEST(CopyObject, AButtonCopyKeepsItsListenersAndPointsAtItsOwnParts) {
    Runtime rt;
    GameObject* holder = CreateUIObject("Holder");
    GameObject* go = CreateUIObject("Target", holder->transform());
    RectOf(go)->SetSizeDelta({200, 80});
    RectOf(go)->SetAnchoredPosition({30, -40});
    go->layer = 5;
    auto* face = go->AddComponent<Image>();
    face->color = Color::red();
    auto* button = go->AddComponent<Button>();
    // The reference points at a component of the object being copied, so a plain copy of the
    // pointer would leave the new button tinting the old face. The check on the copy expects its
    // own Image here.
    button->targetGraphic.Reset(face);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* caption = CreateUIObject("Caption", go->transform())->AddComponent<Text>();
    caption->SetText("Go");
    caption->fontSize = 33;
    GameObject* off = CreateUIObject("Off", go->transform(), false);
    off->AddComponent<CanvasGroup>()->alpha = 0.25f;

    // The inactive child and its alpha are part of the source, so the copy has to find and
    // reproduce a child that is switched off.
    GameObject* copy = Instantiate(go, holder->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Target");
    EXPECT_EQ(copy->layer, 5);
    EXPECT_EQ(RectOf(copy)->sizeDelta(), (Vector2{200, 80}));
    EXPECT_EQ(RectOf(copy)->anchoredPosition(), (Vector2{30, -40}));
    auto* copied = copy->GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->targetGraphic.get(), copy->GetComponent<Image>());
    EXPECT_EQ(copy->GetComponent<Image>()->color, Color::red());
    Transform* copiedCaption = copy->transform()->Find("Caption");
    ASSERT_NE(copiedCaption, nullptr);
    EXPECT_EQ(copiedCaption->GetComponent<Text>()->text(), "Go");
    EXPECT_EQ(copiedCaption->GetComponent<Text>()->fontSize, 33);
    Transform* copiedOff = copy->transform()->Find("Off");
    ASSERT_NE(copiedOff, nullptr);
    EXPECT_FALSE(copiedOff->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(copiedOff->GetComponent<CanvasGroup>()->alpha, 0.25f);

    // Both listeners capture the same counter, so the copy's click makes it 1 and the original's
    // makes it 2. Emptying the copy's list in between shows that the original's list is a separate
    // one.
    copied->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    copied->onClick.RemoveAllListeners();
    button->onClick.Invoke();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Instantiate(static_cast<GameObject*>(nullptr), nullptr), nullptr);
}

// Sprites set to be visible inside a mask keep to the nearest enclosing sprite mask; without one
// they are not drawn.
TEST(CopyObject, SpritesInsideAMaskKeepToIt) {
    ASSERT_TRUE(RenderDevice::InitSoftware(540, 960));
    {
        // The inner scope ends the Runtime, and the objects in it, while the render device still
        // exists.
        Runtime rt;
        auto* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        eye->transform()->SetPosition({0, 0, -10});
        auto* camera = eye->AddComponent<Camera>();
        camera->orthographicSize = 4.8f; // 100 px per unit
        camera->backgroundColor = Color::black();
        GameObject* frame = GameObject::Create("Frame");
        // At 100 px per unit the mask covers 100 px to either side of the screen centre (270,
        // 480), so a pixel 150 px to the right lies past its edge.
        frame->AddComponent<SpriteMask>()->size = {2, 2};
        auto sprite = [](const char* name, Transform* parent, Vector3 pos, SpriteMaskInteraction mode) {
            GameObject* go = GameObject::Create(name, parent);
            go->transform()->SetPosition(pos);
            auto* sr = go->AddComponent<SpriteRenderer>();
            sr->sprite = engine::Sprite::Square(4);
            sr->SetColor(Color::white());
            sr->maskInteraction = mode;
            return sr;
        };
        sprite("Inside", frame->transform(), {0, 0, 0}, SpriteMaskInteraction::VisibleInsideMask);
        sprite("Loose", nullptr, {0, 3.5f, 0}, SpriteMaskInteraction::VisibleInsideMask);
        rt.Step(1.f / 60);
        EXPECT_TRUE(PixelNear(PixelAt(270, 480), 255, 255, 255, 10)); // inside the mask
        EXPECT_TRUE(PixelNear(PixelAt(270 + 150, 480), 0, 0, 0, 10)); // the sprite, outside the mask
        EXPECT_TRUE(PixelNear(PixelAt(270, 480 - 350), 0, 0, 0, 10)); // no mask: not drawn
    }
    RenderDevice::Shutdown();
}
