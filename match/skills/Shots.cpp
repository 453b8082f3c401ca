/*
 * Fires pooled bullets, lets them hit fish, and manages the heads carried on a blade.
 * FishShootableComponent and RobotFish each take a bullet from a pool, set its scale and position,
 * call Bullet::Init and then copy the shooter's layer onto it. From there the bullet moves itself
 * in Update and goes back to its pool on a hit, on leaving the arena, or on timing out outside
 * play. A blade holds its heads as children and hands them back to the shared pool container when
 * they are dropped or the blade is returned.
 */
#include "match/skills/Shots.h"

#include <algorithm>

#include "data/config/AssetData.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderer.h"
#include "match/skills/MinifishBehavior.h"

using engine::GameObject;
using engine::Vector3;

namespace {
bool OnMapUI(const GameObject* go) { return go->layer == engine::LayerMask::NameToLayer("MapUI"); }

// Stopping first makes an effect that is still playing start over. Null is accepted, so callers
// can pass an optional effect directly.
void Restart(engine::ParticleSystem* ps) {
    if (!ps) return;
    ps->Stop(true, true);
    ps->Play();
}
} // namespace

// ---- shoot component ----

void FishShootableComponent::Init(FishBody* body) { owner = body; }

bool FishShootableComponent::Shoot(engine::Transform* point, const FishBulletData& data, int curLevel,
                                   std::string& error) {
    // A missing muzzle counts as nothing to fire, not as a failure, so error stays untouched.
    if (!point) return true;
    // This must precede the cast below: a negative level would become a huge size_t and be clamped
    // to the largest index.
    if (curLevel < 0) {
        error = "level " + std::to_string(curLevel) + " has no bullet size";
        return false;
    }
    // Levels past the end use the last entry; with five sizes, level 7 reads index 4.
    float s = BaseScaleLevel[std::min<size_t>(static_cast<size_t>(curLevel), BaseScaleLevel.size() - 1)];
    Pool* pool = PoolManager::GetPoolByName("fish_golden_bullet");
    GameObject* go = pool ? pool->GetPooledObject(true) : nullptr;
    Bullet* bullet = go ? go->GetComponent<Bullet>() : nullptr;
    if (!bullet) {
        // The pool has handed out an active object, so one without a Bullet is switched off again
        // before failing.
        if (go) go->SetActive(false);
        error = "no bullet in the pool \"fish_golden_bullet\"";
        return false;
    }
    if (OnMapUI(gameObject())) {
        go->transform()->SetParent(transform()->parent(), false);
        s *= 0.5f;
    }
    go->transform()->SetLocalScale(Vector3(s, s, s));
    // The position is set after any SetParent, because changing the parent can move the bullet in
    // the world.
    go->transform()->SetPosition(point->position());
    bullet->Init(point->right(), data.bulletSpeed, owner.get(), data.bulletMaxDuration, data.bulletDamagePercent);
    // A pooled bullet may still carry the layer of its last shooter, so the layer is copied on
    // each shot.
    Utils::SetLayerAllChild(go, engine::LayerMask::LayerToName(gameObject()->layer), true);
    PlayShotEffect(point, data.shotEff);
    return true;
}

void FishShootableComponent::PlayShotEffect(engine::Transform* point, const std::string& templateName) {
    // The effect is created on the first shot that names a template and then kept; later shots
    // just restart it.
    if (!shotEffect && !templateName.empty()) {
        if (!engine::HasTemplate(templateName)) {
            engine::Debug::LogWarning("[FishShootableComponent] no shot effect template \"" + templateName + "\"");
            return;
        }
        if (GameObject* fx = engine::Instantiate(templateName, point)) {
            fx->transform()->SetLocalPosition(Vector3(0, 0, 0));
            shotEffect = fx->GetComponentInChildren<engine::ParticleSystem>(true);
        }
    }
    Restart(shotEffect.get());
}

// ---- bullet ----

void Bullet::Init(Vector3 dir, float bulletSpeed, FishBody* shooter, float maxDuration, float damagePercent) {
    direction = dir;
    speed = bulletSpeed;
    owner = shooter;
    duration = maxDuration;
    damage = damagePercent;
    spared.Reset();
    activeTime = 0;
    Restart(trailEffect.get());
}

void Bullet::ReturnToPool() {
    gameObject()->SetActive(false);
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        transform()->SetParent(container, false);
    if (engine::ParticleSystem* ps = trailEffect.get()) ps->Stop(true, true);
}

