/*
 * Shows a scrolling row of day pages, each with a free and a paid row, and carries out their
 * claims. The popup hands every page its config record, and the page works out whether its day is
 * open and sets up its rows from the save data. A tap goes from the row to its page, which charges
 * coins or waits for a video, then grants the reward, marks the row claimed and has the popup
 * refresh all pages. The save data decides what is claimed; the flags in the views are copies
 * renewed by Init. Pages and rows keep pointers into the config, so its records must stay in place
 * while the screen lives.
 */
#include "screens/sevenday/SevenDayRewardPopup.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "engine/anim/Tween.h"
#include "screens/common/RewardPicture.h"
#include "screens/common/ScreenKit.h"
#include "services/ads/AdsMAXManager.h"
#include "services/analytics/AnalyticService.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

namespace {

// Looks of the price area.
enum PriceLook { kPriceClaimed = 0, kPriceFree = 1, kPriceCoin = 2, kPriceAds = 4 };
// Icons built per row. A longer reward list is still granted in full, but the rewards past the
// third have no icon.
constexpr int kIconSlots = 3;

// Gives the service only when its user data exists, so a caller that passes this one check can use
// UserData() directly.
UserDataService* Uds() {
    auto* uds = UserDataService::Instance();
    return uds && uds->UserData() ? uds : nullptr;
}

const SevenDayRewardConfig& EmptyConfig() {
    // Static, so the reference handed out stays valid for callers that hold on to it.
    static const SevenDayRewardConfig empty;
    return empty;
}

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

Color IconColor(ShopItemType type) {
    switch (type) {
    case ShopItemType::Hat: return Color::FromBytes(90, 70, 30);
    case ShopItemType::Trail: return Color::FromBytes(20, 70, 90);
    case ShopItemType::Map: return Palette::Deep();
    default: return Palette::Shallow();
    }
}

// The reward-picture word of an item type.
const char* TypeWord(ShopItemType type) {
    // Items without a word here give an empty string. Note that a map goes by the word "Ocean".
    switch (type) {
    case ShopItemType::Fish: return "Fish";
    case ShopItemType::Hat: return "Hat";
    case ShopItemType::Trail: return "Trail";
    case ShopItemType::Map: return "Ocean";
    default: return "";
    }
}

} // namespace

// ---- row ---------------------------------------------------------------------------------------

