#pragma once
#include "data/screens/BattlePassOutOfEnergyPopupData.h"

// The out-of-energy popup. The popup screen itself is built with the battle-pass screens.
class BattlePassOutOfEnergyPopup {
public:
    using Data = BattlePassOutOfEnergyPopupData;
};
