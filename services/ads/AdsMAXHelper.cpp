/*
 * Starts the mediation SDK, keeps an interstitial and a rewarded ad loading, and turns the SDK's
 * events into answers for waiting callers. Init subscribes and then starts the SDK; the
 * initialized event attaches the ad handlers and begins the first loads. Callbacks queue in two
 * vectors, and a close, reward, failure or timeout empties the matching one through
 * AnswerInterstitial or AnswerRewarded. The waiting, showing and paid flags decide which event may
 * answer and whether a new request joins one already in progress. Failed loads are retried with
 * growing delays, and paid impressions go to the analytics hook.
 */
#include "services/ads/AdsMAXHelper.h"

#include "engine/core/Contain.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "services/ads/AdsHooks.h"
#include "services/ads/AdsSettings.h"

using platform::ads::AdInfo;
using platform::ads::ErrorCodeName;
using platform::ads::ErrorInfo;
using platform::ads::Mediation;

// Adds up frame times, so the wait ends on the first frame at or past the target. The time scale
// is read anew each frame because it may change during the wait, and scaled frame time adds
// nothing while it is 0.
engine::Routine AdWait(float seconds) {
    float waited = 0;
    while (waited < seconds) {
        co_await engine::NextFrame();
        float scale = engine::Time::timeScale();
        waited += scale > 0 ? engine::Time::deltaTime() : engine::Time::unscaledDeltaTime();
    }
}

// The unit ids are looked up at each call, so a settings reload applies from the next SDK call on.
// The references point into the shared settings object, whose contents a reload replaces.
const std::string& AdsMAXHelper::MaxSdkKey() { return AdsSettings::Get().MaxSdkKey; }
const std::string& AdsMAXHelper::InterstitialAdUnitId() { return AdsSettings::Get().InterstitialAdUnitId; }
const std::string& AdsMAXHelper::RewardedAdUnitId() { return AdsSettings::Get().RewardedAdUnitId; }
const std::string& AdsMAXHelper::BannerAdUnitId() { return AdsSettings::Get().BannerAdUnitId; }
const std::string& AdsMAXHelper::RewardedInterstitialAdUnitId() {
    return AdsSettings::Get().RewardedInterstitialAdUnitId;
}
const std::string& AdsMAXHelper::MRecAdUnitId() { return AdsSettings::Get().MRecAdUnitId; }

void AdsMAXHelper::ShowMediationDebugger() {
    engine::Contain("[Ads] ShowMediationDebugger: ", [] { Mediation::Get().ShowMediationDebugger(); });
}

void AdsMAXHelper::SetHasUserConsent(bool consent) { Mediation::Get().SetHasUserConsent(consent); }

// Call it once: each call would add another initialized handler, and with it a second set of ad
// handlers. AdsMAXManager::Init guards this with its own flag.
void AdsMAXHelper::Init() {
    auto& sdk = Mediation::Get();
    engine::Ref<AdsMAXHelper> self(this);
    // Subscribed before InitializeSdk so the event cannot be missed. The handler holds a Ref and
    // checks it, since the event may arrive after this component is gone.
    sdk.OnSdkInitializedEvent.Add([self](platform::ads::SdkConfiguration) {
        AdsMAXHelper* h = self.get();
        if (!h) return;
        engine::Debug::Log("MAX SDK initialized");
        h->InitializeInterstitialAds();
        h->InitializeRewardedAds();
        h->InitializeBannerAds();
    });
    // The id hook has to be installed before Init runs; otherwise the SDK gets an empty user id.
    sdk.SetUserId(AdsHooks::GetAppsFlyerId ? AdsHooks::GetAppsFlyerId() : std::string());
    if (MaxSdkKey().empty()) engine::Debug::LogError("[Ads] no mediation SDK key in the ads settings");
    sdk.SetSdkKey(MaxSdkKey());
    engine::Contain("[Ads] mediation start failed: ", [&] { sdk.InitializeSdk(); });
    // Says that the start was requested, not that the SDK is ready; loading waits for the
    // initialized event.
    IsInit = true;
}

// ---------------- loading ----------------

void AdsMAXHelper::LoadInterstitial() {
    engine::Contain("[Ads] LoadInterstitial: ", [&] { Mediation::Get().LoadInterstitial(InterstitialAdUnitId()); });
}

