/*
 * Turns drags, pinches and wheel notches into a position and an orthographic size, both held here
 * and kept within the bounds and zoom limits. Update first reads the view's pixel height and
 * aspect, then feeds the input handlers, and last writes the size to the Camera. Handlers change
 * state through SetPosition and SetOrthographicSize, which refuse non-finite values.
 */
#include "engine/camera/TouchCamera.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TouchCamera::Awake() { pos_ = Vector2(transform()->position()); }

void TouchCamera::OnEnable() {
    pos_ = Vector2(transform()->position());
    if (auto* cam = GetComponent<Camera>(); cam && std::isfinite(cam->orthographicSize) && cam->orthographicSize > 0.f)
        size_ = cam->orthographicSize;
}

Vector2 TouchCamera::position() const { return pos_; }

void TouchCamera::SetPosition(Vector2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    pos_ = p;
    if (gameObject()) {
        Vector3 cur = transform()->position();
        transform()->SetPosition({p.x, p.y, cur.z});
    }
}

void TouchCamera::SetOrthographicSize(float s) {
    if (!std::isfinite(s)) return;
    float lo = std::max(0.01f, std::min(minZoom, maxZoom));
    // The upper limit is raised to lo when needed, because std::clamp requires its bounds in
    // order.
    size_ = std::clamp(s, lo, std::max(lo, maxZoom));
    // Zooming out widens the view, so a position that was inside the bounds may now have to move
    // inward.
    SetPosition(Clamp(pos_));
}

Vector2 TouchCamera::Clamp(Vector2 p) const {
    float halfH = size_, halfW = size_ * (aspect > 0.f ? aspect : 1.f);
    auto axis = [](float v, float lo, float hi, float half) {
        if (hi - lo <= 2.f * half) return (lo + hi) * 0.5f;
        // With size 10, aspect 16:9 and bounds of -50 to 50, x stays within about ±32.2 and y
        // within ±40.
        return std::clamp(v, lo + half, hi - half);
    };
    return {axis(p.x, std::min(boundaryMin.x, boundaryMax.x), std::max(boundaryMin.x, boundaryMax.x), halfW),
            axis(p.y, std::min(boundaryMin.y, boundaryMax.y), std::max(boundaryMin.y, boundaryMax.y), halfH)};
}

void TouchCamera::OnDrag(Vector2 screenDelta) {
    if (!enabled() || screenHeightPixels <= 0.f) return;
    // The view is 2 * size_ units high: at size 10 and 1080 pixels, a 108 pixel drag moves the
    // camera 2 units.
    float worldPerPixel = 2.f * size_ / screenHeightPixels;
    SetPosition(Clamp(pos_ - screenDelta * worldPerPixel));
}

void TouchCamera::OnPinch(float factor) {
    // Written as !(factor > 0) so that NaN is turned away too.
    if (!enabled() || !(factor > 0.f) || !std::isfinite(factor)) return;
    SetOrthographicSize(size_ / factor);
}

void TouchCamera::OnWheel(float notches) {
    if (!enabled() || !std::isfinite(notches)) return;
    // A power makes notches compound and undo each other: with step 0.1, one notch takes 10 to 9
    // and the opposite notch takes it back.
    SetOrthographicSize(size_ * std::pow(1.f - wheelStep, notches));
}

void TouchCamera::Update() {
    if (auto* cam = GetComponent<Camera>()) {
        if (cam->pixelHeight() > 0) screenHeightPixels = static_cast<float>(cam->pixelHeight());
        if (cam->aspect() > 0.f) aspect = cam->aspect();
    }
    int n = Input::touchCount();
    if (n >= 2) {
        Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        // Last frame's spread is rebuilt from the deltas. Spreads of a pixel or less are skipped,
        // as their ratio would jump wildly or divide by zero.
        float before = ((a.position - a.deltaPosition) - (b.position - b.deltaPosition)).magnitude();
        float now = (a.position - b.position).magnitude();
        if (before > 1.f && now > 1.f && now != before) OnPinch(now / before);
    } else if (n == 1) {
        Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Moved) OnDrag(t.deltaPosition);
    }
    float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0.f) OnWheel(wheel);
    if (auto* cam = GetComponent<Camera>()) cam->orthographicSize = size_;
}

} // namespace engine
