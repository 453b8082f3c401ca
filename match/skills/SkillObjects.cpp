/*
 * Runs the pooled objects that skills drop into the arena or hang on a fish, and registers the
 * templates they are built from. An Init ties an object to its owner's current id and sets isInit.
 * Update then ages the object or watches its owner, while trigger contacts are passed to the owner
 * or to the fish that was touched. At the end the object is switched off and parked under the
 * pools' container, so Init has to run again before it is reused.
 */
#include "match/skills/SkillObjects.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/arena/EnvironmentManager.h"
#include "match/fish/FishBehavior.h"
#include "match/pickups/Collectable.h"
#include "match/skills/Shots.h"

using engine::Collider2D;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// Read at Init time and copied into the object, so a live object keeps the timeout and speed it
// was spawned with.
const GamePlayConfig& Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }

// The fish whose body `other` belongs to, for colliders tagged "FishBody".
FishBehavior* FishOfBody(Collider2D* other) {
    // Other tags end here, so mouths, pickups and walls never count as a body.
    if (!other || !other->gameObject()->CompareTag("FishBody")) return nullptr;
    // The collider may sit below the fish in the hierarchy, so the search goes up the parents; it
    // can still come back null.
    return other->gameObject()->GetComponentInParent<FishBehavior>();
}

// Sets both looks on each spawn, because a reused object may still show the one its last owner
// needed. A missing mesh is skipped.
void ShowMeshes(const engine::Ref<GameObject>& playerMesh, const engine::Ref<GameObject>& botMesh, bool isFromPlayer) {
    if (botMesh) botMesh->SetActive(!isFromPlayer);
    if (playerMesh) playerMesh->SetActive(isFromPlayer);
}
} // namespace

// ---- owner ----

void SkillObject::SetOwner(FishBehavior* fish) {
    owner = fish;
    // The id is kept beside the reference because the reference still resolves after the fish
    // object has been reused.
    ownerId = fish ? fish->Data.Id : -1;
}

// If fish 7 spawned the object and its pooled body now swims as fish 12, the reference is still
// valid, but 12 differs from 7 and the result is null.
FishBehavior* SkillObject::Owner() const {
    FishBehavior* fish = owner.get();
    return fish && fish->Data.Id == ownerId ? fish : nullptr;
}

// Callers test this before they dereference Owner(), which may be null.
bool SkillObject::OwnerAlive() const {
    FishBehavior* fish = Owner();
    return fish && !fish->isDead;
}

// Without a container the object keeps its present parent but is still switched off.
void SkillObject::SendBack() {
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        transform()->SetParent(container, false);
    gameObject()->SetActive(false);
    // With this cleared, Update returns early until the next Init.
    isInit = false;
}

// ---- floating dart ----

void FishDartFloating::Init(FishBehavior* fish, bool isFromPlayer) {
    SetOwner(fish);
    // A reused dart still holds the time of its last run, at or past the timeout; without the
    // reset it would go back on its first update.
    currentTime = 0;
    DestroyTimeout = Tuning().DartFloatingTimeout;
    isInit = true;
    ShowMeshes(PlayerMesh, BotMesh, isFromPlayer);
}

void FishDartFloating::Update() {
    if (!isInit) return;
    // Jumps the clock so that a dart without its living owner ends in this same update. With a
    // timeout of 10 and 3 seconds passed, the clock reaches 1003. This works for timeouts up to
    // 1000.
    if (!OwnerAlive()) currentTime += 1000;
    currentTime += engine::Time::deltaTime();
    if (DestroyTimeout <= currentTime) ReturnToPool();
}

void FishDartFloating::OnTriggerEnter2D(Collider2D* other) {
    // The collider is handed on unfiltered; the owner's mouth handler decides what the contact
    // means.
    if (isInit && OwnerAlive()) Owner()->OnMouthCollider2D(other);
}

// ---- forward dart ----

void FishDartForward::Init(FishBehavior* fish, Vector2 direction) {
    SetOwner(fish);
    Direction = direction;
    isInit = true;
    Speed = Tuning().DartForwardSpeed;
    currentTime = 0;
    DestroyTimeout = Tuning().DartForwardTimeout;
    // Starts ahead of where the spawner put the dart, so it must be placed before Init: from (1,
    // 1) with direction (0, 1) it begins at (1, 3). The direction is not normalized here, so its
    // length scales both this offset and the flight speed.
    transform()->SetPosition(transform()->position() + Vector3(direction.x * 2, direction.y * 2, 0));
    transform()->SetEulerZ(Utils::ToAngle(direction));
    // The shot effect is optional: without its pool or a free object the dart still flies.
    Pool* effects = PoolManager::GetPoolByName("dartEffectShoot");
    GameObject* shot = effects ? effects->GetPooledObject(true) : nullptr;
    sfxShot = shot;
    if (!shot) return;
    EnvironmentManager* arena = EnvironmentManager::Instance();
    // Hung under the arena rather than the dart, so the effect stays at the launch point while the
    // dart moves on.
    shot->transform()->SetParent(arena ? arena->transform() : nullptr, false);
    shot->transform()->SetLocalEulerZ(0);
    // Uses the position after the forward offset, which is why the dart is moved first.
    shot->transform()->SetPosition(transform()->position());
}

