/*
 * Moves the arena's scenery: rows and parallax layers that follow the camera, pieces that drift by
 * themselves, and a current whose strength swings. Rows and layers compare the camera's position
 * with the one saved in the previous frame and pass the direction to WrapPieces, which recycles
 * pieces left behind. Drifting pieces wrap at the arena's edge markers instead. The current runs
 * as a routine started once, so its settings must be in place before Start.
 */
#include "match/arena/EnvirScenery.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "match/arena/EnvironmentManager.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace envir {
// Neighbours stand half an element apart, so a recycled piece goes half a length past the row's
// far end. With length 8, centres from -16 to 12, camera at 10 and width 20, the left edge is 0:
// the pieces at -16, -12 and -8 lie wholly behind it and move to 16, 20 and 24. A camera at rest
// takes the leftward branch.
void WrapPieces(std::vector<engine::Ref<engine::Transform>>& pieces, float elementLength, float cameraX,
                float viewWidth, bool movingRight) {
    float half = elementLength / 2;
    float minX = 0, maxX = 0;
    bool any = false;
    for (auto& ref : pieces)
        if (engine::Transform* piece = ref.get()) {
            float x = piece->position().x;
            minX = any ? std::min(minX, x) : x;
            maxX = any ? std::max(maxX, x) : x;
            any = true;
        }
    if (!any) return;
    // Each piece is tested in turn against the row's extremes as they stand at that moment.
    for (auto& ref : pieces) {
        engine::Transform* piece = ref.get();
        if (!piece) continue;
        Vector3 p = piece->position();
        if (movingRight && p.x + half < cameraX - viewWidth / 2) {
            // Advancing the extreme for each moved piece gives several pieces wrapped in one frame
            // separate places instead of one shared spot.
            maxX += half;
            piece->SetPosition({maxX, p.y, p.z});
        } else if (!movingRight && p.x - half > cameraX + viewWidth / 2) {
            minX -= half;
            piece->SetPosition({minX, p.y, p.z});
        }
    }
}
} // namespace envir

namespace {
EnvironmentManager* Env() { return EnvironmentManager::Instance(); }
Vector3 CameraPos() {
    EnvironmentManager* env = Env();
    engine::Transform* cam = env ? env->CameraTrans() : nullptr;
    return cam ? cam->position() : Vector3{};
}
} // namespace

// Without a camera this is the origin, and the first difference is measured from there; the row
// uses only its sign.
void EnvirElement::Start() { lastCameraPos = CameraPos(); }

void EnvirElement::Update() {
    EnvironmentManager* env = Env();
    if (!env || !env->GPCamera) return;
    cameraBound = env->CameraBound();
    Vector3 cam = CameraPos();
    direction = Vector2(cam - lastCameraPos).normalized();
    envir::WrapPieces(Elements, ElementLength, cameraBound.x, cameraBound.width, direction.x > 0);
    lastCameraPos = cam;
}

void EnvirParallax::Start() {
    curPostion = transform()->position();
    lastCameraPos = CameraPos();
}

void EnvirParallax::Update() {
    EnvironmentManager* env = Env();
    if (!env || !env->GPCamera) return;
    Vector3 cam = CameraPos();
    Vector2 d = Vector2(cam - lastCameraPos);
    direction = d;
    float dt = engine::Time::deltaTime();
    // Read back each frame, so the step adds to wherever the layer stands now.
    curPostion = transform()->position();
    curPostion.x += moveSpeed * d.x * dt;
    if (!LockY) curPostion.y += d.y * moveSpeed * dt;
    transform()->SetPosition(curPostion);
    lastCameraPos = cam;
    if (UpdateChildPos) {
        cameraBound = env->CameraBound();
        // Runs after the layer has moved, because the test uses world positions and the pieces
        // shift with their parent.
        envir::WrapPieces(Elements, ElementLength, cameraBound.x, cameraBound.width, d.x > 0);
    }
}

void EnvirMoving::Start() { curPos = transform()->position(); }

void EnvirMoving::Update() {
    EnvironmentManager* env = Env();
    float dt = engine::Time::deltaTime();
    // Direction is not normalised, so its length scales the speed. The position is kept here and
    // written out, which overrides a move made from elsewhere.
    curPos.x += Direction.x * Speed * dt;
    curPos.y += Direction.y * Speed * dt;
    if (env && env->Left && env->Right && env->Top && env->Bottom) {
        float left = env->Left->position().x, right = env->Right->position().x;
        float top = env->Top->position().y, bottom = env->Bottom->position().y;
        // The piece must be wholly outside before it jumps. With width 2 and edges at -30 and 30,
        // it passes 31 and reappears at -31, still out of the arena. An axis with zero direction
        // does not wrap.
        if (Direction.x > 0 && curPos.x - Size.x / 2 > right) curPos.x = left - Size.x / 2;
        else if (Direction.x < 0 && curPos.x + Size.x / 2 < left) curPos.x = right + Size.x / 2;
        if (Direction.y > 0 && curPos.y - Size.y / 2 > top) curPos.y = bottom - Size.y / 2;
        else if (Direction.y < 0 && curPos.y + Size.y / 2 < bottom) curPos.y = top + Size.y / 2;
    }
    transform()->SetPosition(curPos);
}

void EnvirMoving::UpdateBoundCollider() {
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) {
        Rect b = sprite->bounds();
        Size = {b.width, b.height};
    }
}

void EnvirBuoyancy::Start() {
    easeMethods = engine::EaseFromName(ease);
    if (easeMethods == engine::Ease::Unset) {
        engine::Debug::LogWarning("easeMethods null");
        return;
    }
    if (!buoyancyEffector2D) return;
    // Begins in the high range because Flow aims at the low range first, which makes the first
    // swing a fall.
    buoyancyEffector2D->flowMagnitude = engine::Random::Range(maxMagnitude.x, maxMagnitude.y);
    StartCoroutine(Flow());
}

engine::Routine EnvirBuoyancy::Flow() {
    bool low = true;
    while (buoyancyEffector2D) {
        const Vector2& range = low ? minMagnitude : maxMagnitude;
        co_await Swing(engine::Random::Range(range.x, range.y));
        low = !low;
    }
}

engine::Routine EnvirBuoyancy::Swing(float target) {
    if (!(durtion > 0)) {
        // A swing of no length has no steps: set the target and yield, or the endless loop spins.
        if (!loggedEmptySwing)
            engine::Debug::LogWarning("[EnvirBuoyancy] durtion " + std::to_string(durtion) + ", current set at once");
        loggedEmptySwing = true;
        if (buoyancyEffector2D) buoyancyEffector2D->flowMagnitude = target;
        co_await engine::NextFrame();
        co_return;
    }
    float from = buoyancyEffector2D ? buoyancyEffector2D->flowMagnitude : 0.f;
    for (float t = 0; t < durtion; t += engine::Time::deltaTime()) {
        if (!buoyancyEffector2D) co_return;
        // Halfway through an InOutSine swing from 2 to 0.4 the strength is 1.2. The next swing
        // starts from the value reached here, so strength does not jump between swings.
        buoyancyEffector2D->flowMagnitude = from + engine::EaseValue(easeMethods, t / durtion) * (target - from);
        co_await engine::NextFrame();
    }
}
