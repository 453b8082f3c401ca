/*
 * Checks where rectangles end up on screen, how canvas scale and group settings combine, which
 * object a pointer reaches, and how a vertical layout places rows. The tests build small trees
 * under a canvas and compare results with hand-worked numbers. Sizes and offsets are set in canvas
 * units, while world rectangles and pointer positions are in screen pixels, so at the usual scale
 * of 0.5 a 200-unit image covers 100 pixels. Steps within a test build on the state left by
 * earlier ones, so their order matters.
 */
#include "engine/ui/Layout.h"
#include "UiTestUtil.h"

using namespace uitest;

namespace {
// A list hung from its canvas's top-left corner, its rows stacked by a vertical layout.
VerticalLayoutGroup* TopLeftList(Canvas* canvas, Vector2 size) {
    auto* list = RectOf(CreateUIObject("List", canvas->transform()));
    list->SetAnchors({0, 1}, {0, 1});
    // With the pivot on the top edge, a change of height moves the bottom edge and leaves the
    // top-left corner in place.
    list->SetPivot({0, 1});
    list->SetSizeDelta(size);
    return list->gameObject()->AddComponent<VerticalLayoutGroup>();
}
} // namespace

TEST_F(UiTest, RectTransformPlacesChildrenByAnchorsPivotAndSize) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* root = RectOf(canvas);
    EXPECT_EQ(root->size(), Vector2(1080, 1920));
    EXPECT_FLOAT_EQ(root->lossyScale().x, 0.5f);

    // Stretched with a 20-unit margin each side.
    auto* panel = RectOf(CreateUIObject("Panel", root));
    panel->SetAnchors({0, 0}, {1, 1});
    // The size delta is added to the span between the anchors, so full stretch gives 1080 - 40 by
    // 1920 - 40.
    panel->SetSizeDelta({-40, -40});
    panel->SetAnchoredPosition({0, 0});
    EXPECT_EQ(panel->size(), Vector2(1040, 1880));
    auto c = panel->GetWorldCorners();
    // Corner 0 is the bottom left and corner 2 the top right; the 20-unit margin becomes 10
    // pixels, giving 540 - 10 and 960 - 10 at the far corner.
    EXPECT_NEAR(c[0].x, 10, 1e-3);
    EXPECT_NEAR(c[0].y, 10, 1e-3);
    EXPECT_NEAR(c[2].x, 530, 1e-3);
    EXPECT_NEAR(c[2].y, 950, 1e-3);

    // Anchored to the top-right corner with its pivot there too.
    auto* badge = RectOf(CreateUIObject("Badge", panel));
    badge->SetAnchors({1, 1}, {1, 1});
    badge->SetPivot({1, 1});
    badge->SetSizeDelta({100, 60});
    badge->SetAnchoredPosition({-10, -10});
    Rect w = badge->WorldRect();
    // The offset of -10 units is 5 pixels in from the panel's corner at (530, 950).
    EXPECT_NEAR(w.xMax(), 525, 1e-3);
    EXPECT_NEAR(w.yMax(), 945, 1e-3);
    EXPECT_NEAR(w.width, 50, 1e-3);

    // The parent grows: the badge keeps its corner.
    panel->SetSizeDelta({0, 0});
    EXPECT_NEAR(badge->WorldRect().xMax(), 535, 1e-3);
    EXPECT_EQ(badge->anchoredPosition(), Vector2(-10, -10));

    Vector2 local;
    // Local points are measured from the pivot, which now lies at screen (535, 955), so that point
    // maps to zero.
    ASSERT_TRUE(badge->ScreenPointToLocalPointInRectangle({535, 955}, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // The badge spans x 485..535 and y 925..955, which puts 470 past its left edge.
    EXPECT_TRUE(badge->ContainsScreenPoint({520, 940}));
    EXPECT_FALSE(badge->ContainsScreenPoint({470, 940}));

    // Moving the transform directly (as tweens do) is seen by the anchored position.
    badge->SetLocalPosition(badge->localPosition() + Vector3{-5, 0, 0});
    EXPECT_EQ(badge->anchoredPosition(), Vector2(-15, -10));
}

TEST_F(UiTest, CanvasScalerMatchesWidthOrHeight) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // The expected scales follow from a 1080x1920 reference: a 1080x1080 screen has a width ratio
    // of 1 and a height ratio of 1080 / 1920 = 0.5625.
    const Case cases[] = {
        {{540, 960}, 0.f, 0.5f},      {{540, 960}, 1.f, 0.5f},     {{1080, 1080}, 0.f, 1.f},
        {{1080, 1080}, 1.f, 0.5625f}, {{1080, 1080}, 0.5f, 0.75f}, // geometric mean of 1 and 0.5625
    };
    CanvasScaler s;
    for (auto& k : cases) {
        s.matchWidthOrHeight = k.match;
        EXPECT_NEAR(s.ComputeScale(k.screen), k.scale, 1e-4) << k.screen.x << "x" << k.screen.y << " m" << k.match;
    }
    auto* canvas = MakeCanvas("Root", 0);
    UIScreen::SetSize(1080, 1080);
    // A width of 1080 units on this screen means scale 1, so this canvas matches by width;
    // matching by height would give 1920.
    EXPECT_NEAR(RectOf(canvas)->size().x, 1080, 1e-3);
    EXPECT_NEAR(RectOf(canvas)->WorldRect().yMax(), 1080, 1e-3);
}

