/*
 * Runs the home screen, where the player sees fish still to be unlocked, opens the shop and other
 * popups, and starts a match. Show restores the saved choices from the user record, fills the
 * widgets, subscribes to the bus and starts the ad and promotion routines. It first holds the full
 * config list of fish, then UpdateListPromoteFish narrows it to the locked ones, which startIndex
 * walks and RefreshFishRender previews. An unlock comes back as a RequestUpdateShopItem message,
 * which rebuilds the suggestion, the badges and that list. The ways to start a match share
 * playStarted_, which the next Show clears.
 */
#include "screens/home/ChoseFish.h"

#include <algorithm>
#include <memory>

#include "data/config/GameConfigManager.h"
#include "data/config/TextUtil.h"
#include "data/screens/LeaderboardPopupData.h"
#include "screens/map/OceanTutorial.h"
#include "data/screens/ShopScreenV2Data.h"
#include "data/screens/UpgradeFishPopupData.h"
#include "data/screens/YesNoPopupData.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LocalizedText.h"
#include "framework/Utils/PlayerPrefsHelper.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "screens/common/FishPortrait.h"
#include "screens/shop/list/GUI_BladeItem.h"
#include "screens/shop/list/GUI_FishItem.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/home/HomeWidgets.h"
#include "screens/map/MapOcean.h"
#include "screens/popups/PrideMonthPopup.h"
#include "services/ads/AdsMAXManager.h"
#include "services/ads/GoogleNativeAdHelper.h"
#include "services/analytics/AnalyticService.h"
#include "services/audio/AudioController.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;
using Palette = ScreenKit::Palette;

namespace {
// Null when the service is absent or holds no user data, so callers test the result before using
// it.
UserData* Record() {
    auto* uds = UserDataService::Instance();
    return uds ? uds->UserData() : nullptr;
}
GUIManagerBase* Gui() { return GUIManagerBase::instance(); }
// Points at the manager's own config rather than a copy. The screen copies lists out of it before
// filtering or sorting them.
FishDataConfig* FishConfig() {
    auto* cm = GameConfigManager::Instance();
    return cm ? &cm->FishDataConfig : nullptr;
}
// The fallback is static because a reference is returned: a local object would be gone by the time
// the caller read it.
const FirebaseConfig& Remote() {
    static const FirebaseConfig defaults;
    auto* flow = GameService::IsInstanceValid() ? GameService::Instance() : nullptr;
    return flow ? flow->RemoteConfigOrDefault() : defaults;
}
void LogCloud(const std::string& name, ANALYTIC_MODULE module) {
    if (auto* analytics = AnalyticService::Instance()) analytics->LogEvent(name, module);
}
// Takes a game object or a component. The branch that doesn't fit T is discarded at compile time,
// so both kinds build. An empty reference is ignored, which lets Show address widgets a layout may
// not have.
template <class T>
void SetActive(const Ref<T>& ref, bool active) {
    if (auto* target = ref.get()) {
        if constexpr (std::is_same_v<T, GameObject>) target->SetActive(active);
        else target->gameObject()->SetActive(active);
    }
}
// The shop counts an item when it can still be unlocked by the player.
template <class Item>
int CountUnlockable(const std::vector<Item>& items, bool (UserDataService::*owned)(const std::string&) const) {
    // Without the service ownership is unknown, so the badge gets 0 rather than a count of the
    // whole list.
    auto* uds = UserDataService::Instance();
    if (!uds) return 0;
    int count = 0;
    for (const Item& item : items) {
        ShopUnlockType type = item.ShopData.UnlockType;
        // With one Free item, one Lock item and three of other types, one of those three owned,
        // the count is 2.
        if (type != ShopUnlockType::Free && type != ShopUnlockType::Lock && !(uds->*owned)(item.Id)) ++count;
    }
    return count;
}
} // namespace

