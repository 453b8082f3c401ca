// Passive skills and timed effects of the fish entity.
#include <algorithm>
#include <string>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "match/bots/BotManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/fish/view/FishRenderer.h"
#include "match/pickups/Collectable.h"
#include "match/skills/SkillObjects.h"

namespace {
bool Holds(const std::vector<SkillEnum>& skills, SkillEnum s) {
    return std::find(skills.begin(), skills.end(), s) != skills.end();
}

// Runs `handler` for each skill of the list in order; the handlers never change the list.
template <class F>
void EachSkill(const std::vector<SkillEnum>& skills, F&& handler) {
    // The index and size are read afresh at each step. Level-up handlers can still change the
    // list: SwapFishBody replaces it and RemovePassiveSkillTemporary can shorten it. The loop then
    // goes on at the next index of the changed list.
    for (size_t i = 0; i < skills.size(); ++i) handler(skills[i]);
}

// A skill effect whose end takes back what it added.
SkillEffectBehavior Timed(float duration, std::function<void()> end) {
    SkillEffectBehavior e;
    e.SkillDuration = duration;
    // CheckSkillEffect calls this once, when SkillDuration has run down to 0 or below, so it must
    // undo exactly what was added when the effect began.
    e.EndDuration = std::move(end);
    return e;
}
} // namespace

// Returns the skill's counter and creates it on first use. start and maxCount count only at that
// moment: a later call with other values gets the stored counter unchanged, so progress survives
// between calls.
SkillCountBehavior& FishBehavior::Counter(SkillEnum skill, float maxCount, float start) {
    auto [it, fresh] = ListSkillCount.try_emplace(skill);
    if (fresh) {
        it->second.Count = start;
        it->second.MaxCount = maxCount;
    }
    return it->second;
}

// ---- start and equip ----

void FishBehavior::CheckPassiveSkill() {
    // Start bonuses are added onto their fields without a reset, so every further call adds them
    // again. SwapFishBody relies on this call to start the skills of the new record.
    EachSkill(Data.FishData.Skills, [this](SkillEnum s) { RunPassiveSkill(s, true); });
}

void FishBehavior::RunPassiveSkill(SkillEnum skill, bool isActive) {
    const auto& skills = Data.FishData.Skills;
    if (!isActive) {
        // Switching off only matters for the two shield skills. Horns, energy and the gain factors
        // are not rolled back here.
        if (skill == SkillEnum::FirstPlayImmortal5s || skill == SkillEnum::Immortal10s) SetShieldActive(false);
        return;
    }
    switch (skill) {
    case SkillEnum::EncreaseDoubleEnergyGetShushi: percentSushiEnergyGain += 2; break;
    case SkillEnum::Immortal10s:
        // The larger value wins, so a longer timeout already running is never cut: 8 stays 8,
        // while 2 becomes 6.
        importalTimeout = std::max(importalTimeout, 6.f);
        SetShieldActive(true);
        break;
    case SkillEnum::FirstPlayImmortal5s:
        // A fish that also has Immortal10s gets its shield and the longer timeout from that skill,
        // whichever of the two comes first in the list.
        if (Holds(skills, SkillEnum::Immortal10s)) break;
        importalTimeout = std::max(importalTimeout, 5.f);
        SetShieldActive(true);
        break;
    case SkillEnum::StartWith3Horn: bladeUpgradeCount += 3; break;
    case SkillEnum::Energy9PointsAddittional: energyBonus += 9; break;
    case SkillEnum::NoStaminaComsume: percentEnergyComsume = 0; break;
    case SkillEnum::ExpandAtBegin:
    case SkillEnum::FishClonePassive: UpdateScaleByLevel(false); break;
    default: break;
    }
}

void FishBehavior::CheckPassiveSKillEquip(bool isRevive) {
    EachSkill(Data.FishData.Skills, [this, isRevive](SkillEnum s) { RunPassiveSkillEquip(s, isRevive); });
}

