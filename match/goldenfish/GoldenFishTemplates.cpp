/*
 * Builds golden fish and minigame pickups in code and registers the builders as templates.
 * RegisterAll passes the loaded config to Register, which sets up one builder per body name.
 * BuildGolden looks the body up in kKinds, adds physics and the GoldenFish component, draws the
 * art through DrawLook and links the parts to the component. Registration has to come before
 * GoldenFishController::Init, which skips an asset whose template is missing.
 */
#include "match/goldenfish/GoldenFishTemplates.h"

#include <cmath>
#include <memory>

#include "data/config/FishAssetsConfig.h"
#include "data/config/GameConfigManager.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "match/fish/view/FishTemplateArt.h"
#include "match/pickups/Collectable.h"

using engine::AnimationClip;
using engine::Color;
using engine::GameObject;
using engine::Sprite;
using engine::Transform;
using engine::Vector2;
using Booster = GoldenFish::GoldenFishBooster;

namespace {

constexpr Color kEye{0.12f, 0.08f, 0.05f, 1};

enum class Look { Fish, Turtle, Puffer, Star, Armoured };

// One row of the table below; body has to equal the asset's FishBody exactly, as it is the lookup
// key.
struct Kind {
    const char* body;
    Booster booster;
    Look look;
};

// The booster and look of each golden body; the table rule's three kinds come first.
constexpr Kind kKinds[] = {
    {"GoldenTurtle", Booster::Immortal10s, Look::Turtle},  {"GoldenPufferFish", Booster::Suriken, Look::Puffer},
    {"GoldenStarFish", Booster::x3Point, Look::Star},      {"GoldenCoccosteus", Booster::ActiveGun, Look::Armoured},
    {"minigame_fish", Booster::Minigame2Fish, Look::Fish},
};

// Null for a body not in the table, which callers must handle. The pointer leads into a constant
// table, so it stays valid and nobody frees it.
const Kind* KindOf(const std::string& body) {
    for (const Kind& k : kKinds)
        if (body == k.body) return &k;
    return nullptr;
}

std::shared_ptr<Sprite> StarShape(float outer, float inner, int points) {
    std::vector<Vector2> p;
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and steps by half a point, with even corners outside and odd ones
        // inside. Five points give ten corners 36 degrees apart: 90 degrees outer, 126 inner, 162
        // outer and so on.
        float a = 3.14159265f * (0.5f + static_cast<float>(i) / points);
        float r = i % 2 == 0 ? outer : inner;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return Sprite::Polygon(p);
}

std::shared_ptr<engine::AnimatorController> GoldenController() {
    // Built on the first call and then shared by all golden fish, so a change to it would show on
    // each of them.
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto clip = [](const char* name, const char* path, const char* property, engine::AnimationCurve curve,
                       bool loop) {
            auto c = std::make_shared<AnimationClip>();
            c->name = name;
            c->wrapMode = loop ? engine::WrapMode::Loop : engine::WrapMode::Once;
            c->SetCurve(path, property, std::move(curve));
            return c;
        };
        auto ctrl = std::make_shared<engine::AnimatorController>();
        ctrl->name = "goldenFish";
        engine::AnimatorControllerLayer base;
        base.name = "Base";
        // Clip paths start at the Renderer object, which holds the Animator, so the names Art and
        // Tail have to match what BuildGolden and DrawLook create. The tail clips loop, while
        // Flash runs once. GoldenFish::PlayState uses these state names too.
        base.states = {
            {"Idle", clip("Idle", "Art/Tail", "localEulerZ", fishart::Wave(1.4f, -10, 10), true), 1, true},
            {"Swim", clip("Swim", "Art/Tail", "localEulerZ", fishart::Wave(0.5f, -24, 24), true), 1, true},
            {"SwimFast", clip("SwimFast", "Art/Tail", "localEulerZ", fishart::Wave(0.25f, -30, 30), true), 1, true},
            {"Flash", clip("Flash", "Art/Body", "localScale", fishart::Wave(0.3f, 1, 1.35f), false), 1, false}};
        base.defaultState = "Swim";
        // One name serves as state, trigger and condition, so setting the trigger Flash leads to
        // the state Flash. Idle and Swim need no trigger, because PlayState starts them with Play.
        for (const char* t : {"SwimFast", "Flash"}) {
            engine::AnimatorTransition to;
            to.to = t;
            to.conditions = {{engine::AnimatorConditionMode::If, t, 0}};
            base.transitions.push_back(to);
            ctrl->parameters.push_back({t, engine::AnimatorControllerParameterType::Trigger, 0});
        }
        ctrl->layers.push_back(base);
        return ctrl;
    }();
    return controller;
}