void SevenDayRewardItemView::Init(const std::string& rowId, SevenDayRewardView* page,
                                  const std::vector<SenDayItemReward>& rewards, bool free,
                                  const SevenDayRecordConfig& config, bool dayPass, bool isClaimed) {
    // A refresh of the same row keeps a pending video locked, for instance when the other row is
    // claimed meanwhile. Only a change of id drops it.
    if (id != rowId) videoPending = false;
    id = rowId;
    parent = page;
    Rewards = rewards;
    isFree = free;
    // A pointer into the config, read again when the coin price is charged.
    record = &config;
    isDayPass = dayPass;
    claimed = isClaimed;
    auto* uds = Uds();
    const SevenDayRewardConfig& screenConfig = page && page->parent ? page->parent->Config() : EmptyConfig();

    // When everything in the row is owned already it pays coins and costs one video instead of its
    // usual price. A free row that asks for 3 videos drops to 1, a paid row trades its coin price
    // for 1, and a free row that asks for none stays at 0.
    replaceWithCoin = SevenDayRewardView::unlockedAllReward(Rewards);
    if (replaceWithCoin) adsAmount = (isFree && config.freeUnlockAdsAmount == 0) ? 0 : 1;
    else adsAmount = isFree ? config.freeUnlockAdsAmount : 0;
    // Read from the save data, because after a normal claim all rewards are owned too and
    // replaceWithCoin can no longer tell the two cases apart.
    claimedWithCoin = claimed && uds && uds->UserData()->Claimed7DayWithCoin(id);

    // Look 0 covers both a claimed row and a day that is not open yet; 1 is an open free row and 2
    // an open paid one.
    if (claimBtnBgState) claimBtnBgState->SetState(claimed || !isDayPass ? 0 : (isFree ? 1 : 2), true);
    if (btnClaim) {
        // Init runs again at each refresh; without this the listeners would pile up and one tap
        // would call the claim several times.
        btnClaim->onClick.RemoveAllListeners();
        Ref<SevenDayRewardItemView> self(this);
        btnClaim->onClick.AddListener([self] {
            if (self) self->OnClaimClick();
        });
        // Not tappable while a video for this row is still to answer.
        btnClaim->SetInteractable(!videoPending);
    }
    if (claimBtnPriceState) {
        // Claimed wins over any price. The video count can be filled in here because id and
        // adsAmount are already set.
        if (claimed) {
            claimBtnPriceState->SetState(kPriceClaimed, true);
        } else if (adsAmount > 0) {
            claimBtnPriceState->SetState(kPriceAds, true);
            RefreshAdsUnlock();
        } else {
            claimBtnPriceState->SetState(isFree ? kPriceFree : kPriceCoin, true);
        }
    }
    if (bgView && !bgSprite.empty()) {
        // Free rows use the first colour. A paid row takes PaidBg held within the list: with three
        // colours, -1 gives 0 and 5 gives 2.
        size_t index = isFree ? 0 : static_cast<size_t>(std::max(0, config.PaidBg));
        bgView->color = bgSprite[std::min(index, bgSprite.size() - 1)];
    }
    if (!isFree && txtCoinPrice) txtCoinPrice->SetText(ScreenKit::FormatN0(static_cast<long long>(config.CoinPrice)));
    SetActive(claimedMaskGo, claimed);

    // A claimed row shows what it did pay, an open one what it would pay now.
    bool showCoins = claimed ? claimedWithCoin : replaceWithCoin;
    for (size_t i = 0; i < rewardItemViews.size(); ++i) {
        Image* icon = rewardItemViews[i].get();
        if (!icon) continue;
        // The search includes inactive objects, because an earlier pass with coins may have
        // switched this picture off.
        auto* picture = icon->GetComponentInChildren<RewardPicture>(true);
        Text* itemName = i < rewardItemNames.size() ? rewardItemNames[i].get() : nullptr;
        if (showCoins) {
            // Everything owned already: the row pays coins, shown once on the first icon.
            icon->color = Color::FromBytes(120, 80, 10);
            if (picture) picture->Show(i == 0 ? "Coin" : "", "");
            if (picture) picture->gameObject()->SetActive(i == 0);
            if (itemName) itemName->SetText("");
            continue;
        }
        // Icons without a reward keep their old content; the amount look below hides them.
        if (i >= Rewards.size()) continue;
        icon->color = IconColor(Rewards[i].rewardType);
        if (picture) {
            picture->gameObject()->SetActive(true);
            picture->Show(TypeWord(Rewards[i].rewardType), Rewards[i].rewardId);
        }
        // Two lines under the icon: a long name wraps (and shrinks if it must) instead of being cut.
        if (itemName) itemName->SetText(picture ? picture->shown().name : "");
    }
    if (showCoins) {
        // Look 0 leaves one icon visible, the one that carries the coin picture.
        if (rewardAmountState) rewardAmountState->SetState(0, true);
        if (rewardCoinAmount) {
            rewardCoinAmount->gameObject()->SetActive(true);
            rewardCoinAmount->SetText(ScreenKit::FormatN0(screenConfig.normalRewardExchangeCoin));
        }
        SetActive(saleGO, false);
    } else {
        if (rewardCoinAmount) rewardCoinAmount->gameObject()->SetActive(false);
        if (rewardAmountState && !Rewards.empty())
            rewardAmountState->SetState(std::min<int>(static_cast<int>(Rewards.size()), kIconSlots) - 1, true);
        SetActive(saleGO, !isFree);
    }
    if (!isFree && saleTag) saleTag->SetText(config.ScaleOffText());
}