void AdsMAXHelper::LoadRewardedAd() {
    engine::Debug::Log("Rewarded ad loaded call");
    engine::Contain("[Ads] LoadRewardedAd: ", [&] { Mediation::Get().LoadRewardedAd(RewardedAdUnitId()); });
}

// The attempt is the count of failures in a row, already raised by the caller. A third failure
// gives 2^3 = 8 seconds; a ninth is capped at 6 and gives 64.
void AdsMAXHelper::ScheduleLoad(bool rewarded, int attempt) {
    lastRetryDelay = AdRetryDelay(attempt);
    Invoke([this, rewarded] { rewarded ? LoadRewardedAd() : LoadInterstitial(); }, lastRetryDelay);
}

// ---------------- interstitial ----------------

void AdsMAXHelper::InitializeInterstitialAds() {
    auto& e = Mediation::Get().Interstitial;
    engine::Ref<AdsMAXHelper> self(this);
    e.OnAdLoadedEvent.Add([self](std::string, AdInfo) {
        if (auto* h = self.get()) {
            engine::Debug::Log("Interstitial loaded");
            // A successful load ends the failure streak, so the next failure waits 2 seconds
            // again.
            h->interstitialRetryAttempt = 0;
        }
    });
    e.OnAdLoadFailedEvent.Add([self](std::string, ErrorInfo err) {
        auto* h = self.get();
        if (!h) return;
        h->interstitialRetryAttempt++;
        engine::Debug::Log(std::string("Interstitial failed to load with error code: ") + ErrorCodeName(err.Code));
        AdsHooks::Count("OnFullAds_Failed");
        h->ScheduleLoad(false, h->interstitialRetryAttempt);
    });
    e.OnAdDisplayFailedEvent.Add([self](std::string, ErrorInfo err, AdInfo) {
        auto* h = self.get();
        if (!h) return;
        engine::Debug::Log(std::string("Interstitial failed to display with error code: ") + ErrorCodeName(err.Code));
        AdsHooks::Count("OnFullAds_Failed");
        // Cleared before the callers are answered, so a callback that asks for another
        // interstitial gets a fresh readiness check instead of joining the ad that just failed.
        h->interstitialShowing_ = false;
        h->LoadInterstitial();
        h->AnswerInterstitial(false);
    });
    e.OnAdHiddenEvent.Add([self](std::string, AdInfo) {
        auto* h = self.get();
        if (!h) return;
        engine::Debug::Log("Interstitial dismissed");
        h->interstitialShowing_ = false;
        // The callers are answered before the close event goes out, so they still see the
        // manager's old cooldown value; the close event then sets it to 0.
        h->AnswerInterstitial(true);
        h->OnCloseInterstitialAds.Invoke();
        AdsHooks::Count("OnFullAds_Finish");
        h->LoadInterstitial();
    });
    e.OnAdRevenuePaidEvent.Add([self](std::string, AdInfo info) {
        if (auto* h = self.get()) h->ReportRevenue(info, "interstitial");
    });
    e.OnAdClickedEvent.Add([](std::string, AdInfo) { AdsHooks::Count("OnFullAds_Click"); });
    e.OnAdDisplayedEvent.Add([](std::string, AdInfo) {
        engine::Debug::Log("Interstitial Displayed");
        AdsHooks::Count("OnFullAds_Show");
        AdsHooks::Log("af_inters_displayed", AdsHooks::CLOUD_ATTRIBUTION);
    });
    LoadInterstitial();
}

// Moves the queue into a local before calling anyone. A callback may request another ad, which
// pushes onto the member vector; looping over that vector directly could invalidate the iteration
// or answer the new request with the old result. Empty callbacks are skipped.
void AdsMAXHelper::AnswerInterstitial(bool ok) {
    auto pending = std::move(OnFinishInterstitialAds);
    OnFinishInterstitialAds.clear();
    for (auto& cb : pending)
        if (cb) cb(ok);
}