TEST_F(UiTest, NestedCanvasGroupsMultiplyAndGate) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* outer = MakeImage(canvas->transform(), "Outer", {}, {500, 500});
    auto* inner = MakeImage(outer->transform(), "Inner", {}, {100, 100});
    auto* g1 = outer->gameObject()->AddComponent<CanvasGroup>();
    auto* g2 = inner->gameObject()->AddComponent<CanvasGroup>();
    g1->alpha = 0.5f;
    g2->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->gameObject()), 0.25f);
    EXPECT_FLOAT_EQ(inner->EffectiveColor().a, 0.25f);
    g1->interactable = false;
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(inner->gameObject()));
    // Ignoring parents cuts off the outer group's alpha as well as its interactable flag, leaving
    // the inner 0.5 alone.
    g2->ignoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(inner->gameObject()));
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->gameObject()), 0.5f);
}

// Which object a pointer at the screen centre reaches, for several set-ups.
TEST_F(UiTest, RaycastOrderTable) {
    auto* low = MakeCanvas("Low", 0);
    auto* high = MakeCanvas("High", 5);
    auto* a = MakeImage(low->transform(), "A", {}, {200, 200});
    auto* b = MakeImage(low->transform(), "B", {}, {200, 200});
    auto* c = MakeImage(high->transform(), "C", {}, {200, 200});
    // All three images are centred here and overlap, so the answer depends on order and flags, not
    // on position.
    Vector2 centre{270, 480};
    auto hit = [&] {
        GameObject* g = es().Raycast(centre);
        return g ? g->name : std::string("none");
    };

    EXPECT_EQ(hit(), "C"); // higher sorting order wins
    high->SetSortingOrder(-1);
    EXPECT_EQ(hit(), "B"); // later sibling wins inside a canvas
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(hit(), "A");
    a->raycastTarget = false;
    EXPECT_EQ(hit(), "B");
    auto* group = b->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(hit(), "C"); // falls through to the lower canvas
    group->blocksRaycasts = true;
    // B blocks raycasts again by now, so C can be reached only because the whole Low canvas is
    // out.
    low->SetEnabled(false);
    EXPECT_EQ(hit(), "C");
    c->gameObject()->SetActive(false);
    EXPECT_EQ(hit(), "none");
    low->SetEnabled(true);
    // A still lies above B but has been no raycast target since earlier, so B answers.
    EXPECT_EQ(hit(), "B");

    // A mask clips children outside its rectangle.
    auto* maskObj = MakeImage(low->transform(), "Mask", {400, 0}, {200, 200}); // screen x 420..520
    maskObj->gameObject()->AddComponent<Mask>();
    // The mask must not take the hit itself, yet it still clips its children.
    maskObj->raycastTarget = false;
    // The offset of -400 cancels the mask's own 400, putting the child over B at the centre but
    // wholly outside the mask.
    auto* child = MakeImage(maskObj->transform(), "Clipped", {-400, 0}, {200, 200});
    EXPECT_EQ(hit(), "B");
    child->rectTransform()->SetAnchoredPosition({-100, 0}); // screen x 370..470
    auto at = [&](float x) {
        GameObject* g = es().Raycast({x, 480});
        return g ? g->name : std::string("none");
    };
    // Child and mask overlap at x 420..470. At 400 the child is clipped, and B, which ends at x
    // 320, is not there to catch the pointer.
    EXPECT_EQ(at(445), "Clipped");
    EXPECT_EQ(at(400), "none");
}

