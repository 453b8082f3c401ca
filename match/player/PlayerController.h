#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "match/fish/FishBehavior.h"
#include "match/player/LegendaryForm.h"

/*
 * The fish the user steers. Turns stick input into headings, wears the selected hat and trail,
 * counts the fish heads it eats and reports its energy, points, kills, bullets and death to the
 * match controller, its points to the camera zoom. One per match scene, never pooled.
 *
 * The head lists are kept across revives and cleared only at the match's set-up: whoever books
 * them books only the entries added since its last booking.
 */
class UIGamePlay;
class PlayerController : public FishBehavior {
public:
    // A copy of the look at death, far from the play area, for the end screens.
    engine::Ref<engine::GameObject> CloneFishBeforeKilled;
    std::map<std::string, int> listFishHeadCollected; // asset id -> eaten (bosses not counted)
    std::vector<std::string> listHeadInOrder;         // every fish eaten, bosses included
    std::vector<std::string> listMiniFishId;
    bool canEatBoss = false;
    // Raised while the x3 booster runs again (capped by the tuning); the reading stays doubled.
    int x3PointStack = 0;

    static constexpr float CloneX = 5000, CloneY = 2000;

    // The stored points, never doubled.
    float RealScalePoint() const { return scalePoint; }
    const std::string& HatId() const { return hatId; }
    const std::string& TrailId() const { return trailId; }

    // ---- overrides, in slot order ----
    void TriggerScalePointChanged() override;
    void Init(const FishBase& data, engine::Vector2 position, bool isPlayer, int scalePoint) override;
    void Continue(const FishData& fishData) override;
    void Revive(float timeImportal) override;
    // Equal points can be eaten; a boss only once canEatBoss is set.
    bool CanEat(FishBehavior* fishTarget) override;
    bool CanBlockAttack(FishBehavior* attacker) override;
    void TriggerBreakShield() override;
    void Rush(bool isActive) override;
    void UpdateBullet(int count) override;
    void UpdateEnergy(float value) override;
    void OnCollideGoldenFish(GoldenFish* goldenFish) override;
    void UpdateKill(FishBehavior* fishKilled) override;
    void SetNewParentForMinifish(MinifishBehavior* minifish) override;
    void Killed() override;
    void UpgradeFishSword() override;
    void UpdatePoint(int point) override;
    void UpdateRendererByLevel(bool force) override;
    void OnUpdateLevel() override {}
    void CheckSkillList() override {}
    void RunPassiveSkill(SkillEnum skill, bool isActive) override;
    void SpawnDartFloating(bool isFromPlayer) override;
    void SpawnChillyWaveFloating(bool isFromPlayer) override;
    void SpawnTrailBuffSpeedFloating(bool isFromPlayer) override;
    void CheckVisionOnBladeLevel(int bladeLevel) override;
    void OnFishGotInk() override;
    void ReturnToPool() override;
    void DoHitBulletEffect() override;

    // Stick input each frame: the heading changes only while the finger is on the stick and the
    // deflection is clear; released, the fish keeps swimming on its last heading.
    void SetMove(engine::Vector2 direction, bool isOnHandle);
    // The current body's hat goes; a known id puts that hat on.
    void CreateHat(const std::string& id);
    // An empty or unknown id leaves the body without a trail.
    void CreateTrail(const std::string& id);
    void DestroyHat();
    // The look at death: the same body again, with level, hat and trail, out of sight.
    void CloneFish();
    void AnalyticKPlayerKilled();
    // The fish object and its name tag together.
    void SetActive(bool isActive);
    // End of match: hat off, body and tags back to their pools, scale reset.
    void ReturnToPool2();

    // ---- magnet ----
    // Eat state, the magnet's absorb handler set to this fish, the magnet caught toward it.
    void CollectMagnet(Magnet* magnet) override;
    // A pick-up the magnet pulls in: only a catchable one that is not a magnet, a chest or a
    // mini-game item; energy and sushi give energy, points and scale points, coins and bullets what a
    // mouth gives.
    void OnMagnetAbsorb(engine::Collider2D* other);

    // ---- legendary form ----
    engine::Ref<FishBody> legendaryForm;                // the prepared legendary body
    std::unique_ptr<LegendaryForm> activeLegendaryForm; // set once the form has taken over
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

private:
    static UIGamePlay* Hud();
    void AnalyticFirstKill();
    std::string hatId, trailId;
    bool rushSoundOn = false;
};
