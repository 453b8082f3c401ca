/*
 * Plays the end-of-match progress of the unlock track. Init fills in the match figures and copies
 * the current step before the track is refreshed, then a coroutine shows any lucky draw bonus,
 * waits for the end screen's own animation and flies heads into the bar. When the last head lands
 * the bar jumps to the recorded count, and a completed step goes to the offer popup or the ocean
 * map. Closing the offer slides the next step in. The panel works on its own copy of the step
 * throughout, because the saved record may already have moved on.
 */
#include "screens/progression/GUI_ContentProgression.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/config/TextUtil.h"
#include "data/progression/ProgressionManager.h"
#include "engine/core/Json.h"
#include "screens/map/OceanTutorial.h"
#include "data/screens/OfferProgressionPopupData.h"
#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"
#include "data/screens/RewardPopupData.h"
#include "screens/common/FishPortrait.h"
#include "screens/common/ItemArt.h"
#include "screens/common/RewardPicture.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/common/ScreenKit.h"
#include "screens/endgame/EndScreenIntro.h"
#include "screens/map/MapOcean.h"
#include "screens/popups/LuckyDrawPopup.h"
#include "services/ads/AdsMAXManager.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;
using EndScreen::SetActive;
using Korvalkit::GUI::GUIName;

namespace {
// Null when the user data service does not exist, so callers test the result before reading it.
UserData* Record() {
    auto* uds = UserDataService::Instance();
    return uds ? uds->UserData() : nullptr;
}
// Without a localization manager the key itself is shown.
std::string Localized(const std::string& key) {
    auto* lm = Korvalkit::Services::LocalizedManager::Instance();
    return lm ? lm->GetLocalizedString(key) : key;
}
// An empty result marks a type the track does not know; ShowReward relies on that to leave the
// panel unchanged.
std::string TitleKey(const std::string& type) {
    if (type == "Fish") return "UNLOCK_NEW_FISH";
    if (type == "Hat") return "UNLOCK_NEW_HAT";
    if (type == "Trail") return "UNLOCK_NEW_TRAIL";
    if (type == "Ocean") return "UNLOCK_NEW_OCEAN";
    if (type == "MiniGame") return "MINI_GAME";
    if (type == "Coin") return "COIN_PACK_2";
    return "";
}
// An ocean whose shop item skips the reward popup.
bool IsSkipOffer(const ProgressionUserInfo& step) {
    if (step.Type() != "Ocean") return false;
    auto* cm = GameConfigManager::Instance();
    MapData* map = cm ? cm->FishDataConfig.GetMapById(step.UnlockId()) : nullptr;
    return map && map->ShopData.MapUnlockType == MapUnlockType::ProgressionSkipReward;
}
} // namespace

// Starts the panel for one match. The two flags are cleared first, so a panel used again can
// finish its flight and offer the video once more.
void GUI_ContentProgression::Init(std::function<void()> onFinishCollectHead) {
    UserData* u = Record();
    SetActive(mapButton.get(), u && u->IsActiveMapOcean);
    auto* gpm = GamePlayManager::Instance();
    player.Reset(gpm ? gpm->Player.get() : nullptr);
    flightDone_ = false;
    videoPending_ = false;
    if (PlayerController* p = player.get()) {
        int heads = static_cast<int>(p->listHeadInOrder.size());
        if (auto* t = numberKilled.get()) t->SetText(Localized("KILL") + " " + std::to_string(heads));
        // A player was found only through gpm, so gpm is not null here.
        if (auto* t = numberCurRanking.get())
            t->SetText(Localized("HIGHEST_RANK") + " " + std::to_string(gpm->PlayerRanking()));
        doubleFishCount = heads;
        // isDoubleReward means the doubling is no longer on offer, either because it was used or
        // because there is nothing to double.
        isDoubleReward = p->listFishHeadCollected.empty();
        ShowFishCopy(*p);
    }
    // Stored before CheckProgression, which may call it at once when there is no step to show.
    OnFinishAnimCollectHead = std::move(onFinishCollectHead);
    auto* flow = EndScreen::Flow();
    // Without a flow, or while the tutorial is unfinished or a tutorial session is running, the
    // track stays hidden and the callback runs straight away, so the end screen is not left
    // waiting for a flight.
    if (flow && flow->IsFinishTutorial() && flow->TutorialSession() < 0) {
        CheckProgression();
    } else {
        SetActive(FishHeadContent.get(), false);
        if (OnFinishAnimCollectHead) OnFinishAnimCollectHead();
    }
    // Comes last because RunAnimProgression may have worked out isDoubleReward again from the
    // step.
    SetActive(rewardGo.get(), !isDoubleReward);
}

