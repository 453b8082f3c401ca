/*
 * Declares the bridge that serves preference reads and writes from an in-memory map of texts and
 * relays saves, loads and log lines to a host. Callers start LoadData and let it finish before
 * reading, then save explicitly to make changes last. Requests that end in a callback park it in a
 * member, and the matching host-facing method takes it out and runs it.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "framework/Utils/SingletonMono.h"
#include "framework/Utils/WebPrefsStore.h"
#include "services/web/WebHost.h"

// Bridge to a web instant-games host: keeps the preferences as texts and the save text for it.
// It is the preference facade's web store while it lives.
class WebCommunication : public SingletonMono<WebCommunication>, public IWebPrefsStore {
public:
    // Install and Remove are paired with the object's life, so that the store does not keep a
    // pointer to a destroyed bridge.
    void Awake() override { IWebPrefsStore::Install(this); }
    void OnDestroy() override { IWebPrefsStore::Remove(this); }

    // Numbers are kept as text too, and parsed again on each read.
    std::map<std::string, std::string> playerPrefs;
    std::string userData;
    // Also becomes true when the host never answered, so it means the wait is over, not that data
    // arrived.
    bool isLoadDataCompleted = false;
    std::function<void()> onShortcutCreated;
    // One slot per kind of request: a new request replaces a callback that is still pending, and
    // the replaced one is never run.
    std::function<void(bool)> onShowInterstitialComplete, onShowVideoAdsComplete, onInviteFriendComplete;

    // The host side; the local one until a real host is plugged in.
    static void SetHost(std::shared_ptr<IWebHost> host);
    static IWebHost& host();

    engine::Routine LoadData();
    void SaveAllData();
    void SaveUserData();
    void SetUserData(const std::string& text) { userData = text; }
    const std::string& GetUserData() const { return userData; }

    void AddPlayerPref(const std::string& key, const std::string& value);
    void SetPlayerPrefString(const std::string& key, const std::string& value) override { AddPlayerPref(key, value); }
    void SetPlayerPrefInt(const std::string& key, int value) override { AddPlayerPref(key, std::to_string(value)); }
    void SetPlayerPrefFloat(const std::string& key, float value) override;
    std::string GetPlayerPref(const std::string& key) const;
    std::string GetPlayerPrefString(const std::string& key, const std::string& defaultValue) const override;
    int GetPlayerPrefInt(const std::string& key, int defaultValue) const override;
    float GetPlayerPrefFloat(const std::string& key, float defaultValue) const override;
    // True for a key stored with an empty value, although GetPlayerPrefString returns the default
    // for it.
    bool HasPlayerPrefKey(const std::string& key) const override { return playerPrefs.count(key) > 0; }
    // Removes the key from memory; the host's copy keeps it until the next SavePlayerPref.
    void DeletePlayerPrefKey(const std::string& key) override { playerPrefs.erase(key); }
    void SavePlayerPref() override;
    void ClearAllData() override;

    void CreateShortcut(std::function<void()> callback);
    bool CanCreateShortcut() const { return false; }
    bool CanInviteFriend() const { return false; }
    bool IsMobile() const { return false; }
    // The callback runs with false before this returns, in line with CanInviteFriend.
    void InviteFriend(std::function<void(bool)> callback);
    // Stores the callback and returns; it runs when the watched or fail method for interstitials
    // is called.
    void ShowFacebookInstantInterstitial(std::function<void(bool)> callback) {
        onShowInterstitialComplete = std::move(callback);
    }
    void ShowFacebookInstantRewardedVideo(std::function<void(bool)> callback) {
        onShowVideoAdsComplete = std::move(callback);
    }
    void PreloadFacebookInstantInterstitialAds() {}
    void ShowBannerAds() {}
    void HideBannerAds() {}
    void SubcribeBot() {}
    std::string GetFacebookName() { return host().PlayerName(); }
    void Log(const std::string& text) { host().Log(text); }

    // Host-facing callbacks.
    void OnStringCacheResponse(const std::string& json);
    void OnUserDataResponse(const std::string& text);
    void OnShortcutCreated();
    void OnFacebookInstantInviteFriendSuccess() { Finish(onInviteFriendComplete, true); }
    void OnFacebookInstantInviteFriendFail() { Finish(onInviteFriendComplete, false); }
    void OnFacebookInstantInterstitialAdsWatched() { Finish(onShowInterstitialComplete, true); }
    void OnFacebookInstantInterstitialAdsFail() { Finish(onShowInterstitialComplete, false); }
    void OnFacebookInstantRewardVideoWatched() { Finish(onShowVideoAdsComplete, true); }
    void OnFacebookInstantRewardVideoFail() { Finish(onShowVideoAdsComplete, false); }

private:
    // Takes the slot by reference because it must clear the member itself, and does nothing when
    // the slot is empty.
    static void Finish(std::function<void(bool)>& cb, bool ok);
    void RequestData();
};