// Queues the callback first, so each path below answers through the same list. With no ad ready
// the answer is an immediate false; otherwise it waits for the hidden or display-failed event.
void AdsMAXHelper::ShowInterstitial(std::function<void(bool)> callback) {
    OnFinishInterstitialAds.push_back(std::move(callback));
    // An interstitial already on screen answers this request too when it closes.
    if (interstitialShowing_) return;
    auto& sdk = Mediation::Get();
    if (sdk.IsInterstitialReady(InterstitialAdUnitId())) {
        OnOpenInterstitialAds.Invoke();
        OnShowAnyAd.Invoke();
        AdsHooks::Log("af_inters_api_called", AdsHooks::CLOUD_ATTRIBUTION);
        AdsHooks::Count("OnFullAds_Ready");
        // Set before the SDK call: if a close or failure event is raised inside that call, its
        // handler clears the flag last and it cannot stay set.
        interstitialShowing_ = true;
        // A show call that fails may bring no later event, so the flag is taken back and the
        // callers are answered here.
        if (!engine::Contain("[Ads] ShowInterstitial: ", [&] { sdk.ShowInterstitial(InterstitialAdUnitId()); })) {
            interstitialShowing_ = false;
            AnswerInterstitial(false);
        }
    } else {
        AdsHooks::Count("OnFullAds_NotReady");
        AnswerInterstitial(false);
    }
}

// ---------------- rewarded ----------------

void AdsMAXHelper::InitializeRewardedAds() {
    auto& e = Mediation::Get().Rewarded;
    engine::Ref<AdsMAXHelper> self(this);
    e.OnAdLoadedEvent.Add([self](std::string, AdInfo) {
        if (auto* h = self.get()) {
            engine::Debug::Log("Rewarded ad loaded");
            h->rewardedRetryAttempt = 0;
        }
    });
    e.OnAdLoadFailedEvent.Add([self](std::string, ErrorInfo err) {
        auto* h = self.get();
        if (!h) return;
        h->rewardedRetryAttempt++;
        engine::Debug::Log(std::string("Rewarded ad failed to load with error code: ") + ErrorCodeName(err.Code));
        AdsHooks::Count("OnVideoAds_Failed");
        h->ScheduleLoad(true, h->rewardedRetryAttempt);
    });
    e.OnAdDisplayFailedEvent.Add([self](std::string, ErrorInfo err, AdInfo) {
        auto* h = self.get();
        if (!h) return;
        engine::Debug::Log(std::string("Rewarded ad failed to display with error code: ") + ErrorCodeName(err.Code));
        AdsHooks::Count("OnVideoAds_Failed");
        // Ends the in-progress state before the callbacks run, so one of them can start a new
        // rewarded request.
        h->rewardedShowing_ = false;
        h->LoadRewardedAd();
        h->AnswerRewarded(false);
    });
    e.OnAdDisplayedEvent.Add([self](std::string, AdInfo) {
        auto* h = self.get();
        if (!h) return;
        engine::Debug::Log("Rewarded ad displayed");
        AdsHooks::Log("af_rewarded_ad_displayed", AdsHooks::CLOUD_ATTRIBUTION);
        AdsHooks::Count("OnVideoAds_Show");
        // Listeners may hear this for the second time for the same ad, as ShowRewardedAd already
        // raises it when an ad is ready at the request. They must tolerate the repeat.
        h->OnOpenRewardAds.Invoke();
    });
    e.OnAdClickedEvent.Add([](std::string, AdInfo) {
        AdsHooks::Count("OnVideoAds_Click");
        engine::Debug::Log("Rewarded ad clicked");
    });
    e.OnAdReceivedRewardEvent.Add([self](std::string, platform::ads::Reward, AdInfo) {
        auto* h = self.get();
        if (!h) return;
        // Only the ad on screen pays, and only once; a reward after its close is stale.
        if (!h->rewardedShowing_ || h->rewardPaid_) {
            engine::Debug::LogWarning("[Ads] reward outside a shown rewarded ad ignored");
            return;
        }
        engine::Debug::Log("Rewarded ad received reward");
        // Marked before answering, so a repeated reward event is ignored and the later hidden
        // event does not add a false answer. The showing flag stays set until the ad is hidden.
        h->rewardPaid_ = true;
        AdsHooks::Count("OnVideoAds_Finish");
        h->AnswerRewarded(true);
    });
    e.OnAdHiddenEvent.Add([self](std::string, AdInfo) {
        auto* h = self.get();
        if (!h) return;
        engine::Debug::Log("Rewarded ad dismissed");
        // Worked out before the showing flag is cleared, or it would always be false. An ad closed
        // early gives true && !false, so the callers hear false; after a reward it gives true &&
        // !true, and no second answer is sent.
        bool unpaid = h->rewardedShowing_ && !h->rewardPaid_;
        h->rewardedShowing_ = false;
        // Raised before the answers, so the manager has already taken down its loading overlay
        // when an unrewarded caller's callback runs.
        h->OnCloseRewardAds.Invoke();
        // Closed before the reward: the requests still waiting hear no.
        if (unpaid) h->AnswerRewarded(false);
        h->LoadRewardedAd();
    });
    e.OnAdRevenuePaidEvent.Add([self](std::string, AdInfo info) {
        if (auto* h = self.get()) h->ReportRevenue(info, "video_reward");
    });
    LoadRewardedAd();
}

