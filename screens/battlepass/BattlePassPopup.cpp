#include "screens/battlepass/BattlePassPopup.h"

#include <algorithm>
#include <cstdio>

#include "data/battlepass/XmasBattlePassManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;
using namespace Korvalkit::GUI;

namespace {
constexpr float CellPitch = 260;
constexpr float TrackStart = 219;

UserXmasBattlePassData* PassRecord() {
    auto* bp = XmasBattlePassManager::Instance();
    return bp ? bp->UserXmasBattlePassData() : nullptr;
}

std::string RewardLabel(const BattlePassProgression* p) {
    if (!p) return "";
    if (p->FreeCoin > 0) return p->Type + "\n+" + ScreenKit::FormatN0(p->FreeCoin);
    return p->Type;
}
} // namespace

void GUI_BattlePassItem::Refresh() {
    UserXmasBattlePassData* pass = PassRecord();
    if (rewardText) rewardText->SetText(RewardLabel(XmasBattlePassManager::Config().GetLevel(Level, Premium)));
    if (!unlockState || !pass) return;
    if (pass->IsReceivedReward(Level, Premium)) unlockState->SetState(2);
    else unlockState->SetState(Level <= pass->unlockedLevel ? 1 : 0);
}

bool BattlePassPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    if (!PassRecord()) {
        Debug::LogWarning("[BattlePass] no pass record: the battle pass stays closed");
        return false;
    }
    BuildTrack();
    UpdateView();
    if (tick_) StopCoroutine(tick_);
    tick_ = StartCoroutine(Tick());
    return GUIBase::Show(parameter);
}

void BattlePassPopup::BuildTrack() {
    if (!track || !track->content || !items.empty()) return;
    const XmasBattlePassConfig& cfg = XmasBattlePassManager::Config();
    RectTransform* content = track->content.get();
    const int top = std::max(cfg.maxLevel, 1);
    content->SetSizeDelta({TrackStart + top * CellPitch, content->sizeDelta().y});
    // Level 1 starts at the viewport's left edge.
    const float viewWidth = track->viewRect() ? track->viewRect()->sizeDelta().x : 0;
    content->SetAnchoredPosition({(content->sizeDelta().x - viewWidth) / 2, 0});
    for (int level = 1; level <= cfg.maxLevel; ++level) {
        float x = -content->sizeDelta().x / 2 + TrackStart + (level - 1) * CellPitch;
        ScreenKit::Label(content->transform(), "Level_" + std::to_string(level), {x, 0}, {200, 60}, 40, Palette::Gold())
            ->SetText(std::to_string(level));
        for (bool premium : {false, true}) {
            if (!cfg.GetLevel(level, premium)) continue;
            std::string cellName = "BattlePassItem_" + std::to_string(level) + (premium ? "_premium" : "_free");
            Image* cell = ScreenKit::Panel(content->transform(), cellName, {x, premium ? -190.f : 190.f}, {220, 280},
                                           premium ? Palette::Play() : Palette::Shallow(), 28);
            auto* item = cell->gameObject()->AddComponent<GUI_BattlePassItem>();
            item->Level = level;
            item->Premium = premium;
            Transform* c = cell->transform();
            item->rewardText.Reset(ScreenKit::Label(c, "Reward", {0, 50}, {200, 140}, 34, Palette::Text()));
            Image* locked = ScreenKit::Panel(c, "Locked", {0, -80}, {180, 80}, Palette::Deep(), 24);
            ScreenKit::Label(locked->transform(), "Text", {0, 0}, {180, 80}, 32, Palette::Text(), "LEVEL")
                ->raycastTarget = false;
            Button* claim = ScreenKit::MakeButton(c, "ClaimClick", {0, -80}, {180, 80}, Palette::Green(), "CLAIM",
                                                  [this, level, premium] { ClaimClick(level, premium); }, 24);
            Image* claimed = ScreenKit::Panel(c, "Claimed", {0, -80}, {180, 80}, Palette::Card(), 24);
            ScreenKit::Label(claimed->transform(), "Tick", {0, 0}, {180, 80}, 48, Palette::Green())->SetText("\u2713");
            item->unlockState.Reset(
                ScreenKit::ShowOneOf(cell->gameObject(), {locked->gameObject(), claim->gameObject(), claimed->gameObject()}));
            items.emplace_back(item);
        }
    }
}

