/*
 * Shows a panel where the player browses fish they have not tried yet and either plays one or goes
 * home. Show stores the callback, fills the list on its first run and puts entry 0 in the preview;
 * the arrows then move the selection through Step. Both exits hide the panel before Answer hands
 * the result to the stored callback. The list outlives one showing: a chosen fish is taken out of
 * it, so the next Show offers only the rest.
 */
#include "match/tutorial/TutorialChangeFish.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "match/fish/view/FishRenderTexture.h"
#include "match/tutorial/TutorialPictures.h"
#include "match/tutorial/UITutorial.h"

using engine::Color;
using engine::GameObject;

void TutorialChangeFish::Show(bool isDead, Callback callback) {
    // Stored before anything else because the empty-list exit below already answers through it.
    onCallbackAction = std::move(callback);
    // Back to the first entry, since OnContinueClicked may have removed the one this index pointed
    // at.
    fishIndexSelected = 0;
    if (messageText)
        messageText->SetText(isDead ? "Unlucky ! Let try again with new Fish"
                                    : "Amazing! Become champion with other Fish");
    // A flag and not fishList.empty(), so a list used up by OnContinueClicked is not refilled with
    // the same fish.
    if (!listBuilt) {
        listBuilt = true;
        auto* uds = UserDataService::Instance();
        // Without a user record no fish counts as played, so every configured one is offered.
        const ::UserData* record = uds ? uds->UserData() : nullptr;
        for (const FishData& fish : GameConfigManager::Instance()->FishDataConfig.FishDatas) {
            bool played =
                record && std::find(record->TutorialFishPlayedList.begin(), record->TutorialFishPlayedList.end(),
                                    fish.Id) != record->TutorialFishPlayedList.end();
            if (!played) fishList.push_back(fish.Id);
        }
    }
    if (fishList.empty()) {
        Answer(false, "");
        return;
    }
    // With a single fish there is nothing to step to, so both arrows go.
    for (auto& button : btnChoses)
        if (button) button->SetActive(fishList.size() > 1);
    SetRenderFish(0);
    gameObject()->SetActive(true);
}

void TutorialChangeFish::SetRenderFish(int index) {
    if (index < 0 || index >= static_cast<int>(fishList.size())) return;
    if (FishRenderTexture* render = fishRenderer.get())
        render->ChangeFish(fishList[static_cast<size_t>(index)], "", "");
}

void TutorialChangeFish::Step(int by) {
    int count = static_cast<int>(fishList.size());
    if (count <= 1) return;
    // Adding count keeps the sum from going negative before the modulo: with 3 fish, index 0 and
    // by -1 give (0 - 1 + 3) % 3 = 2, the last one.
    fishIndexSelected = (fishIndexSelected + by + count) % count;
    SetRenderFish(fishIndexSelected);
}

void TutorialChangeFish::OnPrevClicked() { Step(-1); }
void TutorialChangeFish::OnNextClicked() { Step(1); }

void TutorialChangeFish::OnContinueClicked() {
    if (fishList.empty()) return;
    // Copied before the erase, which destroys the list's own string.
    std::string id = fishList[static_cast<size_t>(fishIndexSelected)];
    fishList.erase(fishList.begin() + fishIndexSelected);
    gameObject()->SetActive(false);
    Answer(true, id);
}

void TutorialChangeFish::OnHomeClicked() {
    gameObject()->SetActive(false);
    Answer(false, "");
}

void TutorialChangeFish::Answer(bool isContinue, const std::string& fishId) {
    if (onCallbackAction) onCallbackAction(isContinue, fishId);
}

TutorialChangeFish* TutorialChangeFish::Build(engine::Transform* parent) {
    using namespace TutorialPictures;
    GameObject* root = Picture(parent, "FishChange", {900, 900}, {0, -100}, Color(0.05f, 0.2f, 0.35f, 0.95f), false);
    auto* panel = root->AddComponent<TutorialChangeFish>();
    GameObject* message = engine::ui::CreateUIObject("message", root->transform());
    engine::ui::RectOf(message)->SetSizeDelta({820, 140});
    engine::ui::RectOf(message)->SetAnchoredPosition({0, 340});
    panel->messageText = Label(message->transform(), "", 46, Color::white());
    GameObject* preview = engine::ui::CreateUIObject("fishRenderer", root->transform());
    auto* render = preview->AddComponent<FishRenderTexture>();
    render->FishParent = preview;
    render->isOnUI = true;
    panel->fishRenderer = render;
    auto button = [root](const std::string& name, engine::Vector2 at, Color color, const std::string& caption,
                         std::function<void()> onDown) {
        GameObject* b = Picture(root->transform(), name, {200, 120}, at, color, false);
        // Picture turns raycasts off, so a button has to ask for them again.
        b->GetComponent<engine::ui::Image>()->raycastTarget = true;
        Label(b->transform(), caption, 40, Color::white());
        b->AddComponent<TutorialPress>()->onDown = std::move(onDown);
        return b;
    };
    // Only the arrows go into btnChoses; Home and Play must stay visible when one fish is left.
    panel->btnChoses.emplace_back(
        button("btnPrev", {-340, 0}, Color::FromBytes(40, 120, 200), "<", [panel] { panel->OnPrevClicked(); }));
    panel->btnChoses.emplace_back(
        button("btnNext", {340, 0}, Color::FromBytes(40, 120, 200), ">", [panel] { panel->OnNextClicked(); }));
    button("btnHome", {-200, -340}, Color::FromBytes(226, 64, 64), "Home", [panel] { panel->OnHomeClicked(); });
    button("btnContinue", {200, -340}, Color::FromBytes(70, 190, 90), "Play", [panel] { panel->OnContinueClicked(); });
    root->SetActive(false);
    return panel;
}