// Differs from SendBack in two ways: it takes the shot effect back along with the dart, and it
// leaves isInit set.
void FishDartForward::ReturnToPool() {
    if (GameObject* shot = sfxShot.get()) {
        shot->SetActive(false);
        if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
            shot->transform()->SetParent(container, false);
    }
    // Dropped because the pool may hand this effect to another dart, which a later call here must
    // not switch off.
    sfxShot = nullptr;
    if (engine::Transform* container = PoolManager::ObjectsContainerTransform())
        transform()->SetParent(container, false);
    gameObject()->SetActive(false); // stays set up; set up again when reused
}

// The owner's death does not end the flight; the dart goes on until its timeout, but its contacts
// no longer count.
void FishDartForward::Update() {
    if (!isInit) return;
    float dt = engine::Time::deltaTime();
    currentTime += dt;
    // Scaled by the frame time: at speed 10 and a frame of 0.02 s, direction (1, 0) moves it 0.2
    // units.
    transform()->SetPosition(transform()->position() + Vector3(Direction.x * Speed * dt, Direction.y * Speed * dt, 0));
    if (DestroyTimeout <= currentTime) ReturnToPool();
}

void FishDartForward::OnTriggerEnter2D(Collider2D* other) {
    // Passes itself along so that the owner's handler knows which dart made the contact.
    if (isInit && OwnerAlive()) Owner()->TriggerCheckKillFromDart(other, this);
}

// Shared by the ink and the chilly wave. Once the owner is dead or replaced it returns null, so
// what remains of the object strikes nobody.
FishBehavior* SkillObject::StruckOtherFish(Collider2D* other) const {
    if (!isInit || !OwnerAlive()) return nullptr;
    if (!other || !other->gameObject()->CompareTag("FishBody")) return nullptr;
    FishBehavior* fish = FishOfBody(other);
    // Owner() cannot be null after the check above, so a body without a fish does not match here
    // and is turned away by the last test.
    if (fish == Owner()) {
        engine::Debug::Log("Found Self");
        return nullptr;
    }
    // A fish with importalTimeout above 0 is spared; at exactly 0 it can be struck again.
    return fish && !fish->isDead && fish->importalTimeout <= 0 ? fish : nullptr;
}

// ---- ink ----

void FishInkFloating::Init(FishBehavior* fish) {
    SetOwner(fish);
    currentTime = 0;
    isInit = true;
    DestroyTimeout = Tuning().InkFloatingTimeout;
}

// Unlike the floating dart, the cloud does not look at its owner: it stays visible for its full
// time, though harmless once the owner has died.
void FishInkFloating::Update() {
    if (!isInit) return;
    currentTime += engine::Time::deltaTime();
    if (DestroyTimeout <= currentTime) ReturnToPool();
}

void FishInkFloating::OnTriggerEnter2D(Collider2D* other) {
    if (FishBehavior* fish = StruckOtherFish(other)) fish->OnFishGotInk();
}

// ---- chilly wave ----

void FishChillyWaveFloating::Init(FishBehavior* fish, bool isFromPlayer) {
    SetOwner(fish);
    currentTime = 0;
    DestroyTimeout = Tuning().ChillyWaveTimeout;
    isInit = true;
    ShowMeshes(PlayerMesh, BotMesh, isFromPlayer);
}

void FishChillyWaveFloating::Update() {
    if (!isInit) return;
    // The same clock jump as in the floating dart: the wave goes in the update that finds its
    // owner dead or replaced.
    if (!OwnerAlive()) currentTime += 1000;
    currentTime += engine::Time::deltaTime();
    if (DestroyTimeout <= currentTime) ReturnToPool();
}

void FishChillyWaveFloating::OnTriggerEnter2D(Collider2D* other) {
    if (FishBehavior* fish = StruckOtherFish(other)) fish->OnFishGotChillyWave();
}

// ---- speed-trail piece ----