void BattlePassPopup::UpdateView() {
    UserXmasBattlePassData* pass = PassRecord();
    if (!pass) return;
    for (auto& item : items)
        if (item) item->Refresh();
    if (energyText) energyText->SetText(std::to_string(pass->CurentEnergy()) + "/" + std::to_string(pass->MaxEnergy));
    if (fishText) fishText->SetText(std::to_string(pass->CurrentFish));
    if (countdownText) {
        int64_t left = SecondsToNextEnergy();
        countdownText->gameObject()->SetActive(left > 0);
        countdownText->SetText(FormatCountdown(left));
    }
}

int64_t BattlePassPopup::SecondsToNextEnergy() {
    UserXmasBattlePassData* pass = PassRecord();
    if (!pass || pass->CurentEnergy() >= UserXmasBattlePassData::MAX_ENERGY) return 0;
    DateTime last;
    if (!DateTime::TryParse(pass->lastTimeRegenEnergy, last)) return 0;
    const int64_t period = static_cast<int64_t>(UserXmasBattlePassData::REGEN_HOURS * 3600);
    // A stamp in the future (clock set back) must not show more than one period.
    return std::clamp<int64_t>(DateTime::UtcNow().SecondsUntil(last.AddSeconds(period)), 0, period);
}

std::string BattlePassPopup::FormatCountdown(int64_t seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

Routine BattlePassPopup::Tick() {
    while (true) {
        co_await WaitForSeconds(1);
        UpdateView();
    }
}

bool BattlePassPopup::ClaimClick(int level, bool premium) {
    Debug::Log("ClaimClick: " + std::to_string(level));
    auto* bp = XmasBattlePassManager::Instance();
    const BattlePassProgression* reward = XmasBattlePassManager::Config().GetLevel(level, premium);
    // The claim is recorded and saved before anything is granted, so a restart can never grant twice.
    if (!bp || !reward || !bp->ClaimReward(level, premium)) {
        Debug::Log("[BattlePass] level " + std::to_string(level) + " cannot be claimed");
        return false;
    }
    if (reward->Type == "Energy") bp->AddEnergy(reward->FreeCoin);
    else if (reward->Type == "Gold") {
        if (auto* s = UserDataService::Instance()) s->CoinChange(reward->FreeCoin, true);
    }
    UpdateView();
    return true;
}

void BattlePassPopup::HidePopup() {
    if (tick_) StopCoroutine(tick_);
    tick_ = 0;
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_BattlePassPopupHandler, {});
}

void BattlePassPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 40);
        auto* popup = root->AddComponent<BattlePassPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Image* card = ScreenKit::Panel(r, "Card", {0, 0}, {1020, 1300}, Palette::Sea(), 48);
        Transform* c = card->transform();
        ScreenKit::Label(c, "Title", {0, 560}, {800, 110}, 72, Palette::Gold(), "BATTLE_PASS");
        ScreenKit::MakeButton(c, "HidePopup", {430, 560}, {96, 96}, Palette::Red(), "CLOSE_X", [popup] { popup->HidePopup(); },
                              48);
        Image* gauge = ScreenKit::Panel(c, "EnergyGauge", {0, 430}, {900, 110}, Palette::Deep(), 40);
        ScreenKit::Label(gauge->transform(), "EnergyTitle", {-300, 0}, {260, 90}, 40, Palette::Text(), "ENERGY");
        popup->energyText.Reset(ScreenKit::Label(gauge->transform(), "Energy", {-60, 0}, {220, 90}, 48, Palette::Gold()));
        popup->countdownText.Reset(
            ScreenKit::Label(gauge->transform(), "Countdown", {250, 0}, {300, 90}, 44, Palette::Text()));
        popup->fishText.Reset(ScreenKit::Label(c, "Fish", {0, 330}, {600, 70}, 44, Palette::Text()));
        Image* view = ScreenKit::Panel(c, "Track", {0, -150}, {960, 800}, Palette::Deep(), 36);
        view->gameObject()->AddComponent<Mask>();
        Image* content = ScreenKit::Panel(view->transform(), "Content", {0, 0}, {960, 760}, Color(0, 0, 0, 0));
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = true;
        scroll->vertical = false;
        scroll->content.Reset(content->rectTransform());
        popup->track.Reset(scroll);
        return root;
    });
}
