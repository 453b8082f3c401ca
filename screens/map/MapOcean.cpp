#include "screens/map/MapOcean.h"

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "framework/Utils/PlayerPrefsHelper.h"
#include "match/app/GameService.h"

std::string MapOcean::LastMapIdUnlocked() {
    auto* uds = UserDataService::Instance();
    if (!uds || !uds->UserData() || uds->UserData()->listMapUnlocked.empty()) return "";
    return uds->UserData()->listMapUnlocked.back();
}

bool MapOcean::IsFinishTutorial() {
    std::string last = LastMapIdUnlocked();
    auto* flow = GameService::IsInstanceValid() ? GameService::Instance() : nullptr;
    int abXmas = flow ? flow->RemoteConfigOrDefault().AB_XMas : FirebaseConfig().AB_XMas;
    if (abXmas == 1 && last == "halloween") return true;
    return PlayerPrefsHelper::GetInt(kTutorialKey + last, 0) > 0;
}

void MapOcean::SetIsFinishTutorial(bool value) {
    PlayerPrefsHelper::SetInt(kTutorialKey + LastMapIdUnlocked(), value ? 1 : 0);
    PlayerPrefsHelper::Save();
}

bool MapOcean::IsShowTutorialEvent(const std::string& mapIdSelected) {
    auto* cm = GameConfigManager::Instance();
    MapData* map = cm ? cm->FishDataConfig.GetMapById(mapIdSelected) : nullptr;
    if (!map || map->ShopData.MapEvent == MapEvent::Default) return false;
    return PlayerPrefsHelper::GetInt(kTutorialEventKey + mapIdSelected, 0) <= 0;
}

void MapOcean::SetFinishTutorialEvent(const std::string& mapIdSelected) {
    PlayerPrefsHelper::SetInt(kTutorialEventKey + mapIdSelected, 1);
    PlayerPrefsHelper::Save();
}
