#pragma once
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "match/controller/FishPoint.h"

// One row of the top-five board.
class UIPlayerRanking : public engine::Component {
public:
    std::optional<FishPoint> mFishPoint;
    engine::Ref<engine::ui::Text> UI_Name, UI_Point;
    engine::Ref<engine::GameObject> Crown; // may be unset

    // A row without an entry shows two empty texts and no crown.
    void Init(const FishPoint* entry);
    bool WantsUpdates() const override { return false; }
};

// The top-five board: as many rows as the HUD places, filled in order.
class UIRanking : public engine::Component {
public:
    std::vector<engine::Ref<UIPlayerRanking>> listRanking;

    void UpdateRanking(const std::vector<FishPoint>& entries);
    bool WantsUpdates() const override { return false; }
};
