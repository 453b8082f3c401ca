/*
 * Loads the ad ids from JSON into one shared object that is filled on the first Get.
 */
#include "services/ads/AdsSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"

namespace {
std::optional<AdsSettings>& Loaded() {
    static std::optional<AdsSettings> s;
    return s;
}
} // namespace

// Parses into a separate object, so a half-read file never leaks partial values. The result is
// stored even after a failure, which keeps Get from reading a bad file again on each call.
void AdsSettings::Reload() {
    auto path = engine::Paths::AssetsDir() / "configs" / "ads.json";
    std::ifstream in(path);
    AdsSettings s;
    if (!in) {
        engine::Debug::LogError("[Ads] settings file missing: " + path.string());
    } else {
        std::stringstream text;
        text << in.rdbuf();
        bool ok = false;
        AdsSettings read = engine::json::FromJsonString<AdsSettings>(text.str(), &ok, "[Ads]");
        if (ok) s = read;
        else engine::Debug::LogError("[Ads] settings file is not valid: " + path.string());
    }
    Loaded() = s;
    GameConfigManager::NativeAdConfig::NativeAdId = s.NativeAdId;
}

AdsSettings& AdsSettings::Get() {
    if (!Loaded()) Reload();
    return *Loaded();
}
