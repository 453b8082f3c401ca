/*
 * Drives the visible side of a fish in a match: a pooled body under two nested transforms, two
 * pooled tags on the screen canvas, shields and an edge sign. AddTo builds the fixed children, and
 * Init then reads their angles, borrows the tags and attaches a body. After that Update turns Root
 * toward `currentAngles` and flips Renderer, while LateUpdate moves the sign and the tags to the
 * fish's position. Body and tags are on loan, so ReturnToPool has to run before the fish is given
 * up or set up for another player.
 */
#include "match/fish/view/FishRenderer.h"

#include <cmath>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/Utils.h"
#include "match/arena/CameraController.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishLevel.h"
#include "match/fish/view/FishName.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {
// World units from the fish's centre at scale 1: the name tag sits this far below it and the
// points tag this far above.
constexpr float TagOffset = 1.75f;
constexpr float RendererSetupAngle = 90.f; // bodies are drawn facing +x; the heading counts from up

// The configuration when one is loaded; never created as a side effect of a read.
GameConfigManager* Config() {
    if (GameConfigManager::IsInstanceValid() || engine::FindObjectOfType<GameConfigManager>(true))
        return GameConfigManager::Instance();
    return nullptr;
}

// Degrees per second. Without a configuration the default value of GamePlayConfig applies, so a
// fish still turns.
float RotateSpeed() {
    GameConfigManager* cm = Config();
    return cm ? cm->GamePlayConfig.RotateSpeed : GamePlayConfig{}.RotateSpeed;
}

// The circle starts inactive and draws at order 16, above the body sprites; SetShield switches it
// on.
GameObject* ShieldObject(const std::string& name, Transform* parent, engine::Color color) {
    GameObject* go = GameObject::Create(name, parent, false);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Sprite::Circle(2.2f);
    sr->SetColor(color);
    sr->sortingOrder = 16;
    return go;
}
} // namespace

// Root hangs under the fish, with Renderer and both shields under Root, so the shields turn with
// the heading but are not mirrored. The sign hangs on the fish itself, which keeps it free of
// Root's rotation. The caller still has to run Init, since no body or tag exists yet.
FishRenderer* FishRenderer::AddTo(GameObject* fish) {
    GameObject* root = GameObject::Create("Root", fish->transform());
    GameObject* renderer = GameObject::Create("Renderer", root->transform());
    renderer->transform()->SetLocalEulerZ(RendererSetupAngle);
    GameObject* shield = ShieldObject("Shield", root->transform(), engine::Color(0.45f, 0.85f, 1.f, 0.35f));
    GameObject* invincible =
        ShieldObject("ShieldInvincible", root->transform(), engine::Color(1.f, 0.85f, 0.25f, 0.4f));
    GameObject* sign = GameObject::Create("SignTran", fish->transform(), false);
    auto* arrow = sign->AddComponent<engine::SpriteRenderer>();
    arrow->sprite = engine::Sprite::Polygon({{0, 0.5f}, {-0.4f, -0.35f}, {0, -0.15f}, {0.4f, -0.35f}});
    arrow->SetColor(engine::Color(1.f, 0.35f, 0.3f, 0.9f));
    arrow->sortingOrder = 20;

    auto* view = fish->AddComponent<FishRenderer>();
    view->Root.Reset(root);
    view->Renderer.Reset(renderer);
    view->ShieldGo.Reset(shield);
    view->ShieldInvincibleGo.Reset(invincible);
    view->SignTran.Reset(sign);
    view->rendererAngles = {0, 0, RendererSetupAngle}; // before any set-up reads it
    return view;
}

// ---- set-up and bodies --------------------------------------------------------------------