void FishBehavior::RunPassiveSkillEquip(SkillEnum skill, bool isRevive) {
    switch (skill) {
    case SkillEnum::RushSpawnTrailBuffSpeed: SpawnTrailBuffSpeedSelf(); break;
    case SkillEnum::GainVacuumAlgae: SpawnVacuumAlgae(); break;
    case SkillEnum::GainFrontShield: SpawnFrontShield(); break;
    default: break;
    }
}

// ---- algae ----

void FishBehavior::CollectAlgae() { CheckPassiveSkillPerAlgae(); }

void FishBehavior::CheckPassiveSkillPerAlgae() {
    EachSkill(Data.FishData.Skills, [this](SkillEnum s) { RunPassiveSkillPerAlgae(s); });
}

void FishBehavior::RunPassiveSkillPerAlgae(SkillEnum skill) {
    const GamePlayConfig& t = Tuning();
    if (skill == SkillEnum::GainSpeedAfterEatAlgaes) {
        // The threshold is stored with the counter at the first algae eaten, so a tuning value
        // changed later does not reach a counter that already exists.
        SkillCountBehavior& c = Counter(skill, static_cast<float>(t.NumberAlgaesToGainSpeed));
        // With a threshold of 10, the first nine algae only count. The tenth sets the count back
        // to 0 and grants the bonus, and the next ten earn it again.
        if (++c.Count >= c.MaxCount) {
            c.Count = 0;
            // This gain has no timed end, unlike the boosts kept in ListSkillEffect, so repeated
            // rounds add up.
            plusSpeed += t.SpeedGainAfterEatAlgaes;
        }
    } else if (skill == SkillEnum::GainSizeAfterEatAlgaes) {
        SkillCountBehavior& c = Counter(skill, static_cast<float>(t.NumberAlgaesToGainSize));
        if (++c.Count >= c.MaxCount) {
            c.Count = 0;
            UpdateScaleByLevel(false);
        }
    }
}

int FishBehavior::GetEnergyCollectable(const Collectable* collectable) const {
    if (!collectable) return 0;
    float gain =
        collectable->myCollectType == Collectable::TypeCollect::sushi ? percentSushiEnergyGain : percentAlgaeEnergyGain;
    // The cast cuts off the fraction: an energy value of 3 with a gain of 1.3 makes 3.9 and gives
    // 3. A missing collectable gives 0.
    return static_cast<int>(static_cast<float>(collectable->EnergyValue) * gain);
}

// ---- rushing ----

void FishBehavior::CheckPassiveSkillWhenRush(float deltaTime) {
    // The clock advances once per pass, before the skills run, so each skill in the list sees the
    // same rushing time.
    rushSkillTime += deltaTime;
    EachSkill(Data.FishData.Skills, [this, deltaTime](SkillEnum s) { RunPassiveSkillWhenRush(s, deltaTime); });
}

