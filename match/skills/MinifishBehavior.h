#pragma once
#include <optional>
#include <string>

#include "data/config/AssetData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class FishBehavior;

/*
 * A companion fish: swims in a loose formation behind its parent and adds one passive skill to the
 * parent's list (a second of its kind raises that skill a level). When the parent is eaten it passes
 * to the eater, up to a limit; while the parent is dead and not taken over it wanders where it was.
 * Pooled: one pool per mini fish, named its id + "_Asset".
 */
class MinifishBehavior : public engine::Component {
public:
    static constexpr const char* POOL_SUFFIX = "_Asset";

    engine::Ref<engine::GameObject> FishBody;
    engine::Ref<engine::Transform> Root;
    float offsetAngle = 0;
    float smoothTime = 0.5f;
    engine::Ref<FishBehavior> parent;
    int index = 0;
    std::optional<MiniFishData> Data; // set on the first set-up, kept while the object is reused
    engine::Vector3 velocity;
    bool isInit = false;
    engine::Vector3 rootAngles, rendererAngles;
    engine::Vector2 RandomPos;

    // False (with one log line) when the id names no mini fish.
    bool Init(FishBehavior* newParent, const std::string& id);
    void NewParent(FishBehavior* newParent);
    // Adds or raises the mini fish's skill on the parent and joins its list.
    void UpdateParentData();
    void RefreshAnglePos();
    void StopUpdate();
    void SetPosition(engine::Vector2 position) { transform()->SetPosition(engine::Vector3(position.x, position.y, 0)); }
    std::string MiniFishID() const { return Data ? Data->Id : std::string(); }
    void RefreshOffsetPos() {}
    void Update() override;

    // One template and one pool per mini fish of the fish data ("<id>_Asset"); the robot carries
    // its gun. Safe to call again.
    static void RegisterTemplates(const std::vector<MiniFishData>& minifish);
    static int EnsurePools(const std::vector<MiniFishData>& minifish);
};
