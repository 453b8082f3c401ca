#include <set>

#include "engine/ui/ScrollView.h"
#include "engine/ui/ThumbStick.h"
#include "engine/ui/UIVisualState.h"
#include "UiTestUtil.h"

using namespace uitest;

namespace {
struct Row : LoopItem {
    int filledWith = -1;
};

class ScrollTest : public UiTest {
protected:
    // A 600x1000 viewport (screen 300x500, centred) with a content child.
    LoopScrollView* MakeList(Canvas* canvas) {
        auto* view = MakeImage(canvas->transform(), "View", {}, {600, 1000});
        view->gameObject()->AddComponent<Mask>();
        auto* content = RectOf(CreateUIObject("Content", view->transform()));
        auto* list = view->gameObject()->AddComponent<LoopScrollView>();
        list->content.Reset(content);
        list->itemSize = {600, 100};
        list->AddItemTemplate("Row", [](Transform* parent) {
            auto* go = CreateUIObject("Row", parent);
            go->AddComponent<Image>();
            go->AddComponent<Row>();
            return go;
        });
        return list;
    }
    std::vector<int> calls;
    LoopScrollView::Provider RowProvider(int* limit = nullptr) {
        return [this, limit](LoopScrollView* v, int index, int row, int column) -> LoopItem* {
            if (limit && index >= *limit) return nullptr;
            calls.push_back(index);
            auto* item = static_cast<Row*>(v->NewListViewItem("Row"));
            item->filledWith = index;
            return item;
        };
    }
    static std::set<int> Shown(LoopScrollView* v) {
        std::set<int> s;
        for (auto* i : v->ShownItems()) s.insert(i->ItemIndex);
        return s;
    }
    static std::set<int> Range(int a, int b) {
        std::set<int> s;
        for (int i = a; i <= b; ++i) s.insert(i);
        return s;
    }
};
} // namespace

TEST_F(ScrollTest, ThousandEntriesKeepOnlyVisibleCells) {
    auto* list = MakeList(MakeCanvas("Root", 0));
    list->InitListView(1000, RowProvider());
    EXPECT_EQ(Shown(list), Range(0, 10)); // rows 0..9 fill 1000 units, row 10 starts at the edge
    int created = list->CreatedItemCount();
    EXPECT_LE(created, 11);
    EXPECT_EQ(calls.size(), 11u);

    // Scroll to the middle: offset = 0.5 * (100000 - 1000) = 49500 -> rows 495..505.
    calls.clear();
    list->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(list->verticalNormalizedPosition(), 0.5f, 1e-4);
    EXPECT_EQ(Shown(list), Range(495, 505));
    EXPECT_EQ(std::set<int>(calls.begin(), calls.end()), Range(495, 505));
    for (auto* item : list->ShownItems()) {
        EXPECT_EQ(static_cast<Row*>(item)->filledWith, item->ItemIndex);
        EXPECT_EQ(item->Row, item->ItemIndex);
        EXPECT_EQ(item->Column, 0);
    }
    // Cells are reused, not made anew.
    EXPECT_LE(list->CreatedItemCount(), 12);
    // The cell of entry 500 sits where the viewport shows it: 50 units below its top.
    auto* cell = list->GetShownItemByItemIndex(500);
    ASSERT_NE(cell, nullptr);
    Rect view = RectOf(list)->WorldRect();
    EXPECT_NEAR(view.yMax() - RectOf(cell)->WorldRect().yMax(), 250, 1e-2); // 500 units at half scale

    list->SetVerticalNormalizedPosition(0.f);
    EXPECT_EQ(Shown(list), Range(990, 999));

    // Fewer entries with a reset: back to the top, only what exists.
    calls.clear();
    list->SetListItemCount(3, true);
    EXPECT_EQ(Shown(list), Range(0, 2));
    EXPECT_NEAR(list->verticalNormalizedPosition(), 1.f, 1e-4);
    calls.clear();
    list->RefreshAllShownItem();
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2}));
    EXPECT_LE(list->CreatedItemCount(), 12);
}

