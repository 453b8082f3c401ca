/*
 * Declares the end-of-match screen. The builder that RegisterTemplate sets up fills the references
 * to the headline, buttons, progression panel and intro, and ties the buttons to the click
 * handlers. The intro runs on a child object: its end event goes through EndgameCallback, and
 * introGuard_ is there for an end event that does not come. The record in data is shared, so it
 * can outlive the call that delivered it.
 */
#pragma once
#include <memory>

#include "data/screens/EndGameV2Data.h"
#include "engine/anim/Animation.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "screens/endgame/EndScreenIntro.h"

class GUI_ContentProgression;
namespace Korvalkit::Services {
class GoogleNativeAdHelper;
}

// The screen that closes every timed match: the headline, the progression panel, and the ways on.
class EndGameV2 : public Korvalkit::GUI::GUIBase {
public:
    using Data = EndGameV2Data;

    engine::Ref<engine::ui::CanvasGroup> UserInputCanvas;
    engine::Ref<engine::ui::Text> retryTxt;
    // winGo and gameoverGo are labels built at the same spot, so they would overlap if both were
    // active.
    engine::Ref<engine::GameObject> homeGo, shopGo, winGo, gameoverGo, tutorialRoot, secretJungleTut, rankingBtn;
    engine::Ref<Korvalkit::Services::GoogleNativeAdHelper> nativeAd;
    engine::Ref<GUI_ContentProgression> ContentProgression;
    engine::Ref<engine::Animator> EndgameAnimController;
    engine::Ref<CallbackAnimEndGameV2> EndgameCallback;

    bool isFinishAnimEndgame = false;
    std::shared_ptr<Data> data;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBeginShowing() override;
    void OnEndShowing() override;
    void OnBackKeyAndroid() override;
    void Update() override;

    void OnClickPlayAgain();
    void OnClickHome();
    void OnClickShop();
    void OnClickSetting();
    void OnMapOceanClicked();
    void OnRankingBtnClicked();
    void FinishAnimBeginEndgame();
    void CheckAndSyncRanking();

    static constexpr const char* TemplateName = "EndGameV2";
    static void RegisterTemplate();

private:
    engine::Routine CheckShowPromotePopups();
    void CheckShowRate();
    engine::RoutineId promoteRoutine_ = 0;
    // Until its Start has been called, it never reports an overdue intro.
    EndScreen::IntroGuard introGuard_;
};

class EndGameV2Handler : public Korvalkit::GUI::GUIHandlerBase {};
