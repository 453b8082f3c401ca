#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/GameConfigManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "platform/mobileads/MobileAds.h"

// The native-ad settings are the configuration manager's.
using NativeAdConfig = GameConfigManager::NativeAdConfig;

namespace Korvalkit::Services {

struct GoogleAdsManager {
    static float NativeAdsRefresh() { return NativeAdConfig::NativeAdsRefresh; }
    static bool IsInited() { return NativeAdConfig::IsInited; }
    // The unit id, once the ad settings that carry it have been read.
    static const std::string& NativeAdsId();
};

// A native ad drawn in the screen's own widgets, refreshed every little while.
class GoogleNativeAdHelper : public engine::Component {
public:
    engine::Ref<engine::GameObject> Root;
    bool DisableRoot = false;
    engine::Ref<engine::ui::RawImage> adIcon;
    engine::Ref<engine::ui::RawImage> adChoices;
    engine::Ref<engine::ui::Text> adHeadline;
    engine::Ref<engine::ui::Text> adCallToAction;
    engine::Ref<engine::ui::Text> adAdvertiser;
    engine::Ref<engine::ui::Text> adLoading;

    bool nativeAdLoaded = false;
    bool nativeCheckData = false;
    std::shared_ptr<platform::mobileads::NativeAd> nativeAd;
    int retryAttempt = 0;
    bool isLoading = false;
    float startTimeLoaded = 0;
    std::function<void()> nativeAdLoadedCallback;

    void CheckNativeAdLoaded(std::function<void()> callback);
    void RequestNativeAd();
    static void SetAlpha(engine::ui::RawImage* image, float alpha);
    bool NativeAdLoaded() const { return nativeAdLoaded; }
    // A failed load is waiting for its back-off before the next request.
    bool RetryPending() const { return retryPending_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine IStartRequest();
    void HandleNativeAdLoaded(std::shared_ptr<platform::mobileads::NativeAd> ad);
    void HandleNativeAdFailedToLoad(const platform::mobileads::LoadAdError& error);
    std::shared_ptr<platform::mobileads::AdLoader> loader_;
    bool retryPending_ = false;
};

// Takes the native-ad pages out of a snapping page list when native ads are off.
class ScrollSnapNativeAdValidator : public engine::Component {
public:
    engine::Ref<engine::ui::SimpleScrollSnap> scrollSnap;
    std::vector<int> removeIndex;
    void OnEnable() override;

private:
    engine::Routine RemovePages();
};

struct FireEventAdsData {
    std::string SongACMId, SongName, SongUnlockType, Connection, Location, Reward;
    int AccumulatedCount = 0;
};

// Older ad service kept for its callers' sake; it shows nothing.
class AdsService : public engine::Component {
public:
    void Init() {}
    void Log(const std::string&) {}
    void ShowRewardVideo(std::function<void()> onRewarded, std::function<void()> onClosed,
                         std::function<void()> onFailed, const FireEventAdsData&) {}
    void ShowInterstitial(std::function<void()> onClosed, std::function<void()> onFailed, const FireEventAdsData&) {}
    bool CheckInterstitialReady() { return false; }
    void LoadBannerAds() {}
    void ShowBanner() {}
    void HideBanner() {}
    void VideoAdRewardedEvent() { RunAndClear(rewarded_); }
    void VideoAdsClosedEvent() { RunAndClear(closed_); }
    void VideoAdShowFailedEvent() { RunAndClear(failed_); }
    void OnAdShowFailed() { RunAndClear(interFailed_); }
    void OnAdClosed() {
        if (interClosed_) interClosed_();
    }
    void VideoAdsOpenedEvent() {}
    void OnAdShowSuccessed() {}

private:
    static void RunAndClear(std::function<void()>& f) {
        auto g = std::move(f);
        f = nullptr;
        if (g) g();
    }
    std::function<void()> rewarded_, closed_, failed_, interFailed_, interClosed_;
};

} // namespace Korvalkit::Services
