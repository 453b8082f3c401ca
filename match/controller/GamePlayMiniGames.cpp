// The match's in-map events and the legendary form they grant.
#include <algorithm>

#include "data/config/AssetData.h"
#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "match/controller/GamePlayManager.h"
#include "match/minigame/MiniGameHandllerBase.h"
#include "match/player/PlayerController.h"
#include "match/tutorial/UITutorialSecretJungle.h"

namespace {
// The id a template answers, read from a throw-away copy (templates are factories here).
std::string TemplateId(const std::string& templateName) {
    // An empty or unregistered name, a failed copy and a template without a handler all give "",
    // which StartMiniGameHandlers skips, so a bad entry spawns nothing.
    if (templateName.empty() || !engine::HasTemplate(templateName)) return "";
    engine::GameObject* sample = engine::Instantiate(templateName);
    if (!sample) return "";
    auto* handler = sample->GetComponent<MiniGameHandllerBase>();
    std::string id = handler ? handler->MinigameId() : std::string();
    // The id is already copied into `id`, so the sample can go at once, before the real handlers
    // are spawned.
    engine::DestroyImmediate(sample);
    return id;
}
} // namespace

// After one frame's wait, spawns under the controller the handlers whose ids the map lists. An id
// listed twice spawns its handler twice.
engine::Routine GamePlayManager::StartMiniGameHandlers() {
    co_await engine::NextFrame();
    if (!map) co_return;
    std::vector<std::string> ids;
    // Read once, so that `ids[i]` belongs to `miniGameHandllers_prefab[i]`; three map ids checked
    // against one template cost one sample copy, not three.
    for (const std::string& templateName : miniGameHandllers_prefab) ids.push_back(TemplateId(templateName));
    for (const std::string& wanted : map->minigameIds) {
        if (wanted == MapData::MINIGAME_SECRET_JUNGLE && UITutorialSecretJungle::TutorialSecretJungle) continue;
        for (size_t i = 0; i < miniGameHandllers_prefab.size(); ++i) {
            if (ids[i].empty() || ids[i] != wanted) continue;
            engine::GameObject* go = engine::Instantiate(miniGameHandllers_prefab[i], transform());
            if (auto* handler = go ? go->GetComponent<MiniGameHandllerBase>() : nullptr) handler->Init();
        }
    }
}

// `id` counts only while the record holds no selection: with "a" stored, a call with "b" still
// grants "a".
void GamePlayManager::TryForceToLegendFish(const std::string& id) {
    auto* uds = UserDataService::Instance();
    ::UserData* record = uds ? uds->UserData() : nullptr;
    if (!record) return;
    if (record->LegendaryIdSelected.empty()) record->LegendaryIdSelected = id;
    LegendaryFishData* legend =
        GameConfigManager::Instance()->FishDataConfig.GetLegendaryFishById(record->LegendaryIdSelected);
    PlayerController* player = Player.get();
    if (!legend || !player) return;
    player->InitLegendaryForm();
    // The points go in between set-up and check, so the check sees the raised total: 40 points and
    // an ActivePoint of 100 give 140.
    player->SetScalePoint(player->ScalePoint() + static_cast<float>(legend->ActivePoint));
    player->CheckAndActiveLegendaryForm();
}
