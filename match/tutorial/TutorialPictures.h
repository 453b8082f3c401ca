/*
 * Builds the simple shapes, labels, guide and canvas from which the tutorial overlays are
 * assembled in code. Picture is the base piece, a coloured rectangle or disc placed by size and
 * anchored position, and Guide is put together from nested Pictures. Overlay makes the root canvas
 * that such pieces hang under. Object names matter to the callers, which find children and aim
 * animation curves by path.
 */
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// Procedural pictures the tutorial overlays are drawn with (1080x1920 reference units).
namespace TutorialPictures {

// Wraps the engine's circle texture in a UI sprite; a new wrapper is made on each call.
inline engine::ui::SpritePtr Round() {
    auto sprite = std::make_shared<engine::ui::Sprite>();
    sprite->name = "tutorial_round";
    sprite->texture = engine::Sprite::Circle(1)->texture();
    return sprite;
}

inline engine::GameObject* Picture(engine::Transform* parent, const std::string& name, engine::Vector2 size,
                                   engine::Vector2 at, engine::Color color, bool round) {
    engine::GameObject* go = engine::ui::CreateUIObject(name, parent);
    engine::ui::RectOf(go)->SetSizeDelta(size);
    engine::ui::RectOf(go)->SetAnchoredPosition(at);
    auto* image = go->AddComponent<engine::ui::Image>();
    if (round) image->sprite = Round();
    image->color = color;
    // Off by default so that decoration does not take presses meant for what lies under it;
    // callers that want a button switch it on.
    image->raycastTarget = false;
    return go;
}

inline engine::ui::Text* Label(engine::Transform* parent, const std::string& text, int size,
                               engine::Color color = engine::Color::FromBytes(30, 40, 70)) {
    engine::GameObject* go = engine::ui::CreateUIObject("text", parent);
    engine::ui::RectOf(go)->Stretch();
    auto* t = go->AddComponent<engine::ui::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = color;
    return t;
}

// The guide's face: a round head with eyes, a smile and her tail.
inline engine::GameObject* Guide(engine::Transform* parent, engine::Vector2 at) {
    engine::GameObject* npc = Picture(parent, "npc", {220, 220}, at, engine::Color::FromBytes(255, 140, 170), true);
    for (float x : {-40.f, 40.f}) {
        engine::GameObject* eye = Picture(npc->transform(), "eye", {56, 56}, {x, 24}, engine::Color::white(), true);
        // A child of the eye, so {6, -4} is an offset within the eye and not within the face.
        Picture(eye->transform(), "pupil", {26, 26}, {6, -4}, engine::Color::FromBytes(30, 40, 70), true);
    }
    Picture(npc->transform(), "smile", {70, 14}, {0, -48}, engine::Color::FromBytes(150, 50, 90), false);
    Picture(npc->transform(), "tail", {120, 60}, {0, -130}, engine::Color::FromBytes(80, 200, 190), true);
    return npc;
}

// A full-screen overlay canvas above the HUD, inactive until its match needs it.
inline engine::GameObject* Overlay(const std::string& name, int sortingOrder) {
    engine::GameObject* root = engine::ui::CreateUIObject(name);
    root->AddComponent<engine::ui::CanvasScaler>()->referenceResolution = {1080, 1920};
    root->AddComponent<engine::ui::Canvas>()->SetSortingOrder(sortingOrder);
    // Handed back still active; the builder adds its content and then calls SetActive(false)
    // itself.
    return root;
}

} // namespace TutorialPictures