// ---- selections ----
std::string ChoseFish::LastSelectFishAssetID() { return Record() ? Record()->FishIdSelected : ""; }
// Without a user record the choice is dropped, and the getter goes on returning an empty id.
void ChoseFish::SetLastSelectFishAssetID(const std::string& id) {
    if (Record()) Record()->FishIdSelected = id;
}
std::string ChoseFish::LastSelectHatId() { return Record() ? Record()->HatIdSelected : ""; }
void ChoseFish::SetLastSelectHatId(const std::string& id) {
    if (Record()) Record()->HatIdSelected = id;
}
std::string ChoseFish::LastSelectTrailId() { return Record() ? Record()->TrailIdSelected : ""; }
void ChoseFish::SetLastSelectTrailId(const std::string& id) {
    if (Record()) Record()->TrailIdSelected = id;
}
// The record is read only while the cached id is empty. Once it is filled, a change written
// straight to the record isn't seen here, so changes have to go through the setter below.
std::string ChoseFish::LastSelectLegendFishId() {
    if (lastSelectLegendFishId.empty() && Record()) lastSelectLegendFishId = Record()->LegendaryIdSelected;
    return lastSelectLegendFishId;
}
// The cache is set even without a record, so the getter still returns the new choice.
void ChoseFish::SetLastSelectLegendFishId(const std::string& id) {
    if (Record()) Record()->LegendaryIdSelected = id;
    lastSelectLegendFishId = id;
}

// This is the fish on display, not the saved one: after UpdateListPromoteFish the list holds
// locked fish. The saved selection is returned only when startIndex points at nothing, as when the
// player owns them all and the list is empty.
std::string ChoseFish::fishIddSelected() const {
    if (startIndex >= 0 && startIndex < static_cast<int>(fishDataList.size()))
        return fishDataList[static_cast<size_t>(startIndex)].Id;
    return LastSelectFishAssetID();
}

// The joining word appears only when both are locked: a locked hat alone starts the text with
// "Hat", both start it with "Fish and Hat".
std::string ChoseFish::textMessage() const {
    std::string message;
    if (!isFishPlayable) message += "Fish";
    if (!isFishPlayable && !isBladePlayable) message += " and ";
    if (!isBladePlayable) message += "Hat";
    return message + " you pick is locked.  Unlock or play with basic set.";
}

