#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/Utils/SingletonMono.h"
#include "platform/ads/Mediation.h"

// Waits `seconds` of game time; with the time scale at 0 it counts real time instead, so a wait
// that holds the ad-wait overlay can never hang.
engine::Routine AdWait(float seconds);

// Wrapper of the ad-mediation SDK: keeps one interstitial and one rewarded ad loading, the banner,
// answers requests and reports paid impressions.
class AdsMAXHelper : public SingletonMono<AdsMAXHelper> {
public:
    static const std::string& MaxSdkKey();
    static const std::string& InterstitialAdUnitId();
    static const std::string& RewardedAdUnitId();
    static const std::string& BannerAdUnitId();
    static const std::string& RewardedInterstitialAdUnitId();
    static const std::string& MRecAdUnitId();
    static constexpr const char* AdPlatformName = "LocalMediation";
    static constexpr float RewardedWaitTimeout = 10.f;

    bool isBannerShowing = false;
    bool isMRecShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int rewardedInterstitialRetryAttempt = 0;
    bool IsInit = false;

    std::vector<std::function<void(bool)>> OnFinishRewardedAds;
    std::vector<std::function<void(bool)>> OnFinishInterstitialAds;
    engine::Event<> OnOpenRewardAds;
    engine::Event<> OnCloseRewardAds;
    engine::Event<> OnOpenInterstitialAds;
    engine::Event<> OnCloseInterstitialAds;
    engine::Event<> OnShowAnyAd;

    void Init();
    static void SetHasUserConsent(bool consent);
    void ShowInterstitial(std::function<void(bool)> callback);
    void ShowRewardedAd(std::function<void(bool)> callback);
    // The mediation SDK's own debugger screen (developer panel).
    void ShowMediationDebugger();
    void ToggleBannerVisibility(bool isShow);
    void SetLimitBannerWidth(bool isLimit);
    void SetBannerPosition(platform::ads::BannerPosition position);
    void LoadInterstitial();
    void LoadRewardedAd();
    void InitializeMRecAds();
    void ToggleMRecVisibility();

    // Whether a readiness wait or a shown rewarded ad is answering the pending requests.
    bool RewardedInProgress() const { return rewardWaitRunning_ || rewardedShowing_; }
    // Delay of the latest scheduled load retry, for the developer panel and tests.
    float lastRetryDelay = 0;

private:
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    engine::Routine WaitForVideoAdsReady();
    void AnswerRewarded(bool ok);
    void AnswerInterstitial(bool ok);
    void ReportRevenue(const platform::ads::AdInfo& info, const std::string& format);
    void ScheduleLoad(bool rewarded, int attempt);

    bool rewardWaitRunning_ = false;
    bool rewardedShowing_ = false;
    bool rewardPaid_ = false;
    bool interstitialShowing_ = false;
    bool handlersAttached_ = false;
};
