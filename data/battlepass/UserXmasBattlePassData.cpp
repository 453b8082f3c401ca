/*
 * Works out energy lazily from a UTC stamp when it is asked for, and keeps claimed rewards as
 * signed level numbers. Asking can change the record, and saving it is left to the caller.
 */
#include "data/battlepass/UserXmasBattlePassData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"

int32_t UserXmasBattlePassData::CurentEnergy() {
    engine::DateTime now = engine::DateTime::UtcNow();
    if (lastTimeRegenEnergy.empty()) {
        lastTimeRegenEnergy = now.ToString();
        _curentEnergy = MAX_ENERGY;
        return _curentEnergy;
    }
    // While energy is full the period start follows the clock, so no waiting time builds up before
    // it is spent.
    if (_curentEnergy >= MaxEnergy) {
        lastTimeRegenEnergy = now.ToString();
        return _curentEnergy;
    }
    engine::DateTime last;
    if (!engine::DateTime::TryParse(lastTimeRegenEnergy, last)) {
        // A stamp we cannot read restarts the period rather than stopping the pass.
        engine::Debug::LogWarning("[BattlePass] unreadable lastTimeRegenEnergy \"" + lastTimeRegenEnergy +
                                  "\", restarting the period now");
        lastTimeRegenEnergy = now.ToString();
        return _curentEnergy;
    }
    double h = static_cast<double>(last.SecondsUntil(now)) / 3600.0;
    if (h < REGEN_HOURS) return _curentEnergy;
    bool reachedCap = false;
    // After 7 hours, 20 energy becomes 120 and the spare hour stays in the stamp; 80 becomes 150
    // and the spare hour is dropped.
    while (h >= REGEN_HOURS) {
        h -= REGEN_HOURS;
        reachedCap = _curentEnergy + ENERGY_REGEN >= MAX_ENERGY;
        _curentEnergy = std::min(_curentEnergy + ENERGY_REGEN, MAX_ENERGY);
    }
    if (reachedCap) lastTimeRegenEnergy = now.ToString();
    else lastTimeRegenEnergy = now.AddSeconds(-static_cast<int64_t>(std::llround(h * 3600.0))).ToString();
    return _curentEnergy;
}

bool UserXmasBattlePassData::IsReceivedReward(int level, bool isPremium) const {
    // The sign holds the track: level 3 is 3 when free, -3 when premium.
    int key = isPremium ? -level : level;
    return std::find(receivedLevel.begin(), receivedLevel.end(), key) != receivedLevel.end();
}

void UserXmasBattlePassData::ClaimRewardLevel(int level, bool isPremium) {
    receivedLevel.push_back(isPremium ? -level : level);
}
