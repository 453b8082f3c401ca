#pragma once
#include <string>

#include "engine/core/Fields.h"

// Ad unit ids and keys of the ad networks, read from assets/configs/ads.json at first use.
struct AdsSettings {
    std::string MaxSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    std::string RewardedInterstitialAdUnitId;
    std::string MRecAdUnitId;
    std::string AOA_AdUnitId;
    std::string InterstitialLaunchAdUnitId;
    std::string NativeAdId;
    std::string NativeTestAdUnitId;
    RB_FIELDS(MaxSdkKey, InterstitialAdUnitId, RewardedAdUnitId, BannerAdUnitId, RewardedInterstitialAdUnitId,
              MRecAdUnitId, AOA_AdUnitId, InterstitialLaunchAdUnitId, NativeAdId, NativeTestAdUnitId)

    static AdsSettings& Get();
    // Reads the file again (a missing or bad file logs and leaves empty ids).
    static void Reload();
};