// The silhouette under `view`, about one unit long, facing +x; the tail (or the limbs) under "Tail".
void DrawLook(GameObject* view, Look look, const fishart::Palette& p) {
    using fishart::AddSprite;
    GameObject* tail = GameObject::Create("Tail", view->transform());
    // The order numbers layer the parts: 9 behind the body, 10 the body, 11 markings, 12 the eye.
    // BuildGolden's glow at 8 lies below them.
    switch (look) {
    case Look::Turtle:
        // With the pivot at the body's centre, the tail clips swing the four flippers around it
        // together.
        tail->transform()->SetLocalPosition({0, 0, 0});
        for (int i = 0; i < 4; ++i) {
            // Gives one flipper per corner: 0 and 1 at the front (x 0.28), 2 and 3 at the back,
            // with even ones at y 0.3 and odd ones at -0.3.
            float x = i < 2 ? 0.28f : -0.28f, y = i % 2 == 0 ? 0.3f : -0.3f;
            AddSprite(tail, "Flipper" + std::to_string(i), Sprite::Ellipse(0.34f, 0.16f), p.accent, 9, {x, y});
        }
        AddSprite(view, "Head", Sprite::Circle(0.3f), p.belly, 9, {0.5f, 0});
        AddSprite(view, "Body", Sprite::Ellipse(0.9f, 0.7f), p.body, 10, {0, 0});
        for (int i = 0; i < 3; ++i)
            AddSprite(view, "Plate" + std::to_string(i), Sprite::Circle(0.2f), p.light, 11,
                      {-0.22f + 0.22f * i, 0.05f * (i % 2)});
        AddSprite(view, "Eye", Sprite::Circle(0.08f), kEye, 12, {0.56f, 0.05f});
        break;
    case Look::Puffer:
        // The pivot sits at the rear and the fin's polygon starts at its own origin, so the fin
        // hinges where it meets the body.
        tail->transform()->SetLocalPosition({-0.4f, 0, 0});
        AddSprite(tail, "Fin", Sprite::Polygon({{0, 0}, {-0.3f, 0.2f}, {-0.3f, -0.2f}}), p.accent, 9, {0, 0});
        AddSprite(view, "Spikes", StarShape(0.55f, 0.4f, 12), p.accent, 9, {0, 0});
        AddSprite(view, "Body", Sprite::Circle(0.85f), p.body, 10, {0, 0});
        AddSprite(view, "Belly", Sprite::Ellipse(0.55f, 0.3f), p.belly, 11, {0.05f, -0.2f});
        AddSprite(view, "Eye", Sprite::Circle(0.14f), kEye, 12, {0.22f, 0.12f});
        break;
    case Look::Star:
        tail->transform()->SetLocalPosition({0, 0, 0});
        // Body and heart both hang on the tail object, so the tail clips rock the whole star.
        AddSprite(tail, "Body", StarShape(0.55f, 0.24f, 5), p.body, 10, {0, 0});
        AddSprite(tail, "Heart", StarShape(0.28f, 0.12f, 5), p.light, 11, {0, 0});
        break;
    case Look::Armoured:
        tail->transform()->SetLocalPosition({-0.55f, 0, 0});
        AddSprite(tail, "Fin", Sprite::Polygon({{0, 0}, {-0.35f, 0.25f}, {-0.35f, -0.25f}}), p.accent, 9, {0, 0});
        AddSprite(view, "Body", Sprite::Fish(1.3f, 0.5f), p.body, 10, {0, 0});
        AddSprite(view, "Plate", Sprite::RoundedRect(0.45f, 0.5f, 0.12f), p.accent, 11, {0.32f, 0.02f});
        AddSprite(view, "Eye", Sprite::Circle(0.1f), kEye, 12, {0.42f, 0.08f});
        break;
    case Look::Fish:
        tail->transform()->SetLocalPosition({-0.42f, 0, 0});
        AddSprite(tail, "Fin", Sprite::Polygon({{0, 0}, {-0.32f, 0.22f}, {-0.32f, -0.22f}}), p.accent, 9, {0, 0});
        AddSprite(view, "Body", Sprite::Fish(1.05f, 0.6f), p.body, 10, {0, 0});
        AddSprite(view, "Stripe", Sprite::Ellipse(0.12f, 0.5f), p.dark, 11, {0.05f, 0});
        AddSprite(view, "Eye", Sprite::Circle(0.13f), kEye, 12, {0.28f, 0.06f});
        break;
    }
}