void GUI_ContentProgression::ShowFishCopy(const PlayerController& p) {
    // The old copy goes first, so a second Init does not leave two fish in the same place.
    if (cloneFishBody) Destroy(cloneFishBody.get());
    cloneFishBody.Reset();
    Transform* at = PosClone ? PosClone->transform() : nullptr;
    if (!at) return;
    // The fish as it ended the match: its own body with the hat and trail it wore, swimming.
    UserData* u = Record();
    auto* copy = ScreenFishPreview::Create(at, "cloneFishBody", {0, 0}, {300, 220});
    copy->Show(p.Data.FishData.AssetId, u ? u->HatIdSelected : "", u ? u->TrailIdSelected : "", 0);
    cloneFishBody.Reset(copy->gameObject());
}

void GUI_ContentProgression::CheckProgression() {
    UserData* u = Record();
    auto* track = ProgressionManager::Instance();
    // The level and the step are copied before RefreshProgressStatus, which may move the record to
    // the next step. The animation needs the step this match filled, not the one after it.
    cacheCurrentProgressionLevel = u ? u->progressionLevel : 0;
    currentProgressInfo = u ? u->currentProgression : std::nullopt;
    // A track finished in an earlier match shows nothing; the match that finishes it still shows
    // and hands over its last step.
    const bool finishedBefore = !track || !track->CurrentProgressItem();
    // A complete step passes here with its coins, in one save: leaving mid-flight loses nothing.
    if (track) track->RefreshProgressStatus();
    // The callback still has to run when there is nothing to animate, since no head will land to
    // trigger it.
    if (finishedBefore || !currentProgressInfo) {
        SetActive(FishHeadContent.get(), false);
        if (OnFinishAnimCollectHead) OnFinishAnimCollectHead();
        return;
    }
    SetActive(FishHeadContent.get(), true);
    RunAnimProgression();
}

// Fills one of the two reward cards. With titles false the shared title is left alone, which lets
// CloseOffer prepare the next card while the finished step's title is still on screen.
void GUI_ContentProgression::ShowReward(const ProgressionUserInfo& step, RewardPicture* picture, Text* caption,
                                        bool titles) {
    const std::string type = step.Type();
    std::string key = TitleKey(type);
    if (key.empty()) {
        Debug::LogWarning("Undefine type:" + type);
        return;
    }
    if (titles)
        if (auto* t = TitleProgress.get()) ScreenKit::Localize(t, key);
    if (picture) picture->Show(type, step.UnlockId());
    // Under the picture: the reward's own name, or the coins it pays.
    if (caption) {
        // Without a picture on the card the name is looked up directly, so the caption does not
        // depend on the drawing.
        std::string rewardName = picture ? picture->shown().name : RewardPicture::Resolve(type, step.UnlockId()).name;
        caption->SetText(type == "Coin" ? "+" + std::to_string(step.FreeCoin()) : rewardName);
        caption->gameObject()->SetActive(!caption->text().empty());
    }
    // Each card has its own tag: the next card uses rariryTag2, the current one rariryTag.
    RefreshRarity(picture == nextPicture.get() ? rariryTag2.get() : rariryTag.get(), step);
    // The lock is switched on by each successful call, so a caller that wants it hidden must do
    // that afterwards, as ShowUnlockedItem does.
    SetActive(LockIconProgress.get(), true);
}

