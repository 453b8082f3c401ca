/*
 * Resolves the device id once per run and caches it in statics: a stored id is preferred,
 * otherwise one is derived from the system's identifier. The network id starts as a copy of the
 * device id and is cached separately, so once it has been read, a later SetNewDeviceId doesn't
 * change it.
 */
#include "framework/Helper/SystemHelper.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/device/Device.h"
#include "framework/Utils/PlayerPrefsHelper.h"

namespace Korvalkit::Helper {
namespace {
constexpr const char* kDeviceIdPref = "DEVICE_ID_PREF";

std::string FromSystem() {
    try {
        std::string id = engine::SystemInfo::deviceUniqueIdentifier();
        // Thrown inside the try so an empty identifier takes the same logged "Default" path as a
        // failing call; "AB-12" would become "anr_ab12".
        if (id.empty()) throw std::runtime_error("the system gave no device identifier");
        std::erase(id, '-');
        std::transform(id.begin(), id.end(), id.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "anr_" + id; // the whole id is lower-cased, prefix included
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("QV Can't not get DeviceID ") + e.what());
        return "Default";
    }
}
} // namespace

std::string SystemHelper::deviceUniqueID() {
    if (_deviceUniqueID.empty()) {
        std::string stored = PlayerPrefsHelper::GetString(kDeviceIdPref, "");
        // A derived id is only cached, not written to the preferences; an empty stored value
        // counts as none.
        _deviceUniqueID = stored.empty() ? FromSystem() : stored;
    }
    return _deviceUniqueID;
}

void SystemHelper::SetNewDeviceId(const std::string& id) {
    _deviceUniqueID = id;
    PlayerPrefsHelper::SetString(kDeviceIdPref, id);
    PlayerPrefsHelper::Save();
}

std::string SystemHelper::deviceNetworkUniqueID() {
    if (_networkUniqueID.empty()) _networkUniqueID = deviceUniqueID();
    return _networkUniqueID;
}

void SystemHelper::ChangeNetworkIdForTesting(const std::string& id) { _networkUniqueID = id; }

void SystemHelper::ResetRun() {
    _deviceUniqueID.clear();
    _networkUniqueID.clear();
}

} // namespace Korvalkit::Helper
