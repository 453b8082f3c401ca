/*
 * Steers the match camera's position and size. LateUpdate feeds the followed object's position to
 * UpdatePos, which clamps it to the arena, corrects for the covered parts of the screen and then
 * jumps or eases there. Size changes run as tweens on the camera, with currentSize holding the
 * size that growth asks for, so that a passing effect has a value to return to. View rectangles
 * are worked out on request from the live position and size.
 */
#include "match/arena/CameraController.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "engine/core/Time.h"
#include "framework/Utils/Utils.h"
#include "match/app/GameService.h"
#include "match/arena/EnvironmentManager.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

engine::Ref<CameraController> CameraController::instance_;

namespace {
constexpr float NearClip = 0.3f;
constexpr float FarClip = 1000.f;
constexpr float ZoomSeconds = 0.5f;

const GamePlayConfig& Tuning() { return GameConfigManager::Instance()->GamePlayConfig; }
} // namespace

CameraController* CameraController::Instance() { return instance_.get(); }

// The orthographic size is half the view's height, so this is half the width: aspect 1.6 at size
// 10 gives 16. Without a camera it is 0.
float CameraController::Width() const { return Cam() ? Cam()->aspect() * Cam()->orthographicSize : 0.f; }
float CameraController::Height() const { return Cam() ? Cam()->orthographicSize : 0.f; }
float CameraController::PixelScale() const { return Cam() ? Cam()->aspect() : 1.f; }

Rect CameraController::CameraBound() {
    Vector3 p = transform()->position();
    cameraBound = Rect(p.x, p.y, Width(), Height());
    return cameraBound;
}

bool CameraController::PlaceEdgeMarker(engine::GameObject* marker, Vector3 at, float z) {
    if (!marker) return false;
    Rect r = CameraBound(); // centre and half extents
    bool inside = at.x >= r.x - r.width && at.x <= r.x + r.width && at.y >= r.y - r.height && at.y <= r.y + r.height;
    if (inside) {
        if (marker->activeSelf()) marker->SetActive(false);
        return false;
    }
    if (!marker->activeSelf()) marker->SetActive(true);
    Utils::SetGlobalScale(marker->transform(), {1, 1, 1});
    // With the view centred at x 0 and a half-width of 16, a target at x 30 puts the marker at
    // 15.5, while a y already within the shrunk view is kept.
    float x = engine::Mathf::Clamp(at.x, r.x - r.width + EdgeInset, r.x + r.width - EdgeInset);
    float y = engine::Mathf::Clamp(at.y, r.y - r.height + EdgeInset, r.y + r.height - EdgeInset);
    marker->transform()->SetPosition({x, y, z});
    return true;
}

Rect CameraController::CameraBound2() {
    Vector3 p = transform()->position();
    // A view of half extents 16 by 10 at the origin becomes corner (-21, -15) with size 42 by 30.
    // Unlike CameraBound, the Rect holds a corner and full size, so the two are not
    // interchangeable.
    float hw = Width() + 5, hh = Height() + 5;
    cameraBound2 = Rect(p.x - hw, p.y - hh, 2 * hw, 2 * hh);
    return cameraBound2;
}

