/*
 * Drives the oceans map. Show refreshes the entries from the save record, the map records and the
 * progression config. A tap on an entry then reaches OnOceanChildClicked, which picks one of three
 * popups and ties its play callback to OnPlayGame, and that hands the ocean to GameService. The
 * tutorial and event flags live in the preference store under keys ending in an ocean id, so they
 * outlast the screen.
 */
#include "screens/map/MapOcean.h"

#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/GameConfigManager.h"
#include "data/progression/ProgressionManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "framework/Utils/PlayerPrefsHelper.h"
#include "match/app/GameService.h"
#include "screens/common/ScreenKit.h"
#include "screens/map/ChoseOceanPopup.h"
#include "screens/map/OceanChild.h"

using Korvalkit::GUI::GUIName;

namespace {
MapData* MapRecord(const std::string& id) {
    auto* cm = GameConfigManager::Instance();
    return cm ? cm->FishDataConfig.GetMapById(id) : nullptr;
}

// Without a running GameService the value comes from a default-built FirebaseConfig, so callers
// need no check of their own.
int RemoteXmas() {
    auto* flow = GameService::IsInstanceValid() ? GameService::Instance() : nullptr;
    return flow ? flow->RemoteConfigOrDefault().AB_XMas : FirebaseConfig().AB_XMas;
}
} // namespace

std::string MapOcean::LastMapIdUnlocked() {
    auto* uds = UserDataService::Instance();
    if (!uds || !uds->UserData() || uds->UserData()->listMapUnlocked.empty()) return "";
    return uds->UserData()->listMapUnlocked.back();
}

bool MapOcean::IsFinishTutorial() {
    std::string last = LastMapIdUnlocked();
    if (RemoteXmas() == 1 && last == "halloween") return true;
    // The flag belongs to one ocean: with "maya" unlocked last the key is
    // "MapOceanTutorialFinished_maya". A newly unlocked ocean has no stored value, reads 0 and
    // makes the tutorial due again.
    return PlayerPrefsHelper::GetInt(kTutorialKey + last, 0) > 0;
}

void MapOcean::SetIsFinishTutorial(bool value) {
    // The ocean is looked up at the moment of writing, so call this before another unlock changes
    // which ocean is last.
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

bool MapOcean::Show(const Korvalkit::GUI::GUIParams& parameter) {
    // The pointer form of any_cast gives null on another type instead of throwing; the placement
    // then stays as it was.
    if (!parameter.empty())
        if (const auto* given = std::any_cast<OceanTutorial::Placement>(&parameter.front())) placement = *given;
    int look = XmasBattlePassManager::EnableXmas() ? RemoteXmas() : 0;
    if (mapVS) mapVS->SetState(look == 1 || look == 2 ? look : 0, true);
    // The list needs one common pointer type, hence the cast of the first popup to the base.
    for (auto* popup : {static_cast<ChoseOceanPopupBase*>(choseMapPopup.get()), choseGoldenMapPopup.get(),
                        choseMapCustomDescPopup.get()})
        if (popup) popup->Hide();
    activePopup.Reset();
    if (tutorial) tutorial->Hide();

    auto* uds = UserDataService::Instance();
    ::UserData* record = uds ? uds->UserData() : nullptr;
    auto* progression = ProgressionManager::Instance();
    engine::Ref<MapOcean> self(this);
    for (auto& child : OceanChilds) {
        if (!child) continue;
        child->OnChildCallback = [self](OceanChild* tapped) {
            if (self) self->OnOceanChildClicked(tapped);
        };
        bool selected = record && child->mapId == record->MapIdSelected;
        if (selected) curOceanChildSelected = child;
        child->SetStatus(selected);
        MapData* map = MapRecord(child->mapId);
        // Any one of three routes opens an ocean: the map pass, the save record or a free map
        // record. Without the user data service only the last can apply.
        bool unlocked = (uds && (uds->IsMapPassProgression(child->mapId) || uds->IsMapUnlocked(child->mapId))) ||
                        (map && map->ShopData.MapUnlockType == MapUnlockType::Free);
        const auto* level =
            progression ? progression->progressionConfig().GetProgressionByUnlockId(child->mapId) : nullptr;
        // Level 0 stands for an ocean that no progression level unlocks.
        child->SetUnlock(unlocked, level ? level->Level : 0);
        if (child->tagNew)
            child->tagNew->SetActive(map && !map->newTagVersion.empty() &&
                                     !PlayerPrefsHelper::HasKey(map->playerPrefsTagKey()));
    }
    // The tutorial leads to the last unlocked ocean; before any is unlocked there is none to lead to.
    if (!IsFinishTutorial() && tutorial && !LastMapIdUnlocked().empty()) tutorial->Show(placement, LastMapIdUnlocked());
    return GUIBase::Show(parameter);
}

void MapOcean::Hide(const Korvalkit::GUI::GUIParams& parameter) { GUIBase::Hide(parameter); }

void MapOcean::OnBackKeyAndroid() {
    for (auto* popup : {static_cast<ChoseOceanPopupBase*>(choseMapPopup.get()), choseGoldenMapPopup.get(),
                        choseMapCustomDescPopup.get()}) {
        // One press closes one popup and stops here; the map itself closes on a press that finds
        // no popup open.
        if (popup && popup->gameObject()->activeSelf()) {
            popup->Hide();
            activePopup.Reset();
            return;
        }
    }
    OnCloseClicked();
}

void MapOcean::OnCloseClicked() {
    if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_MapOceanHandler);
}

