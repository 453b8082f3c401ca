#pragma once
#include <functional>

#include "data/battlepass/UserXmasBattlePassData.h"
#include "data/battlepass/XmasBattlePassConfig.h"
#include "engine/core/Routine.h"
#include "framework/Utils/SingletonMono.h"

// The seasonal battle pass behind its remote switch. Keeps no state: the pass record lives in the
// save record, the levels in the configuration.
class XmasBattlePassManager : public SingletonMono<XmasBattlePassManager> {
public:
    static constexpr int OutOfEnergyPopupEvery = 5;

    static bool IsEnable();
    static bool EnableXmas() { return IsEnable(); }
    // The levels in use; empty while no configuration is loaded.
    static const XmasBattlePassConfig& Config();

    void Awake() override;

    // The save record's pass record while the pass is on and the record is loaded; null otherwise.
    ::UserXmasBattlePassData* UserXmasBattlePassData();
    int MaxLevel() const { return Config().maxLevel; }
    bool IsReachMaxLevel();
    bool IsPremium() const { return true; }

    void Init();
    // Added without the regeneration cap; saved at once.
    void AddEnergy(int number);
    void AddFish(int number);
    // Records a reached, unclaimed reward and saves at once; false when it cannot be claimed.
    bool ClaimReward(int level, bool isPremium);
    // True when the out-of-energy popup was scheduled, `delay` seconds of real time from now.
    bool CheckAndShowOutOfEneryPopup(std::function<void()> callback, float delay);

private:
    engine::Routine ShowOutOfEnergyPopup(std::function<void()> callback, float delay);
};
