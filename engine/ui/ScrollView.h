#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/Widgets.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

// Drags a content rectangle inside a viewport, with inertia and elastic edges.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerDownHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // null: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vector2 velocity;
    UIEvent<Vector2> onValueChanged;

    RectTransform* viewRect() const;
    // 0 left/bottom, 1 right/top.
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    void OnPointerDown(PointerEventData& e) override { velocity = {}; }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

protected:
    // How far the content lies outside its allowed range (viewport local units).
    Vector2 Overshoot(Vector2 contentPos) const;
    Vector2 ContentSize() const;
    Vector2 ViewSize() const;
    virtual void OnContentMoved() {}
    void SetContentPosition(Vector2 p);

    bool dragging_ = false;
    Vector2 dragStartPointer_;
    Vector2 dragStartContent_;
    Vector2 prevContent_;
};

class LoopScrollView;

// Base of the cells a recycling view shows; cell templates carry it (or a class derived from it).
class LoopItem : public Component {
public:
    int ItemIndex = -1;
    int Row = -1;
    int Column = -1;
    std::string templateName;
    LoopScrollView* ParentView() const { return view_; }
    bool WantsUpdates() const override { return false; }

private:
    friend class LoopScrollView;
    LoopScrollView* view_ = nullptr;
};

// A recycling list (columns = 1) or grid of fixed-size cells: only the entries in view have cells.
// The provider builds the cell for an entry, usually with NewListViewItem(template name).
class LoopScrollView : public ScrollRect {
public:
    using Provider = std::function<LoopItem*(LoopScrollView* view, int index, int row, int column)>;

    Vector2 itemSize{200, 200};
    Vector2 spacing{0, 0};
    int columns = 1; // cells per row (per column when scrolling horizontally)
    float paddingStart = 0.f;
    float paddingEnd = 0.f;
    float paddingSide = 0.f;

    // Cell templates by name; a name without a factory falls back to the engine's registered template.
    void AddItemTemplate(const std::string& name, TemplateFactory factory);
    void InitListView(int count, Provider provider);
    void InitGridView(int count, Provider provider) { InitListView(count, std::move(provider)); }
    bool isInited() const { return static_cast<bool>(provider_); }
    int ItemTotalCount() const { return count_; }
    // Changes the number of entries; with resetPos the view goes back to its start.
    void SetListItemCount(int count, bool resetPos = true);
    // Builds every shown cell again through the provider.
    void RefreshAllShownItem();
    // A cell from the named template's pool (fresh when the pool is empty); null when unknown.
    LoopItem* NewListViewItem(const std::string& templateName);
    LoopItem* GetShownItemByItemIndex(int index) const;
    std::vector<LoopItem*> ShownItems() const;
    int ShownItemCount() const { return static_cast<int>(shown_.size()); }
    // Every cell object that exists (shown or pooled), for tests of recycling.
    int CreatedItemCount() const { return created_; }
    void MovePanelToItemIndex(int index);

    void LateUpdate() override;

protected:
    void OnContentMoved() override { UpdateShown(false); }

private:
    void LayoutContent();
    void UpdateShown(bool rebuildAll);
    void Recycle(LoopItem* item);
    int Lines() const;
    float Stride() const; // along the scroll axis

    Provider provider_;
    int count_ = 0;
    std::map<std::string, TemplateFactory> factories_;
    std::map<std::string, std::vector<Ref<LoopItem>>> pools_;
    std::map<int, Ref<LoopItem>> shown_;
    int created_ = 0;
};

// Pages side by side that snap to the centred one; dots show the current page.
class SimpleScrollSnap : public Component,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IPointerDownHandler,
                         public IPointerUpHandler {
public:
    Ref<RectTransform> content;           // its children are the pages
    Ref<Transform> pagination;            // its children are the dots (Toggle or UIVisualState 1 = current)
    bool infinitelyScroll = false;        // next after the last goes to the first
    float snapSpeed = 10.f;               // fraction of the remaining distance per second
    float swipeVelocityThreshold = 200.f; // pixels per second that turn the page
    UIEvent<int> onPanelChanged;

    void Setup();
    bool isSetup() const { return setup_; }
    int NumberOfPanels() const { return static_cast<int>(panels_.size()); }
    int CurrentPanel() const { return current_; }
    // The page whose centre is nearest the viewport centre right now.
    int CenteredPanel() const;
    bool IsPressed() const { return pressed_; }
    bool IsSnapping() const { return snapping_; }
    void GoToPanel(int index);
    void GoToNextPanel();
    void GoToPreviousPanel();
    RectTransform* Panel(int i) const { return i >= 0 && i < NumberOfPanels() ? panels_[i].get() : nullptr; }

    void OnPointerDown(PointerEventData& e) override {
        pressed_ = true;
        snapping_ = false;
    }
    void OnPointerUp(PointerEventData& e) override {
        pressed_ = false;
        if (!dragging_) GoToPanel(CenteredPanel());
    }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void Update() override;

private:
    float PageWidth() const;
    void SetCurrent(int i);
    void UpdateDots();
    std::vector<Ref<RectTransform>> panels_;
    int current_ = 0;
    bool setup_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    bool snapping_ = false;
    float dragStartX_ = 0, contentStartX_ = 0, dragStartTime_ = 0;
};

} // namespace engine::ui
