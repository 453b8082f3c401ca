#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "data/config/SkillEnum.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "match/fish/FishState.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/skills/EffectBehavior.h"
#include "match/skills/SkillCountBehavior.h"
#include "match/skills/SkillEffectBehavior.h"

namespace engine {
class Collider2D;
}
class Collectable;
class FishBody;
class FishDartForward;
class FishRenderer;
class FishShootableComponent;
class GamePlayConfig;
class Magnet;
class MinifishBehavior;
class ScaleConfig;

/*
 * The base of every fish that swims in a match (the player's fish, bots, bosses, snake fish).
 * It owns one fish's match state and the rules on it: set-up, steering, rush and energy, the
 * per-frame step, points and growth, contacts, boosters, skills and mini fish. The virtual
 * operations keep one order that every subclass keeps too.
 *
 * Lifecycle: constructed -> Init (inited) -> alive (steps, steering, contacts) -> Killed (dead)
 * -> remains and ReturnToPool. Revive and Continue bring a dead fish back. While not inited or
 * dead, the step, Move, Rush and the contact handlers do nothing.
 */
class FishBehavior : public engine::Component {
public:
    static constexpr float BUFF_TIME = 10.0f;             // default golden booster length, s
    static constexpr float REDUCE_ENERGY_PER_SECOND = 10; // energy per second of rushing
    static constexpr float kSkillReviveDelay = 3.f;       // death to revive by the revive-once skill, s
    // The "+N" of a coin or coin chest the player takes.
    static constexpr engine::Color CoinFloaterColor{1, 0.8482555f, 0.3528302f, 1};

    FishBehavior();
    ~FishBehavior() override;

    // ---- virtual operations, in slot order ----
    virtual float CurEnergy() const;
    virtual void SetCurEnergy(float value);
    virtual bool isBoss() const;
    // The growth measure, doubled while the x3 booster runs.
    virtual float ScalePoint() const;
    // Stores a different value and notifies; an equal value does nothing.
    virtual void SetScalePoint(float value);
    virtual void TriggerScalePointChanged();
    // Set-up for a match. Logs "Can't found fishRenderer" and stays not set up without a view.
    virtual void Init(const FishBase& data, engine::Vector2 position, bool isPlayer, int scalePoint);
    // Restart with another fish record (the player continuing with a new fish).
    virtual void Continue(const FishData& fishData);
    virtual void InitMiniFish();
    virtual void SetEatState();
    virtual void Revive(float timeImportal);
    virtual bool ShouldComsumeEnergy() const;
    virtual void ComsumeEnergy();
    virtual void CheckIncreasePosition();
    // The per-frame step (every active fish; subclasses call it from their own).
    void Update() override;
    virtual void OnBodyCollider2D(engine::Collider2D* collider);
    virtual void OnMouthCollider2D(engine::Collider2D* collider);
    virtual void OnCollideCollectable(Collectable* collectable);
    virtual void OnCollideFishBody(engine::Collider2D* collider);
    virtual bool CanEat(FishBehavior* fishTarget);
    virtual bool CanBlockAttack(FishBehavior* attacker);
    virtual void TriggerBreakShield();
    virtual void OnRootCollider2D(engine::Collider2D* collider);
    // Heading: `direction` normalised (zero when negligible); an angle also turns the view.
    virtual void Move(engine::Vector2 direction, std::optional<float> angle = std::nullopt);
    virtual bool Shoot();
    virtual void Rush(bool isActive);
    virtual void UpdateBullet(int count);
    // Energy = value clamped to [0, MaxEnergy].
    virtual void UpdateEnergy(float value);
    virtual void CollectAlgae();
    virtual void CollectMagnet(Magnet* magnet);
    virtual void OnCollideGoldenFish(GoldenFish* goldenFish);
    // What a kill yields; called right after the victim's Killed.
    virtual void UpdateKill(FishBehavior* fishKilled);
    virtual void SetNewParentForMinifish(MinifishBehavior* minifish);
    virtual void UpdateCombo();
    virtual bool CanCatchBoss();
    virtual void Killed();
    virtual void TakeDamage(float point);
    virtual void UpgradeFishSword();
    // Adds precentPoint x point match points (not reported to the ranking here).
    virtual void UpdatePoint(int point);
    virtual void AddScale(float scale);
    virtual void UpdateScaleByLevel(bool tween);
    virtual void UpdateRendererByLevel(bool force);
    virtual void OnUpdateLevel();
    virtual void CheckSkillList();
    virtual void CheckMaxCombo();
    virtual void CheckPassiveSkillMiniFishAtInit(bool isUpgrade);
    virtual void RunPassiveSkillMiniFishAtInit(SkillEnum skill, bool isUpgrade);
    virtual void CheckPassiveSkill();
    virtual void RunPassiveSkill(SkillEnum skill, bool isActive);
    // Any immortality running (shield time or golden immortality).
    virtual bool anyImportalBuff() const;
    virtual void CheckPassiveSKillEquip(bool isRevive);
    virtual void CheckPassiveSkillPerAlgae();
    virtual void RunPassiveSkillPerAlgae(SkillEnum skill);
    virtual void CheckPassiveSkillPerKill(FishBehavior* fishKilled);
    virtual void CheckActiveEffects();
    virtual void RunPassiveSkillPerKill(SkillEnum skill, FishBehavior* fishKilled);
    virtual bool CheckPassiveSkillWhenDie();
    virtual bool RunPassiveSkillWhenDie(SkillEnum skill);
    virtual bool CheckPassiveSkillWhenBreakShield();
    virtual bool RunPassiveSKillWhenBreakShield(SkillEnum skill);
    virtual bool CheckPassiveSkillWhenAttacked(FishBehavior* attacker);
    virtual bool RunPassiveSKillWhenAttacked(SkillEnum skill, FishBehavior* attacker);
    // Drops the combo-top buff from the skill list.
    virtual void RemovePassiveSkillTemporary();
    // Removes the first occurrence of a skill from the record.
    virtual void RemovePassiveSkill(SkillEnum skill);
    virtual void SpawnDartFloating(bool isFromPlayer);
    virtual void SpawnDartForward();
    virtual void SpawnInkFloating();
    virtual void SpawnChillyWaveFloating(bool isFromPlayer);
    virtual void SpawnTrailBuffSpeedFloating(bool isFromPlayer);
    virtual void SpawnVacuumAlgae();
    virtual void SpawnFrontShield();
    virtual void SpawnTrailBuffSpeedSelf();
    virtual void SwapFishBody();
    virtual void CheckVisionOnBladeLevel(int bladeLevel);
    virtual void CheckPercentPointOnBladeLevel(int bladeLevel);
    virtual void OnFishGotInk();
    virtual void OnFishGotChillyWave();
    virtual void OnFishGotTrailBuffSpeed();
    // The revive-once skill's revive: the player's fish asks the match controller to bring it back.
    virtual void ReviveAndResetCurrentBladeProgress();
    virtual void ReturnToPool();
    virtual void DoHitBulletEffect();

