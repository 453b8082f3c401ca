#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

class EnvirParallax;

/*
 * The arena of one match: the single source of its bounds, of the play camera's rectangle in
 * world units and of random spawn points. Built from the map's environment template; the match
 * controller assigns GPCamera after the copy is made.
 *
 * Angles given to the random-point operations are standard (degrees counter-clockwise from +x).
 * "Clamped" means clamped into the playable rectangle, x and y separately.
 */
class EnvironmentManager : public engine::Component {
public:
    // The last environment that woke; null when none lives.
    static EnvironmentManager* Instance();

    // Markers at the arena's edges; only Left.x, Right.x, Top.y and Bottom.y matter.
    engine::Ref<engine::Transform> Left, Right, Top, Bottom;
    // Inward margins of the playable rectangle.
    float PaddingLeft = 0, PaddingRight = 0, PaddingTop = 0, PaddingBottom = 0;
    engine::Ref<EnvirParallax> Foreground1, Foreground2;
    // The play camera; unset until the match controller assigns it.
    engine::Ref<engine::Camera> GPCamera;

    // Playable rectangle, recomputed from the markers on every read.
    float MinXBound() const;
    float MaxXBound() const;
    float MinYBound() const;
    float MaxYBound() const;

    // (camera x, camera y, full width, full height) of the view; zero size without a camera.
    engine::Rect CameraBound();
    engine::Transform* CameraTrans() const;
    // The camera's width-to-height ratio (1 without a camera).
    float PixelScale() const;

    // Outside the playable rectangle shrunk by `offset`; a point on a bound is inside.
    bool IsOutBound(engine::Vector2 p, float offset);
    // Inside the view grown by `offset` on every side.
    bool IsInCamera(engine::Vector3 p, float offset);
    engine::Vector2 MiddlePoint() const;

    engine::Vector2 RandomPoint();
    // Both coordinates outside a band of (view size / 1.2) around the camera's centre.
    engine::Vector2 RandomPointNotInCamera();
    engine::Vector2 RandomPointInCamera();
    // At or above the top edge, not clamped.
    engine::Vector2 RandomPointTop(float topRange);
    engine::Vector2 RandomPointBottom(float bottomRange, float paddingX);
    // `length` from p toward a random arena point, clamped.
    engine::Vector2 RandomPointWithLength(engine::Vector2 p, float length);
    // `length` from p roughly toward the world origin (±45°), clamped.
    engine::Vector2 RandomPointWithDistance(engine::Vector2 p, float length);
    engine::Vector2 RandomPointWithAngle(engine::Vector2 origin, float angle);
    engine::Vector2 RandomPointWithAngleAndLength(engine::Vector2 origin, float lengthMin, float lengthMax,
                                                  float angleMin, float angleMax);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool WantsUpdates() const override { return true; }

    engine::Vector2 Clamp(engine::Vector2 p) const;

private:
    static engine::Ref<EnvironmentManager> instance_;
    engine::Rect cameraBound;
};
