/*
 * Steers the endless mode's tutorial screens and keeps their progress in the preference store. The
 * stored count moves from 0 to 1 when the first message is closed, to 2 when the player dies, and
 * to 3 when the second message is closed. The last step of each dialogue hides the screen and then
 * calls back through the record given to Show.
 */
#include "match/tutorial/EndlessTutorial.h"

#include <string>

#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "framework/Utils/PlayerPrefsHelper.h"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void HideScreen(int id) {
    if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance()) gui->HideGUI(id);
}

// Item 0 of a non-empty array becomes the record when it is one, and clears it otherwise.
template <class D>
void TakeItem(const Korvalkit::GUI::GUIParams& parameter, size_t index, std::shared_ptr<D>& record) {
    // The pointer form of any_cast gives null on a wrong type instead of throwing.
    const auto* item = parameter.size() > index ? std::any_cast<std::shared_ptr<D>>(&parameter[index]) : nullptr;
    record = item ? *item : nullptr;
}
} // namespace

// ---- progress in the preference store ----

int EndlessTutorial::GamePlayCount() {
    // The store is read once; later calls use the cached value, which the setter keeps in step.
    if (!gamePlayCount) gamePlayCount = PlayerPrefsHelper::GetInt(GamePlayCountKey, 0);
    return *gamePlayCount;
}

void EndlessTutorial::SetGamePlayCount(int value) {
    PlayerPrefsHelper::SetInt(GamePlayCountKey, value);
    PlayerPrefsHelper::Save();
    gamePlayCount = value;
}

bool EndlessTutorial::CanShowGameOverTutorial() {
    // Defaults to 1, so the tutorial is allowed until it has been turned off.
    if (!canShowGameOverTutorial) canShowGameOverTutorial = PlayerPrefsHelper::GetInt(CanShowGameOverKey, 1) > 0;
    return *canShowGameOverTutorial;
}

void EndlessTutorial::SetCanShowGameOverTutorial(bool value) {
    canShowGameOverTutorial = value;
    PlayerPrefsHelper::SetInt(CanShowGameOverKey, value ? 1 : 0);
    PlayerPrefsHelper::Save();
}

void EndlessTutorial::SetPlayerDead() {
    // Looks only at the cached count, which Show or the setter must have filled; any value but 1
    // stays as it is.
    if (gamePlayCount && *gamePlayCount == 1) SetGamePlayCount(2);
}

// ---- the screen ----

bool EndlessTutorial::Show(const Korvalkit::GUI::GUIParams& parameter) {
    if (!parameter.empty()) {
        const auto* boxed = std::any_cast<State>(&parameter[0]);
        const auto* number = std::any_cast<int>(&parameter[0]);
        // Accepts the state as a State or a plain int; anything else means GamePlay. Without
        // parameters the previous state and record stay in use.
        state = boxed ? *boxed : number ? static_cast<State>(*number) : State::GamePlay;
        TakeItem(parameter, 1, data);
    }
    if (state == State::GameOver) {
        ShowGameOver();
    } else {
        int count = GamePlayCount();
        // At 1 and 3 there is no message, and both groups are left as they were.
        if (count == 0 || count == 2) {
            if (gamePlayMessage)
                gamePlayMessage->SetText(count == 0
                                             ? "In this ocean, survival is key. Let's see if you can win this round!"
                                             : "Let's see how many rounds you can win!");
            SetActive(gamePlayGroup, true);
            SetActive(gameOverGroup, false);
        }
    }
    return GUIBase::Show(parameter);
}

void EndlessTutorial::ShowGameOver() {
    if (data && gameOverMessage)
        gameOverMessage->SetText(data->Round == 1 ? std::string("Not bad for your first try")
                                                  : "Not bad for your first try. You've survived " +
                                                        std::to_string(data->Round) + " rounds.");
    // Goes back to step 1, since an earlier showing may have ended on step 2.
    SetActive(gameOverStep1, true);
    SetActive(gameOverStep2, false);
    SetActive(gameOverGroup, true);
    SetActive(gamePlayGroup, false);
}

void EndlessTutorial::OnGamePlayFinished() {
    int count = GamePlayCount();
    // A count of 1 or 3 is left alone, so finishing again does not skip a stage.
    if (count == 0) SetGamePlayCount(1);
    else if (count == 2) SetGamePlayCount(3);
    // Kept before the hide: the screen may be rebuilt, and the waiting round goes on at once.
    auto keep = data;
    HideScreen(Korvalkit::GUI::GUIName::GUI_EndlessTutorialHandler);
    if (keep && keep->OnGamePlayFinished) keep->OnGamePlayFinished();
}

void EndlessTutorial::OnGameOverStep1Finished() {
    SetActive(gameOverStep1, false);
    SetActive(gameOverStep2, true);
}

void EndlessTutorial::OnGameOverStep2Finished() {
    // Stored before the callback, so code run from it already sees the tutorial as done.
    SetCanShowGameOverTutorial(false);
    auto keep = data;
    HideScreen(Korvalkit::GUI::GUIName::GUI_EndlessTutorialHandler);
    if (keep && keep->OnGameOverFinished) keep->OnGameOverFinished();
}

// ---- the NPC dialogue ----

bool NpcTutorial::Show(const Korvalkit::GUI::GUIParams& parameter) {
    if (!parameter.empty()) TakeItem(parameter, 0, data);
    guideTrigger = "nocrown";
    SetActive(step1, true);
    SetActive(step2, false);
    return GUIBase::Show(parameter);
}

void NpcTutorial::OnStep1Finished() {
    SetActive(step1, false);
    SetActive(step2, true);
    // Runs while the dialogue is still open on step 2; OnClose follows after that step.
    if (data && data->OnFinish) data->OnFinish();
}

void NpcTutorial::OnStep2Finished() {
    SetActive(step2, false);
    // The copy keeps the record alive while the screen is being hidden.
    auto keep = data;
    HideScreen(Korvalkit::GUI::GUIName::GUI_NpcTutorialHandler);
    if (keep && keep->OnClose) keep->OnClose();
}