void SevenDayRewardItemView::RefreshAdsUnlock() {
    auto* uds = Uds();
    if (!txtAdsPrice || !uds) return;
    int count = uds->GetRewardAdUnlockCount(id, ShopItemType::Pack);
    // The count is held one below the goal, so an unclaimed row doesn't read as complete: with 3
    // needed, 1 watched shows "1/3" and 3 watched shows "2/3".
    int shown = std::max(0, std::min(count, adsAmount - 1));
    txtAdsPrice->SetText(std::to_string(shown) + "/" + std::to_string(adsAmount));
}

void SevenDayRewardItemView::OnClaimClick() {
    // Tests the row's own flags, so a tap on a claimed, closed or waiting row ends here without
    // reaching the page.
    if (claimed || !isDayPass || videoPending || !parent) return;
    parent->UnlockItem(this);
}

// ---- page --------------------------------------------------------------------------------------

void SevenDayRewardView::Init(SevenDayRewardPopup* screen, const SevenDayRecordConfig& record) {
    // Sets up one day from its record. It can be run again at any time, since it derives every
    // flag anew from the save data and the day count.
    parent = screen;
    config = &record;
    auto* uds = Uds();
    // Whole UTC days since the first day of play: day n opens at midnight, n - 1 days later.
    int played = uds ? uds->CalendarDaysPlayed() : 0;
    // Day 1 needs 0 days and day 3 needs 2. Without user data the count is 0, which opens day 1
    // alone.
    bool open = played >= record.Day - 1;
    rewardFreeId = SevenDayRewardPopup::RowId(record.Day, true);
    rewardPaidId = SevenDayRewardPopup::RowId(record.Day, false);
    bool claimedFree = uds && uds->UserData()->Claimed7DayReward(rewardFreeId);
    bool claimedPaid = uds && uds->UserData()->Claimed7DayReward(rewardPaidId);
    if (item1) item1->Init(rewardFreeId, this, record.AdsRewards, true, record, open, claimedFree);
    if (item2) item2->Init(rewardPaidId, this, record.PaidRewards, false, record, open, claimedPaid);
    const std::string dayKey = std::string("DAY_") + std::to_string(record.Day); // "DAY_1" ... "DAY_7"
    if (txtDay) ScreenKit::Localize(txtDay.get(), dayKey);
    // Stays true while at least one of the two rows is unclaimed. The popup reads it for the dots
    // on its arrow buttons.
    haveReward = open && !(claimedFree && claimedPaid);
    SetActive(haveRewardDot, haveReward);
    // Two bits pick the look: 0 closed, 1 open, and 2 or 3 for the same on day 7.
    if (titleBgState) titleBgState->SetState((open ? 1 : 0) + (record.Day == 7 ? 2 : 0), true);
}

// Takes one of two paths. A row that needs videos returns at once and finishes in OnVideoAnswer;
// any other row is charged if it is paid and claimed right here.
void SevenDayRewardView::UnlockItem(SevenDayRewardItemView* row) {
    auto* uds = Uds();
    if (!row || row->claimed || !row->isDayPass || !uds) return;
    if (row->adsAmount > 0) {
        auto* ads = AdsMAXManager::Instance();
        // Leaves before the row is locked, so it can still be tapped once an ad manager exists.
        if (!ads) return;
        // The lock and the request number are set before the video is asked for, so an answer that
        // comes during the call is matched correctly.
        row->videoPending = true;
        int request = ++row->videoRequest;
        if (row->btnClaim) row->btnClaim->SetInteractable(false);
        // The answer may come long after this call, so the callback holds refs it can test instead
        // of bare pointers.
        Ref<SevenDayRewardView> self(this);
        Ref<SevenDayRewardItemView> target(row);
        ads->ShowRewardVideoAds(row->id, [self, target, request](bool paid) {
            // Only the answer to the latest request of this row counts, and only once.
            if (!self || !target || !target->videoPending || target->videoRequest != request) return;
            self->OnVideoAnswer(target.get(), paid);
        });
        return;
    }
    // Opened before the charge, so the price falls within the same scope as the reward that
    // ClaimItem grants.
    UserDataService::GrantSave grant(uds);
    if (!row->isFree) {
        auto& data = *uds->UserData();
        // Too few coins end the claim with nothing changed: a price of 500 passes with a balance
        // of 500 and stops at 499.
        if (row->record && row->record->CoinPrice > static_cast<float>(data.Coin)) return;
        uds->CoinChange(-static_cast<int>(row->record ? row->record->CoinPrice : 0), false);
    }
    ClaimItem(row);
    // All pages are set up again, because the items just unlocked may appear in other rows and
    // turn those to coins. The false leaves the scroll setup and the arrows alone.
    if (parent) parent->RefreshView(false);
}