// ---- showing ----
bool ChoseFish::Show(const GUIParams& parameter) {
    FishDataConfig* config = FishConfig();
    UserData* record = Record();
    // Arms the start actions again. Left true from the last match, it would make Play,
    // OnClickEndless and OnClickSnake return at once.
    playStarted_ = false;

    // The full list is needed here to look up the saved fish. UpdateListPromoteFish replaces it
    // further down.
    fishDataList = config ? config->FishDatas : std::vector<FishData>{};
    auto fish = std::find_if(fishDataList.begin(), fishDataList.end(),
                             [](const FishData& f) { return f.Id == LastSelectFishAssetID(); });
    if (fish != fishDataList.end()) {
        // A position in the full config list. It must not be used on fishDataList once that has
        // been narrowed to locked fish.
        UserDataService::fishAssetIndex = static_cast<int>(fish - fishDataList.begin());
    } else {
        // An unknown or empty saved id falls back to the first fish, and the record is corrected
        // to match. With an empty config the saved id is left as it was.
        UserDataService::fishAssetIndex = 0;
        if (!fishDataList.empty()) SetLastSelectFishAssetID(fishDataList.front().Id);
    }
    hatDataList = config ? config->HatDatas : std::vector<HatData>{};
    auto hat = std::find_if(hatDataList.begin(), hatDataList.end(),
                            [](const HatData& h) { return h.Id == LastSelectHatId(); });
    if (hat != hatDataList.end()) {
        UserDataService::hatAssetIndex = static_cast<int>(hat - hatDataList.begin());
    } else {
        // A hat is optional, so unlike the fish there is no default: -1 stands for none, and the
        // saved id is cleared with it. OnNextBladeClicked turns -1 into 0, the first hat.
        UserDataService::hatAssetIndex = -1;
        SetLastSelectHatId("");
    }
    trailDataList = config ? config->TrailDatas : std::vector<TrailData>{};

    SetActive(MapButton, record && record->IsActiveMapOcean);
    if (leaderboardBtn) {
        // The button is shown only when the selected map is among the ranking maps of the remote
        // config. No record or no selected map hides it.
        const auto& maps = Remote().recordRankingMaps;
        bool ranked = record && !record->MapIdSelected.empty() &&
                      std::find(maps.begin(), maps.end(), record->MapIdSelected) != maps.end();
        SetActive(leaderboardBtn, ranked);
    }

    if (YourNameInput) YourNameInput->SetTextWithoutNotify(record ? record->PlayerName : "");
    SetActive(PopupUnlock, false);
    if (auto* audio = Korvalkit::Services::AudioController::Instance()) audio->PlayBgMusic("bgMusic");
    SetActive(btnCreateShortcut, false);
    SetActive(btnInviteFriend, false);

    if (txtRank) txtRank->SetText(std::to_string(record ? record->progressionLevel : 1));
    SetActive(btnSetting, true);
    SetActive(topRightFunction, true);
    SetActive(webFunction, false);
    SetActive(btnfacebookLogin, false);
    // Calls the bus handler directly for the first fill. It ignores the message and reads the
    // coins from the record.
    CoinChanged(Message(MessageBusType::CoinChanged));

    RefreshListNotifyUnlocked();
    UpdateListPromoteFish();
    CheckItemCanUnlock();

    Subscribe();
    DropSelectedChanged();
    if (auto* uds = UserDataService::Instance()) selectedChangedConn_ = uds->OnSelectedChanged.Add([] {});

    // Show can run again while a routine from an earlier showing is alive. Stopping it first keeps
    // two copies from running side by side.
    if (nativeAdRoutine_) StopCoroutine(nativeAdRoutine_);
    nativeAdRoutine_ = 0;
    if (NativeAdConfig::EnableNativeAd()) nativeAdRoutine_ = StartCoroutine(NativeAdRoutine());
    else SetActive(nativeAdItem, false);
    // Restarted with each showing, so the wait for the screen to be on top begins anew.
    if (promotionRoutine_) StopCoroutine(promotionRoutine_);
    promotionRoutine_ = StartCoroutine(PromotionRoutine());

    return GUIBase::Show(parameter);
}

void ChoseFish::Hide(const GUIParams& parameter) {
    // Bus and language callbacks end with the showing. The OnSelectedChanged connection stays
    // until the next Show or OnDestroy.
    Unsubscribe();
    GUIBase::Hide(parameter);
}

void ChoseFish::OnDestroy() {
    // The services outlive the screen: a scene change must not leave them calling into it.
    Unsubscribe();
    DropSelectedChanged();
}

void ChoseFish::Subscribe() {
    auto* bus = MessageBus::Instance();
    if (!bus) return;
    // Drops earlier subscriptions first, so a second Show without a Hide between them doesn't
    // handle a message twice.
    Unsubscribe();
    // The callbacks hold this reference and test it, so one that arrives after the screen is
    // destroyed does nothing.
    Ref<ChoseFish> self(this);
    shopItemSub_ = bus->Subscribe(MessageBusType::RequestUpdateShopItem, [self](const Message& m) {
        if (self) self->OnUpdateShopItem(m);
    });
    coinSub_ = bus->Subscribe(MessageBusType::CoinChanged, [self](const Message& m) {
        if (self) self->CoinChanged(m);
    });
    localeConn_ = engine::ui::UILocalization::LocaleChanged().Add([self](const std::string&) {
        if (self) self->RefreshItemNames();
    });
}

void ChoseFish::Unsubscribe() {
    // Checked before touching the bus because this also runs from OnDestroy, when the bus may
    // already be gone.
    if (MessageBus::IsInstanceValid()) {
        auto* bus = MessageBus::Instance();
        if (shopItemSub_) bus->Unsubscribe(MessageBusType::RequestUpdateShopItem, shopItemSub_);
        if (coinSub_) bus->Unsubscribe(MessageBusType::CoinChanged, coinSub_);
    }
    // Zero means not subscribed. Clearing the ids lets Hide, OnDestroy and Subscribe call this in
    // any order, or repeatedly, without removing something twice.
    shopItemSub_ = coinSub_ = 0;
    if (localeConn_) engine::ui::UILocalization::LocaleChanged().Remove(localeConn_);
    localeConn_ = 0;
}