void AdsMAXHelper::AnswerRewarded(bool ok) {
    auto pending = std::move(OnFinishRewardedAds);
    OnFinishRewardedAds.clear();
    for (auto& cb : pending)
        if (cb) cb(ok);
}

// Queues the callback, then starts a wait only if none is running and no ad is showing. A request
// that joins this way gets the result of the one in progress.
void AdsMAXHelper::ShowRewardedAd(std::function<void(bool)> callback) {
    OnFinishRewardedAds.push_back(std::move(callback));
    // One wait, or the ad already on screen, answers every pending request.
    if (RewardedInProgress()) return;
    if (Mediation::Get().IsRewardedAdReady(RewardedAdUnitId())) OnOpenRewardAds.Invoke();
    // Set before the coroutine starts: should the routine run straight through to showing the ad
    // or giving up, it clears the flag itself, and setting it afterwards would block later
    // requests.
    rewardWaitRunning_ = true;
    // An inactive component cannot run the wait, so this path undoes the flag, closes the overlay
    // and answers false at once.
    if (!isActiveAndEnabled() || !StartCoroutine(WaitForVideoAdsReady())) {
        engine::Debug::LogError("[Ads] rewarded wait could not start");
        rewardWaitRunning_ = false;
        OnCloseRewardAds.Invoke();
        AnswerRewarded(false);
    }
}

// Shows the ad as soon as one is ready, or gives up after the timeout. A ready ad skips the wait
// altogether; otherwise a load is requested and readiness is checked between one-second waits.
engine::Routine AdsMAXHelper::WaitForVideoAdsReady() {
    auto ready = [] { return Mediation::Get().IsRewardedAdReady(RewardedAdUnitId()); };
    if (!ready()) {
        AdsHooks::Count("OnVideoAds_NotReady");
        LoadRewardedAd();
        float waited = 0;
        while (!ready()) {
            // Tested before each wait with a strict comparison: at waited = 10 the limit of 10 is
            // not yet passed, so one more second is waited and the routine gives up at 11.
            if (waited > RewardedWaitTimeout) {
                // Cleared before the close event and the answers, so that a callback can start a
                // new wait.
                rewardWaitRunning_ = false;
                OnCloseRewardAds.Invoke();
                AnswerRewarded(false);
                co_return;
            }
            co_await AdWait(1.f);
            waited += 1.f;
        }
    }
    // Hands over from waiting to showing with no suspension between the two lines, so
    // RewardedInProgress never turns false for other code in the middle.
    rewardWaitRunning_ = false;
    rewardedShowing_ = true;
    // Reset for each show; a flag left over from the previous ad would make the reward handler
    // ignore this one's reward.
    rewardPaid_ = false;
    OnShowAnyAd.Invoke();
    AdsHooks::Log("af_rewarded_api_called", AdsHooks::CLOUD_ATTRIBUTION);
    AdsHooks::Count("OnVideoAds_Ready");
    if (!engine::Contain("[Ads] ShowRewardedAd: ", [&] { Mediation::Get().ShowRewardedAd(RewardedAdUnitId()); })) {
        rewardedShowing_ = false;
        OnCloseRewardAds.Invoke();
        AnswerRewarded(false);
    }
}

// ---------------- revenue ----------------

void AdsMAXHelper::ReportRevenue(const AdInfo& info, const std::string& format) {
    AdImpression data;
    data.CountryCode = Mediation::Get().GetSdkConfiguration().CountryCode;
    data.NetworkName = info.NetworkName;
    data.AdUnitIdentifier = info.AdUnitIdentifier;
    data.Placement = info.Placement;
    data.Revenue = info.Revenue;
    data.AdFormat = format;
    data.AdPlatform = AdPlatformName;
    if (format == "interstitial") {
        engine::Debug::Log("Interstitial revenue paid");
        engine::Debug::Log("Ad revenue: " + std::to_string(info.Revenue));
    } else {
        engine::Debug::Log("Rewarded ad revenue paid");
    }
    if (AdsHooks::SendEvent) AdsHooks::SendEvent(data, format);
}

