/*
 * Declares the endless end screen, whose references to scene objects are filled from outside the
 * code here and may be empty, so the methods test them before use. What lasts between calls is the
 * record, the intro flag and the guard that Update polls.
 */
#pragma once
#include <memory>
#include <vector>

#include "data/screens/EndGameEndlessData.h"
#include "engine/anim/Animation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "screens/endgame/EndScreenIntro.h"

// Forward declarations are enough for the Ref members below; the source file includes the full
// panel type before calling its methods.
class GUI_ContentProgression;
class NotificationIcon;

// Closes each endless round: qualified or eliminated, the round, the run's points and the ways on.
class EndGameEndless : public Korvalkit::GUI::GUIBase {
public:
    using Data = EndGameEndlessData;

    engine::Ref<engine::ui::CanvasGroup> UserInputCanvas;
    engine::Ref<engine::ui::Text> retryTxt;
    engine::Ref<engine::GameObject> homeGo, shopGo, winGo, gameoverGo;
    engine::Ref<GUI_ContentProgression> ContentProgression;
    engine::Ref<NotificationIcon> LeaderboardIcon;
    engine::Ref<engine::Animator> EndgameAnimController;
    engine::Ref<CallbackAnimEndGameV2> EndgameCallback;
    engine::Ref<engine::ui::Text> EndlessLevel, PlayerPoint, EndlessResult, EndlesshighestPoint;
    std::vector<engine::Ref<engine::ui::Image>> ListMiniFish;

    // True once the intro has ended, by its event or by the guard.
    bool isFinishAnimEndgame = false;
    // Taken from the parameters in Show. It can be null, so every use tests it first.
    std::shared_ptr<Data> data;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBeginShowing() override;
    void OnEndShowing() override;
    void Update() override;

    void OnClickPlayAgain();
    void OnClickHome();
    void OnClickShop();
    void OnClickSetting();
    void OnMapOceanClicked();
    void OnClickLeaderboard() {}
    void InitUIEndless() {}
    void FinishAnimBeginEndgame();

    static constexpr const char* TemplateName = "EndGameEndless";
    static void RegisterTemplate();

private:
    // Started in Show together with the intro and asked each Update whether the end event is
    // overdue.
    EndScreen::IntroGuard introGuard_;
};

class EndGameEndlessHandler : public Korvalkit::GUI::GUIHandlerBase {};