void FishBehavior::RunPassiveSkillWhenRush(SkillEnum skill, float deltaTime) {
    const GamePlayConfig& t = Tuning();
    // One interval of rushing per spawn; the interval is read on first use.
    auto every = [this](float interval, bool strictly, auto&& spawn) {
        // Clock and interval belong to the fish, not to one skill. The first skill to come through
        // here sets the interval, and later ones use it as it stands.
        if (rushIntervalSkill <= 0) rushIntervalSkill = interval;
        bool due = strictly ? rushSkillTime > rushIntervalSkill : rushSkillTime >= rushIntervalSkill;
        if (!due) return;
        // Taking off one interval instead of zeroing keeps the remainder: with an interval of 0.5
        // and a clock of 0.52, 0.02 carries over. At most one spawn happens per call, so after a
        // long frame the rest follows in later passes.
        rushSkillTime -= rushIntervalSkill;
        spawn();
    };
    // Ninja and snow mini fish: a counter fed with the frame times keeps the excess.
    auto periodic = [this, deltaTime, skill](float start, float period, auto&& spawn) {
        // The start value shortens the first wait. MiniNinjaFish1 starts at 0.25 of 1.0, so its
        // first dart comes after 0.75 s of rushing and the next ones 1 s apart. MiniSnowFish3
        // starts at 0.167, already above its period of 0.133, and spawns on the first rushing
        // pass.
        SkillCountBehavior& c = Counter(skill, period, start);
        c.Count += deltaTime;
        if (c.Count < period) return;
        c.Count -= period;
        spawn();
    };
    switch (skill) {
    case SkillEnum::RushSpawnDart: every(t.IntervalDartFloating, false, [this] { SpawnDartFloating(false); }); break;
    case SkillEnum::RushSpawnInk: every(t.IntervalInkFloating, false, [this] { SpawnInkFloating(); }); break;
    case SkillEnum::RushSpawnChillyWave:
        every(t.IntervalChillyWaveFloating, false, [this] { SpawnChillyWaveFloating(false); });
        break;
    case SkillEnum::RushSpawnClone:
        // The interval is taken off before the spawn runs, so it is spent even when there is no
        // bot manager to create the clone.
        every(t.IntervalRushSpawnClone, false,
              [this] {
                  if (BotManager* bots = BotManager::Instance()) bots->CreateCloneBoss(this);
              });
        break;
    case SkillEnum::RushSpawnTrailBuffSpeed:
        // The strict comparison makes the trail wait for a later pass when the clock exactly
        // equals the interval; the other spawns go at equality.
        every(t.IntervalRushSpawnTrailBuffSpeed, true, [this] { SpawnTrailBuffSpeedFloating(false); });
        break;
    case SkillEnum::GainSpeedRushWhenFullEnergy: {
        // The check on MaxEnergy comes first to avoid dividing by zero; a fish without an energy
        // maximum counts as not full.
        bool full = Data.FishData.MaxEnergy > 0 &&
                    CurEnergy() / static_cast<float>(Data.FishData.MaxEnergy) >= t.PercentFullManaToActiveSkill;
        // Both values are rewritten on every rushing pass, so the boost ends on the first pass
        // that finds energy below the threshold. The consumption factor then becomes 1, whatever
        // another skill had set.
        percentEnergyComsume = full ? t.PercentEnergyCost : 1;
        rushSpeedBonus = full ? t.SpeedGainWhenFullEnergy : 0;
        // Built from RushSpeed() each time and not from the old CurSpeed, so the bonus does not
        // pile up from frame to frame.
        CurSpeed = RushSpeed() + rushSpeedBonus;
        break;
    }
    case SkillEnum::MiniNinjaFish1: periodic(0.25f, 1.0f, [this] { SpawnDartFloating(false); }); break;
    case SkillEnum::MiniNinjaFish2: periodic(0.25f, 0.5f, [this] { SpawnDartFloating(false); }); break;
    case SkillEnum::MiniNinjaFish3: periodic(0.25f, 0.33f, [this] { SpawnDartFloating(false); }); break;
    case SkillEnum::MiniSnowFish1: periodic(0.167f, 0.75f, [this] { SpawnChillyWaveFloating(false); }); break;
    case SkillEnum::MiniSnowFish2: periodic(0.167f, 0.33f, [this] { SpawnChillyWaveFloating(false); }); break;
    case SkillEnum::MiniSnowFish3: periodic(0.167f, 0.133f, [this] { SpawnChillyWaveFloating(false); }); break;
    default: break;
    }
}

// ---- level-up ----

void FishBehavior::CheckPassiveSkillWhenLevelUp(int level) {
    EachSkill(Data.FishData.Skills, [this, level](SkillEnum s) { RunPassiveSkillWhenLevelUp(s, level); });
}

void FishBehavior::RunPassiveSkillWhenLevelUp(SkillEnum skill, int level) {
    switch (skill) {
    case SkillEnum::GainScoreAfterLevelUp: CheckPercentPointOnBladeLevel(level); break;
    case SkillEnum::TransformToLockedFishAtLevel2:
        if (level == 2) SwapFishBody();
        break;
    case SkillEnum::GainVisionPerLevelUp: CheckVisionOnBladeLevel(level); break;
    case SkillEnum::MiniPantheonFish1:
        // A combo below 6 is set to 4, even if it was 5, and its timer restarts before
        // UpdateCombo() works on it. From 6 upwards the combo is left alone.
        if (CurCombo < 6) {
            CurCombo = 4;
            timeCombo = 0;
            UpdateCombo();
            // No kill pass follows this step: the combo-top buff must not stay on the record.
            RemovePassiveSkillTemporary();
        }
        break;
    default: break;
    }
}