TEST_F(ScrollTest, GridCallsProviderWithRowAndColumn) {
    auto* list = MakeList(MakeCanvas("Root", 0));
    list->columns = 3;
    list->itemSize = {200, 250};
    int limit = 7; // the provider gives no cell past its data
    std::vector<std::tuple<int, int, int>> seen;
    list->InitGridView(10, [&](LoopScrollView* v, int index, int row, int column) -> LoopItem* {
        seen.emplace_back(index, row, column);
        if (index >= limit) return nullptr;
        return v->NewListViewItem("Row");
    });
    // 1000 units show rows 0..3 (row 4 would start at 1000): entries 0..9.
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen[4], std::make_tuple(4, 1, 1));
    EXPECT_EQ(seen[9], std::make_tuple(9, 3, 0));
    EXPECT_EQ(list->ShownItemCount(), 7);
    auto* c5 = list->GetShownItemByItemIndex(5);
    ASSERT_NE(c5, nullptr);
    Rect view = RectOf(list)->WorldRect();
    Rect r = RectOf(c5)->WorldRect();
    EXPECT_NEAR(r.xMin() - view.xMin(), 200, 1e-2); // column 2 at half scale
    EXPECT_NEAR(view.yMax() - r.yMax(), 125, 1e-2); // row 1
    EXPECT_EQ(list->NewListViewItem("Missing"), nullptr);
}

TEST_F(ScrollTest, DragFlingsWithInertiaAndSpringsBackAtTheEdge) {
    auto* list = MakeList(MakeCanvas("Root", 0));
    list->InitListView(100, RowProvider());
    auto offset = [&] { return list->content->anchoredPosition().y; };
    // Drag up quickly over a few frames, then let go.
    Vector2 p{270, 400};
    Down(p);
    for (int i = 0; i < 5; ++i) {
        p.y += 40;
        Move(p);
        rt->Step(1.f / 60);
    }
    float atRelease = offset();
    EXPECT_NEAR(atRelease, 400, 1e-2); // 200 screen px = 400 units
    Up(p);
    rt->StepFrames(30);
    float after = offset();
    EXPECT_GT(after, atRelease + 100); // kept moving
    rt->StepFrames(600);
    EXPECT_EQ(list->velocity, Vector2(0, 0));
    EXPECT_TRUE(Shown(list).count(static_cast<int>(offset() / 100)));

    // Pull down past the top: it gives way less than the finger, then springs back to 0.
    list->SetVerticalNormalizedPosition(1.f);
    Down({270, 600});
    Move({270, 500});
    Move({270, 400});
    float pulled = offset();
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -400);
    Up({270, 400});
    rt->StepFrames(120);
    EXPECT_NEAR(offset(), 0, 1.0);
}

TEST_F(ScrollTest, PageViewSnapsWrapsAndReportsPages) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* view = MakeImage(canvas->transform(), "Carousel", {}, {1000, 600}); // screen 500 wide
    auto* content = RectOf(CreateUIObject("Content", view->transform()));
    auto* dots = CreateUIObject("Dots", view->transform());
    for (int i = 0; i < 4; ++i) {
        MakeImage(content, "Page" + std::to_string(i), {}, {100, 100});
        auto* dot = CreateUIObject("Dot" + std::to_string(i), dots->transform());
        auto* vs = dot->AddComponent<UIVisualState>();
        vs->AddLook({});
        vs->AddLook({});
    }
    auto* snap = view->gameObject()->AddComponent<SimpleScrollSnap>();
    snap->content.Reset(content);
    snap->pagination.Reset(dots->transform());
    std::vector<int> changes;
    snap->onPanelChanged.AddListener([&](int p) { changes.push_back(p); });
    snap->Setup();
    ASSERT_EQ(snap->NumberOfPanels(), 4);
    EXPECT_EQ(dots->transform()->GetChild(0)->gameObject()->GetComponent<UIVisualState>()->CurrentState(), 1);

    // A slow drag past half a page snaps to the next one.
    Down({400, 480});
    EXPECT_TRUE(snap->IsPressed());
    for (int x = 400; x >= 100; x -= 20) {
        Move({static_cast<float>(x), 480});
        rt->Step(0.1f);
    }
    EXPECT_EQ(snap->CenteredPanel(), 1); // 300 px of a 500 px page
    Up({100, 480});
    EXPECT_FALSE(snap->IsPressed());
    EXPECT_EQ(snap->CurrentPanel(), 1);
    rt->StepFrames(120);
    EXPECT_NEAR(content->anchoredPosition().x, -1000, 1e-3);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    EXPECT_EQ(dots->transform()->GetChild(1)->gameObject()->GetComponent<UIVisualState>()->CurrentState(), 1);
    EXPECT_EQ(dots->transform()->GetChild(0)->gameObject()->GetComponent<UIVisualState>()->CurrentState(), 0);

    // A short drag falls back to the same page.
    Down({300, 480});
    Move({270, 480});
    rt->Step(1.f);
    Move({250, 480});
    rt->Step(1.f);
    Up({250, 480});
    rt->StepFrames(120);
    EXPECT_EQ(snap->CurrentPanel(), 1);
    EXPECT_NEAR(content->anchoredPosition().x, -1000, 1e-3);

    // Next page at the end: stays without wrap, goes to the first with it.
    snap->GoToPanel(3);
    snap->GoToNextPanel();
    EXPECT_EQ(snap->CurrentPanel(), 3);
    snap->infinitelyScroll = true;
    snap->GoToNextPanel();
    EXPECT_EQ(snap->CurrentPanel(), 0);
    snap->GoToPreviousPanel();
    EXPECT_EQ(snap->CurrentPanel(), 3);
    rt->StepFrames(120);
    EXPECT_EQ(snap->CenteredPanel(), 3);

    // Pages taken away: set up again, the current page stays within range.
    DestroyImmediate(content->GetChild(3)->gameObject());
    DestroyImmediate(content->GetChild(2)->gameObject());
    snap->Setup();
    EXPECT_EQ(snap->NumberOfPanels(), 2);
    EXPECT_EQ(snap->CurrentPanel(), 1);
    EXPECT_NEAR(content->anchoredPosition().x, -1000, 1e-3);
}