// Finds the shop item behind the reward and shows its rarity. A type with no shop item, such as
// Coin, leaves item null: the tag is hidden and the rarity counts as normal.
void GUI_ContentProgression::RefreshRarity(Image* tag, const ProgressionUserInfo& step) {
    const ShopItem* item = nullptr;
    auto* cm = GameConfigManager::Instance();
    const std::string type = step.Type(), id = step.UnlockId();
    if (cm && type == "Fish") {
        if (FishData* f = cm->FishDataConfig.GetFishShopById(id)) item = &f->GetShopData();
    } else if (cm && type == "Hat") {
        if (HatData* h = cm->FishDataConfig.GetHatShopById(id)) item = &h->GetShopData();
    } else if (cm && type == "Trail") {
        if (TrailData* t = cm->FishDataConfig.GetTrailShopById(id)) item = &t->GetShopData();
    } else if (cm && type == "Ocean" && cm->FishDataConfig.HasMap(id)) {
        if (MapData* m = cm->FishDataConfig.GetMapById(id)) item = &m->GetShopData();
    } else if (type == "MiniGame") {
        auto [game, level] = MiniGameLeveConfig::ParseMiniGameId(id);
        if (game && level) item = MiniGameLeveConfig::GetShopUnlockItem(*game, *level);
    }
    if (!tag) {
        Debug::LogWarning("rariryTag null - " + gameObject()->name);
        return;
    }
    ItemRarity r = ItemRarity::Normal;
    // The game service may map the configured rarity to another one; without the service the
    // configured value is used as it is.
    if (item) r = GameService::IsInstanceValid() ? GameService::Instance()->GetRarity(item->Rarity) : item->Rarity;
    // A normal item wears no tag; the background follows the shown reward.
    tag->gameObject()->SetActive(item && r != ItemRarity::Normal);
    if (item) {
        tag->color = ItemArt::RarityColor(r);
        static const char* const keys[] = {"RARITY_NORMAL", "RARITY_RARE", "RARITY_LEGEND", "RARITY_LIMITED"};
        // The clamp keeps the index inside the four keys, whatever value the rarity holds.
        int index = std::clamp(static_cast<int>(r), 0, 3);
        if (auto* label = tag->GetComponentInChildren<Text>(true)) ScreenKit::Localize(label, keys[index]);
    }
    // The background is shared by both cards, so only the current card's tag may recolour it;
    // preparing the next card leaves it unchanged.
    if (tag != rariryTag.get()) return;
    if (auto* bg = background.get()) bg->color = ItemArt::RarityBackground(r, ScreenKit::Palette::Card());
    else Debug::LogWarning("background null - " + gameObject()->name);
}

// Puts the panel in its starting state and launches the flight. The current card sits in the
// middle, fully opaque, and the next one waits transparent 600 units to the right, where
// CloseOffer will pick it up.
void GUI_ContentProgression::RunAnimProgression() {
    if (!player || !currentProgressInfo || !imgCurrentProgress) return;
    // The coroutine holds the heads back until FinishAnimEndgame sets this flag again.
    isFinishAnimEndgame = false;
    // The bar starts at Last and ends at Current; the landing heads only fill the way between
    // them.
    lastFishCount = currentProgressInfo->Last;
    fishHeadRequire = currentProgressInfo->Target;
    totalFishCollected = currentProgressInfo->Current;
    if (auto* t = descText.get()) t->gameObject()->SetActive(false);
    imgCurrentProgress->transform()->SetLocalPosition({0, 0, 0});
    if (imgNextProgress) imgNextProgress->transform()->SetLocalPosition({600, 0, 0});
    if (auto* g = cvCurrentProgress.get()) g->alpha = 1;
    if (auto* g = cvNextProgress.get()) g->alpha = 0;
    ShowReward(*currentProgressInfo, currentPicture.get(), currentCaption.get(), true);
    bool hasHeads = !player->listHeadInOrder.empty();
    // Doubling is not offered when no head was collected or the step is already complete, for
    // example 32 of 30.
    isDoubleReward = !hasHeads || currentProgressInfo->Current >= currentProgressInfo->Target;
    // The fish starts at 1.5 and shrinks to 1 as the heads leave it; with no heads to launch it
    // starts at its final size.
    if (cloneFishBody) cloneFishBody->transform()->SetLocalScale(Vector3::one() * (hasHeads ? 1.5f : 1.f));
    ShowProgress(lastFishCount);
    if (auto* t = txtNumberHeadDouble.get()) t->SetText("+0");
    // The stored level counts from zero, so level 0 is shown as step 1.
    if (auto* t = NoProgress.get()) t->SetText(std::to_string(cacheCurrentProgressionLevel + 1));
    // The buttons stay locked until OnCompleteAnimHead, so the doubling video cannot start while
    // the heads are still flying.
    SetButtonsInteractable(false);
    // Two running flights would share the same head lists and landing counter, so the earlier one
    // is stopped.
    if (flight_) StopCoroutine(flight_);
    flight_ = StartCoroutine(ICollectFishHead());
}

