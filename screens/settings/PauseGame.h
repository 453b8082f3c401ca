#pragma once
#include <memory>

#include "data/screens/PauseGameData.h"
#include "engine/ui/UIVisualState.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// The in-match pause: music, sound and haptics, home (hidden while tutorial matches remain),
// resume, and the same five-tap developer access as the settings.
class PauseGame : public Korvalkit::GUI::GUIBase {
public:
    using Data = PauseGameData;

    engine::Ref<engine::ui::UIVisualState> MusicState, SoundState, HapticState;
    engine::Ref<engine::GameObject> HomeGo;
    std::shared_ptr<Data> data;
    bool enableMusic = false, enableSound = false, enableHaptic = false;
    int count = 0;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBackKeyAndroid() override { OnResumeClicked(); }

    void OnMusicClicked();
    void OnSoundClicked();
    void OnHapticClicked();
    void OnHomeClicked();
    void OnResumeClicked();
    void OnShowConfigClicked();

    static constexpr const char* TemplateName = "PauseGame";
    static void RegisterTemplate();
};

class PauseGameHandler : public Korvalkit::GUI::GUIHandlerBase {};
