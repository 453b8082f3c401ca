#pragma once

// The battle pass's reward types, as they stand in its level table ("Mystery" has no constant).
struct BattlePassUnlockType {
    static constexpr const char* Gold = "Gold";
    static constexpr const char* Fish = "Fish";
    static constexpr const char* Hat = "Hat";
    static constexpr const char* Trail = "Trail";
    static constexpr const char* Ocean = "Ocean";
    static constexpr const char* X2Coin = "X2Coin";
    static constexpr const char* X2Fish = "X2Fish";
    static constexpr const char* Offer = "Offer";
    static constexpr const char* NoAds = "NoAds";
    static constexpr const char* RandomFish = "RandomFish";
    static constexpr const char* Energy = "Energy";
};