void MapOcean::OnOceanChildClicked(OceanChild* child) {
    if (!child) return;
    MapData* map = MapRecord(child->mapId);
    if (!map) {
        engine::Debug::LogWarning("[Map] no map records; the tap on " + child->mapId + " does nothing");
        return;
    }
    ChoseOceanPopupBase* popup = choseMapPopup.get();
    // The custom description is tested first, so a golden-fish ocean that also has that flag gets
    // the custom popup.
    if (map->UI_showChooseDecription) popup = choseMapCustomDescPopup.get();
    else if (map->GetMapMode() == MapMode::GoldenFish) popup = choseGoldenMapPopup.get();
    if (!popup) return;
    popup->Show(child->mapId);
    engine::Ref<MapOcean> self(this);
    popup->OnChoseOceanCallback = [self](const std::string& id) {
        if (self) self->OnPlayGame(id);
    };
    activePopup.Reset(popup);
}

void MapOcean::OnPlayGame(const std::string& mapId) {
    if (MapData* map = MapRecord(mapId); map && !map->newTagVersion.empty()) {
        // Show tests only that this key exists, so storing it removes the tag from the next
        // showing on.
        PlayerPrefsHelper::SetInt(map->playerPrefsTagKey(), 1);
        PlayerPrefsHelper::Save();
    }
    auto* uds = UserDataService::Instance();
    ::UserData* record = uds ? uds->UserData() : nullptr;
    if (!record || !GameService::IsInstanceValid()) return;
    GameService::Instance()->PlayGame(record->PlayerName, record->FishIdSelected, mapId, 0);
}

void MapOcean::ScrollTo(engine::Transform* child) {
    auto* rect = engine::ui::RectOf(child ? child->gameObject() : nullptr);
    if (!rect || !mapScrollView || !mapScrollView->content) return;
    float width = mapScrollView->content->rect().width;
    auto* view = mapScrollView->viewRect();
    float window = view ? view->rect().width : 0;
    // Nothing to scroll; this also keeps the division below from a zero or negative divisor.
    if (width <= window) return;
    // The ocean in the middle of the window (x runs from the content's left edge); the ends clamp.
    float left = rect->anchoredPosition().x - window / 2;
    // With a content of 2160 and a window of 1080, an ocean at x 1250 gives left 710 and 710 /
    // 1080 = 0.66. One at 200 gives -340 and clamps to 0; one at 1960 gives 1420 and clamps to 1.
    mapScrollView->SetHorizontalNormalizedPosition(engine::Mathf::Clamp01(left / (width - window)));
}
