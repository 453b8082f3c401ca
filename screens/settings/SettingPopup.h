#pragma once
#include <memory>

#include "data/screens/SettingPopupData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIVisualState.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// The settings: music, sound, haptics, the dynamic stick and booster, which side each control
// takes, the language picker, and five taps on a hidden button for the developer panel. Every
// switch writes the save record at once; hiding saves it when it changed.
class SettingPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = SettingPopupData;

    engine::Ref<engine::ui::UIVisualState> MusicState, SoundState, HapticState, ControllerState, BoosterState,
        SwapControllerBoosterState;
    engine::Ref<engine::GameObject> ControllerGroup, SwapGroup;
    engine::Ref<engine::Transform> ControllerRoot, BoosterRoot;
    engine::Ref<engine::ui::Image> Bg;
    std::shared_ptr<Data> data;
    bool enableMusic = false, enableSound = false, enableHaptic = false, enableDynamicController = false,
         enableDynamicBooster = false, swapControllerBooster = false;
    int count = 0;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBackKeyAndroid() override { OnClickOK(); }

    void OnMusicClicked();
    void OnSoundClicked();
    void OnHapticClicked();
    void OnControllerClicked();
    void OnBoosterClicked();
    void OnSwapClicked();
    void OnClickOK();
    void OnChangeLanguageClicked();
    void OnShowConfigClicked();

    static constexpr const char* TemplateName = "SettingPopup";
    static void RegisterTemplate();

private:
    void OrderControls();
};

class SettingHandler : public Korvalkit::GUI::GUIHandlerBase {};
