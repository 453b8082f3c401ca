#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Collider2D;
class ParticleSystem;
} // namespace engine
class Collectable;
class FishBehavior;

/*
 * The objects skills put into the arena or onto a fish: darts that fly ahead or float behind, ink
 * clouds, chilly waves, speed-trail pieces, the rush trail, the algae vacuum and the front shield.
 * Each is a pooled object with one of these components; the fish spawns it and it calls back into
 * its owner or the fish it touches.
 *
 * Owners are pooled too: a killed bot comes back as a new bot while its old dart still flies. An
 * object therefore remembers its owner's id from the spawn (ids are never reused in a match) and
 * takes a changed id for a dead owner.
 */
class SkillObject : public engine::Component {
public:
    bool isInit = false;
    engine::Ref<FishBehavior> owner;
    int ownerId = -1;

    // The owner while it is the same fish as at the spawn; null otherwise.
    FishBehavior* Owner() const;
    // The same fish as at the spawn, and alive.
    bool OwnerAlive() const;

protected:
    void SetOwner(FishBehavior* fish);
    // The other fish whose body this live object touched, when it can be struck (alive, not immortal);
    // null otherwise, also for the owner's own body.
    FishBehavior* StruckOtherFish(engine::Collider2D* other) const;
    // Back under the pools' container, inactive, not set up.
    void SendBack();
};

// Floats where it was dropped; a second mouth of its owner, a sting for other fish's mouths.
class FishDartFloating : public SkillObject {
public:
    float DestroyTimeout = 0;
    float currentTime = 0;
    engine::Ref<engine::GameObject> PlayerMesh, BotMesh;

    void Init(FishBehavior* fish, bool isFromPlayer);
    void ReturnToPool() { SendBack(); }
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// Flies ahead of its owner; what it touches is handled as the owner's bite.
class FishDartForward : public SkillObject {
public:
    float DestroyTimeout = 0;
    float currentTime = 0;
    float Speed = 0;
    engine::Vector2 Direction;
    engine::Ref<engine::GameObject> sfxShot;

    void Init(FishBehavior* fish, engine::Vector2 direction);
    void ReturnToPool();
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// An ink cloud: blinds the unshielded fish that swim into it.
class FishInkFloating : public SkillObject {
public:
    float DestroyTimeout = 0;
    float currentTime = 0;

    void Init(FishBehavior* fish);
    void ReturnToPool() { SendBack(); }
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// A chilly wave: slows the unshielded fish that touch it; gone when its owner dies.
class FishChillyWaveFloating : public SkillObject {
public:
    float DestroyTimeout = 0;
    float currentTime = 0;
    engine::Ref<engine::GameObject> PlayerMesh, BotMesh;

    void Init(FishBehavior* fish, bool isFromPlayer);
    void ReturnToPool() { SendBack(); }
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// A speed-trail piece: after a short delay it speeds up its own owner only.
class FishTrailBuffSpeed : public SkillObject {
public:
    float DestroyTimeout = 0;
    float currentTime = 0;
    float delayTime = 0;

    void Init(FishBehavior* fish, bool isFromPlayer);
    void ReturnToPool() { SendBack(); }
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// The rush trail on a fish: its particles play while the owner rushes.
class FishTrailBuffSpeedSelf : public SkillObject {
public:
    engine::Ref<engine::ParticleSystem> rootSystem, trailSystem;
    bool isRushCheck = false;

    void Init(FishBehavior* fish);
    void RecycleSelf();
    void Update() override;
};

// Pulls the algae in its reach toward its owner's mouth.
class FishVacuumAlgae : public SkillObject {
public:
    std::vector<engine::Ref<Collectable>> listAlgae;
    float speedVacuum = 5;
    std::vector<engine::Ref<engine::GameObject>> listChild;

    void Init(FishBehavior* fish);
    void RecycleSelf();
    void UpdateScaleToChild();
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
};

// The front shield's look; the blocking is the skill's.
class FishFrontShield : public SkillObject {
public:
    void Init(FishBehavior* fish);
    void RecycleSelf() { SendBack(); }
    void Update() override;
};

// Templates of the skill objects and their pools' names.
class SkillObjects {
public:
    static void RegisterTemplates();
};
