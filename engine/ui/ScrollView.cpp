/*
 * Scrolls a content rectangle behind a viewport, fills long lists with reused cells, and pages
 * between panels. In ScrollRect, drags and the per-frame LateUpdate both work out a position,
 * correct it with Overshoot and hand it to SetContentPosition, which lets a subclass react through
 * OnContentMoved before listeners hear of it. LoopScrollView sizes its content from the entry
 * count and derives the visible indices from the content position, so InitListView has to supply a
 * provider before cells appear. SimpleScrollSnap moves its content by itself: Setup collects and
 * places the pages, then GoToPanel picks a target that Update glides to.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/ui/UIVisualState.h"

namespace engine::ui {

// ---- ScrollRect ----
RectTransform* ScrollRect::viewRect() const { return viewport ? viewport.get() : RectOf(this); }

Vector2 ScrollRect::ViewSize() const {
    auto* v = viewRect();
    return v ? v->size() : Vector2{};
}
Vector2 ScrollRect::ContentSize() const { return content ? content->size() : Vector2{}; }

// Content bounds in the viewport's local space, for a content anchored position `p`.
static Rect ContentBounds(const RectTransform* view, const RectTransform* content, Vector2 p) {
    // Measures the bounds where the content is now and shifts them by p - cur, so a position can
    // be tested without moving anything. The shift is added unscaled, which needs the content's
    // parent and the view to share one scale.
    Vector2 cur = content->anchoredPosition();
    Rect wr = content->WorldRect();
    Vector3 a = view->InverseTransformPoint({wr.xMin(), wr.yMin(), 0});
    Vector3 b = view->InverseTransformPoint({wr.xMax(), wr.yMax(), 0});
    Vector2 shift = p - cur;
    return Rect::MinMaxRect(std::min(a.x, b.x) + shift.x, std::min(a.y, b.y) + shift.y, std::max(a.x, b.x) + shift.x,
                            std::max(a.y, b.y) + shift.y);
}

// The result is the correction to add to `p`, so its sign is opposite to the excess: with a view
// from 0 to 100 and content from 20 to 320, off.x is -20. A disabled axis yields 0.
Vector2 ScrollRect::Overshoot(Vector2 p) const {
    auto* view = viewRect();
    if (!view || !content || movementType == MovementType::Unrestricted) return {};
    Rect vb = view->rect();
    Rect cb = ContentBounds(view, content.get(), p);
    Vector2 off{};
    if (horizontal) {
        // Content that fits has no scroll range and is held at the left edge; the vertical case
        // below holds it at the top.
        if (cb.width <= vb.width) off.x = vb.xMin() - cb.xMin();
        else if (cb.xMin() > vb.xMin()) off.x = vb.xMin() - cb.xMin();
        else if (cb.xMax() < vb.xMax()) off.x = vb.xMax() - cb.xMax();
    }
    if (vertical) {
        if (cb.height <= vb.height) off.y = vb.yMax() - cb.yMax();
        else if (cb.yMax() < vb.yMax()) off.y = vb.yMax() - cb.yMax();
        else if (cb.yMin() > vb.yMin()) off.y = vb.yMin() - cb.yMin();
    }
    return off;
}

// A disabled axis keeps its present value, and an unchanged position returns early, so listeners
// hear of real moves only. OnContentMoved runs first, so a list has updated its cells by the time
// they are called.
void ScrollRect::SetContentPosition(Vector2 p) {
    if (!content) return;
    if (!horizontal) p.x = content->anchoredPosition().x;
    if (!vertical) p.y = content->anchoredPosition().y;
    if (p == content->anchoredPosition()) return;
    content->SetAnchoredPosition(p);
    OnContentMoved();
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

// Hidden width on the left over total hidden width: a view of 100 with content of 300 starting at
// -50 gives 50 / 200 = 0.25. While the content is pulled past an edge the value leaves 0..1.
float ScrollRect::horizontalNormalizedPosition() const {
    auto* view = viewRect();
    if (!view || !content) return 0;
    Rect vb = view->rect(), cb = ContentBounds(view, content.get(), content->anchoredPosition());
    if (cb.width <= vb.width) return cb.xMin() > vb.xMin() ? 1.f : 0.f;
    return (vb.xMin() - cb.xMin()) / (cb.width - vb.width);
}
float ScrollRect::verticalNormalizedPosition() const {
    auto* view = viewRect();
    if (!view || !content) return 0;
    Rect vb = view->rect(), cb = ContentBounds(view, content.get(), content->anchoredPosition());
    if (cb.height <= vb.height) return cb.yMin() > vb.yMin() ? 1.f : 0.f;
    return (vb.yMin() - cb.yMin()) / (cb.height - vb.height);
}
// Solves the getter's formula for the content's left edge and moves by the difference. The axis is
// switched on for the call because SetContentPosition would otherwise discard the new x; listeners
// run while it is on.
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    auto* view = viewRect();
    if (!view || !content) return;
    Vector2 p = content->anchoredPosition();
    Rect vb = view->rect(), cb = ContentBounds(view, content.get(), p);
    float want = vb.xMin() - Mathf::Clamp01(v) * std::max(0.f, cb.width - vb.width);
    p.x += want - cb.xMin();
    bool h = horizontal;
    horizontal = true;
    SetContentPosition(p);
    horizontal = h;
    // Leftover inertia would carry the content away from the requested place.
    velocity.x = 0;
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    auto* view = viewRect();
    if (!view || !content) return;
    Vector2 p = content->anchoredPosition();
    Rect vb = view->rect(), cb = ContentBounds(view, content.get(), p);
    float want = vb.yMin() - Mathf::Clamp01(v) * std::max(0.f, cb.height - vb.height);
    p.y += want - cb.yMin();
    bool vv = vertical;
    vertical = true;
    SetContentPosition(p);
    vertical = vv;
    velocity.y = 0;
}

// Resistance grows with distance, so the result nears viewSize but stays below it: 100 past the
// edge of a 100 wide view shows as about 35.5.
static float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(over);
}

// Divides by the view's scale so the content keeps pace with the finger; an axis with zero scale
// does not move.
static Vector2 ToLocalDelta(const RectTransform* view, Vector2 screenDelta) {
    Vector3 s = view->lossyScale();
    return {s.x != 0 ? screenDelta.x / s.x : 0, s.y != 0 ? screenDelta.y / s.y : 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !viewRect()) return;
    dragging_ = true;
    velocity = {};
    dragStartPointer_ = e.pressPosition; // the content follows the finger from where it touched
    dragStartContent_ = content->anchoredPosition();
    // Gives LateUpdate a fresh base for its first velocity sample of this drag.
    prevContent_ = dragStartContent_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    auto* view = viewRect();
    // Measured from the start of the drag, not from the last event, so edge corrections do not add
    // up and the content returns when the finger does.
    Vector2 p = dragStartContent_ + ToLocalDelta(view, e.position - dragStartPointer_);
    Vector2 off = Overshoot(p);
    // Puts the content exactly on the edge, where Clamped leaves it. Elastic then gives back a
    // damped part of the excess: 20 too far in a view of 100 ends about 9.9 past the edge.
    p += off;
    if (movementType == MovementType::Elastic) {
        Vector2 vs = ViewSize();
        if (off.x != 0) p.x -= RubberDelta(off.x, vs.x);
        if (off.y != 0) p.y -= RubberDelta(off.y, vs.y);
    }
    SetContentPosition(p);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    // Besides skipping idle frames, this protects the division by dt below.
    if (dt <= 0) return;
    Vector2 p = content->anchoredPosition();
    if (dragging_) {
        if (inertia) {
            Vector2 v = (p - prevContent_) / dt;
            // Blends samples so one uneven frame does not decide the throw; at 60 frames per
            // second the newest counts for about a sixth.
            velocity = Vector2::Lerp(velocity, v, dt * 10);
        }
        prevContent_ = p;
        return;
    }
    Vector2 off = Overshoot(p);
    Vector2 next = p;
    for (int axis = 0; axis < 2; ++axis) {
        float& pos = axis == 0 ? next.x : next.y;
        float& vel = axis == 0 ? velocity.x : velocity.y;
        float o = axis == 0 ? off.x : off.y;
        // Outside the range the spring takes over from inertia. It works on the same velocity, so
        // a throw runs into the edge and swings back smoothly.
        if (movementType == MovementType::Elastic && o != 0) {
            pos = Mathf::SmoothDamp(pos, pos + o, vel, elasticity, dt);
            if (std::fabs(vel) < 1) vel = 0;
        } else if (inertia) {
            // The rate is the share of speed left after one second, whatever the frame rate: at
            // 0.135, a speed of 1000 drops to 135. Below 1 it is cut to 0 so the motion ends.
            vel *= std::pow(decelerationRate, dt);
            if (std::fabs(vel) < 1) vel = 0;
            pos += vel * dt;
        } else {
            vel = 0;
        }
    }
    // Checked after the step, since inertia may just have carried the content over the edge.
    if (movementType == MovementType::Clamped) next += Overshoot(next);
    prevContent_ = next;
    if (next != p) SetContentPosition(next);
}

// ---- LoopScrollView ----
void LoopScrollView::AddItemTemplate(const std::string& templateName, TemplateFactory factory) {
    // A second factory under the same name replaces the first, but cells already pooled under that
    // name are still handed out.
    factories_[templateName] = std::move(factory);
}

// Rounds up so a partly filled last line counts: 7 entries in 3 columns give (7 + 2) / 3 = 3
// lines.
int LoopScrollView::Lines() const {
    int c = std::max(1, columns);
    return (count_ + c - 1) / c;
}

float LoopScrollView::Stride() const { return vertical ? itemSize.y + spacing.y : itemSize.x + spacing.x; }

void LoopScrollView::LayoutContent() {
    if (!content) return;
    int lines = Lines();
    // The last line has no gap after it: 3 lines of 200 with spacing 10 and no padding need 3 *
    // 210 - 10 = 620.
    float len = paddingStart + paddingEnd + (lines > 0 ? lines * Stride() - (vertical ? spacing.y : spacing.x) : 0);
    Vector2 pos = content->anchoredPosition();
    if (vertical) {
        horizontal = false;
        // Anchored and pivoted at the top, so anchoredPosition.y is the distance scrolled. The
        // sideways layout hangs from the left, where that distance is -x; UpdateShown relies on
        // both.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, len});
    } else {
        content->SetAnchors({0, 0}, {0, 1});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({len, 0});
    }
    content->SetAnchoredPosition(pos);
}

void LoopScrollView::InitListView(int count, Provider provider) {
    if (!content) {
        Debug::LogError("[LoopScrollView] " + gameObject()->name + ": no content");
        return;
    }
    provider_ = std::move(provider);
    count_ = std::max(0, count);
    LayoutContent();
    content->SetAnchoredPosition({0, 0});
    // A full rebuild sends cells made by an earlier provider back to their pools.
    UpdateShown(true);
}

void LoopScrollView::SetListItemCount(int count, bool resetPos) {
    count_ = std::max(0, count);
    LayoutContent();
    if (resetPos && content) {
        velocity = {};
        content->SetAnchoredPosition({0, 0});
    }
    // Cells whose index stays in view are kept as they are; if their data changed too,
    // RefreshAllShownItem is needed.
    UpdateShown(false);
}

void LoopScrollView::RefreshAllShownItem() { UpdateShown(true); }

LoopItem* LoopScrollView::NewListViewItem(const std::string& templateName) {
    auto& pool = pools_[templateName];
    // Pooled cells may have been destroyed meanwhile, so empty references are dropped until a live
    // one turns up. The cell then belongs to neither the pool nor shown_ until the provider
    // returns it to UpdateShown.
    while (!pool.empty()) {
        Ref<LoopItem> r = pool.back();
        pool.pop_back();
        if (r) {
            r->gameObject()->SetActive(true);
            return r.get();
        }
    }
    Transform* parent = content ? static_cast<Transform*>(content.get()) : transform();
    GameObject* go = nullptr;
    if (auto it = factories_.find(templateName); it != factories_.end() && it->second) go = it->second(parent);
    else if (HasTemplate(templateName)) go = Instantiate(templateName, parent);
    if (!go) {
        Debug::LogWarning("[LoopScrollView] no cell template \"" + templateName + "\"");
        return nullptr;
    }
    auto* item = go->GetComponent<LoopItem>();
    if (!item) item = go->AddComponent<LoopItem>();
    // Recycle uses this name as the pool key, so it must stay unchanged for the cell's lifetime.
    item->templateName = templateName;
    item->view_ = this;
    ++created_;
    go->SetActive(true);
    return item;
}

void LoopScrollView::Recycle(LoopItem* item) {
    if (!item) return;
    item->ItemIndex = -1;
    item->gameObject()->SetActive(false);
    pools_[item->templateName].emplace_back(item);
}

LoopItem* LoopScrollView::GetShownItemByItemIndex(int index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second.get();
}

std::vector<LoopItem*> LoopScrollView::ShownItems() const {
    // Ordered by entry index, as shown_ is a sorted map.
    std::vector<LoopItem*> out;
    for (auto& [i, r] : shown_)
        if (r) out.push_back(r.get());
    return out;
}

void LoopScrollView::MovePanelToItemIndex(int index) {
    if (!content || count_ <= 0) return;
    int line = Mathf::Clamp(index, 0, count_ - 1) / std::max(1, columns);
    float viewLen = vertical ? ViewSize().y : ViewSize().x;
    float contentLen = vertical ? ContentSize().y : ContentSize().x;
    float off = Mathf::Clamp(paddingStart + line * Stride(), 0.f, std::max(0.f, contentLen - viewLen));
    velocity = {};
    SetContentPosition(vertical ? Vector2{content->anchoredPosition().x, off}
                                : Vector2{-off, content->anchoredPosition().y});
    // SetContentPosition does nothing when the position is already right, so the cells are brought
    // up to date here as well.
    UpdateShown(false);
}

void LoopScrollView::UpdateShown(bool rebuildAll) {
    if (!content || !provider_) return;
    int c = std::max(1, columns);
    float stride = Stride();
    float viewLen = vertical ? ViewSize().y : ViewSize().x;
    float offset = vertical ? content->anchoredPosition().y : -content->anchoredPosition().x;
    std::set<int> want;
    if (count_ > 0 && stride > 0) {
        int first = static_cast<int>(std::floor((offset - paddingStart) / stride));
        int last = static_cast<int>(std::floor((offset + viewLen - paddingStart) / stride));
        first = std::max(0, first);
        last = std::min(Lines() - 1, last);
        for (int line = first; line <= last; ++line)
            for (int k = 0; k < c; ++k)
                if (int idx = line * c + k; idx < count_) want.insert(idx);
    }
    // Recycling comes before building so that cells leaving the view can serve the entries coming
    // in. An entry whose cell was destroyed is erased too and built again below.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (rebuildAll || !want.count(it->first) || !it->second) {
            Recycle(it->second.get());
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    for (int idx : want) {
        if (shown_.count(idx)) continue;
        int line = idx / c, k = idx % c;
        int row = vertical ? line : k, column = vertical ? k : line;
        LoopItem* item = provider_(this, idx, row, column);
        // The index stays out of shown_, so the provider is asked again on the next pass.
        if (!item) continue;
        item->view_ = this;
        item->ItemIndex = idx;
        item->Row = row;
        item->Column = column;
        auto* rt = RectOf(item);
        if (rt) {
            if (rt->parent() != content.get()) rt->SetParent(content.get(), false);
            // Cells hang from the content's top left corner, hence the negative y: in a vertical
            // grid of 3 columns with stride 210 both ways and no padding, entry 7 sits at (210,
            // -420).
            rt->SetAnchors({0, 1}, {0, 1});
            rt->SetPivot({0, 1});
            rt->SetSizeDelta(itemSize);
            float along = paddingStart + line * stride;
            float across = paddingSide + k * (vertical ? itemSize.x + spacing.x : itemSize.y + spacing.y);
            rt->SetAnchoredPosition(vertical ? Vector2{across, -along} : Vector2{along, -across});
        }
        item->gameObject()->SetActive(true);
        shown_[idx] = Ref<LoopItem>(item);
    }
}

void LoopScrollView::LateUpdate() {
    ScrollRect::LateUpdate();
    // Catches changes that bypass OnContentMoved, such as a resized viewport or a position set
    // directly on the content.
    UpdateShown(false);
}

// ---- SimpleScrollSnap ----
float SimpleScrollSnap::PageWidth() const {
    auto* rt = RectOf(this);
    return rt ? rt->size().x : 0.f;
}

// Has to run again when pages are added or removed or the width changes, since the list and layout
// are built here only. The current page is kept if it still exists, and onPanelChanged is not
// raised.
void SimpleScrollSnap::Setup() {
    panels_.clear();
    if (!content) {
        Debug::LogError("[SimpleScrollSnap] " + gameObject()->name + ": no content");
        return;
    }
    for (auto* child : content->children()) {
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (rt && !rt->gameObject()->destroyed()) panels_.emplace_back(rt);
    }
    float w = PageWidth();
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({w * static_cast<float>(panels_.size()), 0});
    for (size_t i = 0; i < panels_.size(); ++i) {
        auto* p = panels_[i].get();
        p->SetAnchors({0, 0}, {0, 1});
        p->SetPivot({0.5f, 0.5f});
        p->SetSizeDelta({w, 0});
        // Pages are placed by their centre: with a width of 300, page 2 is at 750 and is in view
        // when the content is at -600.
        p->SetAnchoredPosition({w * (static_cast<float>(i) + 0.5f), 0});
    }
    setup_ = true;
    int n = NumberOfPanels();
    current_ = n == 0 ? 0 : Mathf::Clamp(current_, 0, n - 1);
    content->SetAnchoredPosition({-w * static_cast<float>(current_), content->anchoredPosition().y});
    snapping_ = false;
    UpdateDots();
}

int SimpleScrollSnap::CenteredPanel() const {
    int n = NumberOfPanels();
    float w = PageWidth();
    if (n == 0 || w <= 0 || !content) return 0;
    // With pages 300 wide, a content x of -440 gives 1.47 and page 1, while -460 gives 1.53 and
    // page 2.
    return Mathf::Clamp(Mathf::RoundToInt(-content->anchoredPosition().x / w), 0, n - 1);
}

void SimpleScrollSnap::SetCurrent(int i) {
    bool changed = i != current_;
    current_ = i;
    UpdateDots();
    if (changed) onPanelChanged.Invoke(current_);
}

// Only chooses the target: CurrentPanel and the dots change at once, while Update moves the
// content over the following frames.
void SimpleScrollSnap::GoToPanel(int index) {
    int n = NumberOfPanels();
    if (n == 0) return;
    index = Mathf::Clamp(index, 0, n - 1);
    snapping_ = true;
    SetCurrent(index);
}

void SimpleScrollSnap::GoToNextPanel() {
    int n = NumberOfPanels();
    if (n == 0) return;
    // Wrapping from the last page glides back across all the pages between.
    GoToPanel(current_ + 1 < n ? current_ + 1 : (infinitelyScroll ? 0 : n - 1));
}

void SimpleScrollSnap::GoToPreviousPanel() {
    int n = NumberOfPanels();
    if (n == 0) return;
    GoToPanel(current_ > 0 ? current_ - 1 : (infinitelyScroll ? n - 1 : 0));
}

void SimpleScrollSnap::UpdateDots() {
    if (!pagination) return;
    const auto& dots = pagination->children();
    for (size_t i = 0; i < dots.size(); ++i) {
        bool on = static_cast<int>(i) == current_;
        GameObject* d = dots[i]->gameObject();
        // Set without notification so that showing the page does not trigger the toggle's own
        // listeners.
        if (auto* t = d->GetComponent<Toggle>()) t->SetIsOnWithoutNotify(on);
        else if (auto* v = d->GetComponent<UIVisualState>()) v->SetState(on ? 1 : 0);
    }
}

void SimpleScrollSnap::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    dragging_ = true;
    // Otherwise the glide would resume from its old target if the drag ended without choosing a
    // page.
    snapping_ = false;
    dragStartX_ = e.pressPosition.x;
    contentStartX_ = content->anchoredPosition().x;
    dragStartTime_ = Time::unscaledTime();
}

void SimpleScrollSnap::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    auto* rt = RectOf(this);
    float s = rt ? rt->lossyScale().x : 1.f;
    float x = contentStartX_ + (e.position.x - dragStartX_) / (s != 0 ? s : 1.f);
    content->SetAnchoredPosition({x, content->anchoredPosition().y});
}

void SimpleScrollSnap::OnEndDrag(PointerEventData& e) {
    if (!dragging_) return;
    dragging_ = false;
    float dt = std::max(1e-3f, Time::unscaledTime() - dragStartTime_);
    // Average speed over the whole drag in screen pixels: 60 to the left in 0.2 s is -300, which
    // turns to the next page at the default threshold. The minimum time avoids dividing by zero.
    float v = (e.position.x - dragStartX_) / dt;
    int centred = CenteredPanel();
    int n = NumberOfPanels();
    if (centred == current_ && std::fabs(v) >= swipeVelocityThreshold && n > 0) {
        // A quick flick turns one page even when the page has not crossed half way.
        GoToPanel(Mathf::Clamp(current_ + (v < 0 ? 1 : -1), 0, n - 1));
    } else {
        GoToPanel(centred);
    }
}

void SimpleScrollSnap::Update() {
    if (!snapping_ || !content || dragging_) return;
    float target = -PageWidth() * static_cast<float>(current_);
    float x = content->anchoredPosition().x;
    float dt = Time::unscaledDeltaTime();
    // Covers a share of the remaining distance, 20% at speed 10 and a 0.02 s frame; the clamp
    // keeps a long frame from overshooting. As such steps only creep closer, the last half unit is
    // jumped.
    float next = x + (target - x) * Mathf::Clamp01(snapSpeed * dt);
    if (std::fabs(next - target) < 0.5f) {
        next = target;
        snapping_ = false;
    }
    content->SetAnchoredPosition({next, content->anchoredPosition().y});
}

} // namespace engine::ui
