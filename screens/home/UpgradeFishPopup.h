#pragma once
#include <memory>

#include "data/screens/UpgradeFishPopupData.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// Between the home screen's play button and the match: play at once, or watch a video and start
// grown to the first level. The popup only reports which way was taken, once per showing.
class UpgradeFishPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = UpgradeFishPopupData;

    engine::Ref<engine::Transform> lv1Parent, lv2Parent;
    std::shared_ptr<Data> data;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnPlayBtnClick();
    void OnUpgradeBtnClick();
    void OnCompletedAds(bool success);
    void OnCloseBtnClick();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { OnCloseBtnClick(); }

    // A way was taken in this showing; later taps do nothing until the next one.
    bool answered() const { return answered_; }

    static constexpr const char* TemplateName = "UpgradeFishPopup";
    static void RegisterTemplate();

private:
    bool answered_ = false;
    bool videoPending_ = false;
};

class UpgradeFishPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
