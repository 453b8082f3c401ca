/*
 * Shows the battle-pass track as a scrolling row of free and premium reward cells, and carries out
 * the claim when a reached cell is pressed. Show refuses to open without a pass record; otherwise
 * Init builds the cells once, refreshes them on later openings, and starts the two coroutines that
 * Hide stops. A press travels from the cell's button through its stored callback to ClaimClick,
 * which grants the reward, redraws that cell and opens the reward popup. The pass record is
 * fetched anew for each operation and may be null. RegisterTemplate builds the objects whose names
 * and order the drawing code relies on.
 */
#include "screens/battlepass/BattlePassPopup.h"

#include <algorithm>
#include <any>
#include <memory>
#include <optional>

#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/GameConfigManager.h"
#include "data/config/RemoteConfig.h"
#include "data/config/TextUtil.h"
#include "data/user/UserDataService.h"
#include "engine/core/Contain.h"
#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"
#include "engine/localization/Localization.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "framework/Utils/Utils.h"
#include "screens/battlepass/BattlePassClaimRewardPopup.h"
#include "screens/battlepass/BattlePassUnlockType.h"
#include "screens/common/FishPortrait.h"
#include "screens/common/ItemArt.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;
using namespace Korvalkit::GUI;

namespace {

// Null covers two cases, no manager and a manager without a record, so callers need a single check
// before using the pass.
UserXmasBattlePassData* PassRecord() {
    auto* bp = XmasBattlePassManager::Instance();
    return bp ? bp->UserXmasBattlePassData() : nullptr;
}

// A service whose user data is not there counts as no service. GrantByType relies on this when it
// dereferences UserData() without a check of its own.
UserDataService* Uds() {
    UserDataService* s = UserDataService::Instance();
    return s && s->UserData() ? s : nullptr;
}

// The localized text, or `fallback` when the table has none.
std::string LocalizedOr(const std::string& key, const std::string& fallback) {
    // A missing key is recognised by the wording of the returned text, so this search string has
    // to match what the localization table produces.
    std::string text = Localization::GetLocalizedString(key);
    return text.find("No translation found for") != std::string::npos ? fallback : text;
}

// Cuts at each underscore and keeps empty parts: "a_b" gives "a" and "b", "a_" gives "a" and "".
// The result holds at least one part even for an empty id, so parts[0] can be read without a size
// check, but later parts cannot.
std::vector<std::string> SplitId(const std::string& id) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = id.find('_', start);
        parts.push_back(id.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// Replaces each "XX" with the number, so "XX games" with 3 becomes "3 games". The search resumes
// where the number was put in; digits never form a new "XX", so the loop ends.
std::string ReplaceXX(std::string text, int value) {
    for (size_t at = text.find("XX"); at != std::string::npos; at = text.find("XX", at))
        text.replace(at, 2, std::to_string(value));
    return text;
}

// The match is exact, including case. Any other name gives no value, which GrantByType logs as a
// bad reward id.
std::optional<ItemRarity> ParseRarity(const std::string& name) {
    if (name == "Normal") return ItemRarity::Normal;
    if (name == "Rare") return ItemRarity::Rare;
    if (name == "Legend") return ItemRarity::Legend;
    if (name == "Limited") return ItemRarity::Limited;
    return std::nullopt;
}

// How the sprite-backed rewards are drawn: the disc's colour and the mark on it.
struct SpriteArt {
    Color color;
    const char* mark;
};
// Compares the name from GetView with the same config fields GetView returns, so a reward type
// added there needs a line here too. A name that matches none gets a faint disc without a mark. If
// two config fields held the same name, the earlier line would win.
SpriteArt ArtFor(const std::string& sprite) {
    const XmasBattlePassConfig& cfg = XmasBattlePassManager::Config();
    if (sprite == cfg.goldView) return {Palette::Gold(), "$"};
    if (sprite == cfg.mysteryView) return {Color::FromBytes(150, 90, 200), "?"};
    if (sprite == cfg.energyView) return {Palette::Green(), "\u26A1"};
    if (sprite == cfg.noAds) return {Palette::Red(), "AD"};
    if (sprite == cfg.x2Coin) return {Palette::Gold(), "x2"};
    if (sprite == cfg.randomFish) return {Color::FromBytes(70, 150, 255), "?"};
    if (sprite == cfg.fishBone) return {Palette::Sand(), "x2"};
    return {Color(1, 1, 1, 0.25f), ""};
}

void SetActive(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// Anchors a rectangle at its parent's left middle, pivot on its own left or centre.
void AnchorLeft(RectTransform* rt, Vector2 pivot = {0.5f, 0.5f}) {
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    rt->SetPivot(pivot);
}

} // namespace

// ---- cell ------------------------------------------------------------------------------------

void GUI_BattlePassItem::Init(BattlePassPopup* screen, const BattlePassProgression& entry, ClaimAction claim) {
    // Serves both the first fill and each later refresh, so whatever depends on progress must be
    // set here and not in the template.
    root.Reset(screen);
    data = entry;
    acClaim = std::move(claim);
    // The raw id is a stand-by text: RefreshView replaces it further down only when it finds a
    // name for the reward.
    if (txtRewardName) txtRewardName->SetText(ToUpperText(data.UnlockId));
    if (fishAmount) fishAmount->SetText(std::to_string(data.FishToNextLevel));
    SetActive(premium.get(), data.Premium);
    for (auto& level : levels)
        if (level) level->SetText(std::to_string(data.Level));
    UserXmasBattlePassData* pass = PassRecord();
    // The look is an index into the objects given to ShowOneOf in RegisterTemplate: 0 locked, 1
    // claimable, 2 claimed. A received reward is tested first, because its level normally counts
    // as unlocked too and would otherwise show the claim button again.
    int look = 0;
    if (pass && pass->IsReceivedReward(data.Level, data.Premium)) look = 2;
    else if (pass && pass->unlockedLevel >= data.Level) look = 1;
    // The template makes the crown grey; a premium level that is reached or claimed turns it to
    // its full colour.
    if (premium && data.Premium && look != 0) premium->color = Color::white();
    if (bgView) bgView->color = data.Premium ? premiumBg : freeBg;
    if (unlockState) unlockState->SetState(look, true);
    if (levelNode) levelNode->SetActive(look != 0);
    Contain(data.UnlockId + " --- " + data.Type + ": ", [this] { RefreshView(); });
}

// Runs Init again with what the cell already stores. The callback is passed by value, so Init
// moves from a copy and not from the member it is about to assign.
void GUI_BattlePassItem::RefreshData() { Init(root.get(), data, acClaim); }

void GUI_BattlePassItem::RefreshView() { BattlePassPopup::UpdateView(data, imgView.get(), txtRewardName.get()); }

// The cell makes no check of its own. It hands itself over so that ClaimClick can redraw this one
// cell instead of the whole track.
void GUI_BattlePassItem::ClaimClick() {
    if (acClaim) acClaim(data.Level, data.Premium, this);
}

// ---- screen ----------------------------------------------------------------------------------

bool BattlePassPopup::Show(const GUIParams& parameter) {
    // Tested before anything is built, since the cells, the line and the gauge are all drawn from
    // the record.
    if (!PassRecord()) {
        Debug::LogWarning("[BattlePass] no pass record: the battle pass stays closed");
        // The framework has already marked the screen shown; undo that at once.
        if (handler) handler->Hide({});
        return false;
    }
    // Filled before the base class shows the screen, so it does not appear with the previous
    // opening's values.
    Init();
    return GUIBase::Show(parameter);
}

void BattlePassPopup::Hide(const GUIParams& parameter) {
    // The countdown loops for as long as energy is below the maximum, so it has to be stopped here
    // or it would go on writing to a hidden screen.
    StopRoutines();
    GUIBase::Hide(parameter);
}

void BattlePassPopup::HidePopup() {
    // Closing is asked of the GUI manager by handler name, not done by calling Hide directly, so
    // the manager takes part in it.
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_BattlePassPopupHandler, {});
}

void BattlePassPopup::StopRoutines() {
    // A handle of 0 means that nothing runs. Both are zeroed afterwards, which makes a second
    // call, such as Hide after Init, harmless.
    if (regen_) StopCoroutine(regen_);
    if (indicatorRoutine_) StopCoroutine(indicatorRoutine_);
    regen_ = indicatorRoutine_ = 0;
}

// Runs on each Show and again when the out-of-energy popup reports back, so each step must bear
// repeating. Cells are created the first time only. The progression list is copied at that moment,
// so a later change in the config does not reach cells already built.
void BattlePassPopup::Init() {
    UserXmasBattlePassData* pass = PassRecord();
    if (!pass) return;
    if (!isInit) {
        lstData = XmasBattlePassManager::Config().progressions;
        items.clear();
        InitItems();
        isInit = true;
    } else {
        for (auto& item : items)
            if (item) item->RefreshData();
    }
    Debug::Log(std::to_string(pass->unlockedLevel) + "  --  curr fish" + std::to_string(pass->CurrentFish));
    if (lineRect) {
        // The width is in the line's own units, not in the cells'. The scale that InitItems puts
        // on lineSpace brings the two together.
        float width = LineWidth(XmasBattlePassManager::Config(), maxLevel, pass->unlockedLevel, pass->CurrentFish);
        lineRect->SetSizeDelta({width, lineRect->sizeDelta().y});
    }
    const int energy = pass->CurentEnergy();
    if (txtCurrentFishBone) txtCurrentFishBone->SetText(std::to_string(pass->CurrentFish));
    if (txtEnergy) txtEnergy->SetText(std::to_string(energy) + "/" + std::to_string(MAX_ENERGY));
    // The cast keeps this from being an integer division, which would leave the bar empty until
    // full. Energy above the maximum shows as its true number in the text, while the bar stops at
    // full.
    if (energyProgress) energyProgress->fillAmount = std::clamp(static_cast<float>(energy) / MAX_ENERGY, 0.f, 1.f);
    // Held by reference: the video may answer after this screen is gone.
    Ref<BattlePassPopup> self(this);
    if (auto* bp = XmasBattlePassManager::Instance())
        bp->CheckAndShowOutOfEneryPopup(
            [self] {
                // A full Init, not just a new energy text, because the gauge, the cells and the
                // countdown all depend on the record that may have changed.
                if (self) self->Init();
            },
            0.5f);
    RefreshLocationActive();
    // Init can run while the routines of an earlier call are still going. Without this stop, two
    // countdowns would write the same label and the older handle would be lost.
    StopRoutines();
    regen_ = StartCoroutine(RegenCountdown());
    indicatorRoutine_ = StartCoroutine(MoveIndicator());
}

// Lays the track out from lstData: one cell per entry, and one checkpoint disc per level. Called
// once, from the first Init; later changes in progress go through RefreshData and
// RefreshLocationActive.
void BattlePassPopup::InitItems() {
    dicLocation.clear();
    maxLevel = 0;
    if (!content) return;
    UserXmasBattlePassData* pass = PassRecord();
    const int reached = pass ? pass->unlockedLevel : 0;
    int lastCheckpoint = 0;
    Ref<BattlePassPopup> self(this);
    for (const BattlePassProgression& entry : lstData) {
        // Levels count from 1, so level 1 stands at startX. With the template's 150 and 250, level
        // 3 stands at 150 + 250 * 2 = 650. The free and premium entries of a level share this x
        // and differ only in y.
        const float x = startX + itemDistance * static_cast<float>(entry.Level - 1);
        if (GameObject* go = Instantiate(prefab, content.get(), false)) {
            go->name = "BattlePassItem_" + std::to_string(entry.Level) + (entry.Premium ? "_premium" : "_free");
            if (auto* rt = RectOf(go)) {
                AnchorLeft(rt);
                rt->SetAnchoredPosition({x, entry.Premium ? itemPremiumY : itemFreeY});
            }
            maxLevel = std::max(maxLevel, entry.Level);
            if (auto* cell = go->GetComponent<GUI_BattlePassItem>()) {
                // The callback holds a reference to the screen and tests it at the press, so a
                // cell that outlives the screen does nothing.
                cell->Init(this, entry, [self](int level, bool isPremium, GUI_BattlePassItem* view) {
                    if (self) self->ClaimClick(level, isPremium, view);
                });
                // The template comes inactive; the cell is switched on only after Init has filled
                // it.
                go->SetActive(true);
                items.emplace_back(cell);
            }
        }
        // A level usually has a free and a premium entry but needs one disc: levels 1, 1, 2, 2
        // give discs at 1 and 2. This requires the list to rise by level, as an entry lower than
        // the last disc gets none.
        if (entry.Level <= lastCheckpoint) continue;
        if (GameObject* point = Instantiate(checkPointLocaltion, content.get(), false)) {
            point->name = "Checkpoint_" + std::to_string(entry.Level);
            if (auto* label = point->GetComponentInChildren<Text>(true))
                label->SetText(std::to_string(entry.FishToNextLevel));
            point->SetActive(true);
            if (auto* rt = RectOf(point)) {
                AnchorLeft(rt);
                rt->SetAnchoredPosition({x, checkpointY});
            }
            if (auto* image = point->GetComponent<Image>()) {
                image->color = reached >= entry.Level ? locationActive : locationInActive;
                dicLocation.emplace(entry.Level, Ref<Image>(image));
            }
        }
        lastCheckpoint = entry.Level;
    }
    // With ten levels the content is 150 + 250 * 10 = 2650 wide. The last column is centred at
    // 2400, which leaves 250 after it at the end of the scroll.
    content->SetSizeDelta({startX + itemDistance * static_cast<float>(maxLevel), content->sizeDelta().y});
    // The line's units onto the cell pitch: its level 1 under the first column, its top level under the last.
    if (lineSpace) {
        // Worked for ten levels: the step is 9000 / 9 = 1000 units and k is 250 / 1000 = 0.25. The
        // left edge goes to 150 - 219 * 0.25 = 95.25, so level 1 lands at 95.25 + 54.75 = 150 and
        // level 10 at 95.25 + 9219 * 0.25 = 2400, both under their columns. A track of one level
        // uses the whole span as its step, which avoids dividing by zero.
        const float step = maxLevel > 1 ? LineSpan / static_cast<float>(maxLevel - 1) : LineSpan;
        const float k = itemDistance / step;
        lineSpace->SetLocalScale({k, 1, 1});
        lineSpace->SetAnchoredPosition({startX - LineFirstLevel * k, checkpointY});
        // As first sibling the line lies behind the cells and the discs, though it was created
        // with the template, before them or after them alike.
        lineSpace->SetAsFirstSibling();
    }
}

// The discs are coloured when built, and that happens once, so each Init repeats the colouring
// here for the level reached since.
void BattlePassPopup::RefreshLocationActive() {
    UserXmasBattlePassData* pass = PassRecord();
    const int reached = pass ? pass->unlockedLevel : 0;
    for (auto& [level, image] : dicLocation)
        if (image) image->color = reached >= level ? locationActive : locationInActive;
}

// Gives the progress line's length in its own units: the stretch up to level 1, one step per
// further level, and the part of the next step earned so far. It reads only its arguments. With
// ten levels, level 3 reached, thresholds of 30 and 50 for levels 3 and 4 and 40 fish, it is 219 +
// 1000 * 2 + 1000 * 0.5 = 2719.
float BattlePassPopup::LineWidth(const XmasBattlePassConfig& config, int trackMaxLevel, int unlockedLevel,
                                 int currentFish) {
    auto threshold = [&config](int level) -> std::optional<float> {
        // The free and premium entries of a level both match; the first in the list decides the
        // threshold.
        for (const auto& p : config.progressions)
            if (p.Level == level) return static_cast<float>(p.FishToNextLevel);
        return std::nullopt;
    };
    const float fish = static_cast<float>(currentFish);
    float width = 0;
    if (unlockedLevel <= 0) {
        // A first threshold of 0 (or none) gives no part of the first step.
        float first =
            config.progressions.empty() ? 0.f : static_cast<float>(config.progressions.front().FishToNextLevel);
        // Before level 1 the line fills only the lead-in: 5 fish of a first threshold of 20 give
        // 219 * 0.25 = 54.75.
        if (first > 0) width = LineFirstLevel * std::clamp(fish / first, 0.f, 1.f);
    } else {
        const float step = trackMaxLevel > 1 ? LineSpan / static_cast<float>(trackMaxLevel - 1) : 0.f;
        float part = 0;
        if (unlockedLevel < config.maxLevel) {
            std::optional<float> from = threshold(unlockedLevel), to = threshold(unlockedLevel + 1);
            // A missing threshold, or one that does not rise, adds nothing; this also keeps the
            // division away from zero. The clamp holds the line inside the current step when the
            // fish count already passes the next threshold but the level has not moved yet.
            if (from && to && *to > *from) part = step * std::clamp((fish - *from) / (*to - *from), 0.f, 1.f);
        }
        width = LineFirstLevel + step * static_cast<float>(unlockedLevel - 1) + part;
    }
    // The floor keeps a short piece of line visible when there is no progress at all.
    return std::max(LineMinWidth, width);
}

// Counts from the last regeneration stamp to one period later. If the period were 1800 seconds, a
// stamp ten minutes old would give 1200. An overdue stamp gives 0, and so does one that cannot be
// parsed.
int64_t BattlePassPopup::SecondsToNextEnergy(const std::string& lastTimeRegenEnergy) {
    DateTime last;
    if (!DateTime::TryParse(lastTimeRegenEnergy, last)) return 0;
    // The cast comes after the multiplication, so a period with a fraction of an hour would keep
    // its seconds.
    const int64_t period = static_cast<int64_t>(UserXmasBattlePassData::REGEN_HOURS * 3600);
    // A stamp in the future (clock set back) must not show more than one period.
    return std::clamp<int64_t>(DateTime::UtcNow().SecondsUntil(last.AddSeconds(period)), 0, period);
}

// Rewrites the label once a second until energy is full or the record is gone, then hides it and
// ends. Nothing in the loop restarts it; the next Init does.
Routine BattlePassPopup::RegenCountdown() {
    const std::string prefix =
        "+" + std::to_string(UserXmasBattlePassData::ENERGY_REGEN) + " " + LocalizedOr("IN", "in") + ": ";
    WaitForSeconds second(1);
    while (true) {
        // Read again on each round, because the record and its energy can change during the wait.
        UserXmasBattlePassData* pass = PassRecord();
        if (!pass || pass->CurentEnergy() >= MAX_ENERGY) {
            SetActive(txtRegen.get(), false);
            co_return;
        }
        if (txtRegen) {
            txtRegen->gameObject()->SetActive(true);
            txtRegen->SetText(prefix +
                              Utils::CalTime(static_cast<double>(SecondsToNextEnergy(pass->lastTimeRegenEnergy))));
        }
        co_await second;
    }
}

Routine BattlePassPopup::MoveIndicator() {
    // The line has just been given its new width; waiting for the end of the frame lets the layout
    // settle before the position of its end is read.
    co_await EndOfFrame();
    if (!indicator || !lineRect || lineRect->childCount() == 0) co_return;
    // Child 0 is the "End" marker at the line's right edge. Its world position is copied because
    // the indicator has another parent, which does not share the line's horizontal scale.
    indicator->SetPosition(lineRect->GetChild(0)->position());
    indicator->SetAsLastSibling();
}

// Checks everything itself and does not rely on the button being visible only for claimable cells.
// The order matters: claim, grant and save first, then the redraw, then the popup.
void BattlePassPopup::ClaimClick(int level, bool isPremium, GUI_BattlePassItem* view) {
    Debug::Log("ClaimClick: " + std::to_string(level));
    UserXmasBattlePassData* pass = PassRecord();
    auto* bp = XmasBattlePassManager::Instance();
    if (!pass || !bp) return;
    if (pass->unlockedLevel < level) {
        Debug::LogError("level not unlock yet");
        return;
    }
    if (pass->IsReceivedReward(level, isPremium)) {
        Debug::LogError("level claimed");
        return;
    }
    const BattlePassProgression* found = XmasBattlePassManager::Config().GetLevel(level, isPremium);
    if (!found) return;
    // A copy, so the grant and the popup do not depend on the pointer into the config staying
    // valid.
    const BattlePassProgression entry = *found;
    UserDataService* uds = Uds();
    std::optional<BattlePassProgression> shown;
    {
        // The claim and everything it grants reach the store in one save, before the popup opens:
        // a stop leaves the level unclaimed and unpaid, or claimed and paid.
        UserDataService::GrantSave grant(uds);
        // The level is marked as claimed before anything is paid, and a refused claim leaves here
        // without a grant.
        if (!bp->ClaimReward(level, isPremium)) return;
        // For this type the FreeCoin number is an amount of energy, so the branch comes first and
        // keeps it from being paid as coins.
        if (entry.Type == BattlePassUnlockType::Energy) bp->AddEnergy(entry.FreeCoin);
        else if (entry.FreeCoin > 0 && uds) uds->CoinChange(entry.FreeCoin, true);
        Contain("[BattlePass] grant " + entry.Type + ": ", [&] { shown = GrantByType(entry); });
        if (uds) uds->Save(true);
    }
    // The record now counts the reward as received, so this refresh turns the claim button into
    // the tick.
    if (view) view->RefreshData();
    // The popup shows what was really won when GrantByType settled on something more exact than
    // the entry, such as the fish drawn for a random-fish reward.
    ShowClaimRewardPopup(shown ? *shown : entry);
}

// Gives out the rewards that are not plain amounts. A returned value replaces the entry in the
// reward popup; no value means the entry itself is shown, and that covers success as well as the
// failures logged here.
std::optional<BattlePassProgression> BattlePassPopup::GrantByType(const BattlePassProgression& entry) {
    UserDataService* uds = Uds();
    if (!uds) return std::nullopt;
    ::UserData& record = *uds->UserData();
    const std::string& type = entry.Type;
    // ClaimClick has already paid whatever amount these types carry, so there is nothing left to
    // do.
    if (type == BattlePassUnlockType::Gold || type == BattlePassUnlockType::Energy || type == "Mystery")
        return std::nullopt;
    if (type == BattlePassUnlockType::Fish) uds->UnlockFish(entry.UnlockId);
    else if (type == BattlePassUnlockType::Hat) uds->UnlockHat(entry.UnlockId);
    else if (type == BattlePassUnlockType::Trail) uds->UnlockTrail(entry.UnlockId);
    else if (type == BattlePassUnlockType::Ocean) {
        record.IsActiveMapOcean = true;
        uds->UnlockMap(entry.UnlockId, true);
    } else if (type == BattlePassUnlockType::X2Coin) record.x2CoinSessions += entry.FreeCoin;
    else if (type == BattlePassUnlockType::X2Fish) record.x2FishBoneSessions += entry.FreeCoin;
    else if (type == BattlePassUnlockType::NoAds) record.skipAdsSession += entry.FreeCoin;
    else if (type == BattlePassUnlockType::RandomFish) {
        // For a random fish the UnlockId holds the name of a rarity, not the id of a fish.
        std::optional<ItemRarity> rarity = ParseRarity(entry.UnlockId);
        if (!rarity) {
            Debug::LogError("Error unlock id: " + entry.UnlockId);
            return std::nullopt;
        }
        auto* cm = GameConfigManager::Instance();
        if (!cm) return std::nullopt;
        const bool byRarity = RemoteConfig::Current().EnableItemRarity();
        std::vector<std::string> candidates;
        // With rarity switched off, each fish counts as Normal: a Normal reward then draws from
        // the whole list, and another rarity finds no candidate.
        for (const FishData& fish : cm->FishDataConfig.FishDatas)
            if ((byRarity ? fish.ShopData.Rarity : ItemRarity::Normal) == *rarity) candidates.push_back(fish.Id);
        Utils::Shuffle(candidates);
        // After the shuffle, the first fish not yet owned is a random pick among those still
        // missing, so the reward is never a duplicate.
        for (const std::string& id : candidates) {
            if (uds->IsFishUnlocked(id)) continue;
            uds->UnlockFish(id);
            // The result is typed as a fish, so the popup draws that fish and not the question
            // mark of the random reward.
            BattlePassProgression won;
            won.Type = BattlePassUnlockType::Fish;
            won.UnlockId = id;
            return won;
        }
        // Every fish of that rarity is owned: the popup shows the random-fish reward itself.
    } else if (type == BattlePassUnlockType::Offer) {
        // An offer id has up to three parts: the type whose picture it borrows, the kind, and the
        // key of its name. In "Mystery_IapDiscount_KEY" the second part decides the grant here,
        // GetView uses the first and UpdateView the third.
        std::vector<std::string> parts = SplitId(entry.UnlockId);
        const std::string kind = parts.size() > 1 ? parts[1] : "";
        if (kind == "IapDiscount") {
            uds->CoinChange(200, true);
            BattlePassProgression coins;
            coins.Type = BattlePassUnlockType::Gold;
            // Must equal the amount paid above, since the popup displays this number.
            coins.FreeCoin = 200;
            return coins;
        }
        Debug::LogError("Unlock Offer with id not handle: " + kind);
    } else {
        Debug::LogError("Unlock type not handle: " + type);
    }
    return std::nullopt;
}

void BattlePassPopup::ShowClaimRewardPopup(const BattlePassProgression& shown) {
    auto record = std::make_shared<BattlePassClaimRewardPopup::Data>();
    // The record travels inside std::any as a shared_ptr to this exact type, so the receiver has
    // to cast to the same type to get it back.
    record->data = shown;
    // After a new map, closing the popup clears all open screens and leads to the fish selection.
    if (shown.Type == BattlePassUnlockType::Ocean)
        record->OnClose = [] {
            if (auto* gui = GUIManagerBase::instance()) {
                gui->CloseAll();
                gui->ShowGUI(GUIName::GUI_ChoseFishHandler, {});
            }
        };
    if (auto* gui = GUIManagerBase::instance())
        gui->ShowGUI(GUIName::GUI_BattlePassClaimRewardPopupHandler, {std::any(record)});
}

void BattlePassPopup::Set1Energy() {
    // Sets the field alone: no save is made here, and the gauge shows the change only at the next
    // Init.
    if (UserXmasBattlePassData* pass = PassRecord()) pass->_curentEnergy = 1;
}

// Names the sprite for rewards drawn as a coloured disc. Fish, hats, trails and maps give an empty
// name because UpdateView draws them from their item id instead.
std::string BattlePassPopup::GetView(const std::string& type, const std::string& id) {
    const XmasBattlePassConfig& cfg = XmasBattlePassManager::Config();
    if (type == BattlePassUnlockType::Gold) return cfg.goldView;
    if (type == "Mystery") return cfg.mysteryView;
    if (type == BattlePassUnlockType::Energy) return cfg.energyView;
    if (type == BattlePassUnlockType::NoAds) return cfg.noAds;
    if (type == BattlePassUnlockType::X2Coin) return cfg.x2Coin;
    if (type == BattlePassUnlockType::RandomFish) return cfg.randomFish;
    if (type == BattlePassUnlockType::X2Fish) return cfg.fishBone;
    if (type == BattlePassUnlockType::Offer) {
        std::vector<std::string> parts = SplitId(id);
        // An offer may not borrow the picture of another offer, so the call below goes one level
        // deep at most.
        if (parts.size() < 2 || parts[0] == BattlePassUnlockType::Offer) return "";
        return GetView(parts[0], parts[1]);
    }
    return "";
}

// Builds the layers UpdateView later looks up: children named "Item" and "Mark", and a
// FishPortrait component. Renaming a child makes that layer stay blank without an error. With a
// diameter of 130 the item is 117 by 91 and the mark's font size is 58.
Image* BattlePassPopup::MakeRewardView(Transform* parent, const std::string& name, Vector2 pos, float diameter) {
    Image* view = ScreenKit::Disc(parent, name, pos, diameter, Color(1, 1, 1, 0.25f));
    // The picture must not catch touches, so that they reach the card and the scrolling track
    // behind it.
    view->raycastTarget = false;
    Image* item =
        ScreenKit::Panel(view->transform(), "Item", {0, 0}, {diameter * 0.9f, diameter * 0.7f}, Color::white());
    item->raycastTarget = false;
    item->gameObject()->SetActive(false);
    FishPortrait::Create(view->transform(), "Fish", {0, 0}, {diameter * 0.95f, diameter * 0.7f})
        ->gameObject()
        ->SetActive(false);
    Text* mark = ScreenKit::Label(view->transform(), "Mark", {0, 0}, {diameter, diameter},
                                  static_cast<int>(diameter * 0.45f), Palette::Deep());
    mark->raycastTarget = false;
    return view;
}

// Works in two halves: the type first decides the name and the kind of picture, then the view is
// cleared and drawn. Either target may be null and is then skipped. An unknown type is logged,
// keeps the text already there and leaves the picture blank.
void BattlePassPopup::UpdateView(const BattlePassProgression& data, Image* view, Text* txtRewardName) {
    const std::string& type = data.Type;
    const std::vector<std::string> parts = SplitId(data.UnlockId);
    std::string name;
    auto* cm = GameConfigManager::Instance();
    // Which picture: a sprite-backed reward, an item of the shop, or none.
    std::string sprite;
    ShopItemType item = ShopItemType::Fish;
    bool isItem = false, known = true;
    if (type == BattlePassUnlockType::Gold) {
        name = LocalizedOr("COIN", "Gold") + ": " + std::to_string(data.FreeCoin);
        sprite = GetView(type, data.UnlockId);
    } else if (type == BattlePassUnlockType::Fish) {
        // Without a config or a matching fish the name stays empty, and the text set earlier, in a
        // cell the raw id, remains.
        if (FishData* fish = cm ? cm->FishDataConfig.GetFishShopById(data.UnlockId) : nullptr)
            name = fish->ShopData.LocalizeName();
        isItem = true;
    } else if (type == BattlePassUnlockType::Hat || type == BattlePassUnlockType::Trail) {
        item = type == BattlePassUnlockType::Hat ? ShopItemType::Hat : ShopItemType::Trail;
        if (cm) {
            if (item == ShopItemType::Hat) {
                if (HatData* hat = cm->FishDataConfig.GetHatShopById(data.UnlockId))
                    name = hat->ShopData.LocalizeName();
            } else if (TrailData* trail = cm->FishDataConfig.GetTrailShopById(data.UnlockId)) {
                name = trail->ShopData.LocalizeName();
            }
        }
        isItem = true;
    } else if (type == BattlePassUnlockType::Ocean) {
        if (cm && cm->FishDataConfig.HasMap(data.UnlockId))
            if (MapData* map = cm->FishDataConfig.GetMapById(data.UnlockId)) name = map->LocalizeName();
        item = ShopItemType::Map;
        isItem = true;
    } else if (type == BattlePassUnlockType::X2Coin) {
        name = ReplaceXX(Localization::GetLocalizedString("BP_X2_COIN"), data.FreeCoin);
        sprite = GetView(type, data.UnlockId);
    } else if (type == BattlePassUnlockType::X2Fish) {
        name = ReplaceXX(Localization::GetLocalizedString("BP_X2_FISH"), data.FreeCoin);
        sprite = GetView(type, data.UnlockId);
    } else if (type == BattlePassUnlockType::NoAds) {
        name = ReplaceXX(Localization::GetLocalizedString("BP_NO_ADS"), data.FreeCoin);
        sprite = GetView(type, data.UnlockId);
    } else if (type == BattlePassUnlockType::Energy) {
        name = LocalizedOr("ENERGY", "ENERGY");
        sprite = GetView(type, data.UnlockId);
    } else if (type == "Mystery") {
        name = LocalizedOr("MYSTERY", "MYSTERY");
        sprite = GetView(type, data.UnlockId);
    } else if (type == BattlePassUnlockType::RandomFish) {
        name = Localization::GetLocalizedString("RandomRareFish");
        sprite = GetView(type, data.UnlockId);
    } else if (type == BattlePassUnlockType::Offer) {
        // The third part of the offer id is the key of its name; a shorter id or an untranslated
        // key falls back to the mystery text.
        name = LocalizedOr(parts.size() > 2 ? parts[2] : "", "MYSTERY");
        sprite = GetView(type, data.UnlockId);
    } else {
        known = false;
    }
    if (txtRewardName && !name.empty()) txtRewardName->SetText(ToUpperText(name));
    if (!known) Debug::LogError("Type not handle: " + type);
    if (!view) return;
    Transform* v = view->transform();
    auto* picture = v->Find("Item") ? v->Find("Item")->gameObject()->GetComponent<Image>() : nullptr;
    auto* fish = view->GetComponentInChildren<FishPortrait>(true);
    auto* mark = v->Find("Mark") ? v->Find("Mark")->gameObject()->GetComponent<Text>() : nullptr;
    // The same view is drawn again on each refresh, so all layers are cleared first; otherwise an
    // old picture could remain under the new one.
    SetActive(picture, false);
    if (fish) fish->Show("");
    if (mark) mark->SetText("");
    if (!known) return;
    if (isItem) {
        view->color = Color(1, 1, 1, 0.25f);
        if (item == ShopItemType::Fish) {
            if (fish) fish->Show(data.UnlockId);
        } else if (item == ShopItemType::Map) {
            // A map has no picture here; a colour and a wave sign stand for it.
            view->color = Color::FromBytes(30, 150, 170);
            if (mark) mark->SetText("\u2248");
        } else if (picture) {
            picture->gameObject()->SetActive(true);
            ItemArt::Apply(picture, item, data.UnlockId);
        }
        return;
    }
    SpriteArt art = ArtFor(sprite);
    view->color = art.color;
    if (mark) mark->SetText(art.mark);
}

// ---- templates -------------------------------------------------------------------------------

void BattlePassPopup::RegisterTemplate() {
    // One reward cell: the reward on a card, the level tag once reached, and the three looks.
    engine::RegisterTemplate("BattlePassItem", [](Transform* parent) {
        Image* card = ScreenKit::Panel(parent, "BattlePassItem", {0, 0}, {220, 290}, Palette::Shallow(), 28);
        // Starts inactive so that InitItems can place and fill each copy before it is seen.
        card->gameObject()->SetActive(false);
        auto* cell = card->gameObject()->AddComponent<GUI_BattlePassItem>();
        Transform* c = card->transform();
        cell->bgView.Reset(card);
        cell->freeBg = Palette::Shallow();
        cell->premiumBg = Color::FromBytes(200, 110, 40);
        Image* tag = ScreenKit::Panel(c, "levelNode", {-62, 118}, {84, 44}, Palette::Deep(), 20);
        cell->levelNode.Reset(tag->gameObject());
        cell->levels.emplace_back(ScreenKit::Label(tag->transform(), "Level", {0, 0}, {84, 44}, 28, Palette::Gold()));
        Image* crown = ScreenKit::Disc(c, "premium", {78, 118}, 48, Color(0.55f, 0.55f, 0.6f, 0.8f));
        ScreenKit::Label(crown->transform(), "Star", {0, 0}, {48, 48}, 30, Palette::Deep())->SetText("\u2605");
        cell->premium.Reset(crown);
        cell->imgView.Reset(MakeRewardView(c, "imgView", {0, 40}, 130));
        cell->txtRewardName.Reset(ScreenKit::Label(c, "txtRewardName", {0, -52}, {210, 56}, 24, Palette::Text()));
        Image* locked = ScreenKit::Panel(c, "Locked", {0, -108}, {180, 60}, Palette::Deep(), 24);
        // The fish count is a child of the locked panel, so it disappears with that panel once the
        // level is reached.
        cell->fishAmount.Reset(
            ScreenKit::Label(locked->transform(), "fishAmount", {0, 0}, {180, 60}, 30, Palette::Sand()));
        Ref<GUI_BattlePassItem> self(cell);
        Button* claim = ScreenKit::MakeButton(
            c, "ClaimClick", {0, -108}, {180, 64}, Palette::Green(), "CLAIM",
            [self] {
                if (self) self->ClaimClick();
            },
            24);
        Image* claimed = ScreenKit::Panel(c, "Claimed", {0, -108}, {180, 60}, Palette::Card(), 24);
        ScreenKit::Label(claimed->transform(), "Tick", {0, 0}, {180, 60}, 44, Palette::Green())->SetText("\u2713");
        // The order in this list is the meaning of the look number in GUI_BattlePassItem::Init:
        // locked, claim, claimed. The three share one place on the card and only one shows at a
        // time.
        cell->unlockState.Reset(ScreenKit::ShowOneOf(
            card->gameObject(), {locked->gameObject(), claim->gameObject(), claimed->gameObject()}));
        return card->gameObject();
    });
    // One checkpoint: a disc with the fish-bone count that reaches its level.
    engine::RegisterTemplate("BattlePassCheckpoint", [](Transform* parent) {
        Image* disc = ScreenKit::Disc(parent, "Checkpoint", {0, 0}, 84, Palette::Deep());
        disc->gameObject()->SetActive(false);
        // The only Text in the disc, which is how InitItems finds it. The disc's own colour is
        // replaced there by the reached or not-reached one.
        ScreenKit::Label(disc->transform(), "Fish", {0, 0}, {84, 84}, 28, Palette::Deep());
        return disc->gameObject();
    });
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* rootGo = ScreenKit::ScreenRoot(TemplateName, parent, 40);
        auto* popup = rootGo->AddComponent<BattlePassPopup>();
        Transform* r = rootGo->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Image* card = ScreenKit::Panel(r, "Card", {0, 0}, {1020, 1300}, Palette::Sea(), 48);
        Transform* c = card->transform();
        ScreenKit::Label(c, "Title", {0, 560}, {800, 110}, 72, Palette::Gold(), "BATTLE_PASS");
        ScreenKit::MakeButton(
            c, "HidePopup", {430, 560}, {96, 96}, Palette::Red(), "CLOSE_X", [popup] { popup->HidePopup(); }, 48);
        // The energy gauge, its count and the regeneration countdown.
        Image* gauge = ScreenKit::Panel(c, "EnergyGauge", {0, 425}, {920, 130}, Palette::Deep(), 40);
        Transform* g = gauge->transform();
        ScreenKit::Label(g, "EnergyTitle", {-330, 0}, {220, 90}, 38, Palette::Text(), "ENERGY");
        ScreenKit::Panel(g, "Bar", {40, 14}, {480, 44}, Palette::Card(), 22);
        Image* fill = ScreenKit::Panel(g, "energyProgress", {40, 14}, {480, 44}, Palette::Green(), 22);
        // A filled image is cropped by fillAmount, so Init can set the gauge as a fraction without
        // resizing it.
        fill->type = ImageType::Filled;
        fill->fillMethod = FillMethod::Horizontal;
        popup->energyProgress.Reset(fill);
        popup->txtEnergy.Reset(ScreenKit::Label(g, "txtEnergy", {40, 14}, {480, 44}, 32, Palette::Text()));
        popup->txtRegen.Reset(ScreenKit::Label(g, "txtRegen", {40, -38}, {480, 40}, 28, Palette::Sand()));
        popup->txtCurrentFishBone.Reset(
            ScreenKit::Label(g, "txtCurrentFishBone", {370, 0}, {140, 90}, 44, Palette::Gold()));
        ScreenKit::Label(c, "FishBoneHint", {0, 320}, {900, 60}, 34, Palette::Sand(), "BP_FISH_BONES");
        ScreenKit::Label(c, "FreeRow", {-400, 262}, {180, 50}, 30, Palette::Text(), "BP_FREE");
        ScreenKit::Label(c, "PremiumRow", {-400, -562}, {180, 50}, 30, Color::FromBytes(255, 170, 80), "BP_PREMIUM");

        // The track.
        Image* view = ScreenKit::Panel(c, "Track", {0, -150}, {960, 780}, Palette::Deep(), 36);
        // Cuts off the cells that are scrolled beyond the track's edges.
        view->gameObject()->AddComponent<Mask>();
        Image* content = ScreenKit::Panel(view->transform(), "Content", {0, 0}, {960, 760}, Color(0, 0, 0, 0));
        // With its pivot at the left, the content grows to the right when InitItems widens it, and
        // the first column keeps its place.
        AnchorLeft(content->rectTransform(), {0, 0.5f});
        content->rectTransform()->SetAnchoredPosition({0, 0});
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = true;
        scroll->vertical = false;
        scroll->content.Reset(content->rectTransform());
        popup->track.Reset(scroll);
        popup->content.Reset(content->rectTransform());
        // These numbers fit the card of 220 by 290: a pitch of 250 leaves 30 between columns, and
        // rows at 190 and -190 put the cards' inner edges at 45 and -45. The gap of 90 holds the
        // checkpoint disc of 84.
        popup->startX = 150;
        popup->itemDistance = 250;
        popup->itemFreeY = 190;
        popup->itemPremiumY = -190;
        popup->checkpointY = 0;
        popup->locationActive = Palette::Gold();
        popup->locationInActive = Color::FromBytes(120, 140, 160);

        // The line, in its own units (level 1 at 219, the top level 9000 further).
        GameObject* space = CreateUIObject("LineSpace", content->transform());
        RectTransform* s = RectOf(space);
        AnchorLeft(s, {0, 0.5f});
        // Wide enough for the whole line before scaling; InitItems then squeezes or stretches it
        // horizontally to the cells' pitch.
        s->SetSizeDelta({LineFirstLevel + LineSpan, 24});
        Image* back = ScreenKit::Panel(s, "LineBack", {0, 0}, {LineFirstLevel + LineSpan, 24}, Palette::Card());
        AnchorLeft(back->rectTransform(), {0, 0.5f});
        back->rectTransform()->SetAnchoredPosition({0, 0});
        Image* line = ScreenKit::Panel(s, "lineRect", {0, 0}, {LineMinWidth, 24}, Palette::Gold());
        // The left pivot keeps the start fixed, so a new width moves only the right end.
        AnchorLeft(line->rectTransform(), {0, 0.5f});
        line->rectTransform()->SetAnchoredPosition({0, 0});
        GameObject* end = CreateUIObject("End", line->transform());
        // Anchored to the right edge of the line, so it follows each change of width. It must stay
        // the line's first child, because MoveIndicator takes child 0.
        RectOf(end)->SetAnchors({1, 0.5f}, {1, 0.5f});
        RectOf(end)->SetSizeDelta({1, 1});
        RectOf(end)->SetAnchoredPosition({0, 0});
        back->raycastTarget = line->raycastTarget = false;
        popup->lineSpace.Reset(s);
        popup->lineRect.Reset(line->rectTransform());
        // Placed under the content and not under the line, whose horizontal scale would turn the
        // disc into an oval.
        Image* marker = ScreenKit::Disc(content->transform(), "indicator", {0, 0}, 56, Palette::Play());
        ScreenKit::Disc(marker->transform(), "Dot", {0, 0}, 24, Palette::Text());
        marker->raycastTarget = false;
        popup->indicator.Reset(marker->rectTransform());
        return rootGo;
    });
}