TEST_F(UiTest, VerticalLayoutStacksChildrenAndFitsContent) {
    auto* group = TopLeftList(MakeCanvas("Root", 0), {400, 10});
    auto* list = RectOf(group->gameObject());
    group->padding = {10, 10, 20, 20};
    group->spacing = 5;
    list->gameObject()->AddComponent<ContentSizeFitter>();
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        auto* r = RectOf(CreateUIObject("Row" + std::to_string(i), list));
        // The rows are 50, 60 and 70 units tall, so a wrong row in the sum shows up in the total.
        r->SetSizeDelta({100, 50.f + 10 * i});
        rows.push_back(r);
    }
    rows[1]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    // The ignored middle row adds neither its 60 units nor a second gap: 165 in all, replacing the
    // initial height of 10.
    EXPECT_NEAR(list->size().y, 20 + 50 + 5 + 70 + 20, 1e-3);
    // Top-left of each row, relative to the list's top-left corner.
    auto topLeft = [&](RectTransform* r) {
        Rect lw = list->WorldRect(), rw = r->WorldRect();
        // Doubling turns screen pixels back into canvas units, and y is counted downwards from the
        // list's top.
        return Vector2{(rw.xMin() - lw.xMin()) * 2, (lw.yMax() - rw.yMax()) * 2};
    };
    EXPECT_EQ(topLeft(rows[0]), Vector2(10, 20));
    // Top padding 20, first row 50 and one gap of 5 put the third row at 75.
    EXPECT_EQ(topLeft(rows[2]), Vector2(10, 75));
    rows[1]->transform()->SetAsLastSibling();
    EXPECT_EQ(list->GetChild(2), rows[1]);
}

// A rebuild that finds every row in its slot touches nothing; a row pushed out of its slot (a tween
// on its transform) or a neighbour that grows puts it back where the layout says.
TEST_F(UiTest, LayoutRebuildReplacesOnlyRowsOutOfTheirSlot) {
    auto* group = TopLeftList(MakeCanvas("Root", 0), {400, 400});
    auto* list = RectOf(group->gameObject());
    group->spacing = 5;
    auto* first = RectOf(CreateUIObject("First", list));
    first->SetSizeDelta({100, 50});
    auto* second = RectOf(CreateUIObject("Second", list));
    second->SetSizeDelta({100, 50});
    // The icon serves as a probe: its version is expected to stay put as long as the row above it
    // isn't moved.
    auto* icon = CreateUIObject("Icon", second)->transform();
    group->Rebuild();
    // Both values must be read after the first rebuild, once the rows have reached their slots.
    const Vector3 slot = second->localPosition();
    const uint64_t settled = icon->version();

    group->Rebuild();
    EXPECT_EQ(icon->version(), settled) << "a row already in its slot was moved again";

    second->SetLocalPosition(slot + Vector3{30, 0, 0});
    group->Rebuild();
    EXPECT_EQ(second->localPosition(), slot);

    first->SetSizeDelta({100, 80});
    group->Rebuild();
    // The first row grew from 50 to 80, which pushes the second down by 30.
    EXPECT_NEAR(second->localPosition().y, slot.y - 30, 1e-4f);
    // The anchored position refers to the row's centre, hence half its 50-unit height on top of
    // the 80 and the gap; down is negative.
    EXPECT_NEAR(second->anchoredPosition().y, -(80 + 5 + 25), 1e-4f);
}
