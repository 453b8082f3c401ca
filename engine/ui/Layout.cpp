/*
 * Lines up an object's children in a row or column and can size the object to fit them.
 * PreferredLength and Rebuild both start from LayoutChildren, so they agree on which children
 * count and how big they are. Fit writes the object's size from PreferredLength and Rebuild then
 * reads that size, so fitting has to come first for one pass to settle both.
 */
#include "engine/ui/Layout.h"

#include <functional>

namespace engine::ui {

namespace {
// Has no tolerance: the smallest difference counts as a change and gets written.
bool Exactly(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

struct Child {
    RectTransform* rt;
    Vector2 size;
};

std::vector<Child> LayoutChildren(const Transform* t) {
    std::vector<Child> out;
    for (auto* c : t->children()) {
        auto* rt = RectOf(c);
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        auto* le = rt->gameObject()->GetComponent<LayoutElement>();
        if (le && le->ignoreLayout) continue;
        // The current size is the fallback, so without a preferred size a child is measured at
        // whatever an earlier Rebuild gave it.
        Vector2 s = rt->size();
        if (le && le->preferredWidth >= 0) s.x = le->preferredWidth;
        if (le && le->preferredHeight >= 0) s.y = le->preferredHeight;
        out.push_back({rt, s});
    }
    return out;
}
} // namespace

// Spacing goes only between children: three of 50 with spacing 10 and no padding give 170. With no
// children the result is the padding alone.
float HorizontalOrVerticalLayoutGroup::PreferredLength() const {
    auto kids = LayoutChildren(transform());
    float len = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
    for (size_t i = 0; i < kids.size(); ++i) len += (vertical_ ? kids[i].size.y : kids[i].size.x) + (i ? spacing : 0);
    return len;
}

void HorizontalOrVerticalLayoutGroup::Rebuild() {
    auto* self = RectOf(this);
    if (!self) return;
    auto kids = LayoutChildren(transform());
    Rect r = self->rect();
    float innerW = r.width - padding.left - padding.right;
    float innerH = r.height - padding.top - padding.bottom;
    bool controlAlong = vertical_ ? childControlHeight : childControlWidth;
    bool controlAcross = vertical_ ? childControlWidth : childControlHeight;
    bool expandAlong = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    bool expandAcross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
    float available = vertical_ ? innerH : innerW;
    float acrossAvail = vertical_ ? innerW : innerH;

    float total = 0;
    for (size_t i = 0; i < kids.size(); ++i) total += (vertical_ ? kids[i].size.y : kids[i].size.x) + (i ? spacing : 0);
    float extra = 0;
    // Spare room is shared equally. With 400 available, two children of 100 and spacing 20, total
    // is 220 and each child grows by 90, so 190 + 20 + 190 fills the 400.
    if (controlAlong && expandAlong && !kids.empty() && available > total) extra = (available - total) / kids.size();
    if (controlAlong && expandAlong) total = std::max(total, available);

    // TextAnchor counts row by row, three to a row, so MiddleRight (5) gives column 2 and row 1.
    int a = static_cast<int>(childAlignment);
    int col = a % 3, row = a / 3;
    float alongAlign = vertical_ ? row * 0.5f : col * 0.5f; // 0 start, 0.5 middle, 1 end
    float acrossAlign = vertical_ ? col * 0.5f : (2 - row) * 0.5f;
    // Children that need more than the available length start at the leading edge whatever the
    // alignment, because the offset can't go negative.
    float cursor = std::max(0.f, available - total) * alongAlign;

    for (auto& k : kids) {
        Vector2 s = k.size;
        float along = (vertical_ ? s.y : s.x) + extra;
        float across = vertical_ ? s.x : s.y;
        if (controlAcross && expandAcross) across = acrossAvail;
        float acrossPos = (acrossAvail - across) * acrossAlign;
        Vector2 size = vertical_ ? Vector2{across, along} : Vector2{along, across};
        // A slot already as laid out is left alone: re-placing it would only touch its whole subtree.
        const Vector2 topLeft{0, 1};
        // Both anchors on one point take the parent's size out of the child's, so the size delta
        // set below is the full size.
        if (!Exactly(k.rt->anchorMin(), topLeft) || !Exactly(k.rt->anchorMax(), topLeft)) k.rt->SetAnchors(topLeft, topLeft);
        if (controlAlong || controlAcross || extra > 0) {
            if (!Exactly(k.rt->sizeDelta(), size)) k.rt->SetSizeDelta(size);
        } else {
            // Read again after the anchors changed: a child that was stretched has just lost the
            // share of its size that came from the parent.
            size = k.rt->size();
        }
        Vector2 piv = k.rt->pivot();
        // Top-left corner of the slot, measured from the parent's top-left corner.
        float x = vertical_ ? padding.left + acrossPos : padding.left + cursor;
        float y = vertical_ ? padding.top + cursor : padding.top + acrossPos;
        // The anchored position is that of the pivot, with y pointing up. A 100 x 40 slot at x 10,
        // y 20 with a centred pivot gives (60, -40).
        k.rt->PlaceAnchored({x + piv.x * size.x, -y - (1 - piv.y) * size.y});
        cursor += along + spacing;
    }
}

// Does nothing without a layout group on the same object. A fit flag counts only along that
// group's own axis, so fitHorizontal has no effect on a column.
void ContentSizeFitter::Fit() {
    auto* rt = RectOf(this);
    auto* g = GetComponent<HorizontalOrVerticalLayoutGroup>();
    if (!rt || !g) return;
    bool vertical = dynamic_cast<VerticalLayoutGroup*>(g) != nullptr;
    if (fitVertical && vertical) rt->SetSizeWithCurrentAnchors(1, g->PreferredLength());
    if (fitHorizontal && !vertical) rt->SetSizeWithCurrentAnchors(0, g->PreferredLength());
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    std::function<void(Transform*)> walk = [&](Transform* t) {
        // Children go first because a parent's group measures their finished sizes.
        for (auto* c : t->children()) walk(c);
        for (auto* f : t->gameObject()->GetComponents<ContentSizeFitter>()) f->Fit();
        for (auto* g : t->gameObject()->GetComponents<HorizontalOrVerticalLayoutGroup>()) g->Rebuild();
    };
    walk(root);
}

} // namespace engine::ui