// Draws a count against fishHeadRequire. With a target of 30, a count of 35 shows 30/30 and a full
// bar, and a count of 12 fills 0.4 of it.
void GUI_ContentProgression::ShowProgress(int count) {
    // A step without a target reads as full.
    int shown = fishHeadRequire > 0 ? std::clamp(count, 0, fishHeadRequire) : count;
    float fill = fishHeadRequire > 0 ? static_cast<float>(shown) / static_cast<float>(fishHeadRequire) : 1.f;
    if (auto* bar = sliderProgress.get()) {
        bar->SetValue(fill);
        // An empty bar draws no sliver of fill.
        if (auto* f = bar->fillRect.get()) f->gameObject()->SetActive(fill > 0);
    }
    if (auto* t = txtProgress.get()) t->SetText(std::to_string(shown) + "/" + std::to_string(fishHeadRequire));
}

// Inactive buttons are included, so a holder that is hidden now has the right state when it is
// shown later.
void GUI_ContentProgression::SetButtonsInteractable(bool interactable) {
    for (GameObject* holder : {rewardGo.get(), retryGo.get()})
        if (holder)
            for (auto* b : holder->GetComponentsInChildren<Button>(true)) b->SetInteractable(interactable);
}

// Runs in three stages: the lucky draw bonus, the creation of the heads, and their launch one by
// one. Between the last two it waits for isFinishAnimEndgame, so the heads exist, at zero scale,
// before the end screen has finished its entrance.
Routine GUI_ContentProgression::ICollectFishHead() {
    PlayerController* p = player.get();
    if (!p) co_return;
    int collected = static_cast<int>(p->listHeadInOrder.size());
    auto* gpm = GamePlayManager::Instance();
    Debug::Log("collectedFish: " + std::to_string(collected) +
               " collectedCoin: " + std::to_string(gpm ? gpm->collectedCoin() : 0));
    if (LuckyDrawPopup::lastReward && LuckyDrawPopup::lastReward->total() > 0) {
        // Copied because the coroutine is suspended several times before the bonus is used.
        LuckyDrawPopup::BonusData bonus = *LuckyDrawPopup::lastReward;
        co_await WaitForSeconds(0.5f);
        // The popup names what the bonus adds on top of the match: the coins are already paid
        // and the heads are added here, so it says what the player gets.
        auto list = std::make_shared<RewardPopupData>();
        list->title = Localized("LUCKYDRAW_TITLE");
        list->data.push_back({bonus.type, bonus.added()});
        EndScreen::ShowScreen(GUIName::GUI_RewardPopupHandler, {list});
        auto* gui = Korvalkit::GUI::GUIManagerBase::instance();
        while (gui && gui->IsShowed(GUIName::GUI_RewardPopupHandler)) co_await NextFrame();
        if (bonus.type == "fish") {
            // Both results are cut down to whole fish. With a value of 1.5 and 5 collected, extra
            // is 2 (from 2.5) and the new total is 7 (from 7.5), so they agree. A value below 1
            // gives a negative extra, which is not added when it reaches -1.
            int extra = static_cast<int>((bonus.value - 1.f) * static_cast<float>(collected));
            if (extra >= 0) {
                Debug::Log("AddBonusFish: " + std::to_string(extra));
                if (auto* uds = UserDataService::Instance()) uds->AddFishToProgress(extra);
            }
            collected = static_cast<int>(bonus.value * static_cast<float>(collected));
            if (auto* t = numberKilled.get()) t->SetText(Localized("KILL") + " " + std::to_string(collected));
        }
        // The reward is static and outlives this panel; clearing it keeps a later match from
        // applying it again.
        LuckyDrawPopup::lastReward.reset();
    }
    Debug::Log("ICollectFishHead: " + std::to_string(collected));
    // Removes the heads an earlier, interrupted flight may have left behind.
    for (auto& h : listHeadAnim)
        if (h) Destroy(h.get());
    listHeadGo.clear();
    listHeadAnim.clear();
    // Only a sample of the heads flies: with 20 collected, 7 are launched and OnCompleteAnimHead
    // brings the bar to the full count.
    int flying = std::min(collected, MaxFlyingHeads);
    Transform* start = PosClone ? PosClone->transform() : transform();
    for (int i = 0; i < flying; ++i) {
        FishPortrait* head = FishPortrait::Create(transform(), "Head" + std::to_string(i), {0, 0}, {110, 110});
        head->Show(p->Data.FishData.AssetId, 0);
        head->transform()->SetPosition(start->position());
        // At zero scale the heads stay invisible until they are launched.
        head->transform()->SetLocalScale(Vector3::zero());
        // Inserting at the front while the launch takes from the back sends Head0 off first.
        // listHeadGo shrinks as heads leave, and listHeadAnim keeps every one for cleaning up.
        listHeadGo.insert(listHeadGo.begin(), Ref<GameObject>(head->gameObject()));
        listHeadAnim.emplace_back(head->gameObject());
    }
    Debug::Log("FirstListHeadData:-" + std::to_string(listHeadGo.size()) + "-" + std::to_string(flying) + "-7");
    while (!isFinishAnimEndgame) co_await NextFrame();
    int total = static_cast<int>(listHeadGo.size());
    // With nothing to fly no landing will ever report, so the finish is called directly.
    if (total == 0) {
        OnCompleteAnimHead();
        co_return;
    }
    int launched = 0;
    landed_ = 0;
    Vector3 target = posHeadCollected ? posHeadCollected->transform()->position() : transform()->position();
    for (int i = 0; i < total; ++i) {
        // Launches speed up as heads land: the pause is 0.2 seconds at first and 0.14 after six
        // landings. The limit of seven heads keeps it well above zero.
        co_await WaitForSeconds(0.2f - 0.01f * static_cast<float>(landed_));
        if (listHeadGo.empty()) break;
        Ref<GameObject> head = listHeadGo.back();
        listHeadGo.pop_back();
        if (!head) continue;
        ++launched;
        if (auto* copy = cloneFishBody.get()) {
            // The previous shrink may still be running and would pull against the new one.
            Tween::Kill(copy->transform());
            // With seven heads the fish goes to about 1.43 after the first launch and reaches 1
            // after the last.
            float share = std::clamp(static_cast<float>(launched) / static_cast<float>(total), 0.f, 1.f);
            Tween::Scale(copy->transform(), 1.5f - 0.5f * share, 0.25f);
        }
        head->transform()->SetLocalScale(Vector3::one() * 0.35f * 2.5f);
        bool last = launched == total;
        // The jump may end after the panel is gone, so the callback holds a Ref and tests it.
        Ref<GUI_ContentProgression> self(this);
        Tween::Jump(head->transform(), target, Random::Range(-2.f, 2.f) * 60.f, 1, 0.5f)
            .SetEase(Ease::InQuart)
            .OnComplete([self, head, last] {
                // Landings are counted here, at touchdown, while last was fixed at launch. All
                // jumps take the same half second, so the last head launched also finishes last.
                if (auto* panel = self.get()) panel->OnHeadLanded(head.get(), ++panel->landed_, last);
            });
    }
}

