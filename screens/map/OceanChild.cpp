#include "screens/map/OceanChild.h"

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "screens/common/ScreenKit.h"
#include "screens/home/HomeWidgets.h"

using namespace engine;

void OceanChild::SetStatus(bool isSelected) {
    if (selectedGo) selectedGo->SetActive(isSelected);
}

void OceanChild::SetUnlock(bool isUnlocked, int level) {
    if (!IsCheckUnlock) return;
    if (LockGo) {
        LockGo->SetActive(!isUnlocked);
        if (LockTextGo) {
            LockTextGo->SetActive(level > 0);
            if (level > 0 && UnlockLevelText) UnlockLevelText->SetText(std::to_string(level));
        }
    }
    // A locked ocean cannot be tapped.
    if (OceanButton) OceanButton->gameObject()->SetActive(isUnlocked);
    Color shade = isUnlocked ? Color(1, 1, 1, 1) : Color(0.5f, 0.5f, 0.5f, 1);
    if (OceanIconImage) OceanIconImage->color = shade;
    if (OceanNameText) OceanNameText->color = shade;
}

void OceanChild::OnChildClicked() {
    if (OnChildCallback) OnChildCallback(this);
}

void MapButtonCount::OnEnable() {
    if (!icon) return;
    auto* cm = GameConfigManager::Instance();
    auto* uds = UserDataService::Instance();
    int assets = cm ? static_cast<int>(cm->FishAssetsConfig.MapAssets.size()) : 0;
    int unlocked = uds && uds->UserData() ? static_cast<int>(uds->UserData()->listMapUnlocked.size()) : 0;
    icon->Init(assets - unlocked - 1);
}

MapButtonCount* MapButtonCount::AddTo(GameObject* button, Vector2 pos) {
    ScreenKit::BadgeParts parts = ScreenKit::Badge(button->transform(), pos, 60);
    auto* notification = parts.object->AddComponent<NotificationIcon>();
    notification->imgBg.Reset(parts.background);
    notification->txtNumberNotify.Reset(parts.number);
    auto* count = parts.object->AddComponent<MapButtonCount>();
    count->CountText.Reset(parts.number);
    count->icon.Reset(notification);
    return count;
}
