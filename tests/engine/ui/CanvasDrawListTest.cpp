#include <string>
#include <vector>

#include "UiTestUtil.h"

using namespace uitest;

namespace {
class CanvasDrawList : public UiTest {
protected:
    std::vector<std::string> Names(Canvas* c) {
        std::vector<std::string> out;
        for (Graphic* g : c->GraphicsInDrawOrder()) out.push_back(g->gameObject()->name);
        return out;
    }
};
using V = std::vector<std::string>;
} // namespace

// A canvas keeps its graphics between reads; each change to its tree shows in the next read.
TEST_F(CanvasDrawList, FollowsEveryChangeOfTheTree) {
    Canvas* c = MakeCanvas("canvas", 0);
    Image* a = MakeImage(c->transform(), "a", {0, 0}, {10, 10});
    Image* b = MakeImage(c->transform(), "b", {0, 0}, {10, 10});
    Image* deep = MakeImage(b->transform(), "deep", {0, 0}, {10, 10});
    EXPECT_EQ(Names(c), (V{"a", "b", "deep"}));
    EXPECT_EQ(Names(c), (V{"a", "b", "deep"})) << "read again unchanged";

    a->transform()->SetAsLastSibling();
    EXPECT_EQ(Names(c), (V{"b", "deep", "a"}));
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Names(c), (V{"a"}));
    b->gameObject()->SetActive(true);
    deep->SetEnabled(false);
    EXPECT_EQ(Names(c), (V{"b", "a"}));
    deep->SetEnabled(true);

    // A nested canvas that sorts on its own draws its graphics itself, whenever the flag is set.
    Canvas* inner = b->gameObject()->AddComponent<Canvas>();
    EXPECT_EQ(Names(c), (V{"b", "deep", "a"}));
    inner->overrideSorting = true;
    EXPECT_EQ(Names(c), (V{"a"}));
    inner->overrideSorting = false;

    Canvas* other = MakeCanvas("other", 1);
    deep->transform()->SetParent(other->transform(), false);
    EXPECT_EQ(Names(c), (V{"b", "a"}));
    EXPECT_EQ(Names(other), (V{"deep"}));

    GameObject* added = CreateUIObject("added", a->transform());
    added->AddComponent<Text>();
    EXPECT_EQ(Names(c), (V{"b", "a", "added"}));
    DestroyImmediate(a->gameObject());
    EXPECT_EQ(Names(c), (V{"b"}));
}
