/*
 * Fills the level label and the name field from the user record, or with level 1 and an empty name
 * when there is none, and passes each finished edit to UserDataService.
 */
#include "screens/home/PlayerNameInput.h"

#include "data/user/UserDataService.h"

void PlayerNameInput::Start() {
    auto* uds = UserDataService::Instance();
    UserData* record = uds ? uds->UserData() : nullptr;
    if (level) level->SetText(std::to_string(record ? record->progressionLevel : 1));
    engine::ui::InputField* field = playerNameInput.get();
    if (!field) return;
    field->characterLimit = kCharacterLimit;
    field->SetTextWithoutNotify(record ? record->PlayerName : "");
    // Clearing first keeps a repeated Start from storing one edit twice.
    field->onEndEdit.RemoveAllListeners();
    field->onEndEdit.AddListener([](const std::string& text) {
        if (auto* service = UserDataService::Instance()) service->UpdateName(text);
    });
}