void FishTrailBuffSpeed::Init(FishBehavior* fish, bool isFromPlayer) {
    SetOwner(fish);
    DestroyTimeout = Tuning().TrailBuffSpeedTimeout;
    currentTime = 0;
    isInit = true;
    delayTime = Tuning().TrailBuffDelay;
}

void FishTrailBuffSpeed::Update() {
    if (!isInit) return;
    float dt = engine::Time::deltaTime();
    // The delay and the lifetime run side by side: with a delay of 0.5 and a timeout of 3, the
    // piece can work for about 2.5 seconds.
    delayTime -= dt;
    currentTime += dt;
    if (DestroyTimeout <= currentTime) ReturnToPool();
}

void FishTrailBuffSpeed::OnTriggerEnter2D(Collider2D* other) {
    // A contact during the delay is dropped, not remembered for later.
    if (!isInit || !OwnerAlive() || delayTime > 0) return;
    // Owner() is not null at this point, so a collider that is no fish body cannot match it.
    if (FishOfBody(other) == Owner()) Owner()->OnFishGotTrailBuffSpeed();
}

// ---- rush trail ----

void FishTrailBuffSpeedSelf::Init(FishBehavior* fish) {
    SetOwner(fish);
    isInit = true;
    if (engine::ParticleSystem* ps = rootSystem.get()) ps->Stop(true, true);
    // Set to the opposite of the owner's state so that the first Update sees a change and starts
    // or stops the particles to fit. `fish` must not be null here.
    isRushCheck = !fish->isRushing;
}

void FishTrailBuffSpeedSelf::RecycleSelf() {
    if (engine::ParticleSystem* ps = rootSystem.get()) ps->Stop(true, true);
    SendBack();
}

void FishTrailBuffSpeedSelf::Update() {
    if (!isInit) return;
    FishBehavior* fish = Owner();
    if (!fish || fish->isDead) {
        RecycleSelf();
        return;
    }
    // Acts only when the rush state flips, so Play and Stop are not repeated every frame.
    if (fish->isRushing == isRushCheck) return;
    isRushCheck = fish->isRushing;
    if (engine::ParticleSystem* ps = rootSystem.get()) {
        if (isRushCheck) ps->Play();
        else ps->Stop();
    }
}

// ---- algae vacuum ----

void FishVacuumAlgae::Init(FishBehavior* fish) {
    // Algae gathered for the previous owner must not be pulled by the new one.
    listAlgae.clear();
    SetOwner(fish);
    isInit = true;
    speedVacuum = Tuning().VacuumAlgaeSuckSpeed;
    listChild.clear();
    for (engine::Transform* child : Utils::GetAllChilds(transform())) listChild.emplace_back(child->gameObject());
}

// Undoes UpdateScaleToChild, so the children start the next use at scale 1 whatever size the last
// fish had.
void FishVacuumAlgae::RecycleSelf() {
    for (auto& child : listChild)
        if (child) child->transform()->SetLocalScale(Vector3(1, 1, 1));
    SendBack();
}

void FishVacuumAlgae::UpdateScaleToChild() {
    FishBehavior* fish = Owner();
    if (!fish || listChild.empty() || !listChild.front()) return;
    Vector3 scale = fish->transform()->localScale();
    // The children are scaled together, so the first one stands for all; when it already matches
    // the fish, the loop is skipped.
    Vector3 first = listChild.front()->transform()->localScale();
    if (first.x == scale.x && first.y == scale.y && first.z == scale.z) return;
    for (auto& child : listChild)
        if (child) child->transform()->SetLocalScale(scale);
}

void FishVacuumAlgae::Update() {
    if (!isInit) return;
    FishBehavior* fish = Owner();
    if (!fish || fish->isDead) {
        RecycleSelf();
        return;
    }
    UpdateScaleToChild();
    // Has to run before the pull below, which dereferences each entry without a check. It drops
    // algae that are gone, inactive or no longer catchable.
    std::erase_if(listAlgae, [](const engine::Ref<Collectable>& c) {
        return !c || !c->gameObject()->activeInHierarchy() || !c->CanCatch();
    });
    Vector3 here = transform()->position();
    float step = speedVacuum * engine::Time::deltaTime();
    for (auto& algae : listAlgae) {
        engine::Transform* t = algae->transform();
        Vector3 d = here - t->position();
        // Only x and y count, so an algae keeps its depth. Normalizing gives near and far algae
        // the same step: speed 5 and a frame of 0.02 s make 0.1 units.
        Vector2 dir = Vector2(d.x, d.y).normalized();
        t->SetPosition(t->position() + Vector3(dir.x * step, dir.y * step, 0));
    }
}