void ChoseFish::DropSelectedChanged() {
    if (selectedChangedConn_ && UserDataService::IsInstanceValid())
        UserDataService::Instance()->OnSelectedChanged.Remove(selectedChangedConn_);
    selectedChangedConn_ = 0;
}

void ChoseFish::OnEndShowing() {
    GUIBase::OnEndShowing();
    UserData* record = Record();
    // While the ocean map is active and its tutorial unfinished, the map opens over home. The
    // early return also skips the banner for this showing.
    if (record && record->IsActiveMapOcean && !MapOcean::IsFinishTutorial()) {
        if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_MapOceanHandler, {OceanTutorial::Placement::Home});
        return;
    }
    if (auto* ads = AdsMAXManager::Instance()) {
        ads->ShowBannerAds();
        ads->SetLimitBannerWidth(false);
    }
}

void ChoseFish::OnBackKeyAndroid() {
    auto* gui = Gui();
    if (!gui) return;
    auto data = std::make_shared<YesNoPopupData>();
    // Without the localization service the raw keys are shown as text, so the dialog still opens.
    auto* loc = Korvalkit::Services::LocalizedManager::Instance();
    data->Title = loc ? loc->GetLocalizedString("WARNING") : "WARNING";
    data->Content = loc ? loc->GetLocalizedString("EXIT_CONTENT") : "EXIT_CONTENT";
    data->OnYes = [] { Application::Quit(); };
    // Looks the manager up when the button is pressed instead of capturing the pointer, which
    // might no longer be valid by then.
    data->OnNo = [] {
        if (auto* g = GUIManagerBase::instance()) g->HideGUI(GUIName::GUI_YesNoPopupHandler, {});
    };
    gui->ShowGUI(GUIName::GUI_YesNoPopupHandler, {data});
}

// ---- lists, badges, suggestion ----
void ChoseFish::RefreshListNotifyUnlocked() {
    // Owned fish are excluded while counting, so the result is the same whether fishDataList is
    // still the full list or already narrowed to locked fish.
    if (fishNoti) fishNoti->Init(CountUnlockable(fishDataList, &UserDataService::IsFishUnlocked));
    if (bladeNoti) bladeNoti->Init(CountUnlockable(hatDataList, &UserDataService::IsHatUnlocked));
    if (trailNoti) trailNoti->Init(CountUnlockable(trailDataList, &UserDataService::IsTrailUnlocked));
}

void ChoseFish::UpdateListPromoteFish() {
    // The list is rebuilt below and may be shorter, so an old index could point past its end or at
    // another fish.
    startIndex = 0;
    fishDataList.clear();
    auto* uds = UserDataService::Instance();
    // Without the user service ownership can't be checked, and the fish are listed as locked.
    if (FishDataConfig* config = FishConfig())
        for (const FishData& f : config->FishDatas)
            if (!uds || !uds->IsFishUnlocked(f.Id)) fishDataList.push_back(f);
    // With rarity off the keys are all 0 and the stable sort keeps the config order. With it on,
    // rarities 1, 3, 1 become 3, 1, 1, and the two equal fish keep their order.
    bool byRarity = Remote().EnableItemRarity();
    std::stable_sort(fishDataList.begin(), fishDataList.end(), [byRarity](const FishData& a, const FishData& b) {
        int ra = byRarity ? static_cast<int>(a.ShopData.Rarity) : 0;
        int rb = byRarity ? static_cast<int>(b.ShopData.Rarity) : 0;
        return ra > rb;
    });
    // Has to follow the sort: the preview reads the fish at startIndex, now the first and rarest
    // when rarity is on.
    RefreshFishRender();
    // The arrows need at least two fish, since with one they would step back to the same fish.
    bool several = fishDataList.size() > 1;
    SetActive(btnPre, several);
    SetActive(btnNext, several);
    if (playState) playState->SetState(fishDataList.empty() ? 0 : 1);
}

