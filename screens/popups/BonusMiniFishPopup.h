#pragma once
#include <memory>

#include "data/screens/BonusMiniFishPopupData.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// The endless mode's notice of a bonus mini fish; closing runs the record's OnClose first.
class BonusMiniFishPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = BonusMiniFishPopupData;

    std::shared_ptr<Data> data;
    engine::Ref<engine::ui::Text> passiveSkillText, TitleText, ContentText;
    engine::Ref<engine::ui::Image> ImgMiniFish;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBeginHidding() override;
    void OnCloseClicked();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { OnCloseClicked(); }
    void Close();

    static constexpr const char* TemplateName = "BonusMiniFishPopup";
    static void RegisterTemplate();
};

class BonusMiniFishHandler : public Korvalkit::GUI::GUIHandlerBase {};
