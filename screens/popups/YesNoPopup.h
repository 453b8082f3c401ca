#pragma once
#include <memory>

#include "data/screens/YesNoPopupData.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// A title, a question, yes and no. It never hides itself: the opener's callbacks decide.
class YesNoPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = YesNoPopupData;

    engine::Ref<engine::ui::Text> title, content;
    std::shared_ptr<Data> popupData;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnYesClicked();
    void OnNoClicked();
    // The back key answers No, as the quit question's No button does.
    void OnBackKeyAndroid() override { OnNoClicked(); }

    static constexpr const char* TemplateName = "YesNoPopup";
    static void RegisterTemplate();
};

class YesNoPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