// lastFishCount still holds the starting count during the flight, so each landing adds to that
// base. Starting from 10, the third head shows 13.
void GUI_ContentProgression::OnHeadLanded(GameObject* head, int landed, bool last) {
    ShowProgress(lastFishCount + landed);
    if (auto* t = txtNumberHeadDouble.get()) t->SetText("+" + std::to_string(landed));
    if (auto* burst = particleHeadCollected.get()) {
        burst->SetActive(true);
        burst->transform()->SetLocalScale(Vector3::one() * 0.4f);
        // Heads can land less than 0.25 seconds apart, so an earlier burst may still be growing;
        // left alive, its completion would switch off the new one.
        Tween::Kill(burst->transform());
        Tween::Scale(burst->transform(), 1.3f, 0.25f).SetEase(Ease::OutQuad).OnComplete([burst] {
            burst->SetActive(false);
        });
    }
    if (head) Destroy(head);
    if (last) OnCompleteAnimHead();
}

// Ends the flight once; flightDone_ stops a second call from handing the step over again.
void GUI_ContentProgression::OnCompleteAnimHead() {
    if (flightDone_ || !currentProgressInfo) return;
    flightDone_ = true;
    // Replaces the count of landed heads with the recorded one, which also covers the heads that
    // did not fly.
    lastFishCount = currentProgressInfo->Current;
    ShowProgress(lastFishCount);
    if (auto* t = txtNumberHeadDouble.get())
        t->SetText("+" + std::to_string(player ? player->listHeadInOrder.size() : 0));
    Debug::Log("lastFishCount: " + std::to_string(lastFishCount) +
               " -> currentProgressInfo: " + engine::json::ToJsonString(*currentProgressInfo));
    // Uses the copied step, so a step that the refresh already passed is still handed over to the
    // player.
    if (lastFishCount >= fishHeadRequire) HandOver(false);
    SetButtonsInteractable(true);
    SetActive(rewardGo.get(), !isDoubleReward);
    if (OnFinishAnimCollectHead) OnFinishAnimCollectHead();
}