void SevenDayRewardView::OnVideoAnswer(SevenDayRewardItemView* row, bool paid) {
    // The lock is lifted before the result is looked at, so a video that was not completed can be
    // tried again.
    row->videoPending = false;
    if (row->btnClaim) row->btnClaim->SetInteractable(true);
    auto* uds = Uds();
    if (!paid || !uds || row->claimed) return;
    // The watched video counts with the claim it completes.
    UserDataService::GrantSave grant(uds);
    uds->CountRewardAdUnlock(row->id, ShopItemType::Pack, 1);
    // Counts first and compares after. With 3 needed, the second video brings the text to "2/3"
    // and the third claims the row. At least one is required even if the amount is 0.
    if (uds->IsRewardAdUnlock(row->id, ShopItemType::Pack, std::max(row->adsAmount, 1))) {
        ClaimItem(row);
        if (parent) parent->RefreshView(false);
    } else {
        row->RefreshAdsUnlock();
    }
}

void SevenDayRewardView::ClaimItem(SevenDayRewardItemView* row) {
    auto* uds = Uds();
    // A claimed row pays nothing more, whatever asks again.
    if (!row || !uds || uds->UserData()->Claimed7DayReward(row->id)) return;
    Debug::Log("Claim item" + row->id + " - " + (row->replaceWithCoin ? "True" : "False"));
    // The reward and the claim mark in one save: a stop never pays a row twice nor loses it.
    UserDataService::GrantSave grant(uds);
    // Decides afresh whether coins are due and must come before the claim mark, which stores that
    // answer for later showings.
    bool asCoins = AddReward(row->Rewards);
    uds->UserData()->Claim7DayReward(row->id, asCoins);
    row->claimed = true;
    uds->Save(true);
    Tracking(row);
    // Runs before the callers refresh the pages, while the icons still show what was taken.
    row->PlayClaimed();
}

void SevenDayRewardItemView::PlayClaimed() {
    // What was taken pops and its name rises out of the row, so the claim is seen, not only read.
    for (size_t i = 0; i < rewardItemViews.size(); ++i) {
        Image* icon = rewardItemViews[i].get();
        // Passes over the icons that the amount look has hidden.
        if (!icon || !icon->gameObject()->activeInHierarchy()) continue;
        // A punch still running is stopped and the scale put back to one, otherwise the new punch
        // would start from a distorted size.
        Tween::Kill(icon->transform());
        icon->transform()->SetLocalScale(Vector3::one());
        Tween::PunchScale(icon->transform(), {0.35f, 0.35f, 0}, 0.5f);
        auto* picture = icon->GetComponentInChildren<RewardPicture>(true);
        std::string itemName = picture ? picture->shown().name : "";
        if (claimedWithCoin || itemName.empty()) continue;
        // The label hangs on the row, not on the icon, so the punch doesn't scale it. It starts at
        // the icon's x.
        Text* gain = ScreenKit::Label(transform(), "Gained", {RectOf(icon->gameObject())->anchoredPosition().x, 120},
                                      {300, 60}, 40, Palette::Gold());
        gain->SetText("+ " + itemName);
        Tween::LocalMoveY(gain->transform(), 260, 1.1f).SetEase(Ease::OutQuad);
        Tween::Fade(gain, 0.f, 1.1f).SetEase(Ease::InQuad);
        // Removed at 1.2 seconds, just after the rise and the fade end at 1.1.
        Destroy(gain->gameObject(), 1.2f);
    }
}

