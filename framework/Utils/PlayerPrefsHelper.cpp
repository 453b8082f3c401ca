/*
 * Routes each preference call to one of two stores, chosen anew on every call. With a web bridge
 * installed, the bridge handles it; off the web, the engine's store does. On the web without a
 * bridge, reads give the default, writes and deletes are dropped, and the engine's store is left
 * alone.
 */
#include "framework/Utils/PlayerPrefsHelper.h"

#include "engine/storage/PlayerPrefs.h"
#include "framework/Utils/AppPlatform.h"
#include "framework/Utils/WebPrefsStore.h"

using engine::PlayerPrefs;

namespace {
// The host bridge's store, or null off the web build (and while no bridge is installed).
IWebPrefsStore* Web() { return AppPlatform::IsWeb() ? IWebPrefsStore::Installed() : nullptr; }
} // namespace

int PlayerPrefsHelper::GetInt(const std::string& key, int defaultValue) {
    // Web() is null in two cases, off the web and on the web without a bridge, so the line below
    // must ask IsWeb again to tell them apart.
    if (auto* w = Web()) return w->GetPlayerPrefInt(key, defaultValue);
    return AppPlatform::IsWeb() ? defaultValue : PlayerPrefs::GetInt(key, defaultValue);
}
void PlayerPrefsHelper::SetInt(const std::string& key, int value) {
    // Returning the void call leaves the method here, so a value goes to one store, not both.
    if (auto* w = Web()) return w->SetPlayerPrefInt(key, value);
    if (!AppPlatform::IsWeb()) PlayerPrefs::SetInt(key, value);
}
float PlayerPrefsHelper::GetFloat(const std::string& key, float defaultValue) {
    if (auto* w = Web()) return w->GetPlayerPrefFloat(key, defaultValue);
    return AppPlatform::IsWeb() ? defaultValue : PlayerPrefs::GetFloat(key, defaultValue);
}
void PlayerPrefsHelper::SetFloat(const std::string& key, float value) {
    if (auto* w = Web()) return w->SetPlayerPrefFloat(key, value);
    if (!AppPlatform::IsWeb()) PlayerPrefs::SetFloat(key, value);
}
std::string PlayerPrefsHelper::GetString(const std::string& key, const std::string& defaultValue) {
    if (auto* w = Web()) return w->GetPlayerPrefString(key, defaultValue);
    return AppPlatform::IsWeb() ? defaultValue : PlayerPrefs::GetString(key, defaultValue);
}
void PlayerPrefsHelper::SetString(const std::string& key, const std::string& value) {
    if (auto* w = Web()) return w->SetPlayerPrefString(key, value);
    if (!AppPlatform::IsWeb()) PlayerPrefs::SetString(key, value);
}
bool PlayerPrefsHelper::HasKey(const std::string& key) {
    if (auto* w = Web()) return w->HasPlayerPrefKey(key);
    // Without a bridge the answer is false, which agrees with the getters returning their
    // defaults.
    return !AppPlatform::IsWeb() && PlayerPrefs::HasKey(key);
}
void PlayerPrefsHelper::DeleteKey(const std::string& key) {
    if (auto* w = Web()) return w->DeletePlayerPrefKey(key);
    if (!AppPlatform::IsWeb()) PlayerPrefs::DeleteKey(key);
}
void PlayerPrefsHelper::DeleteAll() {
    if (auto* w = Web()) return w->ClearAllData();
    if (!AppPlatform::IsWeb()) PlayerPrefs::DeleteAll();
}
void PlayerPrefsHelper::Save() {
    if (auto* w = Web()) return w->SavePlayerPref();
    if (!AppPlatform::IsWeb()) PlayerPrefs::Save();
}