// Chooses one fish to suggest. Locked fish from the pass progression come first, in the order
// recorded. Only when there are none does the first locked fish with a video reward in config
// order get the place. With neither, or with the IosSkin setting on, both suggestion cells are
// hidden.
void ChoseFish::CheckItemCanUnlock() {
    if (Remote().IosSkin) {
        HideCanUnlock();
        return;
    }
    auto* uds = UserDataService::Instance();
    UserData* record = Record();
    std::string found;
    if (uds && record)
        for (const std::string& id : record->listFishPassProgression)
            if (!uds->IsFishUnlocked(id)) {
                found = id;
                break;
            }
    if (found.empty() && uds)
        if (FishDataConfig* config = FishConfig())
            for (const FishData& f : config->FishDatas)
                if (f.ShopData.UnlockType == ShopUnlockType::VideoReward && !uds->IsFishUnlocked(f.Id)) {
                    found = f.Id;
                    break;
                }
    if (found.empty()) HideCanUnlock();
    else ShowFishCanUnlock(found);
}

void ChoseFish::ShowFishCanUnlock(const std::string& fishId) {
    SetActive(bladeCanUnlock, false);
    SetActive(fishCanUnlock, true);
    FishDataConfig* config = FishConfig();
    FishData* fish = config ? config->GetFishShopById(fishId) : nullptr;
    if (!fish) return;
    // Remembered for RefreshItemNames, which reloads the cell on a language change only when a
    // suggestion has been made.
    suggestedFishId_ = fishId;
    if (!fishCanUnlock) return;
    // No choice callback: the cell's unlock and choice reach this screen through the bus.
    fishCanUnlock->Init(fishId, fish->ShopData, config->GetFishIndexById(fishId), nullptr);
    fishCanUnlock->ShowSpeicalEffect();
}

// Called for a new preview and for a language change, so the name under the fish and the
// suggestion cell follow both. An id missing from the config gives an empty name.
void ChoseFish::RefreshItemNames() {
    FishDataConfig* config = FishConfig();
    auto nameOf = [config](const std::string& id) {
        FishData* fish = config && !id.empty() ? config->GetFishShopById(id) : nullptr;
        return fish ? fish->ShopData.LocalizeName() : std::string();
    };
    if (txtFishName) txtFishName->SetText(nameOf(fishIddSelected()));
    if (fishCanUnlock && fishCanUnlock->mFishData && !suggestedFishId_.empty()) fishCanUnlock->ReloadObject();
}

void ChoseFish::ShowBladeCanUnlock(const std::string&) {
    SetActive(bladeCanUnlock, true);
    SetActive(fishCanUnlock, false);
}

void ChoseFish::HideCanUnlock() {
    SetActive(fishCanUnlock, false);
    SetActive(bladeCanUnlock, false);
}

void ChoseFish::CoinChanged(const Message&) {
    if (txtCoin) txtCoin->SetText(ScreenKit::FormatN0(Record() ? Record()->Coin : 0));
}

// The message's content isn't used. The state is worked out again from the user data, so a fish
// just unlocked leaves the list and the preview returns to the first remaining one.
void ChoseFish::OnUpdateShopItem(const Message&) {
    CheckItemCanUnlock();
    RefreshListNotifyUnlocked();
    UpdateListPromoteFish();
}

// Hide drops the bus subscription, so unlocks made in the shop may not have reached this screen.
// The list is rebuilt on the way back.
void ChoseFish::OnClickCloseShop() { UpdateListPromoteFish(); }

// ---- preview ----
void ChoseFish::RefreshFishRender() {
    Debug::Log("RefreshFishRender");
    std::string id = fishIddSelected();
    if (FishRender) {
        FishRender->gameObject()->SetActive(true);
        FishRender->Show(id, LastSelectHatId(), LastSelectTrailId());
    }
    RefreshItemNames();
    RefreshRarity();
}