GameObject* BuildGolden(Transform* parent, const GoldenFishAsset& asset) {
    // May be null: a body missing from kKinds still becomes a fish, with the Immortal10s booster
    // and the plain Fish look.
    const Kind* kind = KindOf(asset.FishBody);
    bool cursed = kind && kind->booster == Booster::Minigame2Fish;
    // Pooled golden fish come up inactive; the cursed fish is instantiated and comes up at once.
    GameObject* go = GameObject::Create(asset.FishBody, parent, cursed);
    go->tag = "FishBody";
    // Kinematic, so forces do not move the fish, and its collider is a trigger, so contacts are
    // reported without pushing anyone.
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* trigger = go->AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(0.5f);
    trigger->SetIsTrigger(true);
    auto* fish = go->AddComponent<GoldenFish>();
    fish->booster = kind ? kind->booster : Booster::Immortal10s;

    fishart::Palette p = fishart::PaletteOf(asset.bodyColor, cursed ? "#3B1255" : "#B8860B");
    GameObject* root = GameObject::Create("Root", go->transform());
    GameObject* view = GameObject::Create("Renderer", root->transform());
    // Drawn facing +x; the heading counts from up, so the art stands a quarter turn round.
    GameObject* art = GameObject::Create("Art", view->transform());
    art->transform()->SetLocalEulerZ(90);
    auto* glow = fishart::AddSprite(art, "Glow", Sprite::Circle(1.5f),
                                    cursed ? Color(0.6f, 0.3f, 0.85f, 0.4f) : Color(1, 0.88f, 0.35f, 0.4f), 8, {0, 0});
    // Stretches the round glow along the fish's length; the art's quarter turn applies to it as
    // well.
    glow->transform()->SetLocalScale({1.2f, 0.9f, 1});
    DrawLook(art, kind ? kind->look : Look::Fish, p);
    auto* animator = view->AddComponent<engine::Animator>();
    animator->SetController(GoldenController());

    auto* sparkle = fishart::AddParticles(go, "Trail", {-0.4f, 0}, Color(p.light.r, p.light.g, p.light.b, 0.9f), 7);
    sparkle->main.startSpeed = 0.2f;
    sparkle->main.startSize = 0.08f;
    sparkle->main.startSizeMax = 0.16f;
    sparkle->main.startLifetime = 0.9f;
    // With 14 sparks a second living 0.9 s each, about 13 are alive at once.
    sparkle->emission.rateOverTime = 14;
    sparkle->shape.radius = 0.25f;

    // The edge pointer: a ring with the fish's colour, drawn above the arena.
    GameObject* sign = GameObject::Create("SignTran", go->transform(), false);
    // The pointer starts inactive and sits beside Root, so neither the clips nor the art's quarter
    // turn reach it. GoldenFish::LateUpdate hands it to the camera for placing.
    fishart::AddSprite(sign, "Ring", Sprite::Circle(0.7f), Color(1, 1, 1, 0.9f), 40, {0, 0});
    fishart::AddSprite(sign, "Dot", Sprite::Circle(0.52f), p.body, 41, {0, 0});
    fishart::AddSprite(sign, "Mark", cursed ? Sprite::Circle(0.2f) : StarShape(0.2f, 0.09f, 5), p.dark, 42, {0, 0});

    // GoldenFish checks animator, SignTran and trail for null before use, so a link left out here
    // would raise no error: the fish would just lack that animation, pointer or trail.
    fish->root.Reset(root->transform());
    fish->fishRenderer.Reset(view->transform());
    fish->animator.Reset(animator);
    fish->SignTran.Reset(sign);
    fish->trail.Reset(sparkle);
    return go;
}