// Presents a completed step. An ocean marked to skip the reward goes straight to the map check,
// and the panel stays on that step; any other step opens the offer popup, whose callbacks bring
// control back here.
void GUI_ContentProgression::HandOver(bool afterDoubleReward) {
    if (!currentProgressInfo) return;
    if (IsSkipOffer(*currentProgressInfo)) {
        if (afterDoubleReward) Debug::LogError("Finish anim, call Tutorial Map Here, and Here");
        MapTutorialCheck();
        return;
    }
    auto d = std::make_shared<OfferProgressionPopupData>();
    d->ProgressionInfo = *currentProgressInfo;
    // The popup keeps these callbacks and may outlive the panel, hence the Ref.
    Ref<GUI_ContentProgression> self(this);
    d->ActionClose = [self] {
        if (auto* panel = self.get()) panel->OnCloseOffer();
    };
    d->ActionFinishWatchVideo = [self] {
        if (auto* panel = self.get()) panel->ShowUnlockedItem();
    };
    EndScreen::ShowScreen(GUIName::GUI_OfferProgressionHandler, {d});
}

// The map button is refreshed here because the step just completed may have opened the ocean map.
// The map screen itself opens only while its tutorial is unfinished.
void GUI_ContentProgression::MapTutorialCheck() {
    UserData* u = Record();
    bool active = u && u->IsActiveMapOcean;
    SetActive(mapButton.get(), active);
    if (!active || MapOcean::IsFinishTutorial()) return;
    if (auto* ads = AdsMAXManager::Instance()) ads->HideBannerAds();
    EndScreen::ShowScreen(GUIName::GUI_MapOceanHandler, {OceanTutorial::Placement::EndGame});
}

// Doubles the heads of the match in return for a video. videoPending_ blocks a second click until
// the result arrives, and it is set only after the ads manager is found, so a missing manager
// cannot leave it stuck.
void GUI_ContentProgression::OnClickDoubleReward() {
    if (isDoubleReward || videoPending_) return;
    auto* ads = AdsMAXManager::Instance();
    if (!ads) return;
    videoPending_ = true;
    SetButtonsInteractable(false);
    Ref<GUI_ContentProgression> self(this);
    ads->ShowRewardVideoAds("Double_Prize", [self](bool success) {
        GUI_ContentProgression* panel = self.get();
        if (!panel) return;
        // Cleared on failure as well, so the player can try again.
        panel->videoPending_ = false;
        panel->SetButtonsInteractable(true);
        // Tested again because the offer may have been withdrawn while the video was playing, as
        // CloseOffer does.
        if (!success || panel->isDoubleReward) return;
        panel->isDoubleReward = true;
        SetActive(panel->rewardGo.get(), false);
        if (auto* uds = UserDataService::Instance()) uds->AddFishToProgress(panel->doubleFishCount);
        UserData* u = Record();
        // Copied after the heads are added but before the refresh, which may move the record on.
        // If it then reads 32 against a target of 30, the bar shows 30/30 and the step is handed
        // over.
        panel->currentProgressInfo = u ? u->currentProgression : std::nullopt;
        if (!panel->currentProgressInfo) return;
        if (auto* track = ProgressionManager::Instance()) track->RefreshProgressStatus();
        panel->lastFishCount = panel->currentProgressInfo->Current;
        panel->ShowProgress(panel->lastFishCount);
        if (panel->lastFishCount >= panel->fishHeadRequire) panel->HandOver(true);
    });
}

