/*
 * Serves the game's web-host calls from the local preference store and replies by method name
 * through the receiver. Replies are sent inside the call that asks for them, so SetReceiver has to
 * come first; without a receiver a reply is logged and dropped. User data and the string cache
 * live under separate keys and are saved on each write.
 */
#include "platform/webhost/WebHost.h"

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/common/Hub.h"

namespace platform::webhost {

using engine::PlayerPrefs;

WebHost& WebHost::Get() {
    Hub::Get();
    return engine::Runtime::Current().Service<WebHost>();
}

void WebHost::SetReceiver(Receiver receiver) { Get().receiver_ = std::move(receiver); }

void WebHost::Send(const std::string& method, const std::string& arg) {
    // Only the record is shortened: an argument of 100 characters is noted as its first 64 plus
    // "...", while the receiver gets it whole.
    Hub::Get().Record("webhost", "->" + method, arg.size() > 64 ? arg.substr(0, 64) + "..." : arg);
    auto& r = Get().receiver_;
    if (!r) {
        engine::Debug::LogWarning("[WebHost] no receiver for " + method);
        return;
    }
    SafeInvoke("WebHost", [&] { r(method, arg); });
}

void WebHost::JSInit() { Hub::Get().Record("webhost", "JSInit"); }

void WebHost::JSLibRequestDataFromFacebook() {
    Hub::Get().Record("webhost", "JSLibRequestDataFromFacebook");
    // The string cache is delivered before the user data, and a key never written is answered with
    // an empty string.
    Send("OnStringCacheResponse", PlayerPrefs::GetString(kStringCacheKey, ""));
    Send("OnUserDataResponse", PlayerPrefs::GetString(kUserDataKey, ""));
}

void WebHost::JSLibWriteUserData(const std::string& data) {
    Hub::Get().Record("webhost", "JSLibWriteUserData");
    PlayerPrefs::SetString(kUserDataKey, data);
    PlayerPrefs::Save();
}

void WebHost::JSLibWriteStringCache(const std::string& data) {
    Hub::Get().Record("webhost", "JSLibWriteStringCache");
    PlayerPrefs::SetString(kStringCacheKey, data);
    PlayerPrefs::Save();
}

void WebHost::JSCreateShortcut() {
    Hub::Get().Record("webhost", "JSCreateShortcut");
    Send("OnShortcutCreated");
}

std::string WebHost::JSLibFacebookName() { return kPlayerName; }

void WebHost::JSClearData() {
    Hub::Get().Record("webhost", "JSClearData");
    // Clears the whole preference store, not just the two keys written here.
    PlayerPrefs::DeleteAll();
}

void WebHost::JSLog(const std::string& text) { engine::Debug::Log(text); }

void WebHost::JSFacebookInstantInviteFriend(const std::string&) {
    Hub::Get().Record("webhost", "JSFacebookInstantInviteFriend");
    // The picture is ignored and the reply is failure each time, in line with JSCanInviteFriend
    // returning false.
    Send("OnFacebookInstantInviteFriendFail");
}

} // namespace platform::webhost