// Pays the coins or unlocks the items, and returns true when it paid coins.
bool SevenDayRewardView::AddReward(const std::vector<SenDayItemReward>& rewards) {
    auto* uds = Uds();
    if (!uds) return false;
    // Must be tested before anything is unlocked, since afterwards all would count as owned. Coins
    // are paid only when every reward is owned; with one of two owned the items are unlocked and
    // no coins are added.
    if (unlockedAllReward(rewards)) {
        int coins = parent ? parent->Config().normalRewardExchangeCoin : EmptyConfig().normalRewardExchangeCoin;
        uds->CoinChange(coins, true);
        return true;
    }
    for (const auto& reward : rewards) uds->Unlock(reward.rewardId, reward.rewardType);
    return false;
}

// True when nothing in the list is left to unlock. An empty list gives true as well, so a row
// without rewards pays coins. A reward with an empty id, or missing user data, gives false.
bool SevenDayRewardView::unlockedAllReward(const std::vector<SenDayItemReward>& rewards) {
    auto* uds = Uds();
    for (const auto& reward : rewards)
        if (reward.rewardId.empty() || !uds || !uds->IsUnlocked(reward.rewardId, reward.rewardType)) return false;
    return true;
}

void SevenDayRewardView::Tracking(SevenDayRewardItemView* row) {
    if (!config || !AnalyticService::IsInstanceValid()) return;
    // Gives names such as "buy_Day3_free". The ending follows the row, so a paid row reads "paid"
    // even when a video opened it.
    AnalyticService::Instance()->LogEvent(
        "buy_Day" + std::to_string(config->Day) + "_" + (row->isFree ? "free" : "paid"), ANALYTIC_MODULE::CLOUD);
}

// ---- screen ------------------------------------------------------------------------------------

const SevenDayRewardConfig& SevenDayRewardPopup::Config() const {
    auto* configs = GameConfigManager::Instance();
    return configs ? configs->SevenDayRewardConfig : EmptyConfig();
}

std::string SevenDayRewardPopup::RowId(int day, bool free) {
    // Gives ids such as "SevenDay_3_paid". Claims and video counts are stored under them, so a
    // changed format would make old claims look open again.
    return "SevenDay_" + std::to_string(day) + (free ? "_free" : "_paid");
}

bool SevenDayRewardPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    // A new showing: the gate keeps only the latest callback, so earlier pending videos are gone.
    for (auto& day : days)
        for (auto* row : {day ? day->item1.get() : nullptr, day ? day->item2.get() : nullptr})
            if (row) row->videoPending = false;
    // The pages are filled before the base class shows the screen.
    RefreshView(true);
    return GUIBase::Show(parameter);
}

// Matches pages and records by position: page i takes records[i], and a page without a record is
// hidden. The day shown comes from the record, not from the position.
void SevenDayRewardPopup::RefreshView(bool force) {
    const auto& records = Config().records;
    for (size_t i = 0; i < days.size(); ++i) {
        if (!days[i]) continue;
        bool hasRecord = i < records.size();
        days[i]->gameObject()->SetActive(hasRecord);
        if (hasRecord) days[i]->Init(this, records[i]);
    }
    if (force) {
        // Runs once, after the loop has settled which pages are active.
        if (simpleScrollSnap && !simpleScrollSnap->isSetup()) simpleScrollSnap->Setup();
        // Needs the haveReward flags that the loop has just set.
        OnPageChanged();
    }
}