void ChoseFish::RefreshRarity() {
    int rarity = 0;
    if (FishDataConfig* config = FishConfig())
        if (auto fish = config->GetFishById(fishIddSelected()))
            rarity = Remote().EnableItemRarity() ? static_cast<int>(fish->ShopData.Rarity) : 0;
    // The tag has states 0 to 3. A value outside them is shown as 0, as are a missing fish and
    // rarity switched off.
    if (rarity < 0 || rarity > 3) rarity = 0;
    if (rarityTagState) rarityTagState->SetState(rarity);
}

void ChoseFish::CheckPlayable() {
    if (!PopupUnlock) return;
    PopupUnlock->SetActive(!isBladePlayable || !isFishPlayable);
    if (PopupUnlockText) PopupUnlockText->SetText(textMessage());
}

// ---- control actions ----
void ChoseFish::OnPlayClicked() {
    RefreshFishRender();
    // Takes the saved fish, not the locked one on display. PlayPromoteFish is the way to play the
    // displayed fish.
    std::string fishId = Record() ? Record()->FishIdSelected : "";
    auto data = std::make_shared<UpgradeFishPopupData>();
    data->fishId = fishId;
    Ref<ChoseFish> self(this);
    // The popup's two answers differ only in this number: upgrading starts the match with the
    // points of level 1, plain play with 0. Without the config manager both start with 0.
    int levelOnePoint = 0;
    if (auto* cm = GameConfigManager::Instance()) levelOnePoint = cm->ScaleConfig.GetScalePointByLevel(1);
    data->OnUpgrade = [self, fishId, levelOnePoint] {
        if (self) self->Play(fishId, levelOnePoint);
    };
    data->OnPlay = [self, fishId] {
        if (self) self->Play(fishId, 0);
    };
    if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_UpgradeFishPopupHandler, {data});
}

// A name that is empty after trimming becomes "Player1", which is also written back to the field
// so the player sees the name being used.
std::string ChoseFish::PlayerNameForMatch() {
    std::string typedName = YourNameInput ? TrimText(YourNameInput->text()) : "";
    if (typedName.empty()) {
        typedName = "Player1";
        if (YourNameInput) YourNameInput->SetText(typedName);
    }
    return typedName;
}

void ChoseFish::Play(const std::string& fishId, int startScalePoint) {
    // A second tap, or a late popup or video callback, must not start another match.
    if (playStarted_) return;
    std::string typedName = PlayerNameForMatch();
    auto* uds = UserDataService::Instance();
    auto* flow = GameService::Instance();
    if (!flow) return;
    // Set only once the game service is known to exist. Set earlier, a failed attempt would block
    // the start actions until the next Show.
    playStarted_ = true;
    flow->PlayGame(typedName, fishId, uds ? uds->GetMapIdSelected() : "", startScalePoint);
}

void ChoseFish::OnClickEndless() {
    if (playStarted_ || !GameService::IsInstanceValid()) return;
    playStarted_ = true;
    auto* uds = UserDataService::Instance();
    GameService* flow = GameService::Instance();
    // Must come before ContinueEndless, which takes no arguments and so can't be handed the name,
    // fish and map itself.
    flow->StoreChoices(PlayerNameForMatch(), LastSelectFishAssetID(), uds ? uds->GetMapIdSelected() : "", 0);
    flow->ContinueEndless();
}

void ChoseFish::OnClickSnake() {
    if (playStarted_ || !GameService::IsInstanceValid()) return;
    playStarted_ = true;
    auto* uds = UserDataService::Instance();
    GameService::Instance()->PlaySnakeGame(PlayerNameForMatch(), LastSelectFishAssetID(),
                                           uds ? uds->GetMapIdSelected() : "");
}

// A fish already owned starts at once. A locked one is lent for a single match after a watched
// video: nothing here unlocks it, so it stays in the list.
void ChoseFish::PlayPromoteFish() {
    std::string selected = fishIddSelected();
    auto* uds = UserDataService::Instance();
    if (uds && uds->IsFishUnlocked(selected)) {
        Play(selected, 0);
        return;
    }
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    Ref<ChoseFish> self(this);
    // The id is captured by value, so the match uses the fish shown at the tap even if the list or
    // startIndex changes during the video.
    ads->ShowRewardVideoAds("Unlock_Trail", [self, selected](bool success) {
        if (self && success) self->Play(selected, 0);
    });
}

