/*
 * Runs two ads outside the mediation helper: an interstitial shown at most once at launch, and an
 * app-open ad shown when the player returns to the app. Awake fills in the unit ids, and Start
 * initializes the SDK, whose callback loads both ads, while a coroutine waits for the remote
 * configuration and the launch conditions. Returning from the background starts a delayed app-open
 * show. The AdWasShow flag links the two paths, so that coming back from a full-screen ad does not
 * bring up another.
 */
#include "services/ads/GoogleMobileAdsHelper.h"

#include "data/config/FirebaseConfig.h"
#include "data/config/RemoteConfig.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "platform/ads/Mediation.h"
#include "services/ads/AdsMAXHelper.h"
#include "services/ads/AdsSettings.h"

using namespace platform::mobileads;

// False until the configuration has been parsed, so no ad here can show before that.
bool GoogleMobileAdsHelper::IsEnableOpenAd() {
    return RemoteConfig::IsParsed() && RemoteConfig::Current().EnableOpenAd;
}

// Needs no live helper, so the paid handlers can call it with just the unit id they captured.
// Revenue arrives in micros: 2500 becomes 0.0025 in the record.
AdImpression GoogleMobileAdsHelper::MakeImpression(const std::string& unit, const std::string& format, int64_t micros) {
    AdImpression data;
    data.AdPlatform = AdPlatformName;
    data.NetworkName = AdPlatformName;
    data.AdUnitIdentifier = unit;
    data.CountryCode = platform::ads::Mediation::Get().GetSdkConfiguration().CountryCode;
    data.AdFormat = format;
    data.Placement = "";
    data.Revenue = MicrosToUnits(micros);
    return data;
}

void GoogleMobileAdsHelper::Awake() {
    instance.Reset(this);
    // An id that is already set wins; the settings only fill empty ones. This has to happen before
    // Start, whose loads use the ids.
    if (AOA_AdUnitId.empty()) AOA_AdUnitId = AdsSettings::Get().AOA_AdUnitId;
    if (_adUnitId.empty()) _adUnitId = AdsSettings::Get().InterstitialLaunchAdUnitId;
}

void GoogleMobileAdsHelper::Start() {
    engine::Ref<GoogleMobileAdsHelper> self(this);
    MobileAds::Initialize([self](InitializationStatus) {
        if (auto* h = self.get()) {
            h->LoadInterstitialAd();
            h->LoadAOA();
        }
    });
    // The switch is read once start-up has parsed the run's configuration, not now: this component
    // starts before the parse.
    StartCoroutine(DelayCheckShowOpenAd());
}

void GoogleMobileAdsHelper::LoadInterstitialAd() {
    // Releases the previous ad before asking for a new one, so _interstitialAd stays empty until
    // the load succeeds.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    engine::Debug::Log("Loading the interstitial ad.");
    engine::Ref<GoogleMobileAdsHelper> self(this);
    InterstitialAd::Load(
        _adUnitId, AdRequest{}, [self](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
            auto* h = self.get();
            if (!h) return;
            // A failed load is only logged. The ad stays empty, LaunchReady stays false and the
            // launch check runs out its countdown.
            if (!ad || error) {
                engine::Debug::LogError("interstitial ad failed to load an ad with error : " +
                                        (error ? error->GetMessage() : std::string("no ad")));
                return;
            }
            engine::Debug::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
            h->_interstitialAd = ad;
            h->RegisterEventHandlers(ad);
        });
}

void GoogleMobileAdsHelper::LoadAOA() {
    if (_appOpenAd) {
        _appOpenAd->Destroy();
        _appOpenAd.reset();
    }
    engine::Ref<GoogleMobileAdsHelper> self(this);
    AppOpenAd::Load(AOA_AdUnitId, AdRequest{}, [self](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError> error) {
        auto* h = self.get();
        if (!h) return;
        if (!ad || error) {
            engine::Debug::LogError("AppOpenAd ad failed to load an ad with error : " +
                                    (error ? error->GetMessage() : std::string("no ad")));
            return;
        }
        engine::Debug::Log("AppOpenAd ad loaded with response : " + ad->GetResponseInfo().ToString());
        h->_appOpenAd = ad;
        h->RegisterAOAEventHandlers(ad);
    });
}

