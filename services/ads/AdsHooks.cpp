/*
 * Decides whether ads are on, an installed source overriding the stored preference, and computes
 * the capped load-retry delay.
 */
#include "services/ads/AdsHooks.h"

#include <algorithm>
#include <cmath>

#include "framework/Utils/PlayerPrefsHelper.h"

bool AdsSwitches::EnableAds() {
    if (EnableAdsSource) return EnableAdsSource();
    return PlayerPrefsHelper::GetInt("GameConfig_EnableAds", 1) > 0;
}

float AdRetryDelay(int failures) { return std::pow(2.f, static_cast<float>(std::min(6, failures))); }
