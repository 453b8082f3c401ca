/*
 * Gives a shop item its display name and its number of rewarded videos.
 */
#include "data/config/ShopItem.h"

#include <algorithm>
#include <cctype>

#include "data/config/FirebaseConfig.h"
#include "data/config/RemoteConfig.h"
#include "data/config/TextUtil.h"

std::string ShopItem::LocalizeName() const { return LocalizeOrKeep(Name, Name); }

int32_t ShopItem::ValidateUnlockValueByRewardAd(const ShopItem& shopItem) {
    bool byAdNumber = FirebaseConfig().AB_UnlockByAdNumber;
    byAdNumber = RemoteConfig::Current().AB_UnlockByAdNumber;
    if (!byAdNumber) return 1;
    // At least one video is asked: 3 stays 3, while 0 becomes 1.
    return std::max<int32_t>(shopItem.UnlockValue, 1);
}
