#pragma once
#include <memory>

#include "data/screens/UseFishPopupData.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIVisualState.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// Offers one fish, hat, trail or ocean with a title: use it or close. Answers once per showing.
class UseFishPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = UseFishPopupData;

    engine::Ref<engine::ui::Image> fishImage;
    engine::Ref<engine::ui::UIVisualState> popupVS; // 0 item, 1 ocean
    engine::Ref<engine::ui::Text> text;
    std::shared_ptr<Data> popupData;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnUseClicked();
    void OnCloseClicked();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { OnCloseClicked(); }

    static constexpr const char* TemplateName = "UseFishPopup";
    static void RegisterTemplate();

private:
    void ShowItem(const Data& record);
    bool answered_ = false;
};

class UseFishPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
