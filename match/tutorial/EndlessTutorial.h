#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

/*
 * The endless mode's hints: a start hint before the first endless round and again after the first
 * death, and a two-page game-over hint shown once ever. Their progress lives in the preference
 * store for the life of the installation.
 */
class EndlessTutorial : public Korvalkit::GUI::GUIBase {
public:
    enum class State : int { GamePlay = 0, GameOver = 1 };
    struct Data {
        int Round = 0;
        std::function<void()> OnGamePlayFinished, OnGameOverFinished;
    };
    static constexpr const char* TemplateName = "EndlessTutorial";
    static inline const char* GamePlayCountKey = "EndlessTutorial_GamePlayCount";
    static inline const char* CanShowGameOverKey = "EndlessTutorial_CanShowGameOverTutorial";

    // 0 no endless run yet, 1 first hint seen, 2 died once, 3 both hints seen.
    static int GamePlayCount();
    static void SetGamePlayCount(int value);
    static bool CanShowGameOverTutorial();
    static void SetCanShowGameOverTutorial(bool value);
    static bool CanShowGamePlayTutorial() { return GamePlayCount() == 0 || GamePlayCount() == 2; }
    // The player died in an endless round: after the first hint, the second one becomes due.
    static void SetPlayerDead();
    // Forgets the run's caches (a new data folder in tests).
    static void ResetCaches() {
        gamePlayCount.reset();
        canShowGameOverTutorial.reset();
    }

    engine::Ref<engine::GameObject> gamePlayGroup, gameOverGroup, gameOverStep1, gameOverStep2;
    engine::Ref<engine::ui::Text> gamePlayMessage, gameOverMessage;

    // Item 0 the boxed State, item 1 the Data (or none); an empty array keeps the last show's.
    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnGamePlayFinished();
    void OnGameOverStep1Finished();
    void OnGameOverStep2Finished();

private:
    void ShowGameOver();
    static inline std::optional<int> gamePlayCount;
    static inline std::optional<bool> canShowGameOverTutorial;
    std::shared_ptr<Data> data;
    State state = State::GamePlay;
};

class EndlessTutorialHandler : public Korvalkit::GUI::GUIHandlerBase {};

// The two guides' dialogue after a match on an event ocean whose event hint has not been seen.
class NpcTutorial : public Korvalkit::GUI::GUIBase {
public:
    struct Data {
        std::function<void()> OnFinish, OnClose;
    };
    static constexpr const char* TemplateName = "NpcTutorial";

    engine::Ref<engine::GameObject> step1, step2;
    // The guides' pose, set on both ("nocrown" while they talk).
    std::string guideTrigger;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnStep1Finished();
    void OnStep2Finished();

private:
    std::shared_ptr<Data> data;
};

class NpcTutorialHandler : public Korvalkit::GUI::GUIHandlerBase {};