void ChoseFish::OnNextFishClicked() {
    int n = static_cast<int>(fishDataList.size());
    if (n == 0) return;
    // Wraps from the last fish to the first: with three fish, index 2 goes to (2 + 1) % 3 = 0.
    startIndex = (startIndex + 1) % n;
    RefreshFishRender();
}

void ChoseFish::OnPrevFishClicked() {
    int n = static_cast<int>(fishDataList.size());
    if (n == 0) return;
    // Adding n before the remainder keeps the result from going negative. With three fish, index 0
    // goes to (0 - 1 + 3) % 3 = 2.
    startIndex = (startIndex - 1 + n) % n;
    RefreshFishRender();
}

void ChoseFish::OnNextBladeClicked() {
    int n = static_cast<int>(hatDataList.size());
    if (n == 0) return;
    UserDataService::hatAssetIndex = ((UserDataService::hatAssetIndex + 1) % n + n) % n;
    RefreshFishRender();
    CheckPlayable();
}

void ChoseFish::OnPrevBladeClicked() {
    int n = static_cast<int>(hatDataList.size());
    if (n == 0) return;
    // In C++ the remainder of a negative number is negative, hence the second step: with four
    // hats, index 0 gives -1, then (-1 + 4) % 4 = 3.
    UserDataService::hatAssetIndex = ((UserDataService::hatAssetIndex - 1) % n + n) % n;
    RefreshFishRender();
    CheckPlayable();
}

void ChoseFish::OnClickOpenFish(int fishTabIndex) {
    auto* gui = Gui();
    if (!gui) return;
    auto data = std::make_shared<ShopScreenV2Data>();
    data->ShopIndex = 0;
    data->FishTabIndex = fishTabIndex;
    Ref<ChoseFish> self(this);
    data->OnHome = [self] {
        if (self) self->OnClickCloseShop();
    };
    gui->ShowGUI(GUIName::GUI_ShopScreenV2Handler, {data});
    // Without a shop to cover it, hiding home would leave the player on an empty screen.
    if (gui->HandlerAt(GUIName::GUI_ShopScreenV2Handler)) gui->HideGUI(GUIName::GUI_ChoseFishHandler, {});
    static const char* events[] = {"shop_fish_click", "shop_hat_click", "shop_trail_click"};
    // Guards the lookup in the three event names. The shop has already been opened by now, so an
    // unknown tab loses only its analytics event.
    if (fishTabIndex < 0 || fishTabIndex > 2) {
        Debug::LogWarning("tab not regsit");
        return;
    }
    LogCloud(events[fishTabIndex], ANALYTIC_MODULE::CLOUD);
}

void ChoseFish::OnClickSetting() {
    if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_SettingHandler, {});
}

void ChoseFish::OnMapOceanClicked() {
    if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_MapOceanHandler, {OceanTutorial::Placement::Home});
}

void ChoseFish::OnLeaderboardClick() {
    if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_LeaderboardHandler, {std::make_shared<LeaderboardPopupData>()});
}

void ChoseFish::OnRankingBtnClicked() {
    if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_LeaderboardHandler, {});
}

void ChoseFish::OnClickEditFishName() {
    if (YourNameInput) YourNameInput->ActivateInputField();
}

void ChoseFish::OpenCheckUnlockPopup() {
    if (!isFishPlayable) UserDataService::fishAssetIndex = 0;
    if (!isBladePlayable) UserDataService::hatAssetIndex = 0;
    RefreshFishRender();
    SetActive(PopupUnlock, true);
}

void ChoseFish::CloseUnlockPopup() { SetActive(PopupUnlock, false); }

