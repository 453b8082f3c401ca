/*
 * Shows what a battle-pass claim granted, with a main reward and, for some types, a second row for
 * coins. Show takes the record from the parameters, Refesh decides what each row displays, and
 * Hide runs the record's close callback. The template builds the widgets and fills views and names
 * in the order Refesh relies on: index 0 is the main reward, index 1 the coins.
 */
#include "screens/battlepass/BattlePassClaimRewardPopup.h"

#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/battlepass/BattlePassPopup.h"
#include "screens/battlepass/BattlePassUnlockType.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;
using namespace Korvalkit::GUI;

bool BattlePassClaimRewardPopup::Show(const GUIParams& parameter) {
    // The pointer form of any_cast gives null on a different type instead of throwing. With no
    // usable record the previous one stays in place and is shown again.
    if (!parameter.empty())
        if (const auto* item = std::any_cast<std::shared_ptr<Data>>(&parameter.front()); item && *item) {
            popupData = *item;
            // A copy, so changes made through data do not reach the caller's record.
            data = std::make_shared<BattlePassProgression>(popupData->data);
        }
    Refesh();
    return GUIBase::Show(parameter);
}

void BattlePassClaimRewardPopup::Hide(const GUIParams& parameter) {
    GUIBase::Hide(parameter);
    if (popupData && popupData->OnClose) {
        // Copied before the call because the callback may show this popup again and replace
        // popupData, which could destroy the function while it runs.
        auto onClose = popupData->OnClose;
        onClose();
    }
}

void BattlePassClaimRewardPopup::Refesh() {
    if (!data) return;
    // The popup can be refreshed for another reward, so the row left over from the last one is
    // hidden first.
    if (secondReward) secondReward->SetActive(false);
    BattlePassProgression shown = *data;
    const std::string& type = data->Type;
    // For these types the amount is a count of sessions or energy, not coins.
    const bool countsSomething = type == BattlePassUnlockType::X2Coin || type == BattlePassUnlockType::NoAds ||
                                 type == BattlePassUnlockType::Energy || type == BattlePassUnlockType::X2Fish;
    if (!countsSomething) {
        BattlePassProgression coins;
        coins.Type = BattlePassUnlockType::Gold;
        coins.FreeCoin = data->FreeCoin;
        if (type == "Mystery") {
            // A mystery reward is displayed as its coins in the main row, with no second row.
            shown = coins;
        } else if (type != BattlePassUnlockType::Gold && data->FreeCoin > 0 && views.size() > 1 && names.size() > 1) {
            // Any other non-gold reward lists its coins separately: a type outside the cases above
            // with FreeCoin 100 keeps its own main view and adds a 100-coin row. With FreeCoin 0
            // the row stays hidden.
            BattlePassPopup::UpdateView(coins, views[1].get(), names[1].get());
            if (secondReward) secondReward->SetActive(true);
        }
    }
    if (!views.empty() && !names.empty()) BattlePassPopup::UpdateView(shown, views[0].get(), names[0].get());
}

void BattlePassClaimRewardPopup::HidePopup() {
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_BattlePassClaimRewardPopupHandler, {});
}

void BattlePassClaimRewardPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* rootGo = ScreenKit::ScreenRoot(TemplateName, parent, 50);
        auto* s = rootGo->AddComponent<BattlePassClaimRewardPopup>();
        Transform* r = rootGo->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {860, 900}, Palette::Sea(), 56)->transform();
        ScreenKit::Label(card, "Title", {0, 350}, {760, 110}, 68, Palette::Gold(), "BP_CLAIMED_TITLE");
        s->views.emplace_back(BattlePassPopup::MakeRewardView(card, "Reward", {0, 140}, 260));
        s->names.emplace_back(ScreenKit::Label(card, "RewardName", {0, -40}, {780, 80}, 48, Palette::Text()));
        Image* second = ScreenKit::Panel(card, "secondReward", {0, -170}, {620, 130}, Palette::Card(), 40);
        // Must be added after the main view, and its label after the main label, since Refesh
        // finds them by position.
        s->views.emplace_back(BattlePassPopup::MakeRewardView(second->transform(), "Reward", {-220, 0}, 100));
        Text* coinName = ScreenKit::Label(second->transform(), "RewardName", {60, 0}, {440, 80}, 40, Palette::Gold());
        s->names.emplace_back(coinName);
        s->secondReward.Reset(second->gameObject());
        // Hidden until Refesh finds coins to list.
        second->gameObject()->SetActive(false);
        ScreenKit::MakeButton(
            card, "HidePopup", {0, -340}, {420, 130}, Palette::Green(), "OK", [s] { s->HidePopup(); }, 65);
        return rootGo;
    });
}