void Bullet::Update() {
    float dt = engine::Time::deltaTime();
    activeTime += dt;
    // At speed 25 and a frame of 0.02 s, the bullet moves 0.5 units along its direction.
    transform()->SetPosition(transform()->position() + direction * (speed * dt));
    Vector3 p = transform()->position();
    if (EnvironmentManager* arena = EnvironmentManager::Instance(); arena && arena->IsOutBound({p.x, p.y}, 0)) {
        ReturnToPool();
        return;
    }
    GamePlayManager* match = GamePlayManager::Instance();
    // The time limit applies just outside the Playing state. During play, a bullet flies on until
    // it hits a fish or leaves the arena.
    if ((!match || match->CurState() != GameState::Playing) && activeTime >= duration) ReturnToPool();
}

void Bullet::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag("FishBody")) return;
    FishBody* body = other->gameObject()->GetComponent<FishBody>();
    // The shooter's own body is ignored, since a bullet may start out overlapping it.
    if (!body || body == owner.get() || !body->GetFishRenderer()) return;
    FishBehavior* fish = body->GetFishRenderer()->GetComponent<FishBehavior>();
    // Spent only on a living fish: the dead and the not set up let it pass.
    if (!fish || fish == spared.get() || fish->isDead || !fish->IsInited()) return;
    // Damage is a share of the victim's own score, not the shooter's: at 0.08, a fish with 500
    // points takes 40.
    fish->TakeDamage(fish->ScalePoint() * damage);
    fish->DoHitBulletEffect();
    ReturnToPool();
}

GameObject* Bullet::BuildTemplate(const std::string& name, engine::Transform* parent, engine::Color color) {
    GameObject* go = GameObject::Create(name, parent, false);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Ellipse(0.3f, 0.14f);
    sprite->SetColor(color);
    sprite->sortingOrder = 12;
    // A kinematic body leaves the movement to Update while the trigger collider still reports
    // contacts.
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* trigger = go->AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(0.12f);
    trigger->SetIsTrigger(true);
    auto* bullet = go->AddComponent<Bullet>();
    GameObject* trailGo = GameObject::Create("Trail", go->transform());
    auto* trail = trailGo->AddComponent<engine::ParticleSystem>();
    trail->main.startColor = engine::Color(color.r, color.g, color.b, 0.6f);
    trail->main.startSize = 0.08f;
    trail->main.startSpeed = 0.2f;
    trail->main.startLifetime = 0.3f;
    trail->emission.rateOverTime = 40;
    bullet->trailEffect = trail;
    return go;
}

engine::ParticleSystem* Bullet::BuildMuzzleFlash(GameObject* go, engine::Color color) {
    auto* flash = go->AddComponent<engine::ParticleSystem>();
    flash->main.loop = false;
    flash->main.playOnAwake = false;
    flash->main.duration = 0.15f;
    flash->main.startColor = color;
    flash->main.startSize = 0.18f;
    flash->main.startSpeed = 3.f;
    flash->main.startLifetime = 0.15f;
    // With no steady rate and no loop, each restart gives a single puff of 8 particles.
    flash->emission.rateOverTime = 0;
    flash->emission.bursts = {{0.f, 8}};
    flash->shape.angle = 60;
    return flash;
}

// ---- robot gun ----

void RobotFish::Update() {
    // The frame that brings the timer to zero or below still returns, so the shot comes on the
    // following frame.
    if (shootIntervalTimer > 0) {
        shootIntervalTimer -= engine::Time::deltaTime();
        return;
    }
    Shoot();
    shootIntervalTimer = shootInterval;
}

void RobotFish::Shoot() {
    Pool* pool = PoolManager::GetPoolByName("Bullet");
    bool mapUI = OnMapUI(gameObject());
    // The fish this robot swims beside is on its side: its bullets pass through it.
    auto* mini = GetComponentInParent<MinifishBehavior>(true);
    // A robot with no MinifishBehavior above it has no fish to spare, and followed stays null.
    FishBehavior* followed = mini ? mini->parent.get() : nullptr;
    for (size_t i = 0; i < spawnBulletPoints.size(); ++i) {
        engine::Transform* point = spawnBulletPoints[i].get();
        if (!point) continue;
        GameObject* go = pool ? pool->GetPooledObject(true) : nullptr;
        Bullet* bullet = go ? go->GetComponent<Bullet>() : nullptr;
        if (!bullet) {
            engine::Debug::LogWarning("[RobotFish] no bullet in the pool \"Bullet\"");
            // A failed fetch ends the whole volley, so one call logs at most one warning.
            return;
        }
        float scale = mapUI ? 20.f : 1.f;
        float speed = mapUI ? 5.f : 25.f;
        if (mapUI) go->transform()->SetParent(transform()->parent(), false);
        go->transform()->SetLocalScale(Vector3(scale, scale, scale));
        go->transform()->SetPosition(point->position());
        // The first muzzle's bullets get a duration of 0.5 s, those of the others 0.25 s.
        bullet->Init(point->right(), speed, fishBody.get(), i == 0 ? 0.5f : 0.25f, 0.08f);
        // This has to follow Init, which clears spared.
        bullet->spared = followed;
        Utils::SetLayerAllChild(go, engine::LayerMask::LayerToName(gameObject()->layer), true);
        if (i < effectShoot.size()) Restart(effectShoot[i].get());
    }
}

