#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

/*
 * The base of everything a fish eats off the arena floor: energy pellets, bullets, coins, chests,
 * the magnet, sushi and the mini-game items. It holds what a catch gives, the kind and the taken
 * flag, plays the catch move and gives the object back to its pool when it is gone. What catching
 * it gives is the eater's rule. A pooled pick-up starts taken until Init.
 */
class Collectable : public engine::Component {
public:
    enum class TypeCollect : int32_t {
        energy = 0,
        sushi = 1,
        magnet = 2,
        bullet = 3,
        coinChest = 4,
        coin = 5,
        miniGame4_item1 = 100,
        miniGame4_item2 = 101,
        minigame3_item = 102,
        minigame1_item = 103,
        minigame_secret_jungle_item1 = 104,
        minigame_secret_jungle_item2 = 105,
        minigame_secret_jungle_item3 = 106,
        mayaMask = 107,
    };

    static inline const char* ENERGY_TEMPLATE = "EnergyCollectable";

    // Pick-ups have no frame callbacks: a bonus map's thousand pellets cost the frame loop nothing.
    bool WantsUpdates() const override { return false; }

    int CoinValue = 0;
    int EnergyValue = 2;
    int PointValue = 0;
    bool IsDestroy = true;
    bool JustDeactive = false;
    TypeCollect myCollectType = TypeCollect::energy;

    // ---- overridable, in slot order ----
    // Not taken yet.
    virtual bool CanCatch() const { return !IsDestroy; }
    // Stores the three values and makes it catchable.
    virtual void Init(int energyValue, int pointValue, TypeCollect myType);
    virtual void InitWithoutValue() {
        IsDestroy = false;
        finished = false;
    }
    // Taken and finished at once (no move).
    virtual void Catch();
    // Taken, then moves to `target` over `duration` (quartic ease-in) and finishes there.
    virtual void DoCatch(engine::Vector3 target, float duration);

    // Finishes the pick-up: deactivated, and unless JustDeactive back under the pools' container.
    // Once per life (from Init to the next): a second finish does nothing, and finishing kills the
    // object's tweens, so a catch still on its way can never finish the object's next life.
    void Destroy();
    bool IsFinished() const { return finished; }

protected:
    // Starts a new life without values (the sushi drift).
    void BeginLife() { finished = false; }

private:
    bool finished = false;

public:
    // An inactive pick-up object: tagged and layered "Collectable", a kinematic body and a circle trigger.
    static engine::GameObject* CreatePickupObject(const std::string& name, engine::Transform* parent, float radius);
    // The energy pellet: a small green trigger tagged "Collectable".
    static engine::GameObject* BuildEnergyTemplate(engine::Transform* parent);
    static void RegisterTemplates();
};
