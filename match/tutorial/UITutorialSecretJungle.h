#pragma once
#include <string>
#include <vector>

#include "data/config/ShopItem.h"
#include "engine/core/Routine.h"
#include "match/controller/UITutorialBase.h"

class Collectable;

/*
 * The secret-jungle tutorial on "maya": each boss that comes lays a mask at the arena's middle;
 * touching it turns the player legendary, the match pauses on a prompt, and firing the skill ends
 * the tutorial. Its flag says that the tutorial's match is running.
 */
class UITutorialSecretJungle : public UITutorialBase {
public:
    static inline bool TutorialSecretJungle = false;
    static constexpr const char* MaskTemplate = "mayaMaskCollectable";
    static constexpr float CatchSeconds = 0.35f;
    static constexpr float PromptDelay = 0.5f;

    // Element 0 is the skill prompt.
    std::vector<engine::Ref<engine::GameObject>> StepGameobject;
    std::string mayaMaskCollectable = MaskTemplate;

    void Init(GamePlayManager* gamePlayManager, FinishCallback onFinish) override;
    void InitCurTutorialStep() {}
    void OnBossSpawn();
    void OnPlayerCollideCollectable(Collectable* c);
    // The prompt's button: play on with the skill fired; the tutorial is done.
    void OnClickSkill();
    // Before the end screen: a legendary fish lent for the match is given back.
    static void OnEndGame();
    // An even draw gives Demon, an odd one Angel.
    static LegendaryFormType FormOfDraw(int draw) {
        return draw % 2 == 1 ? LegendaryFormType::Angel : LegendaryFormType::Demon;
    }

    void OnDestroy() override;
    // The overlay with its skill prompt, inactive.
    static UITutorialSecretJungle* Build();
    static void RegisterMaskTemplate();

private:
    engine::Routine PauseOnPrompt();
    void Unsubscribe();
    int bossConnection = 0, collectConnection = 0;
};