void FishBehavior::CheckPercentPointOnBladeLevel(int bladeLevel) {
    const GamePlayConfig& t = Tuning();
    // The value is replaced, not added to. Levels other than 1 to 3 change nothing, so a fish at
    // level 4 keeps what level 3 gave it.
    if (bladeLevel == 1) precentPoint = t.GainPercentPointLevel1;
    else if (bladeLevel == 2) precentPoint = t.GainPercentPointLevel2;
    else if (bladeLevel == 3) precentPoint = t.GainPercentPointLevel3;
}

void FishBehavior::CheckVisionOnBladeLevel(int bladeLevel) {}

// Turns the fish into a random other one. Fish the user has not unlocked are preferred; the
// unlocked ones are used only when none is locked.
void FishBehavior::SwapFishBody() {
    const FishDataConfig& config = GameConfigManager::Instance()->FishDataConfig;
    UserDataService* users = UserDataService::Instance();
    // These point into the shared config and are used only until the pick is cloned below.
    std::vector<const FishData*> locked, unlocked;
    for (size_t i = 0; i < config.FishDatas.size(); ++i) {
        const FishData& f = config.FishDatas[i];
        if (!users->IsFishUnlocked(f.Id)) locked.push_back(&f);
        else if (i > 0) unlocked.push_back(&f);
    }
    const auto& pick = locked.empty() ? unlocked : locked;
    // Reached when nothing is locked and the config holds at most one fish, because entry 0 is
    // left out of the unlocked list. The fish then keeps its current body.
    if (pick.empty()) {
        engine::Debug::LogError("Null here");
        return;
    }
    // A clone is needed because this class edits its record, for example when RemovePassiveSkill
    // erases from Skills; the config entry must stay as it is. The record is replaced first
    // because speed, energy, body and skills below are all read from it.
    Data.FishData = pick[engine::Random::Range(0, static_cast<int>(pick.size()))]->Clone();
    CurSpeed = MoveSpeed();
    UpdateEnergy(static_cast<float>(Data.FishData.MaxEnergy));
    if (FishRenderer* view = fishRenderer.get()) view->ChangeBody(Data.FishData.AssetId);
    CheckPassiveSkill();
}

// ---- dying, shield, attacked ----

bool FishBehavior::CheckPassiveSkillWhenDie() {
    // The first skill that takes over the death ends the search, so later skills in the list are
    // not asked.
    for (SkillEnum s : Data.FishData.Skills)
        if (RunPassiveSkillWhenDie(s)) return true;
    return false;
}

bool FishBehavior::RunPassiveSkillWhenDie(SkillEnum skill) {
    if (skill != SkillEnum::ReviveOncePerGame) return false;
    // The mere presence of a counter marks the revival as used; its count is not read here. A
    // second death therefore finds the entry and gets false.
    bool first = ListSkillCount.find(skill) == ListSkillCount.end();
    if (!first) return false;
    // Marked before the wait starts, so another death during the delay cannot schedule a second
    // revival.
    Counter(skill, 100);
    // The wait runs on the match controller: this fish's own object is hidden with its remains
    // 0.2 s after death, which would stop a routine of its own.
    engine::Ref<FishBehavior> self(this);
    if (GamePlayManager* match = GamePlayManager::Instance())
        match->Invoke([self] {
            if (self) self->ReviveAndResetCurrentBladeProgress();
        }, kSkillReviveDelay);
    return true;
}

void FishBehavior::ReviveAndResetCurrentBladeProgress() {
    // Only the player's fish is revived through the match. For another fish this changes nothing,
    // not even the blade count.
    if (!isPlayer) return;
    bladeUpgradeCount = 0;
    if (GamePlayManager* match = GamePlayManager::Instance()) match->ReviveFromPassiveSkill();
}

bool FishBehavior::CheckPassiveSkillWhenBreakShield() {
    for (SkillEnum s : Data.FishData.Skills)
        if (RunPassiveSKillWhenBreakShield(s)) return true;
    return false;
}

