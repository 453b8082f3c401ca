#pragma once
#include <functional>
#include <string>

#include "engine/core/Runtime.h"

namespace platform::webhost {

// The host side of a web instant-games build, answered locally: storage goes to the preference
// store, everything social or ad-related answers "not available". The host reaches the game by
// calling a method by name with one text argument, through the receiver the game sets.
class WebHost : public engine::RuntimeService {
public:
    using Receiver = std::function<void(const std::string& method, const std::string& arg)>;
    static WebHost& Get();
    static void SetReceiver(Receiver receiver);

    static void JSInit();
    static void JSLibRequestDataFromFacebook();
    static void JSLibWriteUserData(const std::string& data);
    static void JSLibWriteStringCache(const std::string& data);
    static void JSCreateShortcut();
    static bool JSCanCreateShortcut() { return false; }
    static bool JSCanInviteFriend() { return false; }
    static bool JSIsMobile() { return false; }
    static std::string JSLibFacebookName();
    static void JSClearData();
    static void JSLog(const std::string& text);
    static void JSFacebookInstantInviteFriend(const std::string& picture);
    static void JSPreloadFacebookInstantInterstitialAds() {}
    static void JSShowFacebookInstantInterstitial() {}
    static void JSShowFacebookInstantRewardedVideo() {}
    static void JSLoadFacebookInstantBannerAds() {}
    static void JSHideFacebookInstantBannerAds() {}
    static void JSSubcribeBot() {}

    static constexpr const char* kUserDataKey = "JSLibWriteUserData";
    static constexpr const char* kStringCacheKey = "JSLibWriteStringCache";
    static constexpr const char* kPlayerName = "Player";

private:
    static void Send(const std::string& method, const std::string& arg = "");
    Receiver receiver_;
};

} // namespace platform::webhost