void FishRenderer::Init(const std::string& username, const std::string& fishAssetId, bool boss,
                        const std::string& countryCode, int level, bool isPlayer) {
    isBoss = boss;
    if (Root) {
        currentAngles = Root->transform()->localEulerZ();
        rootAngles = {0, 0, currentAngles};
    }
    // Reads back what ApplyRendererAngles wrote, with the z sign undone when the x scale is
    // negative. A fish set up again while mirrored thus keeps its drawing angle: a local z of -90
    // with a flipped x becomes y 180, z 90.
    if (Renderer) {
        Transform* t = Renderer->transform();
        bool mirrored = t->localScale().x < 0;
        rendererAngles = {0, mirrored ? 180.f : 0.f, mirrored ? -t->localEulerZ() : t->localEulerZ()};
    }
    if (ShieldGo) {
        ShieldGo->SetActive(false);
        float s = isBoss ? 2.f : 1.f;
        ShieldGo->transform()->SetLocalScale({s, s, 1});
    }
    // A tag is taken just when none is held. A fish that still has its tags keeps their old text,
    // so ReturnUsernameToPool must come before Init for a new player.
    if (!UserName) {
        if (GameObject* go = TakeTag("playerName", gameObject()->name)) {
            UserName.Reset(go->GetComponent<FishName>());
            if (UserName) {
                UserName->Init(username, countryCode, isPlayer);
                UserName->SetActive(true);
                // Placed while the tag's object is not yet switched on, and without smoothing, so
                // it does not glide in from where the pool left it.
                PlaceTags(true);
                go->SetActive(true);
            } else {
                engine::Debug::LogWarning("[FishRenderer] the \"playerName\" pool gives no FishName");
                go->SetActive(false);
            }
        }
    }
    if (!UserLevel) {
        if (GameObject* go = TakeTag("playerLevel", gameObject()->name + "_level")) {
            UserLevel.Reset(go->GetComponent<FishLevel>());
            if (UserLevel) {
                UserLevel->Init(level, isPlayer, isBoss);
                PlaceTags(true);
                go->SetActive(true);
            } else {
                engine::Debug::LogWarning("[FishRenderer] the \"playerLevel\" pool gives no FishLevel");
                go->SetActive(false);
            }
        }
    }
    // The body has to be attached before SetFishState, which logs an error and changes nothing
    // without one.
    CreateBody(fishAssetId);
    SetFishState(FishState::Move, false);
    if (SignTran) {
        float s = isBoss ? 0.8f : 0.5f;
        SignTran->transform()->SetLocalScale({s, s, 1});
    }
}

GameObject* FishRenderer::TakeTag(const std::string& poolName, const std::string& objectName) {
    GamePlayManager* match = GamePlayManager::Instance();
    ::UIName* canvas = match ? match->UIName.get() : nullptr;
    // Checked before the pool is asked, so no object is borrowed that could not be shown.
    if (!canvas) {
        engine::Debug::LogWarning("[FishRenderer] no name canvas; " + objectName + " has no " + poolName);
        return nullptr;
    }
    Pool* pool = PoolManager::GetPoolByName(poolName);
    GameObject* go = pool ? pool->GetPooledObject(false) : nullptr;
    if (!go) {
        engine::Debug::LogWarning("[FishRenderer] the pool \"" + poolName + "\" gives nothing for " + objectName);
        return nullptr;
    }
    go->name = objectName;
    go->transform()->SetParent(canvas->transform(), false);
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetLocalPosition({0, 0, 0});
    return go;
}

void FishRenderer::CreateBody(const std::string& assetId) {
    ReturnFishBodyToPool();
    std::string poolName = assetId + "Body";
    // The pool named after the id wins, and the configuration is then not searched at all. For
    // "abc" that is "abcBody"; if no such pool exists, the asset's `Body` gives the name, with
    // fish assets searched before boss assets.
    GameConfigManager* cm = PoolManager::GetPoolByName(poolName) ? nullptr : Config();
    if (cm) {
        auto& assets = cm->FishAssetsConfig;
        const FishAsset* asset = assets.FindFishAssetById(assetId);
        if (!asset) asset = assets.FindBossAssetById(assetId);
        if (asset) {
            poolName = asset->Body;
            engine::Debug::Log("[FishRenderer] CreateBody with name: '" + poolName + "'");
        }
    }
    Pool* pool = PoolManager::GetPoolByName(poolName);
    GameObject* go = pool ? pool->GetPooledObject(false) : nullptr;
    ChangeBody(go ? go->GetComponent<FishBody>() : nullptr);
}