// Nothing is counted or used up: a fish with MiniKnightFish1 gets true on each check.
bool FishBehavior::RunPassiveSKillWhenBreakShield(SkillEnum skill) { return skill == SkillEnum::MiniKnightFish1; }

bool FishBehavior::CheckPassiveSkillWhenAttacked(FishBehavior* attacker) {
    for (SkillEnum s : Data.FishData.Skills)
        if (RunPassiveSKillWhenAttacked(s, attacker)) return true;
    return false;
}

bool FishBehavior::RunPassiveSKillWhenAttacked(SkillEnum skill, FishBehavior* attacker) {
    if (skill != SkillEnum::GainFrontShield || !attacker) return false;
    // Facing each other means angles about 180 degrees apart, and 25 degrees either way is
    // allowed, limits excluded. Angles 190 and 10 differ by 180 and are blocked; 90 and 10 differ
    // by 80 and are not. The window is symmetric about 180, so two angles between 0 and 360 need
    // no wrapping.
    float diff = std::abs(attacker->CurAngle - CurAngle);
    return diff > 155 && diff < 205; // head-on
}

// ---- per kill ----

void FishBehavior::CheckPassiveSkillPerKill(FishBehavior* fishKilled) {
    EachSkill(Data.FishData.Skills, [this, fishKilled](SkillEnum s) { RunPassiveSkillPerKill(s, fishKilled); });
    // Done after the loop, because erasing from the list during the pass would shift the entries
    // still to be visited.
    RemovePassiveSkillTemporary();
}

void FishBehavior::RunPassiveSkillPerKill(SkillEnum skill, FishBehavior* fishKilled) {
    const GamePlayConfig& t = Tuning();
    // A size bonus for a while, renewed by each kill.
    auto sizeFor = [this, skill](float duration, float amount) {
        auto it = ListSkillEffect.find(skill);
        if (it != ListSkillEffect.end()) {
            // A renewal only resets the time and adds no second bonus. With MiniSumoFish1, kills
            // at 0 s and 1.5 s give +0.2 once, lasting until 3.5 s.
            it->second.SkillDuration = duration;
            return;
        }
        // The end keeps its own copy of the amount and subtracts the same number that is added
        // below. This works for the negative amounts of the gnome skills too, which shrink the
        // fish and then restore it.
        ListSkillEffect[skill] = Timed(duration, [this, amount] {
            sizeBonus -= amount;
            UpdateScaleByLevel(false);
        });
        sizeBonus += amount;
        UpdateScaleByLevel(false);
    };
    auto countKills = [this, skill](float maxCount, auto&& onFull) {
        SkillCountBehavior& c = Counter(skill, maxCount);
        // MiniSushiFish1 has a maximum of 3: the first two kills stop here, the third resets the
        // count and refills the energy.
        if (++c.Count < c.MaxCount) return;
        c.Count = 0;
        onFull();
    };
    auto flash = [this, skill](float r, float c) {
        auto it = ListSkillEffect.find(skill);
        bool had = it != ListSkillEffect.end();
        // The old bonus is taken back before a new one is worked out, so only the latest is in
        // force and a renewal does not stack.
        if (had && it->second.EndDuration) it->second.EndDuration();
        float move = Data.FishData.MoveSpeed;
        // With a move speed of 10, MiniFlashFish1 gives 10 * (0.05 + 0.05 * 2) = 1.5 at combo 2. A
        // kill at combo 3 replaces that with 2.0.
        float bonus = move * (r + c * static_cast<float>(CurCombo));
        plusSpeed += bonus;
        int combo = CurCombo;
        bool logged = skill == SkillEnum::MiniFlashFish3;
        // On a renewal the old effect's end, run above, has already logged its combo, so this line
        // is only for a first start.
        if (logged && !had) engine::Debug::LogError("lastCombo = " + std::to_string(combo));
        ListSkillEffect[skill] = Timed(500, [this, bonus, combo, logged] {
            plusSpeed -= bonus;
            if (logged) engine::Debug::LogError("lastCombo = " + std::to_string(combo));
        });
    };
    switch (skill) {
    case SkillEnum::FireDartPerKill:
        if (!isFromDart) SpawnDartForward();
        break;
    case SkillEnum::ExpandPerKill: sizeFor(t.ExpandPerKillTimeout, t.ExpandPerKillSize); break;
    case SkillEnum::GainSizeAfterKillEnemies:
        countKills(static_cast<float>(t.NumberKillToGainSize), [this] { UpdateScaleByLevel(false); });
        break;
    case SkillEnum::ResetSizeAfterKillEnemies:
        countKills(static_cast<float>(t.NumberKillToResetSize), [this] { UpdateScaleByLevel(false); });
        break;
    case SkillEnum::MiniSushiFish1:
        countKills(3, [this] { UpdateEnergy(static_cast<float>(Data.FishData.MaxEnergy)); });
        break;
    case SkillEnum::MiniFlashFish1: flash(0.05f, 0.05f); break;
    case SkillEnum::MiniFlashFish2: flash(0.1f, 0.1f); break;
    case SkillEnum::MiniFlashFish3: flash(0.2f, 0.1f); break;
    case SkillEnum::MiniSumoFish1: sizeFor(2, 0.2f); break;
    case SkillEnum::MiniSumoFish2: sizeFor(2, 0.3f); break;
    case SkillEnum::MiniSumoFish3: sizeFor(2, 0.4f); break;
    case SkillEnum::MiniGnomeFish1: sizeFor(2, -0.2f); break;
    case SkillEnum::MiniGnomeFish2: sizeFor(2, -0.3f); break;
    case SkillEnum::MiniGnomeFish3: sizeFor(2, -0.4f); break;
    default: break;
    }
}

