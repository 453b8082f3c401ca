/*
 * Stands between game code and the mediation helper, deciding whether a request is granted,
 * refused or passed on. A rewarded request goes through the skip credit, the ads switch, the
 * network check and the helper, in that order. The loading overlay goes up before the network
 * check and comes down on each outcome after it. Init must run first, since it starts the helper
 * and ties its open and close events to the overlay and the interstitial cooldown.
 */
#include "services/ads/AdsMAXManager.h"

#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "services/ads/AdsHooks.h"
#include "services/ads/AdsMAXHelper.h"

void AdsMAXManager::Init() {
    // Keeps the helper from being started and subscribed to twice; if the helper is missing the
    // flag stays false, so a later call can try again.
    if (isInit) return;
    AdsMAXHelper* helper = AdsMAXHelper::Instance();
    if (!helper) {
        engine::Debug::LogError("[Ads] no mediation wrapper; ads stay off");
        return;
    }
    helper->Init();
    engine::Ref<AdsMAXManager> self(this);
    helper->OnCloseInterstitialAds.Add([self] {
        if (auto* m = self.get()) m->OnIntertitialClosed();
    });
    helper->OnOpenRewardAds.Add([self] {
        if (auto* m = self.get()) m->OnRewardVideoOpen();
    });
    helper->OnCloseRewardAds.Add([self] {
        if (auto* m = self.get()) m->OnRewardVideoClosed();
    });
    isInit = true;
}

void AdsMAXManager::Update() {
    // Grows only while StartCount is set, and in scaled time, so a paused game does not use up the
    // interval.
    if (StartCount) CooldownIntervalAds += engine::Time::deltaTime();
}

void AdsMAXManager::ShowRewardVideoAds(const std::string& placement, std::function<void(bool)> callback) {
    UserDataService* users = UserDataService::Instance();
    ::UserData* record = users ? users->UserData() : nullptr;
    // A credit pays without an ad: with 2 left, one is spent, 1 is saved and the caller hears true
    // at once, before any overlay or placement is set.
    if (record && record->skipAdsSession >= 1) {
        AdsHooks::Log("skip_ads_times", AdsHooks::CLOUD);
        record->skipAdsSession -= 1;
        // Mark the record changed so the spent credit is really written.
        users->SetDirty();
        users->Save(false);
        if (callback) callback(true);
        return;
    }
    if (AdsHooks::SetCurrentPlacement) AdsHooks::SetCurrentPlacement(placement);
    FinishVideoAdsRewardCallback = callback;
    if (!AdsSwitches::EnableAds()) {
        // With ads switched off the player still gets the reward.
        if (callback) callback(true);
        return;
    }
    ShowLoading();
    if (engine::Application::internetReachability() == 0) {
        HideLoading();
        if (callback) callback(false);
        return;
    }
    AdsMAXHelper* helper = AdsMAXHelper::Instance();
    if (!helper) {
        HideLoading();
        if (callback) callback(false);
        return;
    }
    // Each request answers its own caller, once.
    engine::Ref<AdsMAXManager> self(this);
    // Captures its own callback instead of reading FinishVideoAdsRewardCallback, which a later
    // request overwrites.
    helper->ShowRewardedAd([self, callback](bool ok) {
        if (auto* m = self.get()) m->HideLoading();
        if (callback) callback(ok);
    });
}

void AdsMAXManager::OnHideRewardVideoAds(bool isSuccess) {
    HideLoading();
    if (FinishVideoAdsRewardCallback) FinishVideoAdsRewardCallback(isSuccess);
}

// Does not look at the cooldown; a caller that wants ads spaced out asks CheckAdsTime first.
void AdsMAXManager::ShowInterstitialAds(std::function<void(bool)> callback) {
    if (AdsSwitches::EnableAds()) {
        if (AdsHooks::ForceStopBgMusic) AdsHooks::ForceStopBgMusic();
        if (AdsMAXHelper* helper = AdsMAXHelper::Instance()) {
            helper->ShowInterstitial(std::move(callback));
            return;
        }
        if (callback) callback(false);
        return;
    }
    if (callback) callback(true);
}

void AdsMAXManager::ShowLoading() {
    if (AdsHooks::ForceStopBgMusic) AdsHooks::ForceStopBgMusic();
    if (AdsHooks::ShowGUI) AdsHooks::ShowGUI(AdsHooks::GUI_LoadingAdsHandler);
}

void AdsMAXManager::HideLoading() {
    if (AdsHooks::ResumeBgMusic) AdsHooks::ResumeBgMusic();
    if (AdsHooks::HideGUI) AdsHooks::HideGUI(AdsHooks::GUI_LoadingAdsHandler);
}

void AdsMAXManager::ShowBannerAds() {
    if (!AdsSwitches::EnableAds()) return;
    if (auto* helper = AdsMAXHelper::Instance()) helper->ToggleBannerVisibility(true);
}

void AdsMAXManager::HideBannerAds() {
    if (!AdsSwitches::EnableAds()) return;
    if (auto* helper = AdsMAXHelper::Instance()) helper->ToggleBannerVisibility(false);
}

void AdsMAXManager::SetLimitBannerWidth(bool isLimit) {
    if (auto* helper = AdsMAXHelper::Instance()) helper->SetLimitBannerWidth(isLimit);
}

engine::Routine AdsMAXManager::DemoAdsEditor(bool callbackSuccess) {
    co_await AdWait(1.f);
    HideLoading();
    if (FinishVideoAdsRewardCallback) FinishVideoAdsRewardCallback(callbackSuccess);
}
