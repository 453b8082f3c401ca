#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

class UIControllerManager;
class EffectWowController;

// The match HUD. It keeps no match state: the controller and the player's fish push values in,
// and it passes the rush, shoot, pause and legendary-skill inputs out.
class UIGamePlay : public engine::Component {
public:
    static constexpr float LegendSkillSeconds = 10.f;
    static constexpr float BossSeconds = 3.f, GoldenTimeSeconds = 3.f, HitBulletSeconds = 0.5f, InkSeconds = 2.5f,
                           WinSeconds = 2.5f, WinEndlessSeconds = 1.5f, EndlessBeginSeconds = 2.5f;
    static constexpr float RedFromSeconds = 10.f;
    // Shares of the screen's height the HUD covers: the clock, board and counters at the top, the
    // stick and the buttons at the bottom (reference pixels of a 1920-high screen).
    static constexpr float CoveredTopShare = 370.f / 1920.f, CoveredBottomShare = 600.f / 1920.f;
    // The bottom banner: 50 by 320 reference pixels of a 360-wide screen, full width.
    static constexpr float BannerHeightPerWidth = 50.f / 360.f;
    static constexpr engine::Color TimerYellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr engine::Color TimerRed{1, 0, 0, 1};

    engine::Event<bool> OnRushAction;
    engine::Event<> shoot;
    engine::Ref<UIControllerManager> controllerManager;
    engine::ui::SpritePtr energyNormal, energyActiveSkill;
    engine::Ref<engine::ui::Image> energyFill;
    engine::Ref<engine::ui::Slider> EnergySlider;
    engine::Ref<engine::ui::Text> KillText, PointText, CoinText, TimeSurviveText;
    engine::Ref<EffectWowController> effectWow;
    engine::Ref<engine::GameObject> BossAppear, WinGo, InkOnCamera, WinEndlessGo, EndlessBeginGo, HitBulletEffect;
    engine::Ref<engine::GameObject> bulletRoot;
    engine::Ref<engine::ui::Text> txtBulletCount;
    // The boss mini-game panel; the bot manager drives it.
    engine::Ref<engine::ui::CanvasGroup> minigameCanvasGroup;
    engine::Ref<engine::GameObject> minigameRoot, blackFill;
    engine::Ref<engine::ui::Text> txtMinigameExplain, txtMinigameTime;
    std::vector<engine::Ref<engine::GameObject>> minigameQuestIcon;
    engine::Ref<engine::ui::Text> txtMinigameQuestCount1, txtMinigameQuestCount2;
    // Where the secret-jungle panel goes.
    engine::Ref<engine::GameObject> miniGameSecretJungleUIHandller;
    engine::Ref<engine::GameObject> btnLegendFishSkill;
    engine::RoutineId bossAppearEffect = 0, winEffect = 0, inkEffect = 0, winEndlessEffect = 0, endlessBeginEffect = 0,
                      hitBulletEffect = 0, goldenTimeAppearEffect = 0, legendSkillReset = 0;
    engine::Ref<engine::GameObject> goldenTimeAppear;

    void UpdateCoin(int current);
    void UpdateTimeSurvive(double time);
    void UpdateKill(int kill);
    void UpdatePoint(float point);
    void UpdateBullet(int current);
    void UpdateEnergy(float current, float max);
    void UpdateCombo(int combo);
    void OnDefaultGameplay();
    void OnEndlessGameplay();
    void ShowInputBtn(bool isActive);
    void SetAlphaInputBtn(float alpha);
    void RefreshUIGameplay();
    void OnLegendSkillActiveSuccess();
    void StopAllEffect();
    void StartBossAppearEffect() { StartEffect(bossAppearEffect, BossAppear.get(), BossSeconds); }
    void StartGoldenTimeEffect();
    void StartHitBulletEffect() { StartEffect(hitBulletEffect, HitBulletEffect.get(), HitBulletSeconds); }
    void StartInkEffect() { StartEffect(inkEffect, InkOnCamera.get(), InkSeconds); }
    void StarWinEffect() { StartEffect(winEffect, WinGo.get(), WinSeconds); }
    void StarWinEndlessEffect() { StartEffect(winEndlessEffect, WinEndlessGo.get(), WinEndlessSeconds); }
    void StarEndlessEffect() { StartEffect(endlessBeginEffect, EndlessBeginGo.get(), EndlessBeginSeconds); }

    // Bound to the controls.
    void OnRushButtonDown();
    void onRushButtonRelease();
    void onShootButtonDown();
    void OnLegendSkillBtn();
    // The pause button.
    void OnRestartClicked();
    void OnBackKey();

    // Seconds left as the clock shows them: mm:ss, hours first from one hour on.
    static std::string TimerText(double time);
    static engine::Color TimerColor(double time);

    void Update() override;

private:
    // The timer's text changes once a second: the whole seconds and text it last showed.
    long long timerSeconds_ = -1;
    std::string timerShown_;
    void StartEffect(engine::RoutineId& handle, engine::GameObject* overlay, float seconds);
    void StopEffect(engine::RoutineId& handle, engine::GameObject* overlay);
    engine::Routine ShowFor(engine::Ref<engine::GameObject> overlay, float seconds);
    engine::Routine RestoreEnergyPicture(float seconds);
    bool pauseScreenMissingLogged = false;
};