void FishBehavior::RemovePassiveSkillTemporary() { RemovePassiveSkill(SkillEnum::DefaultMaxComboBuff); }

void FishBehavior::RemovePassiveSkill(SkillEnum skill) {
    auto& skills = Data.FishData.Skills;
    auto it = std::find(skills.begin(), skills.end(), skill);
    // Removes the first match only; a duplicate would stay, and a missing skill is no error.
    if (it != skills.end()) skills.erase(it);
}

void FishBehavior::RunCheckConditionRemoveSkill(SkillEnum skill) {
    if (skill == SkillEnum::DefaultMaxComboBuff) RemovePassiveSkill(skill);
}

// ---- mini-fish skill pass ----

void FishBehavior::CheckPassiveSkillMiniFishAtInit(bool isUpgrade) {
    EachSkill(Data.FishData.Skills, [this, isUpgrade](SkillEnum s) { RunPassiveSkillMiniFishAtInit(s, isUpgrade); });
}

void FishBehavior::RunPassiveSkillMiniFishAtInit(SkillEnum skill, bool isUpgrade) {
    switch (skill) {
    // The consumption factor is assigned, not multiplied, so the last skill in the list that sets
    // it wins.
    case SkillEnum::MiniAthleteFish1: percentEnergyComsume = 0.5f; break;
    case SkillEnum::MiniAthleteFish2: percentEnergyComsume = 0; break;
    case SkillEnum::MiniChefFish1:
        percentAlgaeEnergyGain += 0.3f;
        percentSushiEnergyGain += 0.3f;
        break;
    case SkillEnum::MiniChefFish2: {
        // An upgraded fish already holds the 0.3 from MiniChefFish1, and another 0.3 brings it to
        // the 0.6 that a fresh MiniChefFish2 gets at once.
        float add = isUpgrade ? 0.3f : 0.6f;
        percentAlgaeEnergyGain += add;
        percentSushiEnergyGain += add;
        break;
    }
    default: break;
    }
}

void FishBehavior::CheckSkillList() {}

// ---- effects ----

