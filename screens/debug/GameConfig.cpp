#include "screens/debug/GameConfig.h"

#include "framework/Utils/PlayerPrefsHelper.h"

namespace {
bool Read(const std::string& key, int def) { return PlayerPrefsHelper::GetInt(key, def) > 0; }
void Write(const std::string& key, bool v, bool flush) {
    PlayerPrefsHelper::SetInt(key, v ? 1 : 0);
    if (flush) PlayerPrefsHelper::Save();
}
} // namespace

bool GameConfig::EnableAds() { return Read("GameConfig_EnableAds", 1); }
void GameConfig::SetEnableAds(bool v) { Write("GameConfig_EnableAds", v, false); }
bool GameConfig::EnableUI() { return Read("GameConfig_EnableUI", 1); }
void GameConfig::SetEnableUI(bool v) { Write("GameConfig_EnableUI", v, false); }
bool GameConfig::EnableHead100() { return Read("GameConfig_EnableHead100", 0); }
void GameConfig::SetEnableHead100(bool v) { Write("GameConfig_EnableHead100", v, false); }
bool GameConfig::EnableCheatChest() { return Read("GameConfig_EnableCheatChest", 0); }
void GameConfig::SetEnableCheatChest(bool v) { Write("GameConfig_EnableCheatChest", v, false); }
bool GameConfig::UseGreenAlgae() { return Read("GameConfig_UseGreenAlgae", 0); }
void GameConfig::SetUseGreenAlgae(bool v) { Write("GameConfig_UseGreenAlgae", v, false); }
bool GameConfig::EnableFishBonus() { return Read("GameConfig_FishBonus", 0); }
void GameConfig::SetEnableFishBonus(bool v) { Write("GameConfig_FishBonus", v, false); }
float GameConfig::AlgaeDistance() { return PlayerPrefsHelper::GetFloat("GameConfig_AlgaeDistance", 0.015f); }
void GameConfig::SetAlgaeDistance(float v) {
    PlayerPrefsHelper::SetFloat("GameConfig_AlgaeDistance", v);
    PlayerPrefsHelper::Save();
}
bool GameConfig::HideGameplayUI() { return Read("GameConfig_HideGameplayUI", 0); }
void GameConfig::SetHideGameplayUI(bool v) { Write("GameConfig_HideGameplayUI", v, true); }
bool GameConfig::ShowReporterOnStart() { return Read("show_reporter_onstart", 0); }
void GameConfig::SetShowReporterOnStart(bool v) { Write("show_reporter_onstart", v, true); }
bool GameConfig::ConsentDebug() { return Read("consent_debug_settings", 0); }
void GameConfig::SetConsentDebug(bool v) { Write("consent_debug_settings", v, true); }
