/*
 * Builds the meat and bone pieces and runs their short life. RegisterRemainsTemplates files a
 * builder under each name; a piece made from one starts its own timer in OnEnable and goes back
 * through ReturnRemainToPool. Because everything restarts in OnEnable, a reused piece needs no
 * separate reset. Meat also fades on its sprite and can drift on its transform, two tweens with
 * different targets that do not cancel each other.
 */
#include "match/fish/view/FishRemains.h"

#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "match/arena/EnvironmentManager.h"
#include "match/fish/view/FishTemplateArt.h"

using engine::Color;
using engine::GameObject;
using engine::Sprite;

void ReturnRemainToPool(GameObject* go) {
    // The timers pass a handle's pointer, which is null if the piece was destroyed in the
    // meantime.
    if (!go) return;
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        go->transform()->SetParent(container, false);
    go->SetActive(false);
}

void FishMeat::OnEnable() {
    engine::Ref<GameObject> self(gameObject());
    Invoke([self] { ReturnRemainToPool(self.get()); }, RemainsLifetime);
    if (!spriteRenderer) return;
    // A reused piece was left transparent by its last fade, so that tween is stopped and the
    // colour restored before a new one starts.
    engine::Tween::Kill(spriteRenderer.get());
    spriteRenderer->SetColor(restColor);
    // One second of rest plus one of fading ends at 2 s, together with RemainsLifetime; change one
    // and the other must follow.
    engine::Tween::Fade(spriteRenderer.get(), 0.f, 1.f).SetDelay(1.f);
}

void FishMeat::InitWithDriftDelay(engine::Vector2 centerPos, float timeFloat, float angleMin, float angleMax) {
    EnvironmentManager* env = EnvironmentManager::Instance();
    if (!env) return;
    // Finishes an earlier drift so that two moves never pull on the same transform.
    engine::Tween::Complete(transform());
    engine::Vector2 target = env->RandomPointWithAngleAndLength(centerPos, 1, 4, angleMin, angleMax);
    // The target is applied as a local position, so `centerPos` must be given in the parent's
    // space.
    engine::Tween::LocalMove(transform(), {target.x, target.y, 0}, timeFloat).SetLink(gameObject());
}

void FishBone::OnEnable() {
    engine::Ref<GameObject> self(gameObject());
    Invoke([self] { ReturnRemainToPool(self.get()); }, RemainsLifetime);
}

void ParticleSystemResetPerEnable::OnEnable() {
    // Searched for only while unset, hidden children included, then kept for later shows.
    if (!particle) particle.Reset(gameObject()->GetComponentInChildren<engine::ParticleSystem>(true));
    if (!particle) {
        engine::Debug::Log("Unfound particleSystem in " + gameObject()->name);
        return;
    }
    // Clear removes particles left from the previous show; Play alone would not.
    particle->Clear();
    particle->Play();
}

namespace {
GameObject* Meat(engine::Transform* parent, int kind) {
    static const Color tones[] = {Color(0.93f, 0.45f, 0.45f), Color(0.98f, 0.62f, 0.55f), Color(0.85f, 0.3f, 0.35f)};
    GameObject* go = GameObject::Create("fishMeat" + std::to_string(kind), parent, false);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = kind == 1   ? Sprite::Ellipse(0.7f, 0.46f)
                 : kind == 2 ? Sprite::Polygon({{-0.35f, -0.2f}, {0.38f, -0.14f}, {0.2f, 0.28f}, {-0.28f, 0.22f}})
                             : Sprite::Circle(0.5f);
    sr->sortingOrder = 5;
    auto* meat = go->AddComponent<FishMeat>();
    meat->spriteRenderer.Reset(sr);
    // Kinds start at 1; a kind of 0 would index before the array.
    meat->restColor = tones[(kind - 1) % 3];
    sr->SetColor(meat->restColor);
    return go;
}

GameObject* Bone(engine::Transform* parent, const std::string& name, Color c, float length) {
    GameObject* go = GameObject::Create(name, parent, false);
    fishart::AddSprite(go, "Spine", Sprite::RoundedRect(length, 0.08f, 0.04f), c, 5, {0, 0});
    for (int i = 0; i < 5; ++i) {
        // Ribs are spaced along the length: at 1.3 they run from x = -0.39 to about 0.34 in steps
        // of 0.182. Their height ignores the length and falls from 0.42 to 0.26 towards the skull.
        float x = -length * 0.3f + i * length * 0.14f;
        fishart::AddSprite(go, "Rib" + std::to_string(i), Sprite::RoundedRect(0.05f, 0.42f - 0.04f * i, 0.02f), c, 5,
                           {x, 0});
    }
    fishart::AddSprite(go, "Skull", Sprite::Ellipse(length * 0.28f, 0.42f), c, 5, {length * 0.5f, 0});
    // Order 6 keeps the eye in front of the skull, which is drawn at 5.
    fishart::AddSprite(go, "Eye", Sprite::Circle(0.1f), Color(0.2f, 0.2f, 0.25f), 6, {length * 0.55f, 0.05f});
    fishart::AddSprite(go, "Tail", Sprite::Polygon({{0, 0}, {-0.3f, 0.25f}, {-0.3f, -0.25f}}), c, 5,
                       {-length * 0.5f, 0});
    go->AddComponent<FishBone>();
    return go;
}
} // namespace

void RegisterRemainsTemplates() {
    // `k` is captured by value because the builders run after this loop has ended.
    for (int k = 1; k <= 3; ++k)
        engine::RegisterTemplate("fishMeat" + std::to_string(k), [k](engine::Transform* p) { return Meat(p, k); });
    engine::RegisterTemplate(
        "sharkBone", [](engine::Transform* p) { return Bone(p, "sharkBone", Color(0.95f, 0.93f, 0.88f), 1.3f); });
    engine::RegisterTemplate(
        "redBossBone", [](engine::Transform* p) { return Bone(p, "redBossBone", Color(0.95f, 0.55f, 0.5f), 2.f); });
}
