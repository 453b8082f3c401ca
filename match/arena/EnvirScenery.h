#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/anim/Tween.h"
#include "engine/physics/Physics2D.h"

// Background row whose pieces wrap around the camera as it moves.
class EnvirElement : public engine::Component {
public:
    float ElementLength = 0;
    std::vector<engine::Ref<engine::Transform>> Elements;

    void Start() override;
    void Update() override;

private:
    engine::Rect cameraBound;
    engine::Vector2 direction;
    engine::Vector3 lastCameraPos;
};

// Foreground layer that slides with the camera's movement (parallax); its pieces wrap like a row.
class EnvirParallax : public engine::Component {
public:
    float moveSpeed = 0;
    float ElementLength = 0;
    bool LockY = true;
    bool UpdateChildPos = true;
    std::vector<engine::Ref<engine::Transform>> Elements;

    void Start() override;
    void Update() override;

private:
    engine::Vector3 curPostion;
    engine::Vector2 direction;
    engine::Vector3 lastCameraPos;
    engine::Rect cameraBound;
};

// Scenery drifting in one direction; leaving the arena it comes back beyond the opposite edge.
class EnvirMoving : public engine::Component {
public:
    engine::Vector2 Size; // the piece's width and height
    float Speed = 0;
    engine::Vector2 Direction;

    void Start() override;
    void Update() override;
    // Sets Size from the object's sprite bounds.
    void UpdateBoundCollider();

private:
    engine::Vector3 curPos;
};

// A water current whose strength swings between a low and a high range, eased.
class EnvirBuoyancy : public engine::Component {
public:
    engine::Ref<engine::BuoyancyEffector2D> buoyancyEffector2D;
    std::string ease = "InOutSine";
    engine::Vector2 minMagnitude; // x = low end, y = high end
    engine::Vector2 maxMagnitude;
    float durtion = 2; // seconds of each swing

    void Start() override;

private:
    engine::Routine Swing(float target);
    engine::Routine Flow();
    engine::Ease easeMethods = engine::Ease::Unset;
    bool loggedEmptySwing = false;
};

// Scenery helpers shared by the rows and layers.
namespace envir {
// Wraps row pieces about the view (cx, W) given the camera's horizontal motion.
void WrapPieces(std::vector<engine::Ref<engine::Transform>>& pieces, float elementLength, float cameraX,
                float viewWidth, bool movingRight);
} // namespace envir
