/*
 * Runs one cell of the shop's grids: its picture, its lock state and the ways to get its item.
 * Init binds an item to the cell, which may have held another before, and CheckUnlockStatus picks
 * the view that fits the stored state. Watching a video and paying coins change that state, and
 * both end in UnlockAndEquip. OnClickSelected then reports to the owner and announces
 * RequestUpdateShopItem, on which enabled cells check their status again. Build makes the widgets
 * that the other methods reach through Refs.
 */
#include "screens/shop/ShopViewItem.h"

#include <algorithm>
#include <climits>

#include "data/config/GameConfigManager.h"
#include "data/config/TextUtil.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "screens/common/FishPortrait.h"
#include "screens/common/ItemArt.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
void LogCloud(const std::string& name, ANALYTIC_MODULE module) {
    if (auto* analytics = AnalyticService::Instance()) analytics->LogEvent(name, module);
}
void ShowIf(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
// The game service may replace the configured rarity; without a live instance the configured one
// stands.
ItemRarity Shown(ItemRarity r) { return GameService::IsInstanceValid() ? GameService::Instance()->GetRarity(r) : r; }
// Part of the analytics event name for videos, as in Unlock_Ads_3_hat_ followed by the id, so a
// changed word changes the event.
std::string KindWord(ShopItemType type) {
    switch (type) {
    case ShopItemType::Hat: return "hat";
    case ShopItemType::Map: return "map";
    case ShopItemType::Trail: return "trail";
    default: return "fish";
    }
}
// The ad placement for a reward video. Maps go under Unlock_Ocean, and a kind not listed here
// counts as fish.
std::string Placement(ShopItemType type) {
    switch (type) {
    case ShopItemType::Hat: return "Unlock_Hat";
    case ShopItemType::Map: return "Unlock_Ocean";
    case ShopItemType::Trail: return "Unlock_Trail";
    default: return "Unlock_Fish";
    }
}
// The name's key has blanks as underscores; the plain upper-case name is the older key.
std::string ItemName(const std::string& name) {
    // For the name Blue Shark the first key is BLUE_SHARK. If that has no text, the name itself is
    // looked up, and failing that it is shown unchanged.
    std::string key = ToUpperText(TrimText(name));
    std::replace(key.begin(), key.end(), ' ', '_');
    return LocalizeOrKeep(key, LocalizeOrKeep(name, name));
}
} // namespace

// Binds the cell to an item. mShopData points into the object that mData owns, so the two have to
// change together. Null data gives an empty Id and a null mShopData, which the methods below test
// for.
void ShopViewItem::Init(std::shared_ptr<AssetData> data, int index, std::function<void(ShopViewItem*)> onSelect) {
    mData = std::move(data);
    Id = mData ? mData->Id : "";
    mShopData = mData ? &mData->GetShopData() : nullptr;
    Index = index;
    gameObject()->name = std::string(TemplateName) + "_" + (Id.empty() ? "nohat" : Id);
    ReloadObject();
    OnSelect = std::move(onSelect);
    // The marks of the item held before are cleared here; the owner sets the right ones
    // afterwards. This has to follow ReloadObject, which may still draw with the old isSelected_.
    SetFocus(false);
    SetSelected(false);
}

