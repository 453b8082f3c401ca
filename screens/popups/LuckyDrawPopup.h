#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/screens/LuckyDrawPopupData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// An arrow swings over a dial of multipliers; a rewarded video stops it and the multiplier under
// it applies to what the match earned.
class LuckyDrawPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = LuckyDrawPopupData;
    using BonusData = LuckyDrawBonusData;

    // The bonus last taken; emptied on every show and by its reader.
    static inline std::optional<BonusData> lastReward;

    engine::Ref<engine::GameObject> noThanksBtn;
    engine::Ref<engine::ui::Button> claimBtn;
    engine::Ref<engine::ui::Text> rewardText;
    engine::Ref<engine::ui::RectTransform> arrow;
    float rotateSpeed = 20;
    std::vector<float> angleSegments; // boundaries in degrees, falling
    std::vector<BonusData> bonus;     // one per segment
    float fromAngle = -90, toAngle = 90;

    bool shouldRotate = false;
    float currentTime = 0, currentTimeRotate = 0;
    bool hasGetBonus = false;
    std::shared_ptr<Data> popupData;
    std::string LocalizeClaim, LocalizeCoin, LocalizeFish;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void Update() override;

    void SetArrowAngles(float v);
    // The dial entry under the arrow, or -1 outside every segment.
    int SegmentIndex() const;
    void CheckBonus(bool isClaim);
    void GetBonus(const BonusData* data);
    void OnGetBonusClicked();
    void OnNoThanksClicked();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { OnNoThanksClicked(); }
    void ResetRotate();
    bool VideoPending() const { return videoPending_; }

    static constexpr const char* TemplateName = "LuckyDrawPopup";
    static void RegisterTemplate();

private:
    void OnVideoAnswer(bool paid);
    bool videoPending_ = false;
    bool closed_ = false; // claim or no-thanks acted in this showing
    int request_ = 0;
};

class LuckyDrawPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