void FishVacuumAlgae::OnTriggerEnter2D(Collider2D* other) {
    Collectable* c = other ? other->gameObject()->GetComponent<Collectable>() : nullptr;
    // Only collectables of type energy are pulled; the other types stay where they are.
    if (c && c->myCollectType == Collectable::TypeCollect::energy) listAlgae.emplace_back(c);
}

void FishVacuumAlgae::OnTriggerExit2D(Collider2D* other) {
    Collectable* c = other ? other->gameObject()->GetComponent<Collectable>() : nullptr;
    if (!c || c->myCollectType != Collectable::TypeCollect::energy) return;
    // Update may already have pruned this algae, so finding nothing is normal.
    auto it = std::find_if(listAlgae.begin(), listAlgae.end(),
                           [c](const engine::Ref<Collectable>& r) { return r.get() == c; });
    if (it != listAlgae.end()) listAlgae.erase(it);
}

// ---- front shield ----

void FishFrontShield::Init(FishBehavior* fish) {
    SetOwner(fish);
    isInit = true;
}

// There is no clock here: the shield stays until its owner is dead or replaced, or until
// RecycleSelf is called from elsewhere.
void FishFrontShield::Update() {
    if (!isInit) return;
    FishBehavior* fish = Owner();
    if (!fish || fish->isDead) RecycleSelf();
}

// ---- templates ----

namespace {
// A trigger circle with a look; moving objects carry a kinematic body so their contacts are seen.
GameObject* Piece(const std::string& name, engine::Transform* parent, float radius, engine::Color color, bool moves) {
    GameObject* go = GameObject::Create(name, parent, false);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    // Circle takes a diameter, so the drawn disc covers the trigger exactly: radius 0.35 gives a
    // disc 0.7 wide.
    sprite->sprite = engine::Sprite::Circle(radius * 2);
    sprite->SetColor(color);
    sprite->sortingOrder = 8;
    if (moves) go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* trigger = go->AddComponent<engine::CircleCollider2D>();
    trigger->SetRadius(radius);
    trigger->SetIsTrigger(true);
    return go;
}

GameObject* Mesh(const std::string& name, GameObject* parent, std::shared_ptr<engine::Sprite> sprite,
                 engine::Color color) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->SetColor(color);
    // One above the 8 used in Piece, so the look is drawn over the piece's own disc.
    r->sortingOrder = 9;
    return go;
}

std::shared_ptr<engine::Sprite> Star() {
    std::vector<Vector2> pts;
    for (int i = 0; i < 8; ++i) {
        // Eight corners 45 degrees apart, alternating between radius 0.42 and 0.14, make a
        // four-pointed star: (0.42, 0), then about (0.1, 0.1), then (0, 0.42).
        float a = i * 3.14159265f / 4;
        float r = i % 2 ? 0.14f : 0.42f;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return engine::Sprite::Polygon(pts);
}
} // namespace