void ShopViewItem::ReloadObject() {
    if (!mShopData) return;
    if (FishName) FishName->SetText(ItemName(mShopData->Name));
    ShopItemType type = mShopData->Type();
    bool fish = type == ShopItemType::Fish;
    // Fish are drawn by the portrait and other kinds by the picture or the preview object. The
    // portrait is switched both ways because the cell may have held another kind.
    if (portrait) {
        portrait->gameObject()->SetActive(fish);
        if (fish) portrait->Show(Id, 2);
    }
    auto* cm = GameConfigManager::Instance();
    HatAsset* hat =
        cm && type == ShopItemType::Hat && !Id.empty() ? cm->FishAssetsConfig.FindHatAssetById(Id) : nullptr;
    // A hat can be drawn as a live object instead of a picture. An empty id, an unknown hat or an
    // absent config leaves hat null and takes the picture path.
    if (hat && hat->isPrefabView) {
        InitBodyPrefab(hat->Hat);
    } else {
        // A recycled cell may hold another hat's preview object.
        if (prefabView) prefabView->Clear();
        if (FishFullImg) {
            FishFullImg->SetEnabled(!fish);
            if (!fish) pictureColor_ = ItemArt::Apply(FishFullImg.get(), type, Id);
        }
    }
    // Has to follow the picture code: the status shades the picture starting from pictureColor_,
    // which that code sets.
    CheckUnlockStatus();
    RefreshRarity();
}

void ShopViewItem::InitBodyPrefab(const std::string& body) {
    if (!FishFullImg) return;
    // Just the image is turned off, not its object: the preview created below is its child and
    // must stay active.
    FishFullImg->SetEnabled(false);
    pictureColor_ = Color::white();
    // Created once and kept, so later hats in this cell merely change the object shown. It takes
    // the size of the picture it stands in for, 180 by 140 as Build makes it.
    if (!prefabView) {
        Vector2 size = RectOf(FishFullImg->gameObject())->sizeDelta();
        prefabView.Reset(ScreenFishPreview::Create(FishFullImg->transform(), "PreviewObject", {0, 0}, size));
    }
    prefabView->ShowObject(body);
}

// Derives the view from the stored state, and may run at any time, since it is also the answer to
// RequestUpdateShopItem. An owned item is selectable whatever its unlock type. Without a user data
// service the background and rarity are drawn and the view stays as it was.
void ShopViewItem::CheckUnlockStatus() {
    if (!mData || !mShopData) return;
    if (background) background->color = bgNormal;
    RefreshRarity();
    auto* uds = UserDataService::Instance();
    if (!uds) return;
    ShopItemType type = mShopData->Type();
    bool owned = uds->IsUnlocked(Id, type);
    ShowIf(progressLocked, false);
    switch (mShopData->UnlockType) {
    // Three stages: owned, progression reached but not yet owned, where a video is asked for, and
    // not reached, where the cell is just locked.
    case ShopUnlockType::Progression:
        if (owned) SetSelectable();
        else if (uds->IsPassProgression(Id, type)) SetVideoAdsLock();
        else {
            ShowIf(progressLocked, true);
            SetLock();
        }
        break;
    case ShopUnlockType::VideoReward:
        // Having watched the needed number of videos is enough here, even if the item is not
        // recorded as owned.
        if (owned || uds->IsRewardAdUnlock(Id, type, ShopItem::ValidateUnlockValueByRewardAd(*mShopData)))
            SetSelectable();
        else SetVideoAdsLock();
        break;
    case ShopUnlockType::Free: SetSelectable(); break;
    case ShopUnlockType::Coin:
        if (owned) SetSelectable();
        else SetCoinLock();
        break;
    case ShopUnlockType::BattlePass:
        if (owned) SetSelectable();
        else SetBattlePassLock();
        break;
    default:
        // Items of type Lock end up here: the shop lists such a fish or hat when it is owned, and
        // then it can be selected. Otherwise the type's number is logged and no view is picked.
        if (owned) SetSelectable();
        else Debug::LogError("Undefine Type " + std::to_string(static_cast<int>(mShopData->UnlockType)));
        break;
    }
}

// The shade multiplies the stored base colour, not the colour now on the image, so repeated calls
// do not darken it further: a base of 0.8 under a shade of 0.5 gives 0.4 each time. The picture
// keeps its own alpha.
void ShopViewItem::SetPicture(Color color) {
    Color c = pictureColor_;
    if (FishFullImg) FishFullImg->color = Color(c.r * color.r, c.g * color.g, c.b * color.b, c.a);
    if (portrait) portrait->SetShade(color);
    if (prefabView && prefabView->FishRenderImg) prefabView->FishRenderImg->color = color;
}

