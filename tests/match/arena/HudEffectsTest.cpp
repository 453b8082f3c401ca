/*
 * Drives two HUD components through a real runtime: a joystick that moves under the finger and
 * fades, and a controller that shows one particle effect per combo. The joystick test builds a
 * small canvas, injects pointer events and steps a frame after each, so input passes through the
 * event system before the stick is read. The combo test calls its controller directly and checks
 * which effect object is active and which sound name belongs to it.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "match/hud/EffectWowController.h"
#include "match/hud/FadingJoystick.h"

using namespace engine;
using namespace engine::ui;

namespace {
class HudEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = std::make_unique<Runtime>();
        UIScreen::SetSize(540, 960);
    }
    void TearDown() override { rt.reset(); }
    void Pointer(PointerAction a, Vector2 p) {
        // Injected input takes effect during the next frame, so the step belongs to the helper and
        // callers can check the result at once.
        Input::InjectPointer(0, a, p);
        rt->Step(1.f / 60);
    }
    std::unique_ptr<Runtime> rt;
};
} // namespace

TEST_F(HudEffectsTest, StickRingJumpsUnderTheFingerAndFades) {
    auto* canvasGo = CreateUIObject("HUD");
    // The screen of 540 by 960 is half this reference, so the 300-unit ring is 150 pixels across.
    // The 75-pixel drag further down therefore reaches exactly its rim.
    canvasGo->AddComponent<CanvasScaler>()->referenceResolution = {1080, 1920};
    canvasGo->AddComponent<Canvas>()->UpdateRoot();
    auto* areaGo = CreateUIObject("StickArea", canvasGo->transform());
    RectOf(areaGo)->Stretch();
    // Invisible, but still the target for touches. The ring and knob switch theirs off so that
    // they do not take the pointer from the area that carries the joystick.
    areaGo->AddComponent<Image>()->color = Color::clear();
    auto* ring = CreateUIObject("Ring", areaGo->transform());
    RectOf(ring)->SetSizeDelta({300, 300});
    RectOf(ring)->SetAnchoredPosition({0, -600});
    ring->AddComponent<Image>()->raycastTarget = false;
    auto* knob = CreateUIObject("Knob", ring->transform());
    RectOf(knob)->SetSizeDelta({120, 120});
    knob->AddComponent<Image>()->raycastTarget = false;
    auto* stick = areaGo->AddComponent<FadingJoystick>();
    stick->background = RectOf(ring);
    stick->handle = RectOf(knob);
    stick->PercentFade = 0.3f;
    rt->Step(1.f / 60);
    EXPECT_FLOAT_EQ(stick->Opacity(), 0.3f);
    // Nothing here adds a CanvasGroup to the ring; the joystick has to supply it.
    ASSERT_NE(ring->GetComponent<CanvasGroup>(), nullptr);

    // A tap without movement: the ring's centre lands under the finger, held from the first frame.
    Vector2 finger{400, 700}; // screen pixels, bottom-left origin
    Pointer(PointerAction::Down, finger);
    Vector2 centre = RectOf(ring)->WorldRect().center();
    EXPECT_NEAR(centre.x, finger.x, 0.5f);
    EXPECT_NEAR(centre.y, finger.y, 0.5f);
    EXPECT_FLOAT_EQ(stick->Opacity(), 1.f);
    EXPECT_TRUE(stick->isOnHandle);
    rt->StepFrames(10);
    EXPECT_TRUE(stick->isOnHandle);
    EXPECT_FLOAT_EQ(stick->Opacity(), 1.f);

    // A drag steers at once.
    Pointer(PointerAction::Move, {finger.x + 75, finger.y});
    EXPECT_NEAR(stick->Direction().x, 1, 1e-3);

    Pointer(PointerAction::Up, {finger.x + 75, finger.y});
    // Release restores the resting opacity, the zero direction and the free handle within the same
    // frame.
    EXPECT_FLOAT_EQ(stick->Opacity(), 0.3f);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_FALSE(stick->isOnHandle);
}

TEST_F(HudEffectsTest, ComboShowsOneEffectAndNamesItsSound) {
    auto* hud = GameObject::Create("HUD");
    auto* wow = hud->AddComponent<EffectWowController>();
    std::vector<ParticleSystem*> effects;
    for (int i = 0; i < 3; ++i) {
        auto* fx = GameObject::Create("Wow" + std::to_string(i), hud->transform())->AddComponent<ParticleSystem>();
        effects.push_back(fx);
        wow->listWowEffect.emplace_back(fx);
    }
    // The effects are children of this object, but toggling a parent leaves a child's activeSelf
    // alone. Reading false below therefore means the controller switched each one off itself.
    hud->SetActive(false);
    hud->SetActive(true); // enabling hides every effect
    for (auto* fx : effects) EXPECT_FALSE(fx->gameObject()->activeSelf());

    struct Case {
        int combo;
        int shown;
        const char* sound;
    };
    // The index is combo - 2, held between 0 and the last effect: 3 gives 1, 4 gives 2, and 9
    // would give 7 but stays at 2. The sound number is that index plus 2, so it stops at Combo4 as
    // well.
    const Case cases[] = {{0, 0, "Combo2"}, {2, 0, "Combo2"}, {3, 1, "Combo3"}, {4, 2, "Combo4"}, {9, 2, "Combo4"}};
    for (const auto& c : cases) {
        wow->UpdateCombo(c.combo);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(effects[static_cast<size_t>(i)]->gameObject()->activeSelf(), i == c.shown) << c.combo;
        EXPECT_TRUE(effects[static_cast<size_t>(c.shown)]->isPlaying());
        EXPECT_EQ(EffectWowController::ComboSoundName(c.combo, 3), c.sound);
    }
    // A combo of 1 changes nothing.
    wow->UpdateCombo(1);
    // Still the effect left by the combo of 9.
    EXPECT_TRUE(effects[2]->gameObject()->activeSelf());

    // Nothing authored: nothing to show, the sound follows the rule from index 0.
    wow->listWowEffect.clear();
    wow->UpdateCombo(5);
    // With no effects the index is -1, which must not be used on the list.
    EXPECT_EQ(EffectWowController::EffectIndex(5, 0), -1);
    EXPECT_EQ(EffectWowController::ComboSoundName(5, 0), "Combo2");
}