// The names are keys and must match what the users ask for, as FishDartForward::Init does with
// "dartEffectShoot". Each builder makes a fresh object and leaves owner and timing to Init.
void SkillObjects::RegisterTemplates() {
    engine::RegisterTemplate("fish_golden_bullet", [](engine::Transform* parent) {
        return Bullet::BuildTemplate("fish_golden_bullet", parent, engine::Color(1, 0.82f, 0.25f, 1));
    });
    engine::RegisterTemplate("Bullet", [](engine::Transform* parent) {
        return Bullet::BuildTemplate("Bullet", parent, engine::Color(0.5f, 0.95f, 1, 1));
    });
    // The player's muzzle flash (the bullet settings' shotEff).
    engine::RegisterTemplate("fx_shot", [](engine::Transform* parent) {
        GameObject* go = GameObject::Create("fx_shot", parent);
        Bullet::BuildMuzzleFlash(go, engine::Color(1, 0.9f, 0.4f, 1));
        return go;
    });
    engine::RegisterTemplate("dartFloating", [](engine::Transform* parent) {
        // Alpha 0 hides the disc; it serves only as the trigger, and the star meshes are what is
        // seen.
        GameObject* go = Piece("dartFloating", parent, 0.35f, engine::Color(1, 1, 1, 0), false);
        go->tag = "Collectable";
        auto* dart = go->AddComponent<FishDartFloating>();
        // Both looks are built once, and Init then shows the one that fits the spawner.
        dart->PlayerMesh = Mesh("PlayerMesh", go, Star(), engine::Color(1, 0.85f, 0.3f, 1));
        dart->BotMesh = Mesh("BotMesh", go, Star(), engine::Color(0.75f, 0.78f, 0.85f, 1));
        return go;
    });
    engine::RegisterTemplate("dartForward", [](engine::Transform* parent) {
        GameObject* go = Piece("dartForward", parent, 0.3f, engine::Color(1, 1, 1, 0), true);
        // The tip is drawn along +x; the quarter turn makes it point along the dart's local +y.
        Mesh("Mesh", go, engine::Sprite::Polygon({{0.5f, 0}, {-0.3f, 0.14f}, {-0.3f, -0.14f}}),
             engine::Color(0.9f, 0.95f, 1, 1))
            ->transform()
            ->SetLocalEulerZ(90);
        go->AddComponent<FishDartForward>();
        return go;
    });
    engine::RegisterTemplate("dartEffectShoot", [](engine::Transform* parent) {
        GameObject* go = GameObject::Create("dartEffectShoot", parent, false);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->main.startColor = engine::Color(1, 1, 0.8f, 1);
        ps->main.startSize = 0.12f;
        ps->main.startLifetime = 0.3f;
        // No loop and no steady rate leave a single burst per play.
        ps->main.loop = false;
        ps->emission.rateOverTime = 0;
        ps->emission.bursts.push_back({0, 8});
        return go;
    });
    engine::RegisterTemplate("inkFloating", [](engine::Transform* parent) {
        // The disc itself is the visible cloud here, so it needs no separate mesh.
        GameObject* go = Piece("inkFloating", parent, 1.2f, engine::Color(0.08f, 0.05f, 0.15f, 0.75f), false);
        go->AddComponent<FishInkFloating>();
        return go;
    });
    engine::RegisterTemplate("chillyWaveFloating", [](engine::Transform* parent) {
        GameObject* go = Piece("chillyWaveFloating", parent, 1.0f, engine::Color(1, 1, 1, 0), false);
        auto* wave = go->AddComponent<FishChillyWaveFloating>();
        // A diameter of 2 matches the trigger radius of 1.0, so the wave looks as large as it
        // reaches.
        wave->PlayerMesh = Mesh("PlayerMesh", go, engine::Sprite::Circle(2), engine::Color(0.55f, 0.9f, 1, 0.55f));
        wave->BotMesh = Mesh("BotMesh", go, engine::Sprite::Circle(2), engine::Color(0.7f, 0.8f, 0.95f, 0.45f));
        return go;
    });
    engine::RegisterTemplate("trailBuffSpeedFloating", [](engine::Transform* parent) {
        GameObject* go = Piece("trailBuffSpeedFloating", parent, 0.6f, engine::Color(1, 0.9f, 0.35f, 0.5f), false);
        go->AddComponent<FishTrailBuffSpeed>();
        return go;
    });
    engine::RegisterTemplate("trailBuffSpeed", [](engine::Transform* parent) {
        GameObject* go = GameObject::Create("trailBuffSpeed", parent, false);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        ps->main.startColor = engine::Color(1, 0.9f, 0.4f, 0.8f);
        ps->main.startSize = 0.15f;
        ps->emission.rateOverTime = 30;
        // Playing is left to the component's Update, so the trail stays quiet until the owner
        // rushes.
        ps->main.playOnAwake = false;
        auto* trail = go->AddComponent<FishTrailBuffSpeedSelf>();
        trail->rootSystem = ps;
        trail->trailSystem = ps;
        return go;
    });
    engine::RegisterTemplate("vacuumAlgae", [](engine::Transform* parent) {
        // The radius is the reach of the pull. UpdateScaleToChild resizes only the children, such
        // as the ring, not this object.
        GameObject* go = Piece("vacuumAlgae", parent, 3.5f, engine::Color(0.5f, 1, 0.6f, 0.08f), true);
        Mesh("Ring", go, engine::Sprite::Circle(1.2f), engine::Color(0.5f, 1, 0.6f, 0.25f));
        go->AddComponent<FishVacuumAlgae>();
        return go;
    });
    engine::RegisterTemplate("frontShield", [](engine::Transform* parent) {
        // Has no collider, so the object only shows the shield and takes part in no contacts.
        GameObject* go = GameObject::Create("frontShield", parent, false);
        GameObject* look = Mesh("Mesh", go, engine::Sprite::Ellipse(0.35f, 1.4f), engine::Color(0.6f, 0.85f, 1, 0.7f));
        look->transform()->SetLocalPosition(Vector3(0.9f, 0, 0));
        go->AddComponent<FishFrontShield>();
        return go;
    });
}
