/*
 * Builds the boss and Silent Mary's swarm fish in code and registers them by name. The three swarm
 * templates share one builder and one animator controller and differ in tint and effect. Register
 * also hands DecorateBody to the fish templates as a hook, through which Silent Mary's body
 * receives her swarm controller and its list of entries.
 */
#include "match/bosses/BossTemplates.h"

#include "data/config/AssetBase.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "match/bosses/BossController.h"
#include "match/bosses/BotBase.h"
#include "match/bosses/ZombieFish.h"
#include "match/fish/view/FishRenderer.h"
#include "match/fish/view/FishTemplateArt.h"
#include "match/fish/view/FishTemplates.h"

namespace {

using engine::AnimationClip;
using engine::Color;
using engine::GameObject;

// Created inactive, unlike the swarm fish. The trigger circle sits on a child of its own, which
// carries the "Fish" tag and layer.
engine::GameObject* BuildBoss(engine::Transform* parent) {
    GameObject* go = GameObject::Create(BossTemplates::BossName, parent, false);
    go->AddComponent<BossController>();
    FishRenderer::AddTo(go);
    GameObject* detect = GameObject::Create("Detection", go->transform());
    detect->tag = "Fish";
    detect->layer = engine::LayerMask::NameToLayer("Fish");
    auto* circle = detect->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(BossTemplates::DetectionRadius);
    circle->SetIsTrigger(true);
    return go;
}

// Built on the first call and then shared by every swarm fish, so a change to the returned
// controller would show on all of them.
std::shared_ptr<engine::AnimatorController> SwarmController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto clip = [](const char* name, float period, float tail) {
            auto c = std::make_shared<AnimationClip>();
            c->name = name;
            c->wrapMode = engine::WrapMode::Loop;
            // Swings the child named "Tail" evenly to both sides: fish_swim goes from -22 to 22
            // degrees and back within 0.5 s. The name must match the object made in
            // BuildSwarmFish.
            c->SetCurve("Tail", "localEulerZ", fishart::Wave(period, -tail, tail));
            return c;
        };
        auto ctrl = std::make_shared<engine::AnimatorController>();
        ctrl->name = "swarmFish";
        engine::AnimatorControllerLayer base;
        base.name = "Base";
        // BotBase::PlayState plays the idle and swim states by these names.
        base.states = {{"fish_idle", clip("fish_idle", 1.4f, 10), 1, true},
                       {"fish_swim", clip("fish_swim", 0.5f, 22), 1, true},
                       {"fish_rush", clip("fish_rush", 0.25f, 28), 1, true}};
        base.defaultState = "fish_swim";
        // The rush state is entered through the isRushing trigger, which BotBase sets instead of
        // playing the state by name.
        base.transitions.push_back({"", "fish_rush", {{engine::AnimatorConditionMode::If, "isRushing", 0}}});
        ctrl->layers.push_back(base);
        ctrl->parameters.push_back({"isRushing", engine::AnimatorControllerParameterType::Trigger, 0});
        return ctrl;
    }();
    return controller;
}

// A small fish about one unit long, drawn facing +x; zombies wear a sickly tint and a glow.
engine::GameObject* BuildSwarmFish(engine::Transform* parent, const char* name, const char* effect, Color body) {
    // Instantiated, not pooled: the copy comes up active.
    GameObject* go = GameObject::Create(name, parent);
    // Kinematic because BotBase writes the position itself; forces must not move the fish as well.
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* trigger = go->AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(0.4f);
    trigger->SetIsTrigger(true);
    auto* fish = go->AddComponent<BotBase>();
    // Two levels, because BotBase turns the root about z and mirrors the renderer through its x
    // scale; the two stay independent.
    GameObject* root = GameObject::Create("Root", go->transform());
    GameObject* view = GameObject::Create("Renderer", root->transform());
    // A null effect means a plain wanderer: it gets neither the glow here nor the ZombieFish
    // component at the end.
    if (effect) {
        auto* glow = fishart::AddSprite(view, "Glow", engine::Sprite::Circle(1.3f),
                                        Color(body.r, body.g, body.b, 0.28f), 9, {0, 0});
        glow->transform()->SetLocalScale({1.2f, 0.8f, 1});
    }
    fishart::AddSprite(view, "Body", engine::Sprite::Fish(1.0f, 0.55f), body, 10, {0, 0});
    // The tail's origin lies at x -0.4 and the fin reaches from there to -0.7, so turning the tail
    // swings the fin about its front tip. Orders 9, 10 and 11 put glow and fin behind the body and
    // the eye on top.
    GameObject* tail = GameObject::Create("Tail", view->transform());
    tail->transform()->SetLocalPosition({-0.4f, 0, 0});
    fishart::AddSprite(tail, "Fin", engine::Sprite::Polygon({{0, 0}, {-0.3f, 0.2f}, {-0.3f, -0.2f}}), body, 9, {0, 0});
    fishart::AddSprite(view, "Eye", engine::Sprite::Circle(0.12f), Color(0.1f, 0.05f, 0.1f, 1), 11, {0.28f, 0.06f});
    auto* animator = view->AddComponent<engine::Animator>();
    animator->SetController(SwarmController());
    // Must be set before BotBase::Init, which reads the root's angle and the renderer's mirroring
    // and plays the swim state.
    fish->root.Reset(root->transform());
    fish->fishRenderer.Reset(view->transform());
    fish->animator.Reset(animator);
    if (effect) go->AddComponent<ZombieFish>()->effectName = effect;
    return go;
}

} // namespace

void BossTemplates::Register() {
    // A boss template that is already registered stays as it is.
    if (!engine::HasTemplate(BossName)) engine::RegisterTemplate(BossName, BuildBoss);
    // The lambdas adapt the shared builder to a function that takes just the parent, fixing name,
    // effect and tint for each template.
    engine::RegisterTemplate(SwarmFish, [](engine::Transform* p) {
        return BuildSwarmFish(p, SwarmFish, nullptr, Color(0.55f, 0.7f, 0.75f, 1));
    });
    engine::RegisterTemplate(SwarmFishSlow, [](engine::Transform* p) {
        return BuildSwarmFish(p, SwarmFishSlow, "decrease_speed", Color(0.45f, 0.85f, 0.4f, 1));
    });
    engine::RegisterTemplate(SwarmFishStun, [](engine::Transform* p) {
        return BuildSwarmFish(p, SwarmFishStun, "stun", Color(0.75f, 0.45f, 0.9f, 1));
    });
    FishTemplates::DecorateBody = DecorateBody;
}

// The order matters, since each entry belongs to one appearance: first 4 slowing fish, then 6
// plain ones, then 8 stunning ones.
std::vector<SilentMaryBossController::ChildFishConfig> BossTemplates::SilentMarySwarm() {
    return {{4, SwarmFishSlow}, {6, SwarmFish}, {8, SwarmFishStun}};
}

void BossTemplates::DecorateBody(const FishAsset& asset, engine::GameObject* body) {
    // The second test keeps a body that is decorated again from getting a second swarm controller.
    if (asset.Id != SilentMaryId || body->GetComponent<SilentMaryBossController>()) return;
    body->AddComponent<SilentMaryBossController>()->childFishConfigs = SilentMarySwarm();
}