// Points the arrows at waiting rewards. With page 2 centred and rewards on pages 0 and 4 both dots
// light; a reward on page 2 itself lights neither, as it is in view.
void SevenDayRewardPopup::OnPageChanged() {
    int c = simpleScrollSnap ? simpleScrollSnap->CenteredPanel() : 0;
    lastCentered_ = c;
    bool before = false, after = false;
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
        // A hidden page may carry a flag from an earlier setup, so it is left out.
        if (!days[i] || !days[i]->haveReward || !days[i]->gameObject()->activeSelf()) continue;
        if (i < c) before = true;
        if (i > c) after = true;
    }
    SetActive(nextRewardDot, after);
    SetActive(preRewardDot, before);
    SetActive(btnNext, c < 6);
    SetActive(btnPre, c > 0);
}

void SevenDayRewardPopup::HideView() {
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_SevenDayRewardPopupHandler, {});
}

void SevenDayRewardPopup::Update() {
    GUIBase::Update();
    // Compares with the page handled last, so a change is caught even without the panel event, and
    // the recount is skipped on frames where nothing moved.
    if (simpleScrollSnap && simpleScrollSnap->isSetup() && simpleScrollSnap->CenteredPanel() != lastCentered_)
        OnPageChanged();
}

// ---- template ----------------------------------------------------------------------------------

