/*
 * Fills and drives one reward card from a shared record. Show takes the record, RefreshData
 * chooses art, texts and button state by the record's type string, and the pop-in tween ends in
 * CallbackFinishAnim, which reveals the headline and buttons that OnBeginShowing hides. From there
 * a click leads to a rewarded video, a selection, a mini-game or the close action. The record and
 * getShopItem decide what a claim does, and videoPending_ bars a second video request while one is
 * out. RegisterTemplate builds the object tree and wires the clicks.
 */
#include "screens/progression/OfferProgressionPopup.h"

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "match/fish/view/FishBody.h"
#include "screens/common/RewardPicture.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/endgame/EndScreenIntro.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIName;
using Korvalkit::GUI::GUIParams;
using Palette = ScreenKit::Palette;

namespace {
// Like Interactable below, accepts an empty reference, so callers need no null check of their own.
void Shown(const Ref<Button>& b, bool shown) {
    if (auto* button = b.get()) button->gameObject()->SetActive(shown);
}
void Interactable(const Ref<Button>& b, bool on) {
    if (auto* button = b.get()) button->SetInteractable(on);
}
void Log(const std::string& name, ANALYTIC_MODULE module, const EventParams& params = {}) {
    if (auto* a = AnalyticService::Instance()) a->LogEvent(name, params, module);
}
// Null without a config manager; RefreshData then treats the reward as not found.
FishDataConfig* Shop() {
    auto* cm = GameConfigManager::Instance();
    return cm ? &cm->FishDataConfig : nullptr;
}
// Maps the record's type to the reward_source value of the analytics event. An unknown type gives
// null, and the video callback then skips just that event.
const char* RewardSource(const std::string& type) {
    if (type == "Fish") return "Unlock_Fish";
    if (type == "Hat") return "Unlock_Hat";
    if (type == "Trail") return "Unlock_Trail";
    if (type == "Ocean") return "Unlock_Ocean";
    if (type == "MiniGame") return "Unlock_MiniGame";
    if (type == "Coin") return "Unlock_Coin";
    return nullptr;
}
} // namespace

bool OfferProgressionPopup::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    // A flag left set by an earlier video would make OnClickAdsReward ignore clicks for the new
    // record.
    videoPending_ = false;
    RefreshData();
    bool shown = GUIBase::Show(parameter);
    // The show animation: the card pops in and hands over to the relay at its end.
    if (auto* card = imgProgress ? imgProgress->transform()->parent() : nullptr) {
        // The pop-in starts at 0.6 of full size. Kill ends a tween still running from an earlier
        // Show, so that two tweens do not write the same scale.
        card->SetLocalScale({0.6f, 0.6f, 1});
        Tween::Kill(card);
        // The relay sits on the same object as this component. Without it the tween still plays,
        // but its end no longer reaches CallbackFinishAnim.
        auto* relay = gameObject()->GetComponent<CallbackOfferProgressionEndgame>();
        Tween::Scale(card, 1.f, 0.35f).SetEase(Ease::OutBack).OnComplete([relay] {
            if (relay) relay->CallBackAnimFinish();
        });
    }
    return shown;
}

void OfferProgressionPopup::OnBeginShowing() {
    // The headline and the three action buttons stay hidden during the pop-in. CallbackFinishAnim
    // brings back those that fit the type, while btnUse waits for a completed video.
    if (auto* t = txtUnlocked.get()) t->gameObject()->SetActive(false);
    Shown(btnClaim, false);
    Shown(btnUse, false);
    Shown(btnPlay, false);
    GUIBase::OnBeginShowing();
}

