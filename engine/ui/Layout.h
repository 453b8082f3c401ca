#pragma once
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Overrides the size a layout group gives a child (negative: not set).
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;
    bool WantsUpdates() const override { return false; }
};

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Lines children up along one axis. Rebuilt every LateUpdate, or at once with ForceRebuild.
class HorizontalOrVerticalLayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void LateUpdate() override { Rebuild(); }
    void Rebuild();
    // Sum of the children's sizes along the axis plus padding and spacing.
    float PreferredLength() const;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Sizes its rectangle to the preferred length of the layout group on the same object.
class ContentSizeFitter : public Component {
public:
    bool fitHorizontal = false;
    bool fitVertical = true;
    void LateUpdate() override { Fit(); }
    void Fit();
};

struct LayoutRebuilder {
    // Rebuilds every layout group and size fitter under (and on) `root`, deepest first.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

} // namespace engine::ui