// Shows one view and hides the others, which is why the view setters below start with it. The
// slots are 0 select, 1 video, 2 progression, 4 coins and 5 battle pass; Build leaves slot 3 null,
// and the test skips it.
void ShopViewItem::SetUnlockPrefab(int unlock) {
    for (size_t i = 0; i < UnlockByPrefabs.size(); ++i)
        if (UnlockByPrefabs[i]) UnlockByPrefabs[i]->SetActive(static_cast<int>(i) == unlock);
    shownView_ = unlock;
}

// Also runs for an item that is already equipped, on a status check, so it reads isSelected_ and
// shows the mark in place of the button.
void ShopViewItem::SetSelectable() {
    SetUnlockPrefab(0);
    if (btnSelect) btnSelect->SetInteractable(!isSelected_);
    ShowIf(imgSelected, isSelected_);
    ShowIf(checkIcon, isSelected_);
    ShowIf(selectText, !isSelected_);
    SetPicture(Color::white());
}

void ShopViewItem::SetVideoAdsLock() {
    SetUnlockPrefab(1);
    SetPicture(LockColor());
    // Written as watched over needed, for example 1/3.
    if (TxtRewardAdCount && mShopData)
        if (auto* uds = UserDataService::Instance())
            TxtRewardAdCount->SetText(std::to_string(uds->GetRewardAdUnlockCount(Id, mShopData->Type())) + "/" +
                                      std::to_string(ShopItem::ValidateUnlockValueByRewardAd(*mShopData)));
    // A status check can arrive while a video is running; following videoPending_ keeps it from
    // turning the button back on.
    if (btnVideo) btnVideo->SetInteractable(!videoPending_);
}

void ShopViewItem::SetLock() {
    SetUnlockPrefab(2);
    SetPicture(LockColor());
}

void ShopViewItem::SetCoinLock() {
    SetUnlockPrefab(4);
    SetPicture(LockColor());
    // Init sets mShopData whenever mData is set, so testing mData covers both.
    if (CoinUnlockAmountTxt)
        CoinUnlockAmountTxt->SetText(mData ? ScreenKit::FormatN0(mShopData->CoinUnlockAmount) : "--");
}

void ShopViewItem::SetBattlePassLock() {
    SetUnlockPrefab(5);
    SetPicture(LockColor());
}

// Changes the flag and the marks, not the user's record. The flag is kept so that a later
// SetSelectable draws the same marks.
void ShopViewItem::SetSelected(bool v) {
    isSelected_ = v;
    if (btnSelect) btnSelect->SetInteractable(!v);
    ShowIf(imgSelected, v);
    ShowIf(checkIcon, v);
    ShowIf(selectText, !v);
}

// Focus is separate from selection: a cell can be focused for the preview while another item stays
// equipped.
void ShopViewItem::SetFocus(bool v) {
    isFocus_ = v;
    ShowIf(focusOverlay, v);
}

void ShopViewItem::RefreshRarity() {
    ItemRarity r = mShopData ? Shown(mShopData->Rarity) : ItemRarity::Normal;
    if (background) background->color = ItemArt::RarityBackground(r, bgNormal);
    // The rarity's number is the strip to show. Build makes four, so the number is held to 0 to 3,
    // and a rarity of 5 would show strip 3.
    if (rariryVS) rariryVS->SetState(std::clamp(static_cast<int>(r), 0, 3), true);
}

// The owner hears of the choice before the message goes out, so cells that refresh on the message
// read the state after it. A callback that was not set is skipped.
void ShopViewItem::OnClickSelected() {
    if (OnSelect) OnSelect(this);
    if (OnTouch) OnTouch(this);
    MessageBus::Annouce(Message(MessageBusType::RequestUpdateShopItem));
}

