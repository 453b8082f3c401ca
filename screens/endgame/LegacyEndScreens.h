/*
 * Declares three screens that follow one pattern: a shared record arrives through Show, the
 * template fills the widget references, and public click handlers answer the buttons. Widget
 * references can be empty, so Show and Update test them before use. Timers and the outcome belong
 * to a single showing and are reset by Show, which lets the same object be shown repeatedly.
 */
#pragma once
#include <memory>
#include <vector>

#include "data/screens/EndGameGUIData.h"
#include "data/screens/ExtraTimePopupData.h"
#include "data/screens/GameOverData.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "screens/endgame/RevivePopup.h"

class FishPortrait;

// One eaten-fish counter of the plain end screen.
class GUI_EndGameHeadItem : public engine::Component {
public:
    engine::Ref<FishPortrait> iconHead;
    engine::Ref<engine::ui::Text> numberHead;
    // Kept as a number so that doubling does not have to read the label back.
    int headCount = 0;

    void Init(const std::string& assetId, int count);
    void UpdateDoubleHeadCount();
    bool WantsUpdates() const override { return false; }
};

// The plain end-of-match screen: kills, rank, the fish and a row of eaten-fish counters.
class EndGameGUI : public Korvalkit::GUI::GUIBase {
public:
    using Data = EndGameGUIData;

    engine::Ref<engine::ui::Text> numberKilled, numberCurRanking;
    // cloneFishBody is created by Show and destroyed by Hide; the rest come from the template.
    engine::Ref<engine::GameObject> PosClone, cloneFishBody, homeGo, retryGo, winGo, gameoverGo, reviveBtn;
    // Filled once by the template; Show hides unused entries and adds none, so extra heads are
    // left out.
    std::vector<engine::Ref<GUI_EndGameHeadItem>> listFishHead;
    std::shared_ptr<Data> data;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;

    void OnClickPlayAgain();
    void OnClickHome();
    // Closes every screen (no video).
    void OnClickRevive();

    static constexpr const char* TemplateName = "EndGameGUI";
    static void RegisterTemplate();
};

// A short game-over banner that pops in, waits and closes itself.
class GameOver : public Korvalkit::GUI::GUIBase {
public:
    using Data = GameOverData;

    engine::Ref<engine::Transform> scaleTf;
    float showAnimTime = 0.3f;
    // Counted from the start of the pop, so it should stay above showAnimTime or the banner closes
    // while still growing.
    float delayHide = 1.f;
    std::shared_ptr<Data> data;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Close();

    static constexpr const char* TemplateName = "GameOver";
    static void RegisterTemplate();

private:
    engine::Routine CloseAfterDelay();
    engine::RoutineId closeRoutine_ = 0;
};

// Extra time with doubled points for a video.
class ExtraTimePopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = ExtraTimePopupData;

    engine::Ref<engine::ui::Button> btnRevive, btnSkip;
    engine::Ref<engine::ui::Text> ReviveText, x2PointText;
    std::shared_ptr<Data> data;
    // True while the skip button is still waiting to appear.
    bool isActiveSkip = false;
    float CountdownSkip1s = 0;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Update() override;

    void OnClickRevive();
    void OnClickSkip();

    static constexpr const char* TemplateName = "ExtraTimePopup";
    static void RegisterTemplate();

private:
    void Close();
    // The callback in AskReviveVideo holds a reference to this member and touches it only while
    // the popup lives.
    OneOutcome outcome_;
};

class EndGameHandler : public Korvalkit::GUI::GUIHandlerBase {};
class GameOverHandler : public Korvalkit::GUI::GUIHandlerBase {};
class ExtraTimePopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