// Common build of the pickups, which differ only in name, type, colours and shape. The halo reuses
// the body colour at 0.3 opacity, so a new item needs no colour of its own for it.
GameObject* BuildItem(Transform* parent, const char* name, Collectable::TypeCollect type, Color body, Color core,
                      std::shared_ptr<Sprite> shape) {
    GameObject* go = Collectable::CreatePickupObject(name, parent, 0.45f);
    fishart::AddSprite(go, "Halo", Sprite::Circle(1.1f), Color(body.r, body.g, body.b, 0.3f), 4, {0, 0});
    fishart::AddSprite(go, "Shape", std::move(shape), body, 5, {0, 0});
    fishart::AddSprite(go, "Core", Sprite::Circle(0.22f), core, 6, {0, 0});
    go->AddComponent<Collectable>()->myCollectType = type;
    return go;
}

} // namespace

GoldenFish::GoldenFishBooster GoldenFishTemplates::BoosterOf(const std::string& fishBody) {
    const Kind* kind = KindOf(fishBody);
    // Has to keep the same fallback as BuildGolden, or the answer would differ from the booster
    // the built fish carries.
    return kind ? kind->booster : Booster::Immortal10s;
}

void GoldenFishTemplates::Register(const FishAssetsConfig& assets) {
    auto add = [](const GoldenFishAsset& asset) {
        if (asset.FishBody.empty()) return;
        // The asset is captured by value because the builder outlives this call and must not
        // depend on the caller's config.
        engine::RegisterTemplate(asset.FishBody, [asset](Transform* parent) { return BuildGolden(parent, asset); });
    };
    for (const auto& a : assets.GoldenFishAssets) add(a);
    // Both lists share one builder; whether a fish is the cursed one depends on its row in kKinds,
    // not on the list it came from.
    for (const auto& a : assets.MinigameFishAssets) add(a);

    using T = Collectable::TypeCollect;
    // The four pickups take nothing from the assets, so they are registered even when both fish
    // lists are empty.
    engine::RegisterTemplate(SoulItem, [](Transform* parent) {
        return BuildItem(parent, SoulItem, T::minigame1_item, Color(0.7f, 0.85f, 1, 0.95f), Color(1, 1, 1, 1),
                         Sprite::Polygon({{0, 0.4f}, {0.28f, 0}, {0.16f, -0.3f}, {-0.16f, -0.3f}, {-0.28f, 0}}));
    });
    engine::RegisterTemplate(GrowItem, [](Transform* parent) {
        return BuildItem(parent, GrowItem, T::minigame3_item, Color(0.35f, 0.95f, 0.55f, 1), Color(0.9f, 1, 0.9f, 1),
                         Sprite::Circle(0.6f));
    });
    engine::RegisterTemplate(EraserItem1, [](Transform* parent) {
        return BuildItem(parent, EraserItem1, T::miniGame4_item1, Color(1, 0.4f, 0.45f, 1), Color(1, 0.9f, 0.9f, 1),
                         Sprite::RoundedRect(0.7f, 0.42f, 0.12f));
    });
    engine::RegisterTemplate(EraserItem2, [](Transform* parent) {
        return BuildItem(parent, EraserItem2, T::miniGame4_item2, Color(0.35f, 0.6f, 1, 1), Color(0.9f, 0.95f, 1, 1),
                         Sprite::RoundedRect(0.7f, 0.42f, 0.12f));
    });
}

void GoldenFishTemplates::RegisterAll() {
    // Without a config instance nothing is registered, not even the pickups.
    if (GameConfigManager::IsInstanceValid()) Register(GameConfigManager::Instance()->FishAssetsConfig);
}
