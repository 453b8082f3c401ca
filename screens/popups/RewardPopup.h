#pragma once

class RewardPicture;
#include <memory>
#include <string>
#include <vector>

#include "data/screens/RewardPopupData.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// The catalogue of reward rows (assets/config/reward_views.json).
class RewardViewConfigAsset {
public:
    struct RewardItemView {
        std::string id;
        std::string localizeName;
        std::string detailPattern; // "#1#" the localized name, "#2#" the amount
        std::string soundName;
        std::string view; // picture name
        RB_FIELDS(id, localizeName, detailPattern, soundName, view)
    };
    std::vector<RewardItemView> listConfig;

    // Draws one row; an unknown id leaves the row as it is.
    void refreshView(engine::ui::Image* img, engine::ui::Text* txtDetail, int amount, const std::string& id) const;
    static RewardViewConfigAsset LoadAuthored();
    RB_FIELDS(listConfig)
};

// A title and a few reward rows after a bonus.
class RewardPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = RewardPopupData;
    using RewardItem = RewardPopupItem;

    RewardViewConfigAsset viewConfig;
    std::shared_ptr<Data> popupData;
    std::vector<engine::Ref<engine::ui::Image>> views;
    std::vector<engine::Ref<RewardPicture>> pictures; // the reward drawn on each row's view
    std::vector<engine::Ref<engine::ui::Text>> names;
    std::vector<engine::Ref<engine::GameObject>> rewards;
    engine::Ref<engine::ui::Text> title;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void Refesh();
    void HidePopup();
    // The back key does what the close button does.
    void OnBackKeyAndroid() override { HidePopup(); }

    static constexpr const char* TemplateName = "RewardPopup";
    static void RegisterTemplate();
};

class RewardPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
