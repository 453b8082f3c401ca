/*
 * Answers where things are in the arena and picks random points in or around it. Bounds come from
 * the edge markers less the padding, the view from the play camera, and the random operations
 * combine the two, with most results passing through Clamp. The environment that woke last is
 * reachable through Instance. The camera may be assigned late, so the view is computed on request.
 */
#include "match/arena/EnvironmentManager.h"

#include <cmath>
#include <vector>

#include "data/config/GameConfigManager.h"
#include "engine/core/Random.h"
#include "framework/Utils/Utils.h"
#include "match/arena/EnvirScenery.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

engine::Ref<EnvironmentManager> EnvironmentManager::instance_;

namespace {
// A missing marker counts as coordinate 0, so that bound becomes the padding alone.
float X(const engine::Ref<engine::Transform>& t) { return t ? t->position().x : 0.f; }
float Y(const engine::Ref<engine::Transform>& t) { return t ? t->position().y : 0.f; }
// Drops the fraction toward zero: bounds of -28.5 and 28.5 become -28 and 28, both still inside.
int Trunc(float v) { return static_cast<int>(v); }

// Integers lo..hi inclusive outside (centre ± band); the two inner fallbacks when none.
std::vector<int> CandidatesOutside(int lo, int hi, float centre, float band) {
    // With -29 to 29, centre 0 and band 25, the candidates are -29 to -26 and 26 to 29. A band
    // covering the whole range leaves none, and the fallback keeps the caller's random index
    // valid.
    std::vector<int> out;
    for (int i = lo; i <= hi; ++i)
        if (i < centre - band || i > centre + band) out.push_back(i);
    if (out.empty()) out = {lo + 1, hi - 1};
    return out;
}

// Steps of 0.5 from centre − extent to centre + extent.
float RandomHalfStep(float centre, float extent) {
    // An extent of 10 gives 40 steps, so the draw runs from 0 to 40 and the result from -10 to 10
    // around the centre.
    int steps = Trunc(extent * 4); // 2 × extent / 0.5
    if (steps < 0) steps = 0;
    return centre - extent + 0.5f * static_cast<float>(engine::Random::Range(0, steps + 1));
}
} // namespace

EnvironmentManager* EnvironmentManager::Instance() { return instance_.get(); }

float EnvironmentManager::MinXBound() const { return X(Left) + PaddingLeft; }
float EnvironmentManager::MaxXBound() const { return X(Right) - PaddingRight; }
float EnvironmentManager::MinYBound() const { return Y(Bottom) + PaddingBottom; }
float EnvironmentManager::MaxYBound() const { return Y(Top) - PaddingTop; }

Rect EnvironmentManager::CameraBound() {
    if (engine::Camera* cam = GPCamera.get()) {
        Vector3 p = cam->transform()->position();
        float size = cam->orthographicSize;
        // The rectangle stores the centre in x and y, not a corner, and readers must halve the
        // sizes. Size 5 at aspect 2 gives 20 by 10. If the camera goes away, the last computed
        // rectangle is returned.
        cameraBound = Rect(p.x, p.y, 2 * size * cam->aspect(), 2 * size);
    }
    return cameraBound;
}

engine::Transform* EnvironmentManager::CameraTrans() const { return GPCamera ? GPCamera->transform() : nullptr; }

float EnvironmentManager::PixelScale() const { return GPCamera ? GPCamera->aspect() : 1.f; }

bool EnvironmentManager::IsOutBound(Vector2 p, float offset) {
    // With a right bound of 29 and an offset of 2, x = 27 is inside and 27.1 is out.
    return p.x > MaxXBound() - offset || p.x < MinXBound() + offset || p.y > MaxYBound() - offset ||
           p.y < MinYBound() + offset;
}

bool EnvironmentManager::IsInCamera(Vector3 p, float offset) {
    Rect r = CameraBound();
    // The margin goes on all four sides, so a boss leaving left or down is tested like one leaving
    // right or up.
    float left = r.x - r.width / 2 - offset;
    float bottom = r.y - r.height / 2 - offset;
    // Left and bottom edges count as inside, right and top do not. A view 20 wide at x = 0 with
    // offset 2 accepts -12 up to but not including 12.
    return left <= p.x && p.x < left + r.width + 2 * offset && bottom <= p.y && p.y < bottom + r.height + 2 * offset;
}

Vector2 EnvironmentManager::MiddlePoint() const {
    return {(MinXBound() + MaxXBound()) / 2, (MinYBound() + MaxYBound()) / 2};
}

