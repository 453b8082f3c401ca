#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

// Pan and pinch-zoom camera kept inside a world rectangle. Each frame it feeds OnDrag, OnPinch and
// OnWheel from the input (they may also be called directly); the component holds its own orthographic size (half the view height in world units)
// and moves its object. Disabled (enabled() false), it ignores input.
class TouchCamera : public Component {
public:
    Vector2 boundaryMin{-50, -50};
    Vector2 boundaryMax{50, 50};
    float minZoom = 2.f;  // smallest orthographic size (closest)
    float maxZoom = 20.f; // largest orthographic size (farthest)
    float aspect = 16.f / 9.f;
    float screenHeightPixels = 1080.f;
    float wheelStep = 0.1f; // size change per wheel notch, as a fraction

    float orthographicSize() const { return size_; }
    void SetOrthographicSize(float s);
    Vector2 position() const;
    void SetPosition(Vector2 p);

    // Screen-space finger movement in pixels; the world follows the finger.
    void OnDrag(Vector2 screenDelta);
    // Ratio of finger spread now to before (above 1: fingers apart, zoom in).
    void OnPinch(float factor);
    void OnWheel(float notches);

    // Keeps the visible rectangle inside the bounds (centred when the bounds are smaller).
    Vector2 Clamp(Vector2 p) const;

    void Awake() override;
    // Takes the camera's pose as it is: whatever moved it while this was off keeps what it left.
    void OnEnable() override;
    // Reads the fingers (or the mouse as one finger) and the wheel, and keeps a Camera on the
    // same object showing the held size.
    void Update() override;

private:
    float size_ = 10.f;
    Vector2 pos_;
};

} // namespace engine
