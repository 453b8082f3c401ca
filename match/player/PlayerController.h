#pragma once
#include <map>
#include <string>
#include <vector>

#include "match/fish/FishBehavior.h"

/*
 * The fish the user steers. Turns stick input into headings and reports its energy, points,
 * kills and death to the match controller and its points to the camera zoom. One per match
 * scene, never pooled.
 */
class PlayerController : public FishBehavior {
public:
    std::map<std::string, int> listFishHeadCollected;  // asset id -> eaten (bosses not counted)
    std::vector<std::string> listHeadInOrder;         // every fish eaten, bosses included
    std::vector<std::string> listMiniFishId;
    bool canEatBoss = false;

    // The stored points, never doubled.
    float RealScalePoint() const { return scalePoint; }

    void TriggerScalePointChanged() override;
    void Init(const FishBase& data, engine::Vector2 position, bool isPlayer, int scalePoint) override;
    // Equal points can be eaten; a boss only once canEatBoss is set.
    bool CanEat(FishBehavior* fishTarget) override;
    void UpdateEnergy(float value) override;
    void UpdateKill(FishBehavior* fishKilled) override;
    void Killed() override;
    void UpdatePoint(int point) override;
    void ReturnToPool() override;

    // Stick input each frame: the heading changes only while the finger is on the stick and the
    // deflection is clear; released, the fish keeps swimming on its last heading.
    void SetMove(engine::Vector2 direction, bool isOnHandle);
    // The fish object and its name tag together.
    void SetActive(bool isActive);
    // End of match: body and tags back to their pools, scale reset.
    void ReturnToPool2();
};
