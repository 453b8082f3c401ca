#pragma once
#include <string>

#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// Developer switches kept in the preference store; they work without the developer panel. The
// panel itself (screen 1) opens behind the pass code set in REEFBITE_DEV_PASSCODE.
class GameConfig : public Korvalkit::GUI::GUIBase {
public:
    static inline const char* PassCodeSetting = "REEFBITE_DEV_PASSCODE";

    engine::Ref<engine::GameObject> PassGo, MenuGo;
    engine::Ref<engine::ui::InputField> passwordInput;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void ShowPage(engine::GameObject* page);
    // The configured code when it is six decimal digits; empty otherwise.
    static std::string ConfiguredPassCode();
    void OnPassConfirmClicked();
    void UnlockAllClicked();
    void ClickAddCoin(int amount);
    void OnClickShowLuckyDraw();
    // The snake variant for the matches that follow (this run only).
    static void ToggleSnakeMatches();
    void OnCloseClicked();

    static constexpr const char* TemplateName = "GameConfig";
    static void RegisterTemplate();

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

class GameConfigHandler : public Korvalkit::GUI::GUIHandlerBase {};
