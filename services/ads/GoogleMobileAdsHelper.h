/*
 * Declares the component that holds one interstitial and one app-open ad, along with the flag that
 * records that an ad has been shown. Both ads are shared pointers, and each kind has its own
 * method for attaching event handlers. The amounts of paid events come in as micro-units and are
 * converted by a static helper.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "platform/mobileads/MobileAds.h"
#include "services/ads/AdsHooks.h"

// App-open ads on return from the background and the one launch interstitial, over the second SDK.
class GoogleMobileAdsHelper : public engine::Component {
public:
    // Being inline, this static member can be defined in the header without duplicate symbols when
    // several sources include it.
    static inline engine::Ref<GoogleMobileAdsHelper> instance;
    static constexpr const char* AdPlatformName = "LocalMobileAds";
    static constexpr float LaunchCheckSeconds = 7.f;
    static constexpr float AOADelay = 0.25f;

    std::string AOA_AdUnitId;
    std::string _adUnitId;
    bool AdWasShow = false;
    std::shared_ptr<platform::mobileads::InterstitialAd> _interstitialAd;
    std::shared_ptr<platform::mobileads::AppOpenAd> _appOpenAd;
    engine::RoutineId delayCoroutine = 0;

    static bool IsEnableOpenAd();
    void OnShowAnyAd() { AdWasShow = true; }
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void LoadAOA();
    void DelayShowAOA();
    void ShowAOA();

    // Revenue of a paid event in micro-units, in currency units.
    static double MicrosToUnits(int64_t micros) { return static_cast<double>(micros) / 1000000.0; }
    // Takes the amount in micro-units, the scale MicrosToUnits divides by a million: 2500000
    // becomes 2.5, and 1500 becomes 0.0015.
    static AdImpression MakeImpression(const std::string& unit, const std::string& format, int64_t micros);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    void RegisterEventHandlers(const std::shared_ptr<platform::mobileads::InterstitialAd>& ad);
    void RegisterAOAEventHandlers(const std::shared_ptr<platform::mobileads::AppOpenAd>& ad);
    engine::Routine DelayCheckShowOpenAd();
    engine::Routine IDelayShowAOA(float delay);
    bool LaunchReady() const;
};