    // ---- plain operations ----
    // Shows or hides the shield (the invincible look when a shield skill holds).
    void SetShieldActive(bool isActive);
    // Ends the running golden booster.
    void DeactiveBooster();
    // The status effects' share of the speed malus = value, then the rush stops.
    void SetNegativeSpeed(float value);
    void TeleportFishToPos(engine::Vector2 pos) { curPosition = pos; }
    void SetFishState(FishState state);
    void SetCrown(int rank);
    FishBody* GetFishBody() const;
    void ResetScale();
    void AddFishHeadByGenerate(int numberOfHead);
    void AddPointTest();
    void OnBodyCollider2DExit(engine::Collider2D* collider) {}
    // Non-virtual entries that forward to their virtual operations.
    void _OnCollideCollectable(Collectable* collectable) { OnCollideCollectable(collectable); }
    bool _CanEat(FishBehavior* fishTarget) { return CanEat(fishTarget); }
    void _OnCollideFishBody(engine::Collider2D* collider) { OnCollideFishBody(collider); }
    // Hides the shield unless some immortality still runs.
    void checkActiveImportalEff();
    // The revive shield time of the tuning, shield on.
    void ActiveShieldRevive();
    // Leaves the meat pieces and the bone, then returns the fish (0.2 s after death).
    void ShowFishRemain();
    // Ticks the timed skill effects by `deltaTime`.
    void CheckSkillEffect(float deltaTime);

    // ---- skills at the other moments (start, equip, algae, rush, level-up, points) ----
    void RunPassiveSkillEquip(SkillEnum skill, bool isRevive);
    void CheckPassiveSkillWhenRush(float deltaTime);
    void RunPassiveSkillWhenRush(SkillEnum skill, float deltaTime);
    void CheckPassiveSkillWhenLevelUp(int level);
    void RunPassiveSkillWhenLevelUp(SkillEnum skill, int level);
    int RunPassiveSkillWhenGetPoint(SkillEnum skill) { return 0; }
    void RunCheckConditionRemoveSkill(SkillEnum skill);
    // Stores a named status effect, replacing one of the same name (whose end does not run).
    void AddEffect(const std::string& type, const EffectBehavior& effect);
    void AddStun(float duration);
    void AddDecreaseSpeed(float duration);
    // A pick-up's energy with the algae or sushi gain factor, truncated.
    int GetEnergyCollectable(const Collectable* collectable) const;
    // The player's "+N" over a coin or chest it took, in the coin colour.
    static void ShowCoinFloater(const Collectable* coin);
    // A mini fish stops following and goes back under the pools.
    void RecycleMiniFish(MinifishBehavior* minifish);
    // A forward dart's contact, handled as a mouth contact of this fish.
    void TriggerCheckKillFromDart(engine::Collider2D* collider, FishDartForward* dart);