// The body held before is merely forgotten here. CreateBody gives it back to its pool first, and a
// direct caller has to do the same.
void FishRenderer::ChangeBody(FishBody* body) {
    fishBody.Reset(body);
    if (!body) {
        engine::Debug::LogError("Didn't found this body: " + gameObject()->name + " ");
        return;
    }
    Transform* t = body->transform();
    if (Renderer) t->SetParent(Renderer->transform(), false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    t->SetLocalEulerZ(0);
    engine::Ref<FishRenderer> self(this);
    // A pooled body can still carry the handlers of the fish that used it last. Clearing first
    // keeps its contacts from reaching that fish, and keeps a reused body from reporting twice.
    body->OnContactEnterEvent.Clear();
    body->OnContactEnterEvent.Add([self](engine::Collider2D* c) {
        if (self) self->OnFishBodyCollider2D.Invoke(c);
    });
    body->OnContactExitEvent.Clear();
    body->OnContactExitEvent.Add([self](engine::Collider2D* c) {
        if (self) self->OnFishBodyCollider2DExit.Invoke(c);
    });
    body->OnMouthContactEnterEvent.Clear();
    body->OnMouthContactEnterEvent.Add([self](engine::Collider2D* c) {
        if (self) self->OnMouthCollider2D.Invoke(c);
    });
    body->Init();
    body->UpdateFishRenderer(this);
    // Switched on last, when its parent, contact relays and renderer are already set.
    body->gameObject()->SetActive(true);
}

FishBody* FishRenderer::GetFishBody() const { return fishBody.get(); }

void FishRenderer::SetFishState(FishState state, bool force) {
    if (!fishBody) {
        engine::Debug::LogError("FishBody is null in fish: " + gameObject()->name);
        return;
    }
    fishBody->SetState(state, force);
}

// At most one shield shows. With isActive true, isInvincible picks which one; with isActive false
// both go dark whatever the second flag says.
void FishRenderer::SetShield(bool isActive, bool isInvincible) {
    if (ShieldGo) ShieldGo->SetActive(isActive && !isInvincible);
    if (ShieldInvincibleGo) ShieldInvincibleGo->SetActive(isActive && isInvincible);
}

void FishRenderer::CreateCrown(int rank) {
    if (UserName) UserName->SetCrown(rank);
}

void FishRenderer::OnScalePointChanged(int point) {
    if (!UserLevel) return;
    UserLevel->curLevel = point;
    UserLevel->RefreshColor();
}

void FishRenderer::SetActiveUsername(bool isActive) {
    if (UserName) UserName->SetActive(isActive);
    if (UserLevel) UserLevel->SetActive(isActive);
}

void FishRenderer::ResetFishBodyEffect() {
    if (fishBody) fishBody->ResetEffect();
}

void FishRenderer::ReturnFishBodyToPool() {
    // The reference goes with the body: it may be lent to another fish next.
    if (fishBody) fishBody->ReturnToPool();
    fishBody.Reset();
}

void FishRenderer::ReturnUsernameToPool() {
    Transform* container = PoolManager::ObjectsContainerTransform();
    // Moves the tag off the name canvas before hiding it, so the canvas does not collect idle
    // tags. Without a container it stays there, inactive.
    auto giveBack = [container](GameObject* go) {
        if (!go) return;
        if (container) go->transform()->SetParent(container, false);
        go->SetActive(false);
    };
    if (UserName) giveBack(UserName->gameObject());
    if (UserLevel) giveBack(UserLevel->gameObject());
    // Emptied so that the next Init takes fresh tags and no later call changes one lent to another
    // fish.
    UserName.Reset();
    UserLevel.Reset();
}

void FishRenderer::ReturnToPool() {
    ReturnFishBodyToPool();
    ReturnUsernameToPool();
}

// ---- every frame --------------------------------------------------------------------------

void FishRenderer::Update() { UpdateRotation(engine::Time::deltaTime()); }

// Turns at a steady speed along the shorter way and lands exactly on the target once it is within
// one step. From 10 to 350 the difference is -20, so with a step of 5 the angle runs 5, 0, -5 and
// then snaps to 350.
void FishRenderer::UpdateRotation(float dt) {
    float step = RotateSpeed() * dt;
    float d = engine::Mathf::DeltaAngle(rootAngles.z, currentAngles);
    if (std::fabs(d) <= step) rootAngles.z = currentAngles;
    else rootAngles.z += d > 0 ? step : -step;
    if (Root) Root->transform()->SetLocalEulerZ(rootAngles.z);
    // Headings between 0 and 180 point left. At 90 an unflipped body would swim on its back.
    rendererAngles.y = rootAngles.z > 0 && rootAngles.z < 180 ? 180.f : 0.f;
    ApplyRendererAngles();
}

// The flip swaps back and belly but leaves the nose where it was. With z 90 the plain body is
// turned by 90, so +x points up. Mirrored, x is flipped first and the turn is -90, which also ends
// pointing up.
void FishRenderer::ApplyRendererAngles() {
    if (!Renderer) return;
    Transform* t = Renderer->transform();
    bool mirrored = rendererAngles.y == 180.f;
    // A half turn about y is a flip of x; the z angle then reads the other way round.
    Vector3 s = t->localScale();
    // Built from the absolute value, so repeated calls do not toggle the flip and the scale's size
    // is kept.
    s.x = mirrored ? -std::fabs(s.x) : std::fabs(s.x);
    t->SetLocalScale(s);
    t->SetLocalEulerZ(mirrored ? -rendererAngles.z : rendererAngles.z);
}

void FishRenderer::LateUpdate() {
    UpdateSign();
    PlaceTags(false);
}

void FishRenderer::UpdateSign() {
    if (!SignTran) return;
    CameraController* cam = CameraController::Instance();
    if (!cam) return;
    cameraBound = cam->CameraBound();
    Vector3 p = transform()->position();
    // The position is remembered just when the camera reports that it placed the marker.
    if (cam->PlaceEdgeMarker(SignTran.get(), p, p.z)) curTranPos = SignTran->transform()->position();
}

// The offset grows with the fish, so at scale 2 a tag aims 3.5 units away from the centre. False
// means there is no gameplay camera, and PlaceTags then leaves the tag as it is.
bool FishRenderer::TagTarget(float offsetY, Vector3& out) const {
    EnvironmentManager* env = EnvironmentManager::Instance();
    engine::Camera* gp = env ? env->GPCamera.get() : nullptr;
    if (!gp) return false;
    float s = transform()->localScale().x;
    Vector3 world = transform()->position() + Vector3(0, offsetY * s, 0);
    // The name canvas lays out in screen pixels whatever its camera, so the screen point is the
    // tag's place on it.
    Vector3 screen = gp->WorldToScreenPoint(world);
    out = {screen.x, screen.y, 0};
    return true;
}

void FishRenderer::PlaceTags(bool force) {
    float s = transform()->localScale().x;
    // Tags grow half as fast as the fish: at scale 3 they are drawn at 2, at scale 1 unchanged.
    float k = 1 + (s - 1) * 0.5f;
    float dt = engine::Time::deltaTime();
    auto place = [&](GameObject* tag, float offsetY, Vector3& vel) {
        Vector3 target;
        if (!tag || !TagTarget(offsetY, target)) return;
        Transform* t = tag->transform();
        // A frame without elapsed time gives SmoothDamp nothing to work with, so the tag is set
        // straight on its target.
        if (force || dt <= 0) t->SetPosition(target);
        else t->SetPosition(engine::Mathf::SmoothDamp(t->position(), target, vel, dt, dt));
        t->SetLocalScale({k, k, 1});
    };
    // SmoothDamp carries its speed from frame to frame, so each tag needs a velocity of its own.
    place(UserName ? UserName->gameObject() : nullptr, -TagOffset, velocity);
    place(UserLevel ? UserLevel->gameObject() : nullptr, TagOffset, velocity2);
}