Vector2 EnvironmentManager::Clamp(Vector2 p) const {
    return {engine::Mathf::Clamp(p.x, MinXBound(), MaxXBound()), engine::Mathf::Clamp(p.y, MinYBound(), MaxYBound())};
}

Vector2 EnvironmentManager::RandomPoint() {
    // The integer draw excludes its upper end, so the added 1 makes the last whole coordinate
    // reachable.
    int x = engine::Random::Range(Trunc(MinXBound()), Trunc(MaxXBound()) + 1);
    int y = engine::Random::Range(Trunc(MinYBound()), Trunc(MaxYBound()) + 1);
    return {static_cast<float>(x), static_cast<float>(y)};
}

Vector2 EnvironmentManager::RandomPointNotInCamera() {
    Rect r = CameraBound();
    // A view 24 wide blocks 20 units on each side of the camera, though it shows only 12. At width
    // 40 the block exceeds an arena of -29 to 29, and x falls back to -28 or 28.
    auto xs = CandidatesOutside(Trunc(MinXBound()), Trunc(MaxXBound()), r.x, r.width / 1.2f);
    auto ys = CandidatesOutside(Trunc(MinYBound()), Trunc(MaxYBound()), r.y, r.height / 1.2f);
    int x = xs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(xs.size())))];
    int y = ys[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ys.size())))];
    return {static_cast<float>(x), static_cast<float>(y)};
}

Vector2 EnvironmentManager::RandomPointInCamera() {
    Rect r = CameraBound();
    float x = RandomHalfStep(r.x, r.width);
    float y = RandomHalfStep(r.y, r.height);
    return Clamp({x, y});
}

Vector2 EnvironmentManager::RandomPointTop(float topRange) {
    float x = engine::Random::Range(MinXBound(), MaxXBound());
    float y = engine::Random::Range(MaxYBound(), MaxYBound() + topRange);
    return {x, y};
}

Vector2 EnvironmentManager::RandomPointBottom(float bottomRange, float paddingX) {
    float x = engine::Random::Range(MinXBound() + paddingX, MaxXBound() - paddingX);
    float y = engine::Random::Range(MinYBound(), MinYBound() + bottomRange);
    return {x, y};
}

Vector2 EnvironmentManager::RandomPointWithLength(Vector2 p, float length) {
    Vector2 r = RandomPoint();
    Vector2 d = r - p;
    // A random point that lands on p has no direction to normalise; the zero vector then returns p
    // itself, clamped. Near an edge the clamp can also leave the result closer than length.
    Vector2 dir = d.magnitude() <= 0.00001f ? Vector2{} : d.normalized();
    return Clamp(p + dir * length);
}

Vector2 EnvironmentManager::RandomPointWithDistance(Vector2 p, float length) {
    float angle = Utils::ToAngle(Vector2{} - p) + 90 + engine::Random::Range(-45.f, 45.f);
    float rad = angle * engine::Mathf::Deg2Rad;
    return Clamp(p + Vector2{std::cos(rad), std::sin(rad)} * length);
}

Vector2 EnvironmentManager::RandomPointWithAngle(Vector2 origin, float angle) {
    // The half turn starts at the given angle and runs counter-clockwise: 0 picks the half above
    // the origin, 180 the half below.
    float a = (angle + engine::Random::Range(0.f, 180.f)) * engine::Mathf::Deg2Rad;
    float distance = engine::Random::Range(10.f, 30.f);
    return Clamp(origin + Vector2{std::cos(a), std::sin(a)} * distance);
}

Vector2 EnvironmentManager::RandomPointWithAngleAndLength(Vector2 origin, float lengthMin, float lengthMax,
                                                          float angleMin, float angleMax) {
    float a = engine::Random::Range(angleMin, angleMax) * engine::Mathf::Deg2Rad;
    float length = engine::Random::Range(lengthMin, lengthMax);
    return Clamp(origin + Vector2{std::cos(a), std::sin(a)} * length);
}

void EnvironmentManager::Awake() { instance_.Reset(this); }

void EnvironmentManager::Start() {
    // Without the configuration the foreground layers keep the speed they already have, which is 0
    // unless something set it.
    if (!GameConfigManager::IsInstanceValid()) return;
    const auto& tuning = GameConfigManager::Instance()->GamePlayConfig;
    if (Foreground1) Foreground1->moveSpeed = static_cast<float>(tuning.Fg1Speed);
    if (Foreground2) Foreground2->moveSpeed = static_cast<float>(tuning.Fg2Speed);
}

void EnvironmentManager::OnDestroy() {
    // Another environment may have woken before this one is destroyed; the check keeps its
    // registration intact.
    if (instance_.get() == this) instance_.Reset();
}
