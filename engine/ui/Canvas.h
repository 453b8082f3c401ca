#pragma once
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Graphic;

// Screen facts the UI lays out against. Pixels, origin bottom-left; 540x960 until told otherwise.
struct UIScreen {
    static Vector2 Size();
    static void SetSize(float width, float height);
    // The safe area in pixels (the whole screen by default).
    static Rect SafeArea();
    static void SetSafeArea(Rect r);
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// Root of a UI hierarchy. A top-level canvas fills the screen; its sorting order decides which
// canvas draws (and takes pointers) on top. A nested canvas with overrideSorting sorts on its own.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Screen-space camera canvases are laid out like overlays; the camera and distance are kept for callers.
    Ref<Component> worldCamera;
    float planeDistance = 100.f;
    bool overrideSorting = false;

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int v);
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    float scaleFactor() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    // Sizes every top-level canvas to the screen and its scaler.
    static void ForceUpdateCanvases();
    // Canvases that draw on their own, lowest sorting order first (creation order breaks ties).
    static std::vector<Canvas*> SortedCanvases();
    // Graphics of one canvas in draw order (later ones on top), skipping nested sorting canvases.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    void UpdateRoot();

private:
    // The graphics under this canvas as of one state of its tree (see Transform::treeStamp); the
    // nested canvases met are kept with their overrideSorting, a plain field that may change.
    struct DrawCache {
        const Transform* root = nullptr;
        uint64_t stamp = 0;
        std::vector<Graphic*> graphics;
        std::vector<std::pair<const Canvas*, bool>> nested;
    };
    bool DrawCacheCurrent() const;
    int sortingOrder_ = 0;
    int overlay_ = 0;
    mutable DrawCache drawCache_;
};

// Scales a top-level canvas so layouts authored at the reference resolution fit the screen.
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height, between blends them logarithmically.
    float matchWidthOrHeight = 0.f;
    bool constantPixelSize = false;
    float scaleFactor = 1.f; // used with constantPixelSize

    float ComputeScale(Vector2 screen) const;
    bool WantsUpdates() const override { return false; }
};

// Fades and gates a subtree. Groups multiply with the groups above them unless ignoreParentGroups.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    bool WantsUpdates() const override { return false; }
    Component* CloneTo(GameObject* target) const override;

    // Combined values for an object from all groups on it and above it.
    static float EffectiveAlpha(const GameObject* go);
    static bool EffectiveInteractable(const GameObject* go);
    static bool EffectiveBlocksRaycasts(const GameObject* go);
};

// Fits its rectangle to the screen's safe area (within a full-screen canvas).
class SafeAreaFitter : public Component {
public:
    void Start() override { Apply(); }
    void Update() override;
    void Apply();

private:
    Rect applied_{-1, -1, -1, -1};
};

// Clips graphics below it to its rectangle.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    bool WantsUpdates() const override { return false; }
    Component* CloneTo(GameObject* target) const override;
};

} // namespace engine::ui
