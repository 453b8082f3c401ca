#pragma once
#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/UIVisualState.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "screens/map/OceanTutorial.h"

class OceanChild;
class ChoseOceanPopupBase;
class ChoseOceanPopup;

// The oceans map: every ocean as an entry on a horizontally scrolling map, locked ones dimmed with
// the level that opens them, the selected one marked. A tap opens the ocean's detail popup, whose
// play starts the match there. Its static members keep the map tutorial's and the event-ocean
// dialogue's done-flags in the preference store, so other screens read them without the map.
class MapOcean : public Korvalkit::GUI::GUIBase {
public:
    // The last id in the save record's unlocked oceans; empty when there is none.
    static std::string LastMapIdUnlocked();
    // The map tutorial is done for the last unlocked ocean (or the Christmas variant skips it).
    static bool IsFinishTutorial();
    static void SetIsFinishTutorial(bool value);
    // The event-ocean dialogue is still due for this ocean.
    static bool IsShowTutorialEvent(const std::string& mapIdSelected);
    static void SetFinishTutorialEvent(const std::string& mapIdSelected);

    static inline const std::string kTutorialKey = "MapOceanTutorialFinished_";
    static inline const std::string kTutorialEventKey = "MapOceanTutorialFinished_event_";

    // Template fields.
    std::vector<engine::Ref<OceanChild>> OceanChilds;
    engine::Ref<ChoseOceanPopup> choseMapPopup;
    engine::Ref<ChoseOceanPopupBase> choseGoldenMapPopup, choseMapCustomDescPopup;
    engine::Ref<OceanTutorial> tutorial;
    engine::Ref<engine::ui::ScrollRect> mapScrollView;
    engine::Ref<engine::ui::UIVisualState> mapVS; // looks 0, 1 and 2

    // Run-time fields.
    engine::Ref<ChoseOceanPopupBase> activePopup;
    engine::Ref<OceanChild> curOceanChildSelected;
    OceanTutorial::Placement placement = OceanTutorial::Placement::Home;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnEndShowing() override { GUIBase::OnEndShowing(); }
    void OnBackKeyAndroid() override;

    void OnCloseClicked();
    void OnOceanChildClicked(OceanChild* child);
    void OnPlayGame(const std::string& mapId);
    // Scrolls the map so the entry's horizontal place is in view (normalised x / content width).
    void ScrollTo(engine::Transform* child);

    static constexpr const char* TemplateName = "MapOcean";
    static void RegisterTemplate();
};

class MapOceanHandler : public Korvalkit::GUI::GUIHandlerBase {};