void ChoseFish::OnClickFishWatchVideo() {
    // Logged before looking for the ad service, so the event counts taps on the button, not videos
    // shown or finished.
    LogCloud("af_rewarded_ad_eligible", ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    Ref<ChoseFish> self(this);
    ads->ShowRewardVideoAds("Unlock_Fish", [self](bool success) {
        auto* screen = self.get();
        if (!screen || !success) return;
        // The fish shown is the one the player watched the video for.
        std::string id = screen->startIndex >= 0 && screen->startIndex < static_cast<int>(screen->fishDataList.size())
                             ? screen->fishDataList[static_cast<size_t>(screen->startIndex)].Id
                             : "";
        if (auto* uds = UserDataService::Instance(); uds && !id.empty()) uds->UnlockFish(id);
        screen->CheckPlayable();
        // Announced after the unlock, because OnUpdateShopItem rebuilds the list and badges from
        // the user data and would otherwise still find the fish locked.
        MessageBus::Annouce(Message(MessageBusType::RequestUpdateShopItem));
    });
}

void ChoseFish::OnClickBladeWatchVideo() {
    LogCloud("af_rewarded_ad_eligible", ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    Ref<ChoseFish> self(this);
    ads->ShowRewardVideoAds("Unlock_Hat", [self](bool success) {
        auto* screen = self.get();
        if (!screen || !success) return;
        // Read when the video ends. With -1, no hat chosen, the range check fails and nothing is
        // unlocked.
        int index = UserDataService::hatAssetIndex;
        if (index >= 0 && index < static_cast<int>(screen->hatDataList.size()))
            if (auto* uds = UserDataService::Instance())
                uds->UnlockHat(screen->hatDataList[static_cast<size_t>(index)].Id);
        screen->CheckPlayable();
        MessageBus::Annouce(Message(MessageBusType::RequestUpdateShopItem));
    });
}

// ---- routines ----
Routine ChoseFish::NativeAdRoutine() {
    Ref<ChoseFish> self(this);
    // The callback only sets a flag. The loop below picks it up on a later frame, so the widgets
    // are changed from the routine and not from inside the ad code.
    if (auto* ad = nativeAdItem.get())
        ad->CheckNativeAdLoaded([self] {
            if (self) self->nativeAdLoaded = true;
        });
    while (true) {
        // Checked on each pass, so the routine also ends if native ads are switched off while it
        // waits.
        if (!NativeAdConfig::EnableNativeAd()) co_return;
        if (nativeAdLoaded) {
            // A loaded ad replaces the unlock suggestion. Until then the suggestion stays visible.
            HideCanUnlock();
            co_return;
        }
        co_await EndOfFrame();
    }
}

Routine ChoseFish::PromotionRoutine() {
    auto onTop = [] {
        auto* gui = GUIManagerBase::instance();
        return gui && gui->IsGUIOnTop("ChoseFish");
    };
    // The screen must be on top, stay loaded for 0.2 seconds, and be on top again. A popup that
    // opens during the delay, such as the ocean map, holds the promotion back until it closes.
    co_await WaitUntil(onTop);
    co_await WaitForSeconds(0.2f);
    co_await WaitUntil(onTop);
    // The flag keeps returns to home from being counted: the total grows only the first time this
    // point is reached while it is false.
    if (!ChoseFishOpened) {
        ChoseFishOpened = true;
        GameService::SetTotalOpenGameSession(GameService::TotalOpenGameSession() + 1);
    }
    co_await WaitUntil(onTop);
    CheckShowPrideMonth();
}

bool ChoseFish::CheckShowPrideMonth() {
    if (!PrideMonthPopup::IsEnable() || PlayerPrefsHelper::GetInt(PrideMonthPopup::IS_SHOW, 0) != 0) return false;
    // Saved before the ownership check, so the offer is considered once. A player who already owns
    // the hat or the trail isn't shown it and won't be asked again later.
    PlayerPrefsHelper::SetInt(PrideMonthPopup::IS_SHOW, 1);
    PlayerPrefsHelper::Save();
    auto* uds = UserDataService::Instance();
    if (uds && (uds->IsUnlocked(PrideMonthPopup::REWARD_HAT_ID, ShopItemType::Hat) ||
                uds->IsUnlocked(PrideMonthPopup::REWARD_TRAIL_ID, ShopItemType::Trail)))
        return false;
    if (auto* gui = Gui()) gui->ShowGUI(GUIName::GUI_PrideMonthPopupHandler, {});
    return true;
}
