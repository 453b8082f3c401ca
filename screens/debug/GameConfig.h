#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

class ProgressionConfigUI;

// One row of the fish-data page: the id is shown, the rest can be edited.
class FishDataChild : public engine::Component {
public:
    engine::Ref<engine::ui::InputField> idInput, assetIdInput, speedInput, rushInput, energyInput;
    FishData data;

    void Init(const FishData& fishData);
    // The row's values on a copy of its record; false when a number does not parse (that field
    // then shows "Number only" and nothing is written).
    bool TryRead(FishData& out);
    // Writes the row into its record and returns it; the record stays as it was when a number
    // does not parse.
    FishData Save();
    bool WantsUpdates() const override { return false; }
};

// The developer panel (screen 1), behind the pass code set in REEFBITE_DEV_PASSCODE, and the
// developer switches kept in the preference store (they work without the panel).
class GameConfig : public Korvalkit::GUI::GUIBase {
public:
    static inline const char* PassCodeSetting = "REEFBITE_DEV_PASSCODE";
    static inline const std::string NumberOnly = "Number only";

    // Pages, one shown at a time.
    engine::Ref<engine::GameObject> PassGo, MenuGo, GamePlayGo, FishDataGo, ProgressionGo;
    engine::Ref<engine::ui::InputField> passwordInput;
    engine::Ref<engine::ui::Text> noticeText;
    // Switches.
    engine::Ref<engine::ui::Toggle> EnableAdsToggle, ToggleInput, HeadBonus100, UseGreenAlgaeToggle, FishBonusToggle,
        HideGameplayUIToggle, ChestChestToggle, ConsentDebugSettingsToggle, debugToggle, showReporterToggle;
    // Player inputs on the menu.
    engine::Ref<engine::ui::InputField> loginDay, CurrentProgressionLevel, CurrentDifficultyLevel, algaeDistanceInput,
        battlePassLevel, NextMiniFishID;
    // The tuning inputs' and fish rows' scrolled parents; the row template.
    engine::Ref<engine::ui::RectTransform> tuningContent, fishChildContent;
    std::string fishChildPrefab = "FishDataChild";
    std::vector<engine::Ref<FishDataChild>> fishChildList;
    engine::Ref<ProgressionConfigUI> progressionTool;
    int index = 0;
    engine::Ref<engine::GameObject> lastGo;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void ShowPage(engine::GameObject* page);
    // The configured code when it is six decimal digits; empty otherwise.
    static std::string ConfiguredPassCode();

    void OnShowPasswordClicked();
    void OnPassConfirmClicked();
    void OnShowMenuGoClicked() { ShowPage(MenuGo.get()); }
    void OnShowGamePlayGoClicked() { ShowPage(GamePlayGo.get()); }
    void OnShowFishDataGoClicked() { ShowPage(FishDataGo.get()); }
    void OnShowProgressionGoClicked() { ShowPage(ProgressionGo.get()); }
    // Every input is read first; one that does not parse shows "Number only" and nothing changes.
    bool OnApplyClicked();
    bool OnApplyFishDataClicked();
    void OnCloseClicked();
    // The back key closes the panel, as its close button does.
    void OnBackKeyAndroid() override { OnCloseClicked(); }
    void ClearCacheClicked();
    // Turns the engine's and the game's logs on and opens the in-game log viewer, when the app
    // flow holds one.
    void OnClickShowReporter();
    void OnSkipTutorialClick();
    void OnChangeToggleUIGame(bool isOn);
    void OnClickSetProgressionLevel();
    void OnClickSetBattlePassLevel();
    void OnClickSetDifficultyLevel();
    void OnChangeTextNextMiniFishID(const std::string& textInput);
    void UnlockAllClicked();
    void ClickAddCoin(int amount);
    void AddXmasFish(int amount);
    void DayPlay2();
    // A count whose date falls outside the years 1 to 9999 changes nothing.
    void SetLoginDay();
    void OnClickSetAlgaeDistance();
    void OnClickPlayMiniGame5();
    void OnClickPlayMiniGame6();
    void OnClickPlayMinigame6Lv2();
    void OnClickPlayMinigame7();
    void OnClickShowMediationDebugger();
    void OnShowConsentForm();
    void OnResetConsentForm();
    void OnClickShowLuckyDraw();
    void OnClickShowLegacyShop();
    void OnClickOpenReviewScene();
    // The snake variant for the matches that follow (this run only).
    static void ToggleSnakeMatches();

    // A tuning input of the match-tuning page: its name, and how it reads and writes its value.
    struct TuningInput {
        std::string name;
        bool isInt = false;
        engine::Ref<engine::ui::InputField> field;
        std::function<double()> get; // null: no entry behind it (empty, not interactable)
        std::function<void(double)> set;
    };
    const std::vector<TuningInput>& Tuning() const { return tuning_; }
    engine::ui::InputField* TuningField(const std::string& fieldName) const;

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

private:
    void FillTuning();
    void FillFishRows();
    void FillSwitches();
    // Leaves for home: the panel and the settings popup hidden, the match cleared.
    void GoHome();
    // One labelled input of the match-tuning page, made at each show (in the template's file).
    static engine::ui::InputField* MakeTuningRow(engine::ui::RectTransform* parent, const std::string& fieldName,
                                                 float y);
    std::vector<TuningInput> tuning_;
    bool pausedMatch_ = false;
};

class GameConfigHandler : public Korvalkit::GUI::GUIHandlerBase {};
