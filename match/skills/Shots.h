#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class SpriteRenderer;
} // namespace engine
class FishBehavior;
class FishBody;
class FishBulletData;

// Fires a fish's bullets; added to a fish object on its first shot.
class FishShootableComponent : public engine::Component {
public:
    // Bullet sizes by fish level 0 to 6; higher levels use the last size.
    static inline const std::vector<float> BaseScaleLevel{1.5f, 2.5f, 4, 5, 5, 6, 7};

    engine::Ref<FishBody> owner;
    // The muzzle flash made from the bullet settings' `shotEff` template on the first shot.
    engine::Ref<engine::ParticleSystem> shotEffect;

    void Init(FishBody* body);
    // One bullet from the pool "fish_golden_bullet" along `point`'s right. False with `error`
    // filled when it cannot fire (no bullet is taken then); nothing without a point.
    bool Shoot(engine::Transform* point, const FishBulletData& data, int curLevel, std::string& error);

private:
    void PlayShotEffect(engine::Transform* point, const std::string& templateName);
};

// A pooled projectile: flies until it hits a fish body, leaves the arena or, outside play, runs out
// its time. Shields do not stop it; dead or not set up fish let it pass.
class Bullet : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> trailEffect;
    engine::Vector3 direction;
    float speed = 0;
    engine::Ref<FishBody> owner;
    // A fish the bullet also passes through: the fish a robot mini fish follows.
    engine::Ref<FishBehavior> spared;
    float activeTime = 0;
    float duration = 0;
    float damage = 0;

    void Init(engine::Vector3 dir, float bulletSpeed, FishBody* shooter, float maxDuration, float damagePercent);
    void ReturnToPool();
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    static engine::GameObject* BuildTemplate(const std::string& name, engine::Transform* parent, engine::Color color);
    // A short burst at a gun's muzzle, restarted on each shot.
    static engine::ParticleSystem* BuildMuzzleFlash(engine::GameObject* go, engine::Color color);
};

// The robot mini fish's own gun: every `shootInterval` s one bullet per spawn point.
class RobotFish : public engine::Component {
public:
    engine::Ref<FishBody> fishBody;
    std::vector<engine::Ref<engine::Transform>> spawnBulletPoints;
    std::vector<engine::Ref<engine::ParticleSystem>> effectShoot;
    float shootInterval = 1.5f;
    float shootIntervalTimer = 0;

    void Start() override { shootIntervalTimer = shootInterval; }
    void Update() override;
    void Shoot();
};

// A row of fish heads on a blade sprite (not used by the match).
class Blade : public engine::Component {
public:
    std::function<void(engine::Collider2D*)> OnContact;
    engine::Ref<engine::SpriteRenderer> bladeSprite;
    bool isDestroy = false;
    std::vector<std::string> headListCache;
    int bladeLevel = 0;
    bool isClone = false;
    std::vector<engine::Ref<engine::GameObject>> headList;
    int bladeMaxHead = 0;

    void Init(int level);
    void AddHead(engine::GameObject* head, const std::string& assetID);
    void ResetHeadPosition();
    void UpdateBoundCollider();
    const std::vector<std::string>& GetListHead() const { return headListCache; }
    void ClearListHeadGo();
    void SetListHead(const std::vector<engine::GameObject*>& list);
    void ReturnToPool();
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};
