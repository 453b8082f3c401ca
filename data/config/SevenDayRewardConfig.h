/*
 * Holds the daily rewards, with a free and a paid list for each day, and the importer that fills
 * them from text.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/config/ShopItem.h"
#include "engine/core/Fields.h"

// One reward: an id and the kind of item it names.
class SenDayItemReward {
public:
    std::string rewardId;
    ShopItemType rewardType = ShopItemType::Fish;
    RB_FIELDS(rewardId, rewardType)
};

class SevenDayRecordConfig {
public:
    int32_t Day = 0;
    std::vector<SenDayItemReward> AdsRewards;
    std::vector<SenDayItemReward> PaidRewards;
    bool PaidWithCoin = false;
    float CoinPrice = 0;
    // A whole percentage: 30 is shown as "30%" above "OFF".
    int32_t ScaleOff = 0;
    int32_t PaidBg = 0;
    int32_t freeUnlockAdsAmount = 0;

    // "{n}%\nOFF"
    std::string ScaleOffText() const;

    RB_FIELDS(Day, AdsRewards, PaidRewards, PaidWithCoin, CoinPrice, ScaleOff, PaidBg, freeUnlockAdsAmount)
};

class SevenDayRewardConfig {
public:
    std::string coinReward; // sprite name
    int32_t normalRewardExchangeCoin = 500;
    // An import clears this list first, so pointers to old records do not survive it.
    std::vector<SevenDayRecordConfig> records;

    // Fills the records from tab-separated rows; false when a row stops it (rows before it are kept).
    bool ImportFromText(const std::string& text);

    RB_FIELDS(coinReward, normalRewardExchangeCoin, records)
};
