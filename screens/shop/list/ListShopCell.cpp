/*
 * Drives the shared behaviour of a list-shop cell: from the item's unlock kind and the player's
 * ownership it picks one control view, and it handles the video and coin taps that lead to
 * ownership. CheckUnlockStatus is the hub that resets the cell and then calls the matching view
 * setter. The taps change the user data and end in the subclass's UnlockAndEquip; while a cell is
 * enabled, a RequestUpdateShopItem message sends it through CheckUnlockStatus again. Cells are
 * recycled, so each pass has to clear what the former item left behind.
 */
#include "screens/shop/list/ListShopCell.h"

#include <algorithm>

#include "data/config/TextUtil.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "match/app/GameService.h"
#include "screens/common/ItemArt.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"

using namespace engine;
using namespace engine::ui;

namespace {
void ShowIf(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
// Goes into the event name logged on a video tap: a hat that needs 3 videos gives
// "Unlock_Ads_3_hat_" plus its id. Any kind other than Hat and Trail counts as fish.
std::string KindWord(ShopItemType type) {
    switch (type) {
    case ShopItemType::Hat: return "hat";
    case ShopItemType::Trail: return "trail";
    default: return "fish";
    }
}
std::string Placement(ShopItemType type) {
    switch (type) {
    case ShopItemType::Hat: return "Unlock_Hat";
    case ShopItemType::Trail: return "Unlock_Trail";
    default: return "Unlock_Fish";
    }
}
void LogTo(const std::string& name, ANALYTIC_MODULE module) {
    if (auto* analytics = AnalyticService::Instance()) analytics->LogEvent(name, module);
}
} // namespace

std::string ListShopCell::ItemName(const std::string& name) {
    // Trimmed first, so that outer spaces don't turn into underscores: " Blue Shark " gives the
    // key BLUE_SHARK.
    std::string key = ToUpperText(TrimText(name));
    std::replace(key.begin(), key.end(), ' ', '_');
    return LocalizeOrKeep(key, name);
}

bool ListShopCell::IsUnlocked(const std::string& id) const {
    auto* uds = UserDataService::Instance();
    return uds && uds->IsUnlocked(id, Kind());
}

bool ListShopCell::IsPassProgression(const std::string& id) const {
    auto* uds = UserDataService::Instance();
    return uds && uds->IsPassProgression(id, Kind());
}

void ListShopCell::CheckUnlockStatus() {
    const ShopItem* record = Record();
    if (!record) return;
    if (background) background->color = bgNormal;
    RefreshRarity();
    auto* uds = UserDataService::Instance();
    // Without user data the rarity is already painted, but the control view stays as it was.
    if (!uds) return;
    bool owned = IsUnlocked(Id);
    // Only the select view marks the equipped item; a recycled cell starts unmarked and white.
    SetPicture(Color::white());
    ShowIf(progressLocked, false);
    ShowIf(checkIcon, false);
    if (GameObject* mark = SelectedMark()) mark->SetActive(false);
    switch (record->UnlockType) {
    // Three stages: an owned item can be selected, one reached in the pass but not owned asks for
    // videos, and one not reached yet shows the fragment view with the lock mark.
    case ShopUnlockType::Progression:
        if (owned) SetSelectable();
        else if (IsPassProgression(Id)) SetVideoAdsLock();
        else {
            ShowIf(progressLocked, true);
            SetFragmentLock();
        }
        break;
    case ShopUnlockType::VideoReward:
        if (owned || uds->IsRewardAdUnlock(Id, Kind(), ShopItem::ValidateUnlockValueByRewardAd(*record)))
            SetSelectable();
        else SetVideoAdsLock();
        break;
    case ShopUnlockType::Free: SetSelectable(); break;
    case ShopUnlockType::Coin:
        if (owned) SetSelectable();
        else SetCoinLock();
        break;
    default:
        if (owned) SetSelectable();
        else ShowOtherKind(record->UnlockType);
        break;
    }
    // Comes after the view is chosen, since it sets the picture white again and so overrides the
    // lock colour a view may have given it.
    if (IsAlwayShowSpeicalEffect) ShowSpeicalEffect();
}

void ListShopCell::ShowOtherKind(ShopUnlockType kind) {
    Debug::LogError("Undefine Type " + std::string(kind == ShopUnlockType::Lock ? "Lock"
                                                   : kind == ShopUnlockType::BattlePass
                                                       ? "BattlePass"
                                                       : std::to_string(static_cast<int>(kind))));
    // A recycled cell would otherwise keep the controls of the item it showed before.
    SetUnlockPrefab(-1);
    SetPicture(LockColor());
}

void ListShopCell::SetTint(Color tint) { tint_ = tint; }

// Turns on the entry at this index and turns off the others, so -1 hides them all. The fragment
// counter is no entry of the list, because views 2 and 3 share it, and is switched separately.
void ListShopCell::SetUnlockPrefab(int unlock) {
    for (size_t i = 0; i < UnlockByPrefabs.size(); ++i)
        if (UnlockByPrefabs[i]) UnlockByPrefabs[i]->SetActive(static_cast<int>(i) == unlock);
    ShowIf(fragmentCounter, unlock == 2 || unlock == 3);
    shownView_ = unlock;
}

void ListShopCell::SetSelectable() {
    SetUnlockPrefab(0);
    bool equipped = EquippedId() == Id;
    if (btnSelect) {
        btnSelect->SetInteractable(!equipped);
        // The equipped mark takes the control's place.
        btnSelect->gameObject()->SetActive(!equipped);
    }
    // Mark and check are set in both directions, so a refresh after another item was equipped also
    // clears them here.
    if (GameObject* mark = SelectedMark()) mark->SetActive(equipped);
    ShowIf(checkIcon, equipped);
    SetPicture(Color::white());
}

void ListShopCell::SetVideoAdsLock() {
    SetUnlockPrefab(1);
    SetPicture(LockColor());
    const ShopItem* record = Record();
    if (TxtRewardAdCount && record)
        if (auto* uds = UserDataService::Instance())
            TxtRewardAdCount->SetText(std::to_string(uds->GetRewardAdUnlockCount(Id, Kind())) + "/" +
                                      std::to_string(ShopItem::ValidateUnlockValueByRewardAd(*record)));
    // A refresh can arrive while a video is still running; the control must then stay off.
    if (btnVideo) btnVideo->SetInteractable(!videoPending_);
}

void ListShopCell::SetFragmentLock() {
    SetUnlockPrefab(2);
    // Nothing sets the required count unless the template does: then the bar stays empty.
    float part = FishFragmentRequire > 0
                     ? static_cast<float>(FishFragmentCollected) / static_cast<float>(FishFragmentRequire)
                     : 0.f;
    // With 3 of 10 the bar stands at 0.3 and the text reads "3 / 10". The casts matter: integer
    // division would give 0 until the count is full.
    if (NumberFishFragment) NumberFishFragment->SetValueWithoutNotify(part);
    if (TxtFishFragment)
        TxtFishFragment->SetText(std::to_string(FishFragmentCollected) + " / " + std::to_string(FishFragmentRequire));
    SetPicture(LockColor());
}

void ListShopCell::SetCoinLock() {
    SetUnlockPrefab(4);
    const ShopItem* record = Record();
    // A plain integer here, unlike the current shop's cells.
    if (CoinUnlockAmountTxt) CoinUnlockAmountTxt->SetText(record ? std::to_string(record->CoinUnlockAmount) : "--");
    if (GreysOnCoinLock()) SetPicture(LockColor());
}

void ListShopCell::ShowSpeicalEffect() {
    ShowIf(specialEffectGo, true);
    SetPicture(Color::white());
}

void ListShopCell::RefreshRarity() {
    const ShopItem* record = Record();
    if (!record) return;
    // GameService may answer with another rarity than the record's; without the service the
    // record's own is used.
    ItemRarity r = GameService::IsInstanceValid() ? GameService::Instance()->GetRarity(record->Rarity) : record->Rarity;
    if (background) background->color = ItemArt::RarityBackground(r, bgNormal);
    if (rariryTag) rariryTag->gameObject()->SetActive(false);
    if (rariryTagBg) rariryTagBg->gameObject()->SetActive(false);
    if (androidRariryTag) {
        androidRariryTag->gameObject()->SetActive(true);
        androidRariryTag->color = ItemArt::RarityColor(r);
    }
}

// Every enabled cell subscribes to this message, so one change of ownership or equipment refreshes
// them all.
void ListShopCell::Announce() { MessageBus::Annouce(Message(MessageBusType::RequestUpdateShopItem)); }

void ListShopCell::OnClickWatchVideo() {
    const ShopItem* record = Record();
    if (!record || videoPending_) return;
    int need = ShopItem::ValidateUnlockValueByRewardAd(*record);
    // Logged before the ad manager is looked up, so the tap counts even when there is no manager
    // to show a video. Taps during a pending video return earlier and are not logged.
    LogTo("af_rewarded_ad_eligible", ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    LogTo("Unlock_Ads_" + std::to_string(need) + "_" + KindWord(Kind()) + "_" + Id, ANALYTIC_MODULE::CLOUD);
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    // One answer per watch: the control stays off until it comes.
    videoPending_ = true;
    if (btnVideo) btnVideo->SetInteractable(false);
    Ref<ListShopCell> self(this);
    std::string watched = Id;
    ads->ShowRewardVideoAds(Placement(Kind()), [self, watched](bool success) {
        ListShopCell* cell = self.get();
        if (!cell) return;
        // The flag belongs to the cell and not to the item, so it is cleared before the ids are
        // compared; otherwise a cell recycled during the video would keep its video control off.
        cell->videoPending_ = false;
        if (cell->btnVideo) cell->btnVideo->SetInteractable(true);
        // A recycled cell shows another item now: the answer belongs to the one watched for.
        if (cell->Id != watched) return;
        cell->OnFinishWatchedVideo(success);
    });
}

void ListShopCell::OnFinishWatchedVideo(bool isSuccess) {
    const ShopItem* record = Record();
    auto* uds = UserDataService::Instance();
    if (!isSuccess || !record || !uds) return;
    // The watched video counts with the item it completes, in one save.
    UserDataService::GrantSave grant(uds);
    int need = ShopItem::ValidateUnlockValueByRewardAd(*record);
    // With 3 videos needed, the second raises the count from 1 to 2, shows "2/3" and stops; the
    // third reaches 3 and goes on to the unlock. A count that is already full isn't raised again.
    if (uds->GetRewardAdUnlockCount(Id, Kind()) < need) {
        uds->CountRewardAdUnlock(Id, Kind(), 1);
        if (uds->GetRewardAdUnlockCount(Id, Kind()) < need) {
            SetVideoAdsLock();
            return;
        }
    }
    UnlockAndEquip(true);
}

void ListShopCell::OnClickCoinUnlock() {
    const ShopItem* record = Record();
    auto* uds = UserDataService::Instance();
    if (!uds || !uds->UserData()) return;
    // The views follow on the next bus dispatch: a second tap in between must not pay again.
    if (record && IsUnlocked(Id)) {
        CheckUnlockStatus();
        return;
    }
    // Without a record the price is the largest int, so any smaller balance is turned down below.
    int price = record ? record->CoinUnlockAmount : INT32_MAX;
    // A negative price would pass the balance check, and the negated change would then add coins.
    if (price < 0) {
        Debug::LogError("[Shop] negative coin price " + std::to_string(price) + " for '" + Id + "'; not sold");
        return;
    }
    if (uds->UserData()->Coin < price) return;
    // The price and the item in one save.
    UserDataService::GrantSave grant(uds);
    // A balance equal to the price is enough: 500 coins buy an item for 500. `grant` lives to the
    // end of the method and so covers both the payment and the unlock.
    uds->CoinChange(-price, false);
    UnlockAndEquip(false);
}

void ListShopCell::OnEnable() {
    // Zero means not subscribed. The test keeps a second enable from subscribing twice, and
    // OnDisable sets it back to zero so that the next enable subscribes afresh.
    if (updateSub_ || !MessageBus::Instance()) return;
    Ref<ListShopCell> self(this);
    updateSub_ = MessageBus::Instance()->Subscribe(MessageBusType::RequestUpdateShopItem, [self](const Message&) {
        if (self) self->CheckUnlockStatus();
    });
}

void ListShopCell::OnDisable() {
    // OnDestroy runs this again after a disable; the zeroed subscription makes the second run do
    // nothing. The bus is tested too, as it may be gone before the cell.
    if (updateSub_ && MessageBus::IsInstanceValid())
        MessageBus::Instance()->Unsubscribe(MessageBusType::RequestUpdateShopItem, updateSub_);
    updateSub_ = 0;
}