// Shared parts are reset before the type is examined, because the same popup can show a fish once
// and coins the next time. A branch then turns on only what its reward needs.
void OfferProgressionPopup::RefreshData() {
    if (!data) {
        Debug::LogError("data is null");
        Interactable(btnClaim, false);
        return;
    }
    const ProgressionUserInfo& info = data->ProgressionInfo;
    const std::string type = info.Type(), id = info.UnlockId();
    // Logged before any lookup, so ids the config does not know are counted too. Type Hat with id
    // h3 gives Show_popup_Hat_h3_p.
    Log("Show_popup_" + type + "_" + id + "_p", ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    // State 0 is the look with the video badge; the ocean branch below switches to state 1, the
    // look without it.
    if (auto* look = vsClaimState.get()) look->SetState(0);
    if (auto* t = txtDescription.get()) t->gameObject()->SetActive(false);
    if (auto* pic = rewardPicture.get()) pic->gameObject()->SetActive(false);
    if (auto* live = liveFish.get()) live->Clear();
    if (auto* cap = rewardCaption.get()) cap->gameObject()->SetActive(false);
    FishDataConfig* shop = Shop();
    // Sets the text only. Whether the headline is visible is up to OnBeginShowing and
    // CallbackFinishAnim.
    auto headline = [this](const std::string& key) {
        if (auto* t = txtUnlocked.get()) ScreenKit::Localize(t, key);
    };
    auto caption = [this](const std::string& text) {
        if (auto* cap = rewardCaption.get()) {
            cap->gameObject()->SetActive(!text.empty());
            cap->SetText(text);
        }
    };
    // The reward drawn from its own record, named in the player's language.
    auto picture = [this, &caption](const std::string& kind, const std::string& unlockId) {
        auto* pic = rewardPicture.get();
        if (!pic) return;
        pic->gameObject()->SetActive(true);
        pic->Show(kind, unlockId);
        // The name comes from what the picture has just resolved, so Show has to run first.
        caption(pic->shown().name);
    };
    if (type == "Fish" || type == "Hat" || type == "Trail") {
        // The casts give the three lookups one common type, which the conditional expression
        // needs. A missing shop or an unknown id both end as a null item.
        AssetData* item = !shop            ? nullptr
                          : type == "Fish" ? static_cast<AssetData*>(shop->GetFishShopById(id))
                          : type == "Hat"  ? static_cast<AssetData*>(shop->GetHatShopById(id))
                                           : static_cast<AssetData*>(shop->GetTrailShopById(id));
        if (!item) return;
        // A borrowed pointer into the config entry, not owned here. OnClickAdsReward later reads
        // the item type through it.
        getShopItem = &item->GetShopData();
        Interactable(btnClaim, true);
        FishData* fish = type == "Fish" ? static_cast<FishData*>(item) : nullptr;
        if (fish && (data->useAnimation || data->customImg)) {
            // The mini-game frame asks for the fish alive, grown and glowing; a custom picture is
            // the fish in its grown look.
            if (auto* live = liveFish.get()) {
                live->Show(fish->AssetId, "", "", 2);
                if (FishBody* body = live->Body()) {
                    // Only useAnimation turns the glow on; a record with just customImg gets the
                    // same body without it.
                    body->SetActiveGlow(data->useAnimation);
                    body->SetActiveAura(false);
                }
                // When the preview has no body to show, the still picture steps in and writes its
                // own caption. Otherwise the caption must be set here, since picture does not run.
                if (!live->ShowsBody()) picture(type, id);
                else caption(item->GetShopData().LocalizeName());
            }
        } else {
            picture(type, id);
        }
        headline(type == "Fish" ? "NEW_FISH_UNLOCKED" : type == "Hat" ? "NEW_HAT_UNLOCKED" : "NEW_TRAIL_UNLOCKED");
    } else if (type == "Ocean") {
        if (MapData* map = shop ? shop->GetMapById(id) : nullptr) {
            getShopItem = &map->GetShopData();
            Interactable(btnClaim, true);
            picture(type, id);
            headline("NEW_OCEAN_UNLOCKED");
        }
        if (auto* look = vsClaimState.get()) look->SetState(1);
    } else if (type == "MiniGame") {
        auto* cm = GameConfigManager::Instance();
        auto [game, level] = MiniGameLeveConfig::ParseMiniGameId(id);
        // Both halves of the id must have parsed before they are dereferenced; the
        // short-circuiting condition guarantees that and leaves cfg null otherwise.
        MiniGameLeveConfig::MiniGameLevelConfig* cfg =
            cm && game && level ? cm->MiniGameLeveConfig.GetLevelConfig(*game, *level) : nullptr;
        if (cfg) {
            Interactable(btnPlay, true);
            picture(type, id);
            headline("MINI_GAME");
            if (!cfg->DescriptionKey().empty())
                if (auto* t = txtDescription.get()) {
                    t->gameObject()->SetActive(true);
                    ScreenKit::Localize(t, cfg->DescriptionKey());
                }
        }
    } else if (type == "Coin") {
        picture(type, id);
        if (auto* t = txtDescription.get()) {
            t->gameObject()->SetActive(true);
            // A free coin amount of 50 reads "+50".
            t->SetText("+" + std::to_string(info.FreeCoin()));
        }
        headline("COIN_PACK_2");
        // Coins offer no claim step: CallbackFinishAnim leaves them the close button alone.
        Shown(btnClaim, false);
    } else {
        Debug::LogError("Undefine type:" + type);
        Interactable(btnClaim, false);
    }
    // The first pulse comes one full interval after the refresh, not at once.
    cooldownEffect = 0;
}

// Reveals the buttons once the card has landed. A mini-game gets PLAY and no close button, in step
// with OnClickClose, which refuses that type and so also blocks the back key. Every type other
// than MiniGame and Coin, and a missing record, falls to the last branch, where RefreshData has
// already disabled the claim if there was no record.
void OfferProgressionPopup::CallbackFinishAnim() {
    if (auto* t = txtUnlocked.get()) t->gameObject()->SetActive(true);
    const std::string type = data ? data->ProgressionInfo.Type() : std::string();
    if (type == "MiniGame") {
        Shown(btnPlay, true);
        Shown(btnClose, false);
    } else if (type == "Coin") {
        Shown(btnPlay, false);
        Shown(btnClose, true);
    } else {
        Shown(btnClose, true);
        Shown(btnClaim, true);
    }
}

void OfferProgressionPopup::Update() {
    GUIBase::Update();
    // A non-positive interval would restart the effect every frame: it then never restarts.
    if (TimeIntervalEffect <= 0) return;
    // Unscaled time keeps the glow pulsing while the game's time scale is zero.
    cooldownEffect += Time::unscaledDeltaTime();
    if (cooldownEffect >= TimeIntervalEffect) {
        // Subtracting keeps the remainder, so the rhythm does not drift: with an interval of 1, a
        // sum of 1.02 carries 0.02 over. After a long frame with a sum of 3.5 the effect starts
        // now and again in each of the next two frames.
        cooldownEffect -= TimeIntervalEffect;
        PlayEffect();
    }
}

void OfferProgressionPopup::PlayEffect() {
    GameObject* fx = particleEffect.get();
    if (!fx) return;
    Tween::Kill(fx->transform());
    // Each pulse starts from the same size, whatever the killed tween left behind. The 480-wide
    // disc goes from 384 up to 552 and back; two yoyo loops of 0.5 seconds last one second, which
    // equals the default TimeIntervalEffect.
    fx->transform()->SetLocalScale({0.8f, 0.8f, 1});
    Tween::Scale(fx->transform(), 1.15f, 0.5f).SetEase(Ease::OutSine).SetLoops(2, LoopType::Yoyo);
}

void OfferProgressionPopup::OnClickAdsReward() {
    // Needs an item resolved by RefreshData and a record, and drops repeated clicks while a video
    // is out.
    if (!getShopItem || !data || videoPending_) return;
    ShopItemType itemType = getShopItem->Type();
    Debug::Log("getShopItem.Type: " + std::to_string(static_cast<int>(itemType)));
    // An ocean is granted without a video: the popup is hidden and the record's action runs
    // straight away.
    if (itemType == ShopItemType::Map) {
        Close();
        if (data->ActionFinishWatchVideo) data->ActionFinishWatchVideo();
        return;
    }
    Log("af_rewarded_ad_eligible", ANALYTIC_MODULE::CLOUD_ATTRIBUTION);
    std::string placement;
    const char* label = "";
    if (itemType == ShopItemType::Fish) placement = "Unlock_Fish", label = USE_THIS_FISH;
    else if (itemType == ShopItemType::Hat) placement = "Unlock_Hat", label = USE_THIS_HAT;
    else if (itemType == ShopItemType::Trail) placement = "Unlock_Trail", label = USE_THIS_TRAIL;
    // btnUse is relabelled before the video, so its caption already fits the item when the
    // callback shows it.
    if (auto* t = txtUseNewItem.get()) ScreenKit::Localize(t, label);
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    // Flag and button change before the request goes out. Set afterwards, they would undo the
    // callback's reset if it ran inside the call, and leave the claim locked.
    videoPending_ = true;
    Interactable(btnClaim, false);
    // The popup may be gone when the video ends, so the callback goes through a reference it can
    // check. The shared record stays alive with the lambda and lets the callback detect that the
    // popup has since been given another one.
    Ref<OfferProgressionPopup> self(this);
    auto record = data;
    ads->ShowRewardVideoAds(placement, [self, record, itemType](bool success) {
        OfferProgressionPopup* popup = self.get();
        if (!popup) return;
        // Restored before the outcome is looked at, so that a failed video can be tried again.
        popup->videoPending_ = false;
        Interactable(popup->btnClaim, true);
        if (!success || popup->data != record) return;
        const ProgressionUserInfo& info = record->ProgressionInfo;
        Log("unlock_item_reach_lv_" + info.UnlockId(), ANALYTIC_MODULE::CLOUD);
        auto* uds = UserDataService::Instance();
        if (uds &&
            (itemType == ShopItemType::Fish || itemType == ShopItemType::Hat || itemType == ShopItemType::Trail)) {
            // The event follows the record's type string, whereas the unlock below follows the
            // shop item's type. The level falls back to 0 without user data.
            if (const char* source = RewardSource(info.Type())) {
                int level = uds->UserData() ? uds->UserData()->progressionLevel : 0;
                Log("progress_videoads_click", ANALYTIC_MODULE::CLOUD,
                    {{"level_id", AnalyticValue(std::to_string(level))},
                     {"reward_source", AnalyticValue(std::string(source))}});
            }
            if (itemType == ShopItemType::Fish) uds->UnlockFish(info.UnlockId());
            else if (itemType == ShopItemType::Hat) uds->UnlockHat(info.UnlockId());
            else uds->UnlockTrail(info.UnlockId());
            // USE takes the place of the claim button, at the same spot on the card.
            Shown(popup->btnUse, true);
            Shown(popup->btnClaim, false);
        } else {
            Debug::LogError("Should not happen, type not found");
        }
        // Runs after the unlock calls, so the record's action can count on them having been made.
        if (record->ActionFinishWatchVideo) record->ActionFinishWatchVideo();
    });
}

// Selects the item by the record's type string. A missing record or a type that cannot be worn or
// selected just closes the popup.
void OfferProgressionPopup::OnUseClicked() {
    if (data) {
        const std::string type = data->ProgressionInfo.Type();
        auto* uds = UserDataService::Instance();
        if (uds && type == "Fish") uds->Select(data->ProgressionInfo.UnlockId(), ShopItemType::Fish);
        else if (uds && type == "Hat") uds->Select(data->ProgressionInfo.UnlockId(), ShopItemType::Hat);
        else if (uds && type == "Trail") uds->Select(data->ProgressionInfo.UnlockId(), ShopItemType::Trail);
    }
    Close();
}

void OfferProgressionPopup::OnClickClose() {
    if (data && data->ProgressionInfo.Type() == "MiniGame") return;
    if (data && data->ActionClose) data->ActionClose();
    Close();
}

void OfferProgressionPopup::OnClickPlayMiniGame() {
    // The id is cut at its underscores: minigame6_level3_x gives game minigame6 and level level3,
    // and anything after a second underscore is dropped. An id without an underscore keeps the
    // defaults, minigame5 and level1.
    std::string id = data ? data->ProgressionInfo.UnlockId() : std::string();
    std::string game = "minigame5", level = "level1";
    if (auto cut = id.find('_'); cut != std::string::npos) {
        game = id.substr(0, cut);
        std::string rest = id.substr(cut + 1);
        level = rest.substr(0, rest.find('_'));
    }
    auto* uds = UserDataService::Instance();
    UserData* u = uds ? uds->UserData() : nullptr;
    GameService* flow = EndScreen::Flow();
    if (game == "minigame5") {
        // The chosen level is stored and saved before the game is opened, here and in the two
        // branches below, so the selection is in place by then.
        if (u) u->MiniGame5LevelSelected = level;
        if (uds) uds->Save(false);
        if (flow) flow->OpenMiniGame5();
        return;
    }
    if (game == "minigame6") {
        if (u) u->MiniGame6LevelSelected = level;
        if (uds) uds->Save(false);
        if (flow) flow->OpenMiniGame6();
    } else if (game == "minigame7") {
        if (u) u->MiniGame7LevelSelected = level;
        if (uds) uds->Save(false);
        if (flow) flow->OpenMiniGame7();
    }
    if (data && data->ActionClose) data->ActionClose();
    Close();
}

// Hides through the screen's registered name, not by touching this object.
void OfferProgressionPopup::Close() { EndScreen::HideScreen(GUIName::GUI_OfferProgressionHandler); }

void OfferProgressionPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 60);
        // The click handlers below capture this pointer directly. That holds because their buttons
        // are children of the root that carries the component.
        auto* s = root->AddComponent<OfferProgressionPopup>();
        root->AddComponent<CallbackOfferProgressionEndgame>()->Root.Reset(s);
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 60}, {860, 1060}, Palette::Sea(), 48)->transform();
        s->txtUnlocked.Reset(
            ScreenKit::Label(card, "txtUnlocked", {0, 430}, {800, 110}, 66, Palette::Gold(), "NEW_FISH_UNLOCKED"));
        Image* glow = ScreenKit::Disc(card, "particleEffect", {0, 130}, 480, Color::FromBytes(255, 220, 110, 90));
        s->particleEffect.Reset(glow->gameObject());
        // Must stay a direct child of the card: Show finds the object to animate as the parent of
        // imgProgress.
        GameObject* picture = CreateUIObject("imgProgress", card);
        picture->transform()->SetLocalPosition({0, 130, 0});
        s->imgProgress.Reset(picture);
        // Picture and live fish share the same centre, which is why RefreshData clears both before
        // it fills one.
        s->rewardPicture.Reset(RewardPicture::Create(picture->transform(), "Picture", {0, 20}, {440, 360}));
        s->liveFish.Reset(ScreenFishPreview::Create(picture->transform(), "LiveFish", {0, 20}, {520, 340}));
        s->rewardCaption.Reset(
            ScreenKit::Label(picture->transform(), "Caption", {0, -200}, {740, 80}, 52, Palette::Text()));
        s->txtDescription.Reset(ScreenKit::Label(card, "txtDescription", {0, -160}, {760, 80}, 44, Palette::Text()));
        // The claim area: a video button for items, a plain one for an ocean.
        GameObject* claimArea = CreateUIObject("ClaimArea", card);
        claimArea->transform()->SetLocalPosition({0, -300, 0});
        s->btnClaim.Reset(ScreenKit::MakeButton(
            claimArea->transform(), "OnClickAdsReward", {0, 0}, {460, 140}, Palette::Green(), "CLAIM",
            [s] { s->OnClickAdsReward(); }, 60));
        // The video badge on the claim button, shown and hidden with it (a mini-game's PLAY asks
        // for no video); an ocean is taken without one.
        Transform* claimButton = s->btnClaim->transform();
        GameObject* videoLook = CreateUIObject("VideoLook", claimButton);
        GameObject* freeLook = CreateUIObject("FreeLook", claimButton);
        // The order of this list defines the state numbers used in RefreshData: 0 for the video
        // look, 1 for the free look. FreeLook is empty, so an ocean's button simply has no badge.
        s->vsClaimState.Reset(ScreenKit::ShowOneOf(claimArea, {videoLook, freeLook}));
        Image* badge = ScreenKit::Disc(videoLook->transform(), "Ad", {200, 55}, 80, Palette::Play());
        ScreenKit::Label(badge->transform(), "AdText", {0, 0}, {80, 60}, 32, Palette::Text(), "AD");
        // Claim, use and play all lie at (0, -300) on the card, so no two of them may be visible
        // together.
        s->btnUse.Reset(ScreenKit::MakeButton(
            card, "OnUseClicked", {0, -300}, {460, 140}, Palette::Play(), "USE_THIS_FISH", [s] { s->OnUseClicked(); },
            60));
        s->txtUseNewItem.Reset(ScreenKit::CaptionOf(s->btnUse.get()));
        s->btnPlay.Reset(ScreenKit::MakeButton(
            card, "OnClickPlayMiniGame", {0, -300}, {460, 140}, Palette::Play(), "PLAY",
            [s] { s->OnClickPlayMiniGame(); }, 60));
        // Attached to the root, not the card, so it does not scale with the pop-in. The card's
        // lower edge is at 60 - 530 = -470 and this button's upper edge at -565, which keeps it
        // clear below.
        s->btnClose.Reset(ScreenKit::MakeButton(
            r, "OnClickClose", {0, -620}, {400, 110}, Color(0, 0, 0, 0), "NO_THANKS", [s] { s->OnClickClose(); }, 40));
        return root;
    });
}