TEST_F(ScrollTest, ThumbStickDirectionWithDeadZone) {
    auto* canvas = MakeCanvas("Root", 0);
    auto* area = MakeImage(canvas->transform(), "StickArea", {}, {1080, 1920});
    auto* ring = MakeImage(area->transform(), "Ring", {}, {400, 400}); // radius 100 screen px at (270,480)
    ring->raycastTarget = false;
    auto* knob = MakeImage(ring->transform(), "Knob", {}, {100, 100});
    knob->raycastTarget = false;
    auto* stick = area->gameObject()->AddComponent<OnScreenStick>();
    stick->background.Reset(ring->rectTransform());
    stick->handle.Reset(knob->rectTransform());
    stick->deadZone = 0.2f;
    rt->Step(1.f / 60);

    struct Case {
        Vector2 offset;
        Vector2 dir;
    };
    const Case cases[] = {
        {{10, 0}, {0, 0}}, // inside the dead zone
        {{0, -19}, {0, 0}},         {{50, 0}, {0.5f, 0}},
        {{0, 100}, {0, 1}},         {{250, 0}, {1, 0}}, // past the ring: clamped to length 1
        {{-60, 80}, {-0.6f, 0.8f}},
    };
    for (auto& k : cases) {
        Vector2 p{270 + k.offset.x, 480 + k.offset.y};
        Down(p);
        Move({p.x + 0.1f, p.y});
        Move(p);
        EXPECT_NEAR(stick->Direction().x, k.dir.x, 2e-3) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(stick->Direction().y, k.dir.y, 2e-3) << k.offset.x << "," << k.offset.y;
        EXPECT_TRUE(stick->isOnHandle);
        Up(p);
        EXPECT_EQ(stick->Direction(), Vector2(0, 0));
        EXPECT_FALSE(stick->isOnHandle);
        EXPECT_EQ(knob->rectTransform()->anchoredPosition(), Vector2(0, 0));
    }

    // The knob follows the deflection within handleRange radii.
    Down({320, 480});
    EXPECT_NEAR(knob->rectTransform()->anchoredPosition().x, 100, 1e-2); // half of a 200-unit radius
    Up({320, 480});

    // Dynamic: the ring jumps under the finger and goes back on release.
    stick->mode = StickMode::Dynamic;
    Down({100, 200});
    EXPECT_NEAR(ring->rectTransform()->WorldRect().center().x, 100, 1e-2);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    Move({100, 350}); // 1.5 radii up: the ring follows half a radius
    EXPECT_NEAR(stick->Direction().y, 1, 1e-3);
    EXPECT_NEAR(ring->rectTransform()->WorldRect().center().y, 250, 1e-2);
    Up({100, 350});
    EXPECT_NEAR(ring->rectTransform()->WorldRect().center().x, 270, 1e-2);
}