    bool IsRushing() const { return isRushing; }
    engine::Vector2 CurPosition() const { return curPosition; }
    bool CanCatch() const { return importalTimeout <= 0; }
    engine::Transform* rootTf() const;
    FishRenderer* GetFishRenderer() const { return fishRenderer.get(); }
    bool IsInited() const { return isInited; }
    int Level() const { return curLevel; }
    // The moving speed: never below 0, and a negative malus never speeds a fish up.
    float TotalSpeed() const;
    float SpeedPlus() const { return CurSpeed + plusSpeed; }
    // The record's speeds times the player-level growth factor.
    float MoveSpeed() const;
    float RushSpeed() const;

    // ---- fields ----
    engine::Event<Collectable*> OnCollideCollectableNotify;
    engine::Event<float> OnScalePointChanged;
    FishBase Data;
    int CurKill = 0;
    int CurCombo = 0;
    float timeCombo = 0;
    int CurBladeLevel = 1;
    float CurSpeed = 0;
    int BulletCount = 0;
    bool isCollectCoccoGoldenFish = false;
    engine::Vector2 CurDirection;
    float CurAngle = 0;
    engine::Ref<engine::GameObject> levelUpEffect;
    float plusSpeed = 0;
    float negativeSpeed = 0;
    bool isRushing = false;
    bool isDead = false;
    bool isInited = false;
    engine::Ref<FishRenderer> fishRenderer;
    engine::Ref<FishShootableComponent> fishShootComponent;
    engine::Vector2 curPosition;
    int lastPointFishKilled = 0;
    float importalTimeout = 0;
    float noComsumeEnegryRushTimeout = 0;
    float rushIntervalSkill = 0;
    float rushSkillTime = 0;
    float percentEnergyComsume = 1;
    float percentAlgaeEnergyGain = 1;
    float percentSushiEnergyGain = 1;
    bool isFromDart = false;
    float precentPoint = 1;
    float miniRushInterval = 0;
    std::map<SkillEnum, SkillEffectBehavior> ListSkillEffect;
    std::map<SkillEnum, SkillCountBehavior> ListSkillCount;
    std::map<std::string, EffectBehavior> activeEffects;
    bool isPlayer = false;
    engine::Ref<engine::GameObject> effectActiveGolden;
    engine::Ref<engine::GameObject> effectGoldenHighlight;
    float boosterTimeout = 0;
    float boosterWarningInterval = 1;
    GoldenFish::GoldenFishBooster activeBooster = GoldenFish::GoldenFishBooster::None;
    float x3PointBoostTime = -1;
    float internalImportalBoostTime = -1;
    std::vector<engine::Ref<MinifishBehavior>> ListMiniFish;
    int curLevel = 1;
    bool SnakeFish = false;
    std::vector<std::string> toRemoveEffects;
    // Skill bookkeeping set to 0 at set-up: the timed size bonus and the rush speed bonus.
    float sizeBonus = 0;
    float rushSpeedBonus = 0;
    int bladeUpgradeCount = 0;
    float energyBonus = 0;
    // Set by the dying pass when a skill keeps the fish from dying (the player's end waits for it).
    bool isActiveBlockDead = false;

protected:
    // The speed malus is kept in two shares so that one end never takes back the other's:
    // status effects (stun, slow-down) set theirs, chilly waves add and subtract theirs.
    void SetEffectMalus(float value);
    void AddWaveMalus(float delta);
    float malusFromEffects = 0;
    float malusFromWaves = 0;
    SkillCountBehavior& Counter(SkillEnum skill, float maxCount, float start = 0);
    // The size factor: the growth curve plus the timed size bonus, never below half the curve.
    float CurveSizeWithBonus() const;

    // The post-kill surge: eat animation, rush-speed burst and a size pulse.
    void DoMiniRush();
    // The whole-number scale point the growth curve reads.
    int ScalePointLevelInput() const;
    static const GamePlayConfig& Tuning();
    static const ScaleConfig& Curve();

    float energy = 0;
    float scalePoint = 0;

    // The level tag shows the running golden booster (None: no booster).
    void ShowBoosterOnTag();
    // The victim's mini fish join this fish after a kill.
    void CheckTargetMiniFish(FishBehavior* fishKilled);

private:
    void FullStep(float dt);
    void TickBoosterTimers(float dt);
    // x and y clamped into the play area, then the object follows.
    void ClampAndPlace();
    // Shown now, hidden after 2 s of real time; both are routines of this fish, so a fish that is
    // disabled or destroyed meanwhile is never touched.
    void ShowLevelUpEffect();
    engine::Routine HideLevelUpAfter(float seconds);
    // Two triggers meet only when one of them moves with a body: the fish object carries a
    // kinematic one, which its body's and mouth's triggers move with.
    void EnsureContactBody();
    void ForceMoveStateNextFrame();
    engine::Routine MoveStateAfter(float seconds);
    engine::Routine RemainsAfter(float seconds);
    // A remains piece under the fish's parent, at its local position and scale, activated.
    void PlaceRemain(engine::GameObject* piece);
    int levelUpRoutine_ = 0;
    int moveStateRoutine_ = 0;
};