namespace {

// Builds one row with all its possible looks; Init later picks among them. The id passed here goes
// into the button's name, while the row's working id comes from Init.
SevenDayRewardItemView* BuildRow(Transform* page, SevenDayRewardPopup* screen, const std::string& rowId, float y,
                                 bool free) {
    Image* bg = ScreenKit::Panel(page, free ? "item1" : "item2", {0, y}, {820, 470}, Palette::Sea(), 40);
    auto* row = bg->gameObject()->AddComponent<SevenDayRewardItemView>();
    Transform* r = bg->transform();
    row->bgView.Reset(bg);
    // Entry 0 is the free row's colour; Init picks a paid row's colour by its config value.
    row->bgSprite = {Color::FromBytes(24, 100, 150), Color::FromBytes(120, 70, 170), Color::FromBytes(170, 90, 50)};
    ScreenKit::Label(r, "Kind", {-250, 190}, {300, 60}, 40, Palette::Sand(), free ? "FREE" : "COIN");

    // Icons: look n shows n + 1 of them, spread across the row.
    GameObject* icons[kIconSlots];
    // xs[n][i] is the x of icon i when n + 1 are shown: two icons stand at -230 and 10. The zeros
    // past n belong to hidden icons.
    static constexpr float xs[kIconSlots][kIconSlots] = {{-110, 0, 0}, {-230, 10, 0}, {-300, -110, 80}};
    for (int i = 0; i < kIconSlots; ++i) {
        Image* icon =
            ScreenKit::Disc(r, "Icon" + std::to_string(i), {xs[kIconSlots - 1][i], 10}, 170, Palette::Shallow());
        RewardPicture::Create(icon->transform(), "Picture", {0, 0}, {150, 140});
        Text* name = ScreenKit::Label(icon->transform(), "Name", {0, -128}, {185, 80}, 30, Palette::Text());
        // Names are shown as plain text, so markup characters in them are not interpreted.
        name->supportRichText = false;
        row->rewardItemNames.emplace_back(name);
        row->rewardItemViews.emplace_back(icon);
        icons[i] = icon->gameObject();
    }
    auto* amount = r->gameObject()->AddComponent<UIVisualState>();
    for (int n = 0; n < kIconSlots; ++n) {
        UIVisualState::Look look;
        Ref<SevenDayRewardItemView> self(row);
        // The array is captured by copy, because the local one is gone when the look is applied.
        // The icons are children of the row, so the test of `self` comes before they are used.
        look.apply = [self, n, icons] {
            if (!self) return;
            for (int i = 0; i < kIconSlots; ++i) {
                icons[i]->SetActive(i <= n);
                RectOf(icons[i])->SetAnchoredPosition({xs[n][i], 10});
            }
        };
        amount->AddLook(std::move(look));
    }
    row->rewardAmountState.Reset(amount);
    row->rewardCoinAmount.Reset(ScreenKit::Label(r, "rewardCoinAmount", {-110, -120}, {300, 70}, 52, Palette::Gold()));

    Image* sale = ScreenKit::Panel(r, "saleGO", {320, 170}, {150, 110}, Palette::Red(), 24);
    row->saleGO.Reset(sale->gameObject());
    row->saleTag.Reset(ScreenKit::Label(sale->transform(), "saleTag", {0, 0}, {140, 100}, 34, Palette::Text()));
    row->saleTag->resizeTextForBestFit = false;
    // The tag keeps its font size and may run past its box instead of shrinking.
    row->saleTag->horizontalOverflow = HorizontalWrapMode::Overflow;

    Button* claim =
        ScreenKit::MakeButton(r, "OnClaimClick_" + rowId, {230, -20}, {300, 140}, Palette::Green(), "", nullptr, 40);
    row->btnClaim.Reset(claim);
    auto* claimImage = claim->GetComponent<Image>();
    auto* bgState = claim->gameObject()->AddComponent<UIVisualState>();
    // The order is the look numbers Init uses: grey for claimed or closed, then free, then paid.
    for (Color c : {Color::FromBytes(90, 100, 110), Palette::Green(), Palette::Play()})
        bgState->AddLook({{}, {{Ref<Graphic>(claimImage), c}}, {}, {}, nullptr});
    row->claimBtnBgState.Reset(bgState);

    Transform* c = claim->transform();
    Text* claimed = ScreenKit::Label(c, "Claimed", {0, 0}, {280, 110}, 48, Palette::Text(), "CLAIMED");
    Text* freeText = ScreenKit::Label(c, "Free", {0, 0}, {280, 110}, 52, Palette::Text(), "CLAIM");
    GameObject* coinGroup = CreateUIObject("CoinPrice", c);
    ScreenKit::Disc(coinGroup->transform(), "Coin", {-90, 0}, 60, Palette::Gold());
    row->txtCoinPrice.Reset(
        ScreenKit::Label(coinGroup->transform(), "txtCoinPrice", {30, 0}, {180, 100}, 52, Palette::Text()));
    GameObject* adsGroup = CreateUIObject("AdsPrice", c);
    ScreenKit::Label(adsGroup->transform(), "Video", {-80, 0}, {100, 100}, 56, Palette::Text())
        ->SetText("\xE2\x96\xB6");
    row->txtAdsPrice.Reset(
        ScreenKit::Label(adsGroup->transform(), "txtAdsPrice", {40, 0}, {180, 100}, 52, Palette::Text()));
    row->claimBtnPriceState.Reset(
        ScreenKit::ShowOneOf(CreateUIObject("PriceState", c),
                             {claimed->gameObject(), freeText->gameObject(), coinGroup, nullptr, adsGroup}));

    Image* mask = ScreenKit::Panel(r, "claimedMaskGo", {0, 0}, {820, 470}, Color(0, 0, 0, 0.45f), 40);
    // Lets touches pass through the shade to what lies under it.
    mask->raycastTarget = false;
    ScreenKit::Label(mask->transform(), "Tick", {30, -20}, {120, 140}, 100, Palette::Green())->SetText("\xE2\x9C\x94");
    row->claimedMaskGo.Reset(mask->gameObject());
    (void)screen;
    return row;
}

} // namespace

