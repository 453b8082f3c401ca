#pragma once
#include <array>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

// A plane n·p + d = 0 with n pointing into the view.
struct CameraPlane {
    engine::Vector3 normal;
    float distance = 0;
};

/*
 * The match's play camera: follows the player's fish in the late update, stays inside the
 * arena's markers, zooms out as the player grows and plays the death and punch zooms.
 * Lives on the camera's object in the match scene.
 */
class CameraController : public engine::Component {
public:
    static constexpr float DefaultSize = 10;
    // The camera of the loaded match scene; set on wake, cleared on destroy.
    static CameraController* Instance();

    engine::Ref<engine::GameObject> Player; // the object followed
    engine::Ref<engine::Camera> mCamera;
    bool SnapWithBoundEnvironment = true;
    float zOffset = -10;
    engine::Sequence ZoomSequence; // the running death zoom

    float Width() const;      // half-width: aspect × size
    float Height() const;     // size (half-height)
    float PixelScale() const; // aspect
    const std::array<CameraPlane, 6>& Planes() const { return planes; }

    // (x, y, half-width, half-height) of the view.
    engine::Rect CameraBound();
    // The view grown by 5 on every side, as lower-left corner and size.
    engine::Rect CameraBound2();
    // Off-screen markers sit this far inside the view's edge.
    static constexpr float EdgeInset = 0.5f;
    // Keeps `marker` at the view's edge while `at` lies outside the view: shown, world scale 1, at
    // `at` clamped to the view shrunk by EdgeInset, with the depth `z`. Hidden while `at` is inside.
    // Returns whether the marker shows.
    bool PlaceEdgeMarker(engine::GameObject* marker, engine::Vector3 at, float z);
    bool IsVisible(const engine::GameObject* obj);

    // Shares of the view's height that the HUD and the banner cover at its top and bottom; the
    // followed fish is kept inside the rest, FishMargin of the height away from its edges.
    float CoveredTop = 0, CoveredBottom = 0;
    static constexpr float FishMargin = 0.06f;

    // Aims at `target` (clamped to the arena's markers, then moved so the target stays in the
    // uncovered part of the view); forced jumps there, else eases by CameraSpeed.
    void UpdatePos(engine::Vector3 target, bool isforce);
    // A start point for the player (a random arena point once the tutorial is done) and jumps there.
    engine::Vector3 RandomPos();
    void FollowPlayer() { isFollow = true; }
    bool IsFollowing() const { return isFollow; }

    void UpdateZoom(int scalePoint);
    float GetCameraZoomFactor(int scalePoint) const;
    void SetZoom(float scale);
    void ResetZoom();
    float CurrentSize() const { return currentSize; }
    // Zooms to size × zoomFactor over a quarter of `duration`, back over the rest.
    void ZoomCamera(float duration, float zoomFactor);
    void DoPunchZoom();

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static engine::Ref<CameraController> instance_;
    engine::Camera* Cam() const { return mCamera.get(); }
    void ComputePlanes();
    // The camera centre that keeps `target` inside the uncovered part of a view centred at `at`.
    engine::Vector3 KeepInUncovered(engine::Vector3 at, engine::Vector3 target) const;

    engine::Vector3 v;
    float orthographicSize = DefaultSize;
    bool isFollow = false;
    std::array<CameraPlane, 6> planes{};
    engine::Rect cameraBound, cameraBound2;
    float currentSize = DefaultSize;
};