void FishBehavior::CheckActiveEffects() {
    toRemoveEffects.clear();
    if (activeEffects.empty()) return;
    float dt = engine::Time::deltaTime();
    for (auto& [effectName, effect] : activeEffects) {
        effect.duration -= dt;
        if (effect.duration > 0) {
            if (effect.OnUpdate) effect.OnUpdate(this);
        } else {
            // Names are collected and erased after the loop, since erasing here would invalidate
            // the iteration. An OnEnd must not add an effect under its own name again, because
            // that entry would be erased too.
            toRemoveEffects.push_back(effectName);
            if (effect.OnEnd) effect.OnEnd(this);
        }
    }
    for (const std::string& effectName : toRemoveEffects) activeEffects.erase(effectName);
}

void FishBehavior::CheckSkillEffect(float deltaTime) {
    bool anyEnded = false;
    // Ended entries stay in the map until the loop is over, so an EndDuration must not insert or
    // erase in ListSkillEffect itself. Entries whose time is up are dropped together below.
    for (auto& [skill, effect] : ListSkillEffect) {
        effect.SkillDuration -= deltaTime;
        if (effect.SkillDuration <= 0) {
            anyEnded = true;
            if (effect.EndDuration) effect.EndDuration();
        }
    }
    if (anyEnded) std::erase_if(ListSkillEffect, [](const auto& entry) { return entry.second.SkillDuration <= 0; });
}

// One effect per type: a new one replaces the running one with its own duration, and the replaced
// OnEnd is not called.
void FishBehavior::AddEffect(const std::string& type, const EffectBehavior& effect) { activeEffects[type] = effect; }

void FishBehavior::AddStun(float duration) {
    EffectBehavior e;
    e.duration = duration;
    e.OnUpdate = [](FishBehavior* f) {
        // Worked out again on every update, so a speed change during the stun is taken in. It
        // starts with the first CheckActiveEffects pass, not with AddStun itself.
        f->SetEffectMalus(f->CurSpeed + f->plusSpeed);
        f->Rush(false);
    };
    e.OnEnd = [](FishBehavior* f) {
        f->SetEffectMalus(0);
        f->Rush(false);
    };
    AddEffect(EffectBehavior::EffectName::STUN, e);
}

void FishBehavior::AddDecreaseSpeed(float duration) {
    // Read once when the slowdown is added: with a move speed of 10 the malus stays 1.5 for the
    // whole duration, even if the speed changes.
    float speed = MoveSpeed();
    EffectBehavior e;
    e.duration = duration;
    e.OnUpdate = [speed](FishBehavior* f) {
        f->SetEffectMalus(speed * 0.15f);
        f->Rush(false);
    };
    e.OnEnd = [](FishBehavior* f) {
        f->SetEffectMalus(0);
        f->Rush(false);
    };
    AddEffect(EffectBehavior::EffectName::DECREASE_SPEED, e);
}

void FishBehavior::OnFishGotInk() {}

void FishBehavior::OnFishGotChillyWave() {
    auto it = ListSkillEffect.find(SkillEnum::RushSpawnChillyWave);
    float duration = Tuning().ChillyWaveDebuffDuration;
    if (it != ListSkillEffect.end()) {
        // A further hit only extends the slowdown; the malus is not added twice.
        it->second.SkillDuration = duration;
        return;
    }
    float share = Data.FishData.MoveSpeed * Tuning().ChillyWaveReduceSpeedPercent;
    AddWaveMalus(share);
    // The share is captured because MoveSpeed may differ by the time the effect ends, for instance
    // after SwapFishBody. Recomputing it then would leave part of the malus behind.
    ListSkillEffect[SkillEnum::RushSpawnChillyWave] = Timed(duration, [this, share] { AddWaveMalus(-share); });
}

void FishBehavior::OnFishGotTrailBuffSpeed() {
    auto it = ListSkillEffect.find(SkillEnum::RushSpawnTrailBuffSpeed);
    if (it != ListSkillEffect.end()) {
        // Touching the trail again restarts the time without a second gain.
        it->second.SkillDuration = Tuning().TrailBuffSpeedDuration;
        return;
    }
    float gain = Tuning().SpeedGainFromTrailBuffSpeed;
    plusSpeed += gain;
    ListSkillEffect[SkillEnum::RushSpawnTrailBuffSpeed] =
        Timed(Tuning().TrailBuffSpeedDuration, [this, gain] { plusSpeed -= gain; });
}