// ---------------- banner and medium rectangle ----------------

void AdsMAXHelper::InitializeBannerAds() {
    auto& sdk = Mediation::Get();
    auto& e = sdk.BannerAd;
    e.OnAdLoadedEvent.Add([](std::string, AdInfo) { engine::Debug::Log("Banner ad loaded"); });
    e.OnAdLoadFailedEvent.Add([](std::string, ErrorInfo err) {
        engine::Debug::Log(std::string("Banner ad failed to load with error code: ") + ErrorCodeName(err.Code));
    });
    e.OnAdClickedEvent.Add([](std::string, AdInfo) { engine::Debug::Log("Banner ad clicked"); });
    e.OnAdRevenuePaidEvent.Add([](std::string, AdInfo) { engine::Debug::Log("Banner ad revenue paid"); });
    engine::Contain("[Ads] banner set-up: ", [&] {
        sdk.CreateBanner(BannerAdUnitId(), platform::ads::BannerPosition::BottomCenter);
        sdk.SetBannerExtraParameter(BannerAdUnitId(), "adaptive_banner", "true");
        SetLimitBannerWidth(false);
        // Zero alpha keeps the strip behind the banner transparent.
        sdk.SetBannerBackgroundColor(BannerAdUnitId(), engine::Color{0, 0, 0, 0});
    });
}

void AdsMAXHelper::ToggleBannerVisibility(bool isShow) {
    // Skips SDK calls that would change nothing; since the flag starts false, a hide before the
    // first show does nothing.
    if (isShow == isBannerShowing) return;
    engine::Contain("[Ads] banner: ", [&] {
        if (isShow) Mediation::Get().ShowBanner(BannerAdUnitId());
        else Mediation::Get().HideBanner(BannerAdUnitId());
    });
    isBannerShowing = isShow;
}

void AdsMAXHelper::SetLimitBannerWidth(bool isLimit) {
    auto& sdk = Mediation::Get();
    // A limited banner is 728 wide on a tablet and 320 elsewhere; an unlimited one takes the full
    // screen width.
    float width = isLimit ? (sdk.IsTablet() ? 728.f : 320.f) : static_cast<float>(engine::Screen::width());
    engine::Contain("[Ads] banner width: ", [&] { sdk.SetBannerWidth(BannerAdUnitId(), width); });
}

void AdsMAXHelper::SetBannerPosition(platform::ads::BannerPosition position) {
    engine::Contain("[Ads] banner position: ",
                    [&] { Mediation::Get().UpdateBannerPosition(BannerAdUnitId(), position); });
}

// Not part of Init: a caller that wants the rectangle has to run this before ToggleMRecVisibility.
// It sits at the bottom centre, the same place as the banner's starting position.
void AdsMAXHelper::InitializeMRecAds() {
    auto& sdk = Mediation::Get();
    sdk.MRecAd.OnAdLoadedEvent.Add([](std::string, platform::ads::AdInfo) { engine::Debug::Log("MRec ad loaded"); });
    sdk.MRecAd.OnAdLoadFailedEvent.Add([](std::string, platform::ads::ErrorInfo error) {
        engine::Debug::Log(std::string("MRec ad failed to load with error code: ") +
                           platform::ads::ErrorCodeName(error.Code));
    });
    sdk.MRecAd.OnAdClickedEvent.Add([](std::string, platform::ads::AdInfo) { engine::Debug::Log("MRec ad clicked"); });
    sdk.MRecAd.OnAdRevenuePaidEvent.Add(
        [](std::string, platform::ads::AdInfo) { engine::Debug::Log("MRec ad revenue paid"); });
    engine::Contain("[Ads] MRec set-up: ",
                    [&] { sdk.CreateMRec(MRecAdUnitId(), platform::ads::BannerPosition::BottomCenter); });
}

void AdsMAXHelper::ToggleMRecVisibility() {
    // Flipped first because the lambda reads the new state to choose between show and hide. There
    // is no target state, so two calls cancel out.
    isMRecShowing = !isMRecShowing;
    engine::Contain("[Ads] MRec: ", [this] {
        if (isMRecShowing) Mediation::Get().ShowMRec(MRecAdUnitId());
        else Mediation::Get().HideMRec(MRecAdUnitId());
    });
}