// Wired to the whole card, so it runs for unlocked items too. It reports the touch and neither
// selects nor buys.
void ShopViewItem::OnClickOnLockItem() {
    if (OnTouch) OnTouch(this);
}

void ShopViewItem::OnClickWatchVideo() {
    if (!mShopData || videoPending_) return;
    auto* ads = AdsMAXManager::Instance();
    int need = ShopItem::ValidateUnlockValueByRewardAd(*mShopData);
    ShopItemType type = mShopData->Type();
    // Both events go out before the ads manager is tested, so they count taps, not videos shown.
    LogCloud("af_rewarded_ad_eligible", ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    LogCloud("Unlock_Ads_" + std::to_string(need) + "_" + KindWord(type) + "_" + Id, ANALYTIC_MODULE::CLOUD);
    // Leaves before videoPending_ is set: without a manager no answer would come to clear it.
    if (!ads) return;
    // One answer per watch: the control stays off until it comes.
    videoPending_ = true;
    if (btnVideo) btnVideo->SetInteractable(false);
    Ref<ShopViewItem> self(this);
    // A copy, because Id changes if the cell is given another item while the video runs.
    std::string id = Id;
    ads->ShowRewardVideoAds(Placement(type), [self, id](bool success) {
        ShopViewItem* cell = self.get();
        if (!cell) return;
        // Comes before the id test, so a cell that was recycled meanwhile gets its button back
        // although the answer is not for its item.
        cell->videoPending_ = false;
        if (cell->btnVideo) cell->btnVideo->SetInteractable(true);
        // A recycled cell shows another item now: the answer belongs to the one watched for.
        if (cell->Id != id) return;
        cell->OnFinishWatchedVideo(success);
    });
}

void ShopViewItem::OnFinishWatchedVideo(bool isSuccess) {
    if (!isSuccess || !mShopData) return;
    auto* uds = UserDataService::Instance();
    if (!uds) return;
    ShopItemType type = mShopData->Type();
    // The watched video counts with the item it completes, in one save.
    UserDataService::GrantSave grant(uds);
    int need = ShopItem::ValidateUnlockValueByRewardAd(*mShopData);
    // With 3 videos needed and 1 counted, this one makes 2: the cell shows 2/3 and the method
    // returns. The next makes 3 and goes on to the unlock. If the count was already enough,
    // nothing is added and the item is unlocked directly.
    if (uds->GetRewardAdUnlockCount(Id, type) < need) {
        uds->CountRewardAdUnlock(Id, type, 1);
        if (uds->GetRewardAdUnlockCount(Id, type) < need) {
            SetVideoAdsLock();
            return;
        }
    }
    UnlockAndEquip(Id, type);
}

// Sells the item for coins. The checks come first and return without touching the balance, so
// coins are taken just when the unlock follows.
void ShopViewItem::OnClickCoinUnlock() {
    auto* uds = UserDataService::Instance();
    if (!uds || !mShopData) return;
    ShopItemType type = mShopData->Type();
    // The view follows on the next bus dispatch: a second tap in between must not pay again.
    if (uds->IsUnlocked(Id, type)) {
        CheckUnlockStatus();
        return;
    }
    int price = mData ? mShopData->CoinUnlockAmount : INT_MAX;
    // A negative price would pass the balance test below, and taking it away would add coins. A
    // price of 0 is accepted.
    if (price < 0) {
        Debug::LogError("[Shop] negative coin price " + std::to_string(price) + " for '" + Id + "'; not sold");
        return;
    }
    // An exact balance is enough: 500 coins buy an item priced 500 and leave 0. With 499 the tap
    // changes nothing.
    if (uds->UserData()->Coin < price) return;
    // The price and the item in one save.
    UserDataService::GrantSave grant(uds);
    uds->CoinChange(-price, false);
    UnlockAndEquip(Id, type);
}

// The common end of the video and coin paths. It does not test the user data service, so callers
// must have done so. The new item is equipped at once, and the lock view gives way to the select
// view before the owner is told. The id may refer to the cell's own Id, so it is not used after
// OnClickSelected, whose callbacks could bind the cell anew.
void ShopViewItem::UnlockAndEquip(const std::string& id, ShopItemType type) {
    auto* uds = UserDataService::Instance();
    uds->Unlock(id, type);
    uds->Select(id, type);
    CheckUnlockStatus();
    OnClickSelected();
}

// Opens the battle pass popup and grants nothing itself; the cell changes when a later status
// check finds the item owned.
void ShopViewItem::OnClickBattlePassLock() {
    if (auto* gui = Korvalkit::GUI::GUIManagerBase::instance())
        gui->ShowGUI(Korvalkit::GUI::GUIName::GUI_BattlePassPopupHandler, {});
}

void ShopViewItem::OnEnable() {
    // A non-zero updateSub_ means a subscription is held, so enabling the cell twice does not add
    // a second one.
    if (updateSub_ || !MessageBus::Instance()) return;
    Ref<ShopViewItem> self(this);
    updateSub_ = MessageBus::Instance()->Subscribe(MessageBusType::RequestUpdateShopItem, [self](const Message&) {
        if (self) self->CheckUnlockStatus();
    });
}

void ShopViewItem::OnDisable() {
    // At shutdown the bus may be gone before the cell, so it is tested first. The number is
    // cleared either way, which lets the next OnEnable subscribe again.
    if (updateSub_ && MessageBus::IsInstanceValid())
        MessageBus::Instance()->Unsubscribe(MessageBusType::RequestUpdateShopItem, updateSub_);
    updateSub_ = 0;
}

// Makes a cell with no item; Init fills it later. Children are added from back to front: the focus
// rim, the card, then what lies on the card. The button callbacks hold the plain cell pointer, as
// the buttons sit under the cell's own object.
GameObject* ShopViewItem::Build(Transform* parent) {
    GameObject* go = CreateUIObject(TemplateName, parent);
    RectOf(go)->SetSizeDelta({kWidth, kHeight});
    auto* cell = go->AddComponent<ShopViewItem>();
    Transform* t = go->transform();
    // The focus mark is a gold rim behind the card.
    Image* focus = ScreenKit::Panel(t, "focusOverlay", {0, 0}, {kWidth + 16, kHeight + 16}, Palette::Gold(), 34);
    // The rim is 16 units larger than the card in both directions, so 8 show on each side.
    focus->raycastTarget = false;
    cell->focusOverlay.Reset(focus->gameObject());
    Image* bg = ScreenKit::Panel(t, "OnClickOnLockItem", {0, 0}, {kWidth, kHeight}, cell->bgNormal, 28);
    cell->background.Reset(bg);
    // A touch on the card focuses it (and previews it).
    auto* touch = bg->gameObject()->AddComponent<Button>();
    touch->onClick.AddListener([cell] { cell->OnClickOnLockItem(); });
    // Rarity looks: a coloured strip along the top.
    std::vector<GameObject*> strips;
    // Made in the order of the rarity numbers, because RefreshRarity uses the number as the index
    // of the strip to show.
    for (int r = 0; r < 4; ++r) {
        Image* strip = ScreenKit::Panel(t, "Rarity_" + std::to_string(r), {0, kHeight / 2 - 16}, {kWidth - 40, 12},
                                        ItemArt::RarityColor(static_cast<ItemRarity>(r)), 6);
        strip->raycastTarget = false;
        strips.push_back(strip->gameObject());
    }
    cell->rariryVS.Reset(ScreenKit::ShowOneOf(go, strips));
    cell->FishName.Reset(ScreenKit::Label(t, "FishName", {0, 128}, {kWidth - 20, 50}, 30, Palette::Text()));
    // Shares its place with the portrait below; ReloadObject decides which of them is seen.
    Image* picture = ScreenKit::Panel(t, "FishFullImg", {0, 25}, {180, 140}, Color::white());
    picture->raycastTarget = false;
    cell->FishFullImg.Reset(picture);
    cell->portrait.Reset(FishPortrait::Create(t, "Portrait", {0, 25}, {230, 150}));
    cell->imgSelected.Reset(
        ScreenKit::Label(t, "imgSelected", {0, -112}, {kWidth - 40, 60}, 34, Palette::Green(), "EQUIPPED")
            ->gameObject());

    // Makes the container for one state's controls. The views share one spot, level with the
    // EQUIPPED label, so a change of state swaps them in place.
    auto view = [&](const std::string& name) {
        GameObject* v = CreateUIObject(name, t);
        RectOf(v)->SetSizeDelta({kWidth, 100});
        RectOf(v)->SetLocalPosition({0, -112, 0});
        return v;
    };
    cell->UnlockByPrefabs.resize(6);
    GameObject* select = view("SelectView");
    cell->btnSelect.Reset(ScreenKit::MakeButton(
        select->transform(), "OnClickSelected", {0, 0}, {240, 80}, Palette::Button(), "SELECT",
        [cell] { cell->OnClickSelected(); }, 30));
    // This is the whole button, not just its caption, so hiding selectText takes the button away.
    cell->selectText.Reset(cell->btnSelect->gameObject());
    cell->UnlockByPrefabs[0].Reset(select);
    GameObject* video = view("VideoView");
    cell->btnVideo.Reset(ScreenKit::MakeButton(
        video->transform(), "OnClickWatchVideo", {0, 0}, {240, 80}, Palette::Green(), "",
        [cell] { cell->OnClickWatchVideo(); }, 30));
    cell->TxtRewardAdCount.Reset(
        ScreenKit::Label(cell->btnVideo->transform(), "TxtRewardAdCount", {24, 0}, {150, 60}, 34, Palette::Text()));
    ScreenKit::Label(cell->btnVideo->transform(), "Play", {-70, 0}, {60, 60}, 36, Palette::Text())->SetText("\u25B6");
    cell->UnlockByPrefabs[1].Reset(video);
    GameObject* locked = view("ProgressionView");
    ScreenKit::Label(locked->transform(), "Caption", {0, 0}, {kWidth - 20, 60}, 30, Palette::Sand(), "LOCKED");
    // One object serves as progressLocked and as view 2, so both switches act on the same thing.
    cell->progressLocked.Reset(locked);
    cell->UnlockByPrefabs[2].Reset(locked);
    GameObject* coin = view("CoinView");
    cell->btnCoin.Reset(ScreenKit::MakeButton(
        coin->transform(), "OnClickCoinUnlock", {0, 0}, {240, 80}, Palette::Play(), "",
        [cell] { cell->OnClickCoinUnlock(); }, 30));
    ScreenKit::Disc(cell->btnCoin->transform(), "CoinIcon", {-78, 0}, 44, Palette::Gold())->raycastTarget = false;
    cell->CoinUnlockAmountTxt.Reset(
        ScreenKit::Label(cell->btnCoin->transform(), "CoinUnlockAmountTxt", {22, 0}, {150, 60}, 36, Palette::Text()));
    cell->UnlockByPrefabs[4].Reset(coin);
    GameObject* pass = view("BattlePassView");
    ScreenKit::MakeButton(
        pass->transform(), "OnClickBattlePassLock", {0, 0}, {240, 80}, Palette::Sea(), "BATTLE_PASS",
        [cell] { cell->OnClickBattlePassLock(); }, 30);
    cell->UnlockByPrefabs[5].Reset(pass);
    // Hidden until a status check picks the view for the item.
    for (auto& v : cell->UnlockByPrefabs)
        if (v) v->SetActive(false);
    return go;
}
