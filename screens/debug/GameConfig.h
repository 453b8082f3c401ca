#pragma once
#include <string>

// Developer switches kept in the preference store; they work without the developer panel.
class GameConfig {
public:
    static inline const std::string GoldenCoccosteus = "GoldenCoccosteus";
    static inline bool ShouldUpdateAlgaePositions = false;

    static bool EnableAds();
    static void SetEnableAds(bool v);
    static bool EnableUI();
    static void SetEnableUI(bool v);
    static bool EnableHead100();
    static void SetEnableHead100(bool v);
    static bool EnableCheatChest();
    static void SetEnableCheatChest(bool v);
    static bool UseGreenAlgae();
    static void SetUseGreenAlgae(bool v);
    static bool EnableFishBonus();
    static void SetEnableFishBonus(bool v);
    static float AlgaeDistance();
    static void SetAlgaeDistance(float v);
    static bool HideGameplayUI();
    static void SetHideGameplayUI(bool v);
    static bool ShowReporterOnStart();
    static void SetShowReporterOnStart(bool v);
    static bool ConsentDebug();
    static void SetConsentDebug(bool v);
};