// Reached when the offer is closed without its video. Only an ocean step goes on to the map check.
void GUI_ContentProgression::OnCloseOffer() {
    if (!currentProgressInfo) return;
    Debug::Log("OnCloseOffer: currentProgressInfo: " + currentProgressInfo->UnlockId());
    if (currentProgressInfo->Type() == "Ocean") {
        CloseOffer(true);
        return;
    }
    CloseOffer(false);
    MapOcean::SetIsFinishTutorial(true);
}

void GUI_ContentProgression::ShowUnlockedItem() {
    if (!currentProgressInfo) return;
    ShowReward(*currentProgressInfo, currentPicture.get(), currentCaption.get(), true);
    // Must follow ShowReward, which turns the lock on.
    SetActive(LockIconProgress.get(), false);
    CloseOffer(currentProgressInfo->Type() == "Ocean");
}

// Moves the panel to the step after the one just handed over. On a finished track no card slides
// in, but the map check still runs when asked for.
void GUI_ContentProgression::CloseOffer(bool checkMapTutorial) {
    auto* track = ProgressionManager::Instance();
    if (track) track->RefreshProgressStatus();
    UserData* u = Record();
    if (track && !track->IsFinish() && u && u->currentProgression) {
        ProgressionUserInfo next = *u->currentProgression;
        // The doubling belonged to the finished step, so it is withdrawn before the next one
        // appears.
        isDoubleReward = true;
        SetActive(rewardGo.get(), false);
        if (auto* t = descText.get()) t->gameObject()->SetActive(false);
        ShowReward(next, nextPicture.get(), nextCaption.get(), false);
        if (auto* g = cvCurrentProgress.get()) Tween::Fade(g, 0.f, 0.5f);
        if (auto* g = cvNextProgress.get()) Tween::Fade(g, 1.f, 0.5f);
        if (auto* cur = imgCurrentProgress.get()) Tween::LocalMoveX(cur->transform(), -600, 0.5f);
        if (auto* nxt = imgNextProgress.get()) {
            Ref<GUI_ContentProgression> self(this);
            // The next step is captured by value. The bar, step number and title are shared by
            // both cards, so they change only once the slide has ended and until then still
            // describe the finished step.
            Tween::LocalMoveX(nxt->transform(), 0, 0.5f).OnComplete([self, next] {
                GUI_ContentProgression* panel = self.get();
                if (!panel) return;
                panel->lastFishCount = 0;
                panel->fishHeadRequire = next.Target;
                panel->ShowProgress(0);
                UserData* rec = Record();
                if (auto* t = panel->NoProgress.get())
                    t->SetText(std::to_string((rec ? rec->progressionLevel : 0) + 1));
                if (auto* t = panel->TitleProgress.get()) ScreenKit::Localize(t, TitleKey(next.Type()));
            });
        }
    }
    if (checkMapTutorial) MapTutorialCheck();
}

// Stops everything that could still act on a hidden panel. The coroutine goes first, so it cannot
// launch another head while the lists are being emptied.
void GUI_ContentProgression::OnHide() {
    if (flight_) StopCoroutine(flight_);
    flight_ = 0;
    // A head in flight has already left listHeadGo and is found only in listHeadAnim.
    for (auto* list : {&listHeadGo, &listHeadAnim})
        for (auto& h : *list)
            if (GameObject* head = h.get()) {
                // Killed before the head is destroyed, so no jump goes on moving an object that is
                // gone.
                Tween::Kill(head->transform());
                Destroy(head);
            }
    listHeadGo.clear();
    listHeadAnim.clear();
    if (cloneFishBody) Destroy(cloneFishBody.get());
    cloneFishBody.Reset();
}