// ---- blade ----

void Blade::Init(int level) {
    headListCache.clear();
    bladeLevel = level;
    // Level 0 holds 1 head, level 1 holds 3 and level 2 holds 5.
    bladeMaxHead = 2 * level + 1;
    isDestroy = false;
    headList.clear();
}

void Blade::AddHead(GameObject* head, const std::string& assetID) {
    if (!head) return;
    engine::Transform* pools = PoolManager::ObjectsContainerTransform();
    // A full blade drops its oldest head to make room. At level 1, a fourth head pushes out the
    // first, and the rest move down one place. The empty() test protects front() should the limit
    // be zero or less.
    if (static_cast<int>(headList.size()) >= bladeMaxHead && !headList.empty()) {
        if (GameObject* oldest = headList.front().get()) {
            oldest->SetActive(false);
            oldest->transform()->SetParent(pools, false);
        }
        headList.erase(headList.begin());
        // The id list is trimmed together with the heads so that both keep the same order.
        if (!headListCache.empty()) headListCache.erase(headListCache.begin());
    }
    head->transform()->SetParent(transform(), false);
    head->transform()->SetLocalScale(Vector3(1, 1, 1));
    head->transform()->SetLocalEulerZ(0);
    headList.emplace_back(head);
    headListCache.push_back(assetID);
    ResetHeadPosition();
    // The head is shown after it has been placed, so it does not appear at its old position.
    head->SetActive(true);
}

void Blade::ResetHeadPosition() {
    int baseOrder = bladeSprite ? bladeSprite->sortingOrder : 0;
    for (size_t i = 0; i < headList.size(); ++i) {
        GameObject* head = headList[i].get();
        if (!head) continue;
        // Heads sit 0.6 apart, at 0.15, 0.75, 1.35 and so on. A head that no longer exists still
        // takes up its index, which leaves a gap.
        head->transform()->SetLocalPosition(Vector3(0.6f * static_cast<float>(i) + 0.15f, 0, 0));
        if (auto* sprite = head->GetComponentInChildren<engine::SpriteRenderer>(true))
            sprite->sortingOrder = baseOrder + static_cast<int>(i) + 1;
    }
}

void Blade::UpdateBoundCollider() {
    auto* box = GetComponent<engine::BoxCollider2D>();
    engine::SpriteRenderer* sprite = bladeSprite.get();
    if (!box || !sprite) return;
    engine::Rect b = sprite->bounds();
    float w = b.width - 0.01f;
    box->SetSize({w, b.height - 0.05f});
    // Half the width as offset makes the box start at the blade's origin: a sprite 2.01 wide gives
    // a box from 0 to 2.
    box->SetOffset({w * 0.5f, 0});
}

void Blade::ClearListHeadGo() {
    engine::Transform* pools = PoolManager::ObjectsContainerTransform();
    for (auto& ref : headList) {
        GameObject* head = ref.get();
        if (!head) continue;
        // A clone's heads are destroyed, while others go back to the pool container for reuse. In
        // both cases headListCache keeps its ids.
        if (isClone) {
            engine::Destroy(head);
        } else {
            head->transform()->SetParent(pools, false);
            head->SetActive(false);
        }
    }
    headList.clear();
}

void Blade::SetListHead(const std::vector<GameObject*>& list) {
    headList.clear();
    for (GameObject* head : list) {
        if (!head) continue;
        head->transform()->SetParent(transform(), false);
        // The reset clears the local transform left from the last parent; ResetHeadPosition then
        // spreads the heads along the blade.
        Utils::ResetTransform(head->transform());
        headList.emplace_back(head);
    }
    ResetHeadPosition();
}

void Blade::ReturnToPool() {
    // Setting the flag and dropping the handler first means a contact arriving during the teardown
    // is ignored. Init clears the flag when the blade is used again.
    isDestroy = true;
    OnContact = nullptr;
    engine::Transform* pools = PoolManager::ObjectsContainerTransform();
    // Heads are detached before the blade, or they would travel to the container as its children.
    for (auto& ref : headList)
        if (GameObject* head = ref.get()) {
            head->transform()->SetParent(pools, false);
            head->SetActive(false);
        }
    headList.clear();
    transform()->SetParent(pools, false);
    gameObject()->SetActive(false);
}

void Blade::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!isDestroy && OnContact) OnContact(other);
}
