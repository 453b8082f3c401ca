#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "match/fish/FishState.h"

namespace engine {
class Collider2D;
}
class FishBody;
class FishName;
class FishLevel;

// The view of one match fish: turns it toward its heading (degrees counter-clockwise from straight
// up), mirrors it while it swims leftwards, carries one pooled body and keeps the name tag, the
// points tag, the crown, the shields and the off-screen sign in step.
//
// Mirroring: the engine has no y rotation, so `Renderer` shows a y angle of 180 as a flip of its
// x scale (with its own z angle turned the other way, which draws the same picture).
class FishRenderer : public engine::Component {
public:
    // Contact relays the fish entity binds; every body the view attaches forwards to them.
    engine::Event<engine::Collider2D*> OnFishBodyCollider2D;
    engine::Event<engine::Collider2D*> OnFishBodyCollider2DExit;
    engine::Event<engine::Collider2D*> OnMouthCollider2D;

    engine::Ref<engine::GameObject> Root;     // turned by the heading
    engine::Ref<engine::GameObject> Renderer; // holds the body; mirrored
    engine::Ref<engine::GameObject> ShieldGo, ShieldInvincibleGo;
    engine::Ref<FishName> UserName;
    engine::Ref<FishLevel> UserLevel;
    engine::Ref<engine::GameObject> SignTran; // off-screen sign (may be absent)

    // Builds the standard view children (Root, Renderer, the shields and the sign) on `fish` and
    // adds the view. `Renderer` is set up at a z angle of 90 so bodies drawn facing +x face up.
    static FishRenderer* AddTo(engine::GameObject* fish);

    // Once per fish set-up; `level` is the fish's points truncated.
    void Init(const std::string& username, const std::string& fishAssetId, bool isBoss, const std::string& countryCode,
              int level, bool isPlayer);
    // Takes a body from the pool "<assetId>Body" (or the asset's body template) and attaches it.
    void CreateBody(const std::string& assetId);
    void ChangeBody(const std::string& fishAssetId) { CreateBody(fishAssetId); }
    // Attaches a given body (null logs and leaves the view bodiless).
    void ChangeBody(FishBody* body);
    void SetFishState(FishState state, bool force = false);
    // Target heading in degrees.
    void SetAngle(float angle) { currentAngles = angle; }
    void SetShield(bool isActive, bool isInvincible);
    void CreateCrown(int rank);
    void OnScalePointChanged(int point);
    FishBody* GetFishBody() const;
    void SetActiveUsername(bool isActive);
    void ResetFishBodyEffect();
    void ReturnFishBodyToPool();
    void ReturnUsernameToPool();
    // Body and both tags.
    void ReturnToPool();

    float CurrentAngle() const { return rootAngles.z; }
    bool IsMirrored() const { return rendererAngles.y == 180.f; }
    bool IsBoss() const { return isBoss; }

    void Update() override;
    void LateUpdate() override;

private:
    void UpdateRotation(float dt);
    void ApplyRendererAngles();
    void UpdateSign();
    void PlaceTags(bool force);
    bool TagTarget(float offsetY, engine::Vector3& out) const;
    engine::GameObject* TakeTag(const std::string& poolName, const std::string& objectName);

    engine::Vector3 rootAngles, rendererAngles;
    float currentAngles = 0;
    engine::Ref<FishBody> fishBody;
    engine::Vector3 curTranPos;
    engine::Rect cameraBound;
    bool isBoss = false;
    engine::Vector3 curUserNamePos, curUserNameScale{1, 1, 1};
    engine::Vector3 velocity, velocity2;
};