// Builds the screen with its pages and rows; texts and states that depend on the player come later
// from RefreshView.
void SevenDayRewardPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 50);
        auto* s = root->AddComponent<SevenDayRewardPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, -20}, {960, 1460}, Palette::Deep(), 56)->transform();
        ScreenKit::Label(card, "Title", {0, 640}, {700, 110}, 72, Palette::Gold(), "SEVEN_DAY_REWARD");
        ScreenKit::MakeButton(
            card, "HideView", {410, 650}, {100, 100}, Palette::Red(), "CLOSE_X", [s] { s->HideView(); }, 50);

        Image* frame = ScreenKit::Panel(card, "Pages", {0, -60}, {860, 1220}, Color(0, 0, 0, 0), 0);
        // Cuts the pages to the frame. Frame and page are both 860 by 1220, so one page fills the
        // view.
        frame->gameObject()->AddComponent<Mask>();
        auto* snap = frame->gameObject()->AddComponent<SimpleScrollSnap>();
        GameObject* content = CreateUIObject("Content", frame->transform());
        RectOf(content)->SetSizeDelta({860, 1220});
        snap->content.Reset(RectOf(content));
        s->simpleScrollSnap.Reset(snap);

        // At least seven pages, more if the config known at this moment has more records. With
        // five records, RefreshView hides the last two.
        size_t pages = 7;
        if (auto* configs = GameConfigManager::Instance())
            pages = std::max(pages, configs->SevenDayRewardConfig.records.size());
        for (size_t i = 0; i < pages; ++i) {
            const int day = static_cast<int>(i) + 1;
            GameObject* pageGo = CreateUIObject("Day" + std::to_string(day), content->transform());
            RectOf(pageGo)->SetSizeDelta({860, 1220});
            auto* page = pageGo->AddComponent<SevenDayRewardView>();
            Transform* p = pageGo->transform();
            Image* titleBg = ScreenKit::Panel(p, "titleBg", {0, 540}, {520, 110}, Palette::Card(), 55);
            auto* titleState = titleBg->gameObject()->AddComponent<UIVisualState>();
            // Four colours in the order of the page's title looks: closed, open, then the same
            // pair for day 7.
            for (Color c :
                 {Color::FromBytes(60, 70, 90), Palette::Shallow(), Color::FromBytes(90, 80, 60), Palette::Gold()})
                titleState->AddLook({{}, {{Ref<Graphic>(titleBg), c}}, {}, {}, nullptr});
            page->titleBgState.Reset(titleState);
            page->txtDay.Reset(
                ScreenKit::Label(titleBg->transform(), "txtDay", {0, 0}, {480, 100}, 64, Palette::Text()));
            page->haveRewardDot.Reset(
                ScreenKit::Disc(titleBg->transform(), "haveRewardDot", {240, 40}, 40, Palette::Red())->gameObject());
            // Rows are 470 high, so the centres at 220 and -300 leave a gap of 50 between them.
            page->item1.Reset(BuildRow(p, s, RowId(day, true), 220, true));
            page->item2.Reset(BuildRow(p, s, RowId(day, false), -300, false));
            s->days.emplace_back(page);
        }
        // The index passed in is ignored; OnPageChanged asks the scroll for the centred page
        // itself.
        snap->onPanelChanged.AddListener([s](int) { s->OnPageChanged(); });

        // The arrows hang on the card rather than the masked frame, so they aren't cut at its
        // edge.
        Button* pre = ScreenKit::MakeButton(
            card, "OnPreClicked", {-430, -60}, {90, 160}, Palette::Button(), "", [snap] { snap->GoToPreviousPanel(); },
            30);
        ScreenKit::Label(pre->transform(), "Arrow", {0, 0}, {80, 120}, 72, Palette::Text())->SetText("\xE2\x80\xB9");
        Button* next = ScreenKit::MakeButton(
            card, "OnNextClicked", {430, -60}, {90, 160}, Palette::Button(), "", [snap] { snap->GoToNextPanel(); }, 30);
        ScreenKit::Label(next->transform(), "Arrow", {0, 0}, {80, 120}, 72, Palette::Text())->SetText("\xE2\x80\xBA");
        s->btnPre.Reset(pre->gameObject());
        s->btnNext.Reset(next->gameObject());
        // The dots are children of the arrows, so a hidden arrow takes its dot with it.
        s->preRewardDot.Reset(
            ScreenKit::Disc(pre->transform(), "preRewardDot", {30, 70}, 34, Palette::Red())->gameObject());
        s->nextRewardDot.Reset(
            ScreenKit::Disc(next->transform(), "nextRewardDot", {-30, 70}, 34, Palette::Red())->gameObject());
        return root;
    });
}
