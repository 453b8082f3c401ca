/*
 * Moves preferences and save text between memory and a replaceable web host. LoadData clears the
 * in-memory copies, asks the host and waits until the user-data reply sets isLoadDataCompleted or
 * its retries run out. Setters change memory alone; SavePlayerPref and SaveUserData push the state
 * out. The host sits in one static slot shared by the whole program, so it does not belong to any
 * WebCommunication instance.
 */
#include "services/web/WebCommunication.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/webhost/WebHost.h"

using engine::PlayerPrefs;
using platform::webhost::WebHost;

// The local host is the platform's web-host stand-in: one store layout and one call record.
void LocalWebHost::RequestData(std::function<void(const std::string&)> onStringCache,
                               std::function<void(const std::string&)> onUserData) {
    // The receiver is installed before the request goes out, because the host may answer inside
    // that call. Method names other than these two are ignored.
    WebHost::SetReceiver([onStringCache, onUserData](const std::string& method, const std::string& arg) {
        if (method == "OnStringCacheResponse") {
            if (onStringCache) onStringCache(arg);
        } else if (method == "OnUserDataResponse") {
            if (onUserData) onUserData(arg);
        }
    });
    WebHost::JSLibRequestDataFromFacebook();
}
void LocalWebHost::WriteUserData(const std::string& text) { WebHost::JSLibWriteUserData(text); }
void LocalWebHost::WriteStringCache(const std::string& text) { WebHost::JSLibWriteStringCache(text); }
void LocalWebHost::ClearData() { WebHost::JSClearData(); }
void LocalWebHost::Log(const std::string& text) { WebHost::JSLog(text); }
std::string LocalWebHost::PlayerName() { return WebHost::JSLibFacebookName(); }

namespace {
std::shared_ptr<IWebHost>& HostSlot() {
    static std::shared_ptr<IWebHost> host = std::make_shared<LocalWebHost>();
    return host;
}
} // namespace

// Passing null puts a new local host back, so the slot is never empty and host() can dereference
// it. A reference taken from host() earlier may dangle after this call.
void WebCommunication::SetHost(std::shared_ptr<IWebHost> h) {
    HostSlot() = h ? std::move(h) : std::make_shared<LocalWebHost>();
}
IWebHost& WebCommunication::host() { return *HostSlot(); }

void WebCommunication::RequestData() {
    engine::Ref<WebCommunication> self(this);
    host().RequestData(
        [self](const std::string& cache) {
            if (self) self->OnStringCacheResponse(cache);
        },
        [self](const std::string& data) {
            if (self) self->OnUserDataResponse(data);
        });
}

// Sends up to four requests: one at the start and one after each of three five-second waits. With
// a silent host it gives up after about 20 seconds and marks the load complete, so that code
// waiting on the flag can go on.
engine::Routine WebCommunication::LoadData() {
    playerPrefs.clear();
    userData.clear();
    isLoadDataCompleted = false;
    RequestData();
    float timeout = 5.f;
    int retries = 3;
    while (!isLoadDataCompleted) {
        co_await engine::NextFrame();
        // The reply may have come during the awaited frame; checking here keeps that frame from
        // triggering a needless retry.
        if (isLoadDataCompleted) break;
        timeout -= engine::Time::deltaTime();
        if (timeout <= 0) {
            if (retries <= 0) {
                engine::Debug::LogWarning("[WebCommunication] host did not answer the load; going on without its data");
                isLoadDataCompleted = true;
                break;
            }
            RequestData();
            timeout = 5.f;
            --retries;
        }
    }
}

void WebCommunication::SaveAllData() {
    SavePlayerPref();
    SaveUserData();
}
void WebCommunication::SaveUserData() { host().WriteUserData(userData); }

void WebCommunication::AddPlayerPref(const std::string& key, const std::string& value) {
    // emplace leaves an existing key alone, so the old entry has to go first for the new value to
    // take effect.
    playerPrefs.erase(key);
    playerPrefs.emplace(key, value);
}

void WebCommunication::SetPlayerPrefFloat(const std::string& key, float value) {
    char buf[32];
    // to_chars writes the shortest text that reads back as the same float, whatever the locale,
    // and adds no terminator, so the length comes from res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    AddPlayerPref(key, std::string(buf, res.ptr));
}

std::string WebCommunication::GetPlayerPref(const std::string& key) const {
    auto it = playerPrefs.find(key);
    return it == playerPrefs.end() ? std::string() : it->second;
}
std::string WebCommunication::GetPlayerPrefString(const std::string& key, const std::string& defaultValue) const {
    std::string v = GetPlayerPref(key);
    // A key stored with an empty value reads like a missing one and gives the default.
    return v.empty() ? defaultValue : v;
}
int WebCommunication::GetPlayerPrefInt(const std::string& key, int defaultValue) const {
    std::string v = GetPlayerPref(key);
    int out = 0;
    auto res = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be a number that fits: "12" gives 12, while "12px", "3.5" and
    // "99999999999" give the default.
    if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size()) return defaultValue;
    return out;
}
float WebCommunication::GetPlayerPrefFloat(const std::string& key, float defaultValue) const {
    std::string v = GetPlayerPref(key);
    float out = 0;
    auto res = std::from_chars(v.data(), v.data() + v.size(), out);
    if (v.empty() || res.ec != std::errc() || res.ptr != v.data() + v.size()) return defaultValue;
    return out;
}

void WebCommunication::SavePlayerPref() {
    engine::json::Json j = engine::json::Json::object();
    // The full map is written as one object of strings, the shape OnStringCacheResponse reads
    // back.
    for (auto& [k, v] : playerPrefs) j[k] = v;
    host().WriteStringCache(j.dump());
}

void WebCommunication::ClearAllData() {
    userData.clear();
    playerPrefs.clear();
    host().ClearData();
    PlayerPrefs::DeleteAll();
}

void WebCommunication::CreateShortcut(std::function<void()> callback) {
    onShortcutCreated = std::move(callback);
    OnShortcutCreated();
}
void WebCommunication::OnShortcutCreated() {
    auto cb = std::move(onShortcutCreated);
    onShortcutCreated = nullptr;
    if (cb) cb();
}
void WebCommunication::InviteFriend(std::function<void(bool)> callback) {
    onInviteFriendComplete = std::move(callback);
    OnFacebookInstantInviteFriendFail();
}
void WebCommunication::Finish(std::function<void(bool)>& cb, bool ok) {
    // The slot is emptied before the call, so a callback that starts another request can store its
    // successor there, and a second report from the host finds nothing to run.
    auto f = std::move(cb);
    cb = nullptr;
    if (f) f(ok);
}

void WebCommunication::OnStringCacheResponse(const std::string& json) {
    if (json.empty()) return;
    auto j = engine::json::Parse(json, "WebCommunication");
    if (!j || !j->is_object()) {
        engine::Debug::LogWarning("[WebCommunication] string cache is not a JSON object; ignored");
        return;
    }
    // Entries are merged over what is already in memory, and values that are not strings are
    // skipped.
    for (auto& [k, v] : j->items())
        if (v.is_string()) AddPlayerPref(k, v.get<std::string>());
}
// This reply ends the load, even with empty text. A string cache that arrives later is still
// merged, but LoadData no longer waits for it.
void WebCommunication::OnUserDataResponse(const std::string& text) {
    userData = text;
    isLoadDataCompleted = true;
}
