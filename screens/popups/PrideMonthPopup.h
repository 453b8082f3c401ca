#pragma once
#include <memory>
#include <string>

#include "data/screens/PrideMonthPopupData.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// The pride-month event: a rainbow hat and trail after `requiredAd` rewarded videos. Switched off
// (IsEnable), so only the registry opens it.
class PrideMonthPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = PrideMonthPopupData;

    static inline const std::string IS_SHOW = "PrideMonthPopup_IsShown";
    static inline const std::string REWARD_HAT_ID = "rainbow";
    static inline const std::string REWARD_TRAIL_ID = "trail_rainbow";
    static bool IsEnable() { return false; }

    engine::Ref<engine::ui::Text> adCountText;
    std::shared_ptr<Data> data;
    int requiredAd = 2;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void RefreshUI();
    void OnClaimBtnClicked();
    void OnFinishWatchedVideo(bool isSuccess);
    void OnCloseClicked();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { OnCloseClicked(); }

    static constexpr const char* TemplateName = "PrideMonthPopup";
    static void RegisterTemplate();
};

class PrideMonthPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
