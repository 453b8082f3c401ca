#pragma once
#include <string>

#include "engine/core/Fields.h"

namespace platform {

// Behaviour of the local SDK stand-ins, read from `platform.json` in the data folder so a tester can
// change fill rates, latencies and failures without rebuilding. Times are seconds of real frame time;
// a negative reply time means the call never answers. An error name makes every call of that kind
// fail with it.
struct MediationSettings {
    float initSeconds = 0.5f;
    float loadSeconds = 1.0f;
    float fillRate = 1.0f;
    std::string loadError;
    float interstitialSeconds = 3.0f;
    float rewardedSeconds = 5.0f;
    bool autoClose = true; // close a full-screen ad by itself once its countdown ends
    double revenue = 0.01;
    double bannerRevenue = 0.0005;
    std::string networkName = "LocalNetwork";
    std::string countryCode = "US";
    bool isTablet = false;
    float bannerRetrySeconds = 30.0f;
    RB_FIELDS(initSeconds, loadSeconds, fillRate, loadError, interstitialSeconds, rewardedSeconds, autoClose, revenue,
              bannerRevenue, networkName, countryCode, isTablet, bannerRetrySeconds)
};

struct MobileAdsSettings {
    float initSeconds = 0.3f;
    float loadSeconds = 1.0f;
    float fillRate = 1.0f;
    std::string loadError;
    float adSeconds = 3.0f;
    bool autoClose = true;
    long long paidMicros = 1500;
    std::string currency = "USD";
    float nativeLoadSeconds = 1.0f;
    float nativeFillRate = 1.0f;
    std::string nativeError;
    bool nativeHasIcon = true;
    bool nativeHasChoices = true;
    std::string nativeHeadline = "Coral Cove Builder";
    std::string nativeCallToAction = "Install";
    std::string nativeAdvertiser = "Local Ads";
    RB_FIELDS(initSeconds, loadSeconds, fillRate, loadError, adSeconds, autoClose, paidMicros, currency,
              nativeLoadSeconds, nativeFillRate, nativeError, nativeHasIcon, nativeHasChoices, nativeHeadline,
              nativeCallToAction, nativeAdvertiser)
};

struct ConsentSettings {
    float replySeconds = 0.3f; // negative: the update never replies
    float formSeconds = 0.2f;
    bool inEea = true; // where the device is judged to be without debug geography
    std::string updateError;
    RB_FIELDS(replySeconds, formSeconds, inEea, updateError)
};

struct AttributionSettings {
    float readySeconds = 1.0f; // after start; negative: never ready
    std::string deviceId;      // empty: generated once and kept in the data folder
    RB_FIELDS(readySeconds, deviceId)
};

struct ReviewSettings {
    float requestSeconds = 0.3f;
    std::string requestError;
    float cardSeconds = 2.0f; // the rate card closes by itself after this; negative: waits for Close
    RB_FIELDS(requestSeconds, requestError, cardSeconds)
};

struct PlatformSettings {
    unsigned seed = 12345; // fill-rate draws; kept apart from the game's random numbers
    MediationSettings mediation;
    MobileAdsSettings mobileAds;
    ConsentSettings consent;
    AttributionSettings attribution;
    ReviewSettings review;
    RB_FIELDS(seed, mediation, mobileAds, consent, attribution, review)
};

} // namespace platform
