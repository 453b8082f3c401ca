#pragma once
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "framework/Utils/SingletonMono.h"

// The one door through which game code asks for ads: rewarded videos, interstitials and the banner.
class AdsMAXManager : public SingletonMono<AdsMAXManager> {
public:
    bool StartCount = false;
    float CooldownIntervalAds = 0;
    float TimeIntervalAds = 20;
    bool isInit = false;
    // The latest rewarded request that got past the skip-ads credit.
    std::function<void(bool)> FinishVideoAdsRewardCallback;

    void Init();
    void ShowRewardVideoAds(const std::string& placement, std::function<void(bool)> callback);
    void ShowInterstitialAds(std::function<void(bool)> callback);
    void OnHideRewardVideoAds(bool isSuccess);
    void ShowLoading();
    void HideLoading();
    void OnRewardVideoOpen() { ShowLoading(); }
    void OnRewardVideoClosed() { HideLoading(); }
    void OnIntertitialClosed() { CooldownIntervalAds = 0; }
    void ShowBannerAds();
    void HideBannerAds();
    void SetLimitBannerWidth(bool isLimit);
    bool resetCooldownAds() {
        CooldownIntervalAds = 0;
        return true;
    }
    bool CheckAdsTime() const { return CooldownIntervalAds > TimeIntervalAds; }
    float GetCurrentTime() const { return CooldownIntervalAds; }
    void ResetAds(bool forceInterupt) {}
    engine::Routine DemoAdsEditor(bool callbackSuccess);

    void Update() override;
};