bool CameraController::IsVisible(const engine::GameObject* obj) {
    if (!obj) return false;
    Vector3 p = obj->transform()->position();
    Rect r = CameraBound2();
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

void CameraController::UpdatePos(Vector3 target, bool isforce) {
    v = target;
    EnvironmentManager* env = EnvironmentManager::Instance();
    // The arena clamp needs all four markers; if one is missing, the camera aims straight at the
    // target.
    if (SnapWithBoundEnvironment && env && env->Left && env->Right && env->Top && env->Bottom) {
        float hw = Width(), hh = Height();
        // Mathf::Clamp tests the lower limit first, so an arena narrower than the view pins the left edge.
        v.x = engine::Mathf::Clamp(target.x, env->Left->position().x + hw, env->Right->position().x - hw);
        v.y = engine::Mathf::Clamp(target.y, env->Bottom->position().y + hh, env->Top->position().y - hh);
        // Near an edge the view may show past the arena rather than leave the fish under the HUD.
        v = KeepInUncovered(v, target);
    }
    if (isforce) {
        transform()->SetPosition({v.x, v.y, zOffset});
        return;
    }
    // Capping the share at 1 makes a long frame land on the aim instead of overshooting it.
    float t = engine::Mathf::Clamp01(Tuning().CameraSpeed * engine::Time::deltaTime());
    Vector3 cur = transform()->position();
    transform()->SetPosition({engine::Mathf::Lerp(cur.x, v.x, t), engine::Mathf::Lerp(cur.y, v.y, t), zOffset});
}

Vector3 CameraController::KeepInUncovered(Vector3 at, Vector3 target) const {
    float hw = Width(), hh = Height();
    // Nothing covers a bare view (no HUD): the arena clamp stands alone.
    if (hh <= 0 || CoveredTop + CoveredBottom <= 0) return at;
    // Taken from the view's height and used for the sides as well, so the gap is equally wide in
    // both directions.
    float margin = FishMargin * 2 * hh;
    // Offsets of the uncovered band's edges from the view's centre.
    float below = -hh + 2 * hh * CoveredBottom + margin, above = hh - 2 * hh * CoveredTop - margin;
    if (below > above) below = above = (below + above) / 2; // a band too thin: its middle
    // The target's offset from the centre must lie between below and above, which turns into
    // limits for the centre itself. With half-height 10, top share 0.1 and bottom share 0.2, the
    // margin is 1.2 and the offsets are -4.8 and 6.8, so for a target at y 0 the centre stays
    // between -6.8 and 4.8.
    at.y = engine::Mathf::Clamp(at.y, target.y - above, target.y - below);
    float side = std::max(0.f, hw - margin);
    at.x = engine::Mathf::Clamp(at.x, target.x - side, target.x + side);
    return at;
}

Vector3 CameraController::RandomPos() {
    v = Vector3{};
    EnvironmentManager* env = EnvironmentManager::Instance();
    if (env && GameService::Instance()->IsFinishTutorial()) {
        Vector2 p = env->RandomPoint();
        v = Vector3{p.x, p.y, 0};
    }
    // UpdatePos rewrites v with the clamped aim, so the returned start point is where the camera
    // went, which near an edge can differ from the random point drawn.
    UpdatePos(v, true);
    return v;
}

float CameraController::GetCameraZoomFactor(int scalePoint) const {
    const auto& zooms = Tuning().cameraZoomConfigs;
    // Searches from the end and takes the first entry already reached, which relies on the list
    // being sorted by rising point. With entries at 0, 50 and 100, a scale point of 70 takes the
    // one at 50.
    for (auto it = zooms.rbegin(); it != zooms.rend(); ++it)
        if (it->point <= static_cast<float>(scalePoint)) return it->factor;
    return 1.f;
}

void CameraController::UpdateZoom(int scalePoint) {
    float size = GetCameraZoomFactor(scalePoint) * DefaultSize;
    // Compares with the requested size, not the live one, so repeated calls during a zoom don't
    // restart it.
    if (size == currentSize) return;
    currentSize = size;
    engine::Tween::Kill(Cam());
    engine::Tween::OrthoSize(Cam(), size, ZoomSeconds);
}

void CameraController::SetZoom(float scale) {
    // Works from the size the camera had on wake, so calls don't add up: scale 1 gives 1.25 times
    // that size. currentSize is left as it was.
    engine::Tween::OrthoSize(Cam(), orthographicSize * (1 + scale * 0.25f), ZoomSeconds);
}

void CameraController::ResetZoom() {
    if (Cam()) Cam()->orthographicSize = DefaultSize;
    currentSize = DefaultSize;
}

void CameraController::ZoomCamera(float duration, float zoomFactor) {
    if (!Cam()) return;
    // Returns to the live size at the moment of the call. From size 10 with factor 0.5 and
    // duration 2, it reaches 5 after half a second and is back at 10 after another 1.5.
    float s = Cam()->orthographicSize;
    ZoomSequence = engine::Sequence();
    ZoomSequence.Append(engine::Tween::OrthoSize(Cam(), s * zoomFactor, duration * 0.25f))
        .Append(engine::Tween::OrthoSize(Cam(), s, duration * 0.75f));
    ZoomSequence.SetTarget(Cam()).SetLink(Cam());
    ZoomSequence.Play();
}

void CameraController::DoPunchZoom() {
    if (!Cam()) return;
    engine::Tween::Kill(Cam());
    engine::Sequence punch;
    // Ends at currentSize, not the live size, so a growth zoom cut short by the Kill above still
    // arrives at its goal. For 12 the view dips to 9 and comes back.
    punch.Append(engine::Tween::OrthoSize(Cam(), currentSize * 0.75f, 0.25f))
        .Append(engine::Tween::OrthoSize(Cam(), currentSize, 0.5f));
    punch.SetTarget(Cam()).SetLink(Cam());
    punch.Play();
}

void CameraController::ComputePlanes() {
    // The orthographic box: four sides of the view plus near and far, normals pointing inward.
    Vector3 p = transform()->position();
    float hw = Width(), hh = Height();
    // Distances are chosen so that n·p + d is zero on the plane and positive inside: with the left
    // edge at x -16, d is 16.
    planes[0] = {{1, 0, 0}, -(p.x - hw)};
    planes[1] = {{-1, 0, 0}, p.x + hw};
    planes[2] = {{0, 1, 0}, -(p.y - hh)};
    planes[3] = {{0, -1, 0}, p.y + hh};
    planes[4] = {{0, 0, 1}, -(p.z + NearClip)};
    planes[5] = {{0, 0, -1}, p.z + FarClip};
}

void CameraController::Awake() {
    instance_.Reset(this);
    mCamera.Reset(GetComponent<engine::Camera>());
    // Read before a zoom can alter it, as SetZoom's base. The camera must also be found before
    // ComputePlanes, since Width and Height give 0 without one.
    if (Cam()) orthographicSize = Cam()->orthographicSize;
    isFollow = false;
    ComputePlanes();
}

void CameraController::LateUpdate() {
    if (isFollow && Player) UpdatePos(Player->transform()->position(), false);
}

void CameraController::OnDestroy() {
    // Clears the reference only if it is still this camera, so a late destroy cannot drop one that
    // has since woken.
    if (instance_.get() == this) instance_.Reset();
}
