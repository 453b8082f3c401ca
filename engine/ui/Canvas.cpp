/*
 * Fits root canvases to the screen, lists what they draw and in which order, and resolves the
 * group and safe-area settings that affect UI elements. Screen size and safe area are shared
 * state; setting the size refits the canvases, while SafeAreaFitter notices a new safe area on its
 * next update. A canvas that is a root or overrides sorting registers an overlay with the render
 * system, whose callback draws it. Its graphics come from a cached walk of the hierarchy that is
 * rebuilt when the tree's shape changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRenderer.h"

namespace engine::ui {

namespace {
struct ScreenState {
    Vector2 size{540, 960};
    Rect safe{0, 0, 540, 960};
    // Until a safe area is set explicitly, it follows the screen size.
    bool safeSet = false;
};
ScreenState& screenState() {
    static ScreenState s;
    return s;
}
} // namespace

Vector2 UIScreen::Size() { return screenState().size; }
void UIScreen::SetSize(float w, float h) {
    auto& s = screenState();
    // At least 1 each way, because scales and anchors are worked out by dividing by or taking
    // logarithms of the size.
    s.size = {std::max(1.f, w), std::max(1.f, h)};
    if (!s.safeSet) s.safe = {0, 0, s.size.x, s.size.y};
    if (Runtime::HasCurrent()) Canvas::ForceUpdateCanvases();
}
Rect UIScreen::SafeArea() { return screenState().safe; }
void UIScreen::SetSafeArea(Rect r) {
    screenState().safe = r;
    screenState().safeSet = true;
}

// Blends the width and height ratios as logarithms, so doubling and halving weigh the same. With
// reference 540x960, screen 1080x960 and match 0.5, the logs are 1 and 0 and the scale is 2^0.5,
// about 1.41; match 0 gives 2 and match 1 gives 1.
float CanvasScaler::ComputeScale(Vector2 screen) const {
    if (constantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::pow(2.f, lw + (lh - lw) * m);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

// Climbs to the very top and keeps the last canvas found, or this one if no ancestor has any.
Canvas* Canvas::rootCanvas() const {
    Canvas* found = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

float Canvas::scaleFactor() const {
    Canvas* root = rootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    return scaler ? scaler->ComputeScale(UIScreen::Size()) : 1.f;
}

void Canvas::Awake() {
    EventSystem::Current(); // pointers reach the UI as soon as a canvas exists
    UpdateRoot();
}

void Canvas::OnEnable() {
    UpdateRoot();
    // A nested canvas without its own sorting gets no overlay, as the canvas above it draws its
    // graphics. Zero in `overlay_` means none is registered, so enabling twice adds only one.
    if (!overlay_ && (isRootCanvas() || overrideSorting))
        overlay_ = RenderSystem::Get().AddOverlay(sortingOrder_, [this] { UIRenderer::DrawCanvas(this); });
}

void Canvas::OnDisable() {
    if (overlay_ && Runtime::HasCurrent())
        if (auto* rs = Runtime::Current().FindService<RenderSystem>()) rs->RemoveOverlay(overlay_);
    overlay_ = 0;
}

void Canvas::SetSortingOrder(int v) {
    sortingOrder_ = v;
    if (overlay_) RenderSystem::Get().SetOverlaySortKey(overlay_, v);
}

// Scales the root and sizes it in scaled units so that it covers the screen: 1080x1920 at scale 2
// becomes a 540x960 rectangle. Nested canvases are left alone.
void Canvas::UpdateRoot() {
    if (!isRootCanvas()) return;
    auto* rt = RectOf(this);
    if (!rt) return;
    Vector2 screen = UIScreen::Size();
    float s = scaleFactor();
    if (s <= 0) s = 1;
    Vector3 scale{s, s, 1};
    Vector2 size{screen.x / s, screen.y / s};
    bool changed = rt->localScale() != scale || rt->sizeDelta() != size || rt->anchorMin() != Vector2{0, 0} ||
                   rt->anchorMax() != Vector2{0, 0} || rt->pivot() != Vector2{0.5f, 0.5f};
    Vector3 pos{screen.x / 2, screen.y / 2, 0};
    // The local position is relative to the parent, so the screen centre is converted into the
    // parent's space first.
    if (rt->parent()) pos = rt->parent()->InverseTransformPoint(pos);
    // Skips the layout pass when nothing differs, which makes repeated calls cheap.
    if (!changed && Vector2(rt->localPosition()) == Vector2(pos)) return;
    rt->SetLocalScale(scale);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetLocalPosition(pos);
    rt->ApplyLayout();
}

void Canvas::ForceUpdateCanvases() {
    for (auto* c : FindObjectsOfType<Canvas>()) c->UpdateRoot();
}

std::vector<Canvas*> Canvas::SortedCanvases() {
    std::vector<Canvas*> out;
    for (auto* c : FindObjectsOfType<Canvas>())
        if (c->enabled() && (c->isRootCanvas() || c->overrideSorting)) out.push_back(c);
    // The stable sort keeps canvases of equal order in the order they were found.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

bool Canvas::DrawCacheCurrent() const {
    const Transform* root = transform()->root();
    // Checked before the loop, so the stored canvas pointers are followed only while the tree's
    // shape is unchanged.
    if (drawCache_.root != root || drawCache_.stamp != root->subtreeShapeStamp()) return false;
    for (auto& [c, sorting] : drawCache_.nested)
        if (c->overrideSorting != sorting) return false;
    return true;
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    if (!DrawCacheCurrent()) {
        DrawCache& cache = drawCache_;
        cache.root = transform()->root();
        cache.stamp = cache.root->subtreeShapeStamp();
        cache.graphics.clear();
        cache.nested.clear();
        // Hidden objects are listed too and passed over when read, so showing or hiding one (name
        // tags do, every few frames) keeps the list.
        std::function<void(const GameObject*, bool)> walk = [&](const GameObject* go, bool top) {
            // Nested canvases are recorded even if they do not override sorting now, because
            // switching that on later must invalidate the list. The starting canvas is exempt, or
            // an overriding one would stop its own walk.
            if (!top)
                if (auto* c = go->GetComponent<Canvas>()) {
                    cache.nested.emplace_back(c, c->overrideSorting);
                    if (c->overrideSorting) return; // draws itself
                }
            // An object's own graphics precede those of its children, so parents are drawn beneath
            // them.
            for (auto* g : go->GetComponents<Graphic>()) cache.graphics.push_back(g);
            for (auto* child : go->transform()->children()) walk(child->gameObject(), false);
        };
        walk(gameObject(), true);
    }
    std::vector<Graphic*> out;
    out.reserve(drawCache_.graphics.size());
    for (Graphic* g : drawCache_.graphics)
        if (g->enabled() && g->gameObject()->activeInHierarchy()) out.push_back(g);
    return out;
}

namespace {
// Visits enabled groups from the object up to the root. `ignoreParentGroups` ends the climb only
// after the current object is finished, so other groups beside it still count.
template <class F>
void ForGroups(const GameObject* go, F&& f) {
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto& c : t->gameObject()->components()) {
            auto* g = c->destroyed() ? nullptr : detail::CastComponent<CanvasGroup>(c.get());
            if (!g || !g->enabled()) continue;
            f(g);
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1.f;
    // Alphas multiply along the way: 0.5 inside 0.5 gives 0.25.
    ForGroups(go, [&](CanvasGroup* g) { a *= g->alpha; });
    return a;
}
bool CanvasGroup::EffectiveInteractable(const GameObject* go) {
    bool v = true;
    ForGroups(go, [&](CanvasGroup* g) { v = v && g->interactable; });
    return v;
}
bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* go) {
    bool v = true;
    ForGroups(go, [&](CanvasGroup* g) { v = v && g->blocksRaycasts; });
    return v;
}

void SafeAreaFitter::Update() {
    if (!(UIScreen::SafeArea() == applied_)) Apply();
}

void SafeAreaFitter::Apply() {
    auto* rt = RectOf(this);
    if (!rt) return;
    Rect safe = UIScreen::SafeArea();
    Vector2 screen = UIScreen::Size();
    // Recorded only once a rect transform is found, so without one Update keeps trying.
    applied_ = safe;
    // Anchors are fractions of the screen. On a 960 high screen, a safe area from 40 to 920 gives
    // about 0.042 and 0.958; the zero size and offset below make the rectangle fill exactly that
    // span.
    rt->SetAnchors({safe.xMin() / screen.x, safe.yMin() / screen.y}, {safe.xMax() / screen.x, safe.yMax() / screen.y});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

} // namespace engine::ui

namespace engine::ui {

// Fields are copied one by one, so a new setting has to be added here or clones keep its default.
Component* CanvasGroup::CloneTo(GameObject* target) const {
    auto* to = target->AddComponent<CanvasGroup>();
    to->alpha = alpha;
    to->interactable = interactable;
    to->blocksRaycasts = blocksRaycasts;
    to->ignoreParentGroups = ignoreParentGroups;
    return to;
}

Component* Mask::CloneTo(GameObject* target) const {
    auto* to = target->AddComponent<Mask>();
    to->showMaskGraphic = showMaskGraphic;
    return to;
}

} // namespace engine::ui