void GoogleMobileAdsHelper::RegisterEventHandlers(const std::shared_ptr<InterstitialAd>& ad) {
    // Copied so the paid handler reports the unit this ad was loaded with, even if the member
    // changes later.
    std::string unit = _adUnitId;
    ad->OnAdPaid.Add([unit](AdValue v) {
        engine::Debug::Log("Interstitial ad paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
        AdImpression data = MakeImpression(unit, "interstitial", v.Value);
        engine::Debug::Log("Ad revenue: " + std::to_string(data.Revenue));
        if (AdsHooks::SendEvent) AdsHooks::SendEvent(data, "interstitial");
    });
    ad->OnAdImpressionRecorded.Add([] { engine::Debug::Log("Interstitial ad recorded an impression."); });
    ad->OnAdClicked.Add([] { engine::Debug::Log("Interstitial ad was clicked."); });
    ad->OnAdFullScreenContentOpened.Add([] { engine::Debug::Log("Interstitial ad full screen content opened."); });
    // Unlike the app-open ad, this one is not loaded again on close, as it is only for launch.
    ad->OnAdFullScreenContentClosed.Add([] {
        AdsHooks::Count("OnFullAds_Finish");
        engine::Debug::Log("Interstitial ad full screen content closed.");
    });
    ad->OnAdFullScreenContentFailed.Add([](AdError e) {
        AdsHooks::Count("OnFullAds_Failed");
        engine::Debug::LogError("Interstitial ad failed to open full screen content with error : " + e.GetMessage());
    });
}

void GoogleMobileAdsHelper::RegisterAOAEventHandlers(const std::shared_ptr<AppOpenAd>& ad) {
    std::string unit = AOA_AdUnitId;
    engine::Ref<GoogleMobileAdsHelper> self(this);
    ad->OnAdPaid.Add([unit](AdValue v) {
        engine::Debug::Log("appOpenAd ad paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
        if (AdsHooks::SendEvent) AdsHooks::SendEvent(MakeImpression(unit, "aoa", v.Value), "aoa");
    });
    ad->OnAdImpressionRecorded.Add([] { engine::Debug::Log("appOpenAd ad recorded an impression."); });
    ad->OnAdClicked.Add([] { engine::Debug::Log("appOpenAd ad was clicked."); });
    ad->OnAdFullScreenContentOpened.Add([] { engine::Debug::Log("appOpenAd ad full screen content opened."); });
    ad->OnAdFullScreenContentClosed.Add([self] {
        // An app-open ad can be shown only once, so both a close and a failed show fetch the next
        // one for the following return to the app.
        if (auto* h = self.get()) h->LoadAOA();
        AdsHooks::Log("aoa_finish", AdsHooks::CLOUD);
        engine::Debug::Log("appOpenAd ad full screen content closed.");
    });
    ad->OnAdFullScreenContentFailed.Add([self](AdError e) {
        AdsHooks::Log("aoa_show_fail", AdsHooks::CLOUD);
        if (auto* h = self.get()) h->LoadAOA();
        engine::Debug::LogError("appOpenAd ad failed to open full screen content with error : " + e.GetMessage());
    });
}

// User data counts as part of readiness because the launch check reads the played count right
// after this returns true.
bool GoogleMobileAdsHelper::LaunchReady() const {
    return _interstitialAd && _interstitialAd->CanShowAd() && UserDataService::IsInited();
}

// Waits for the configuration, then polls each frame until the ad is ready or the countdown ends.
// The conditions are judged once, on the first ready frame; if they fail then, no launch ad is
// shown in this run.
engine::Routine GoogleMobileAdsHelper::DelayCheckShowOpenAd() {
    co_await engine::NextFrame();
    while (!RemoteConfig::IsParsed()) co_await engine::EndOfFrame();
    if (!IsEnableOpenAd()) co_return;
    engine::Ref<GoogleMobileAdsHelper> self(this);
    if (AdsMAXHelper* max = AdsMAXHelper::Instance())
        max->OnShowAnyAd.Add([self] {
            if (auto* h = self.get()) h->OnShowAnyAd();
        });
    // Given up after a few seconds so a late load never interrupts play.
    float countdown = LaunchCheckSeconds;
    while (true) {
        if (LaunchReady()) {
            auto* users = UserDataService::Instance();
            // With no tutorial hook installed the count is 0, which does not hold the ad back.
            int tutorial = AdsHooks::TutorialSession ? AdsHooks::TutorialSession() : 0;
            // A new player with a played count of 0 sees no launch ad; a count of 1 with no
            // tutorial matches due does.
            if (AdsSwitches::EnableAds() && IsEnableOpenAd() && users && users->UserPlayedCount() >= 1 && tutorial <= 0)
                ShowInterstitialAd();
            co_return;
        }
        countdown -= engine::Time::deltaTime();
        if (countdown <= 0) {
            engine::Debug::Log("[Ads] launch interstitial not ready in time; skipped");
            co_return;
        }
        co_await engine::EndOfFrame();
    }
}

void GoogleMobileAdsHelper::ShowInterstitialAd() {
    if (!AdsSwitches::EnableAds() || !IsEnableOpenAd()) return;
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        engine::Debug::Log("Showing interstitial ad.");
        _interstitialAd->Show();
        // Remembered so that the next return to the foreground, which may just be this ad closing,
        // does not trigger an app-open ad.
        AdWasShow = true;
        AdsHooks::Log("af_inters_api_called", AdsHooks::CLOUD_ATTRIBUTION);
        AdsHooks::Count("OnFullAds_Ready");
    } else {
        AdsHooks::Count("OnFullAds_NotReady");
        engine::Debug::LogError("Interstitial ad is not ready yet.");
    }
}

// Acts only on the return to the foreground. After a shown ad the first return just clears the
// flag; the one after that schedules the app-open ad.
void GoogleMobileAdsHelper::OnApplicationPause(bool paused) {
    if (paused) return;
    if (AdWasShow) {
        AdWasShow = false;
        return;
    }
    DelayShowAOA();
}

void GoogleMobileAdsHelper::DelayShowAOA() {
    // Restarts the delay, so several quick returns lead to one show rather than a pile of them.
    if (delayCoroutine) StopCoroutine(delayCoroutine);
    delayCoroutine = StartCoroutine(IDelayShowAOA(AOADelay));
}

engine::Routine GoogleMobileAdsHelper::IDelayShowAOA(float delay) {
    co_await engine::WaitForSeconds(delay);
    // The handle is cleared once the delay is over, so a later DelayShowAOA does not try to stop a
    // routine that is already finishing.
    delayCoroutine = 0;
    ShowAOA();
}

void GoogleMobileAdsHelper::ShowAOA() {
    if (!AdsSwitches::EnableAds() || !IsEnableOpenAd()) return;
    // Checked again because another ad may have been shown during the delay; that ad uses up this
    // turn.
    if (AdWasShow) {
        AdWasShow = false;
        return;
    }
    engine::Debug::Log("ShowAOA");
    if (_appOpenAd && _appOpenAd->CanShowAd()) {
        engine::Debug::Log("Showing AOA ad.");
        _appOpenAd->Show();
        AdsHooks::Log("aoa_show_ready", AdsHooks::CLOUD);
        AdsHooks::Log("af_aoa_api_called", AdsHooks::CLOUD_ATTRIBUTION);
    } else {
        // No load is started from here; the missed show is only logged and reported.
        AdsHooks::Log("aoa_show_notready", AdsHooks::CLOUD);
        engine::Debug::LogError("_appOpenAd ad is not ready yet.");
    }
}
