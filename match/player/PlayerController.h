#pragma once
#include <map>
#include <string>
#include <vector>

#include <memory>

#include "match/fish/FishBehavior.h"
#include "match/player/LegendaryForm.h"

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
    // ---- magnet ----
    // Eat state, the magnet's absorb handler set to this fish, the magnet caught toward it.
    void CollectMagnet(Magnet* magnet) override;
    // A pick-up the magnet pulls in: only a catchable one that is not a magnet, a chest or a
    // mini-game item; energy and sushi give energy, points and scale points, coins and bullets what a
    // mouth gives.
    void OnMagnetAbsorb(engine::Collider2D* other);

    // ---- legendary form ----
    engine::Ref<FishBody> legendaryForm;                // the prepared legendary body
    std::unique_ptr<LegendaryForm> activeLegendaryForm;  // set once the form has taken over
    // Prepares the selected legendary fish's body once (inactive under the view's Renderer).
    void InitLegendaryForm();
    // Takes the form over at the record's threshold; true while the form is active.
    bool CheckAndActiveLegendaryForm();
    // The skill button: the record's skills for its duration. Without an active form: one log line.
    void ActiveLegendSkill();
    // Developer: jumps to the threshold and takes the form over.
    void ActiveLegend();
    void OnLegendarySkillTimeout() {}
    bool IsActiveLengendaryForm() const { return activeLegendaryForm != nullptr; }
    bool IsActiveSkillLengendaryForm() const { return activeLegendaryForm && activeLegendaryForm->IsSkillActive(); }
    void Update() override;
    void Rush(bool isActive) override;

    // The fish object and its name tag together.
    void SetActive(bool isActive);
    // End of match: body and tags back to their pools, scale reset.
    void ReturnToPool2();
};
