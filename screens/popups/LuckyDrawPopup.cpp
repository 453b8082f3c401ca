/*
 * Runs a timing game in which the angle of a swinging arrow picks a multiplier, paid out only
 * after a rewarded video. Update moves the arrow and previews the entry under it; a claim stops
 * the swing, asks for the video and waits in OnVideoAnswer, which either pays through CheckBonus
 * and GetBonus or starts the swing again. The flags shouldRotate, videoPending_, hasGetBonus and
 * closed_ decide which input counts at each moment, and Show resets them all. The dial drawn in
 * RegisterTemplate uses the same boundary list that SegmentIndex searches, so picture and payout
 * agree.
 */
#include "screens/popups/LuckyDrawPopup.h"

#include <cmath>
#include <cstdio>

#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/ScreenKit.h"
#include "services/ads/AdsMAXManager.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

namespace {

// Seconds from Show until the no-thanks button appears.
constexpr float kNoThanksDelay = 5.f;

// Falls back to the key itself when there is no localization manager.
std::string Localized(const std::string& key) {
    auto* loc = Korvalkit::Services::LocalizedManager::IsInstanceValid()
                    ? Korvalkit::Services::LocalizedManager::Instance()
                    : nullptr;
    return loc ? loc->GetLocalizedString(key) : key;
}

// "2.5" rather than "2.500000"; whole multipliers without decimals.
std::string Multiplier(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

} // namespace

bool LuckyDrawPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    lastReward.reset();
    // An empty parameter list keeps the record of the previous showing. A first item of another
    // type clears it, because the pointer form of any_cast returns null instead of throwing.
    if (!parameter.empty()) {
        const auto* item = std::any_cast<std::shared_ptr<Data>>(&parameter.front());
        popupData = item ? *item : nullptr;
    }
    LocalizeClaim = Localized("CLAIM");
    LocalizeCoin = Localized("COIN");
    LocalizeFish = Localized("FISH");
    currentTime = 0;
    currentTimeRotate = 0;
    shouldRotate = true;
    hasGetBonus = false;
    closed_ = false;
    videoPending_ = false; // the gate keeps only the latest callback: an older one is gone
    // A new number makes the callback of an earlier showing fail its comparison, even if another
    // video is pending by then.
    ++request_;
    if (noThanksBtn) noThanksBtn->SetActive(false);
    if (rewardText) rewardText->SetText("");
    if (claimBtn) claimBtn->SetInteractable(true);
    return GUIBase::Show(parameter);
}

void LuckyDrawPopup::Hide(const Korvalkit::GUI::GUIParams& parameter) { GUIBase::Hide(parameter); }

void LuckyDrawPopup::Update() {
    GUIBase::Update();
    float dt = Time::deltaTime();
    if (shouldRotate) {
        // This counts sweeps, not degrees: at a speed of 0.6 one sweep takes about 1.7 seconds.
        // After half a second the count is 0.3, so the arrow stands at -90 + 180 * 0.3 = -36
        // degrees, in segment 3.
        currentTimeRotate += dt * rotateSpeed;
        float p = Mathf::PingPong(currentTimeRotate, 1.f);
        SetArrowAngles(fromAngle + (toAngle - fromAngle) * p);
        CheckBonus(false);
    }
    // This clock keeps counting while the arrow stands still, so a pending video does not postpone
    // the no-thanks button.
    currentTime += dt;
    if (currentTime >= kNoThanksDelay && noThanksBtn && !noThanksBtn->activeSelf() && !closed_)
        noThanksBtn->SetActive(true);
}

void LuckyDrawPopup::SetArrowAngles(float v) {
    if (arrow) arrow->SetLocalEulerZ(v);
}

// Brings the angle into (-180, 180] first, since the transform may report -30 as 330. Each
// boundary is the upper edge of its segment, and the last one not below the angle wins: with 90,
// 54, 18, -18, -54, an angle of 30 passes 90 and 54 and gives 1, and exactly 54 also gives 1. An
// angle above the first boundary, or an index without a bonus entry, gives -1.
int LuckyDrawPopup::SegmentIndex() const {
    float a = arrow ? arrow->localEulerZ() : 0.f;
    a = std::fmod(a, 360.f);
    if (a <= -180.f) a += 360.f;
    if (a > 180.f) a -= 360.f;
    int index = -1;
    for (size_t i = 0; i < angleSegments.size() && a <= angleSegments[i]; ++i) index = static_cast<int>(i);
    if (index < 0 || index >= static_cast<int>(bonus.size())) return -1;
    return index;
}

// With false this only refreshes the offer text; with true it pays the entry under the arrow.
// hasGetBonus is set before GetBonus runs, so a repeated call pays nothing more.
void LuckyDrawPopup::CheckBonus(bool isClaim) {
    if (hasGetBonus) return;
    int index = SegmentIndex();
    if (index < 0) {
        // Outside every segment nothing is on offer.
        if (rewardText) rewardText->SetText("");
        return;
    }
    const BonusData& entry = bonus[static_cast<size_t>(index)];
    if (isClaim) {
        Debug::Log(std::to_string(index) + " -> Getbonus: " + engine::json::ToJsonString(entry));
        hasGetBonus = true;
        GetBonus(&entry);
        return;
    }
    if (rewardText)
        rewardText->SetText("X" + Multiplier(entry.value) + " " + (entry.type == "coin" ? LocalizeCoin : LocalizeFish));
}

void LuckyDrawPopup::GetBonus(const BonusData* data) {
    if (!data || !popupData) return;
    int base = 0;
    if (data->type == "coin") {
        if (popupData->earnedCoin >= 1) {
            // Only the surplus over the match's own coins is added: 120 coins at X3 add 240. The
            // cast below drops fractions, so 15 coins at X2.5 add 22 of 22.5.
            float extra =
                data->value * static_cast<float>(popupData->earnedCoin) - static_cast<float>(popupData->earnedCoin);
            auto* uds = UserDataService::Instance();
            if (extra > 0 && uds && uds->UserData()) {
                uds->CoinChange(static_cast<int>(extra), false);
                uds->Save(true); // no autosave runs after a match
            }
            Debug::Log("Getbonus: earnedCoin: " + std::to_string(popupData->earnedCoin) +
                       " bonusCoin: " + Multiplier(extra));
            base = popupData->earnedCoin;
        }
    } else if (data->type == "fish") {
        // Fish are not credited here; the amount is only recorded in lastReward, and the callback
        // receives the entry.
        base = popupData->earnedFish;
    }
    lastReward = BonusData{data->type, data->value, base};
    // The entry and the callback are copied, so the call does not depend on the record or the
    // bonus list staying unchanged while it runs.
    BonusData entry = *data;
    auto onBonus = popupData->OnGetBonus;
    // Set before the callback, so a claim or a no-thanks made from inside it is ignored.
    closed_ = true;
    if (onBonus) onBonus(entry);
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_LuckyDrawPopupHandler, {});
}

void LuckyDrawPopup::OnGetBonusClicked() {
    if (hasGetBonus || closed_ || videoPending_) return;
    shouldRotate = false;
    // The entry is read once at the stop: what is shown is what a paid video pays.
    CheckBonus(false);
    auto* ads = AdsMAXManager::Instance();
    if (!ads) {
        ResetRotate();
        return;
    }
    // The flag and the request number must be in place before the ad call, or an answer given
    // during that call would be dropped.
    videoPending_ = true;
    if (claimBtn) claimBtn->SetInteractable(false);
    int request = ++request_;
    Ref<LuckyDrawPopup> self(this);
    // The answer may come after the popup is gone or shown again, so it counts only for a live
    // popup still waiting on this very request.
    ads->ShowRewardVideoAds("LuckyDraw", [self, request](bool paid) {
        if (self && self->videoPending_ && self->request_ == request) self->OnVideoAnswer(paid);
    });
}

void LuckyDrawPopup::OnVideoAnswer(bool paid) {
    videoPending_ = false;
    if (claimBtn) claimBtn->SetInteractable(true);
    // The arrow has not moved since the claim, so this finds the same segment that was previewed.
    if (paid && SegmentIndex() >= 0) {
        CheckBonus(true);
        return;
    }
    // A failed video, or an arrow outside every segment: swing again.
    ResetRotate();
}

void LuckyDrawPopup::OnNoThanksClicked() {
    // The back key also lands here, so it does nothing until the button has appeared, nor while a
    // video is pending.
    if (!noThanksBtn || !noThanksBtn->activeSelf() || closed_ || videoPending_) return;
    closed_ = true;
    shouldRotate = false;
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_LuckyDrawPopupHandler, {});
}

void LuckyDrawPopup::ResetRotate() {
    shouldRotate = true;
    hasGetBonus = false;
}

void LuckyDrawPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 55);
        auto* s = root->AddComponent<LuckyDrawPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {920, 1100}, Palette::Sea(), 56)->transform();
        ScreenKit::Label(card, "Title", {0, 450}, {760, 110}, 72, Palette::Gold(), "LUCKYDRAW_TITLE");

        // The dial: a half disc split into segments, each with its multiplier.
        s->angleSegments = {90, 54, 18, -18, -54};
        // Entry i belongs to the segment whose upper edge is boundary i, so both lists need the
        // same length and order.
        s->bonus = {{"coin", 2, 0}, {"coin", 3, 0}, {"coin", 5, 0}, {"coin", 3, 0}, {"coin", 2, 0}};
        s->rotateSpeed = 0.6f; // a swing a player can time
        const Vector2 hub{0, -20};
        const float radius = 360;
        GameObject* dial = CreateUIObject("Dial", card);
        RectOf(dial)->SetSizeDelta({2 * radius, 2 * radius});
        RectOf(dial)->SetAnchoredPosition(hub);
        Transform* d = dial->transform();
        ScreenKit::Disc(d, "Face", {0, 0}, 2 * radius, Palette::Sand());
        const Color shades[] = {Color::FromBytes(250, 170, 60), Color::FromBytes(240, 120, 70), Palette::Red(),
                                Color::FromBytes(240, 120, 70), Color::FromBytes(250, 170, 60)};
        for (size_t i = 0; i < s->bonus.size(); ++i) {
            float hi = s->angleSegments[i];
            // The last segment has no following boundary and ends at fromAngle, here -90.
            float lo = i + 1 < s->angleSegments.size() ? s->angleSegments[i + 1] : s->fromAngle;
            float mid = (hi + lo) * 0.5f * Mathf::Deg2Rad;
            // Angle 0 points up and positive angles turn left, hence the negated sine. Segment 1
            // runs from 54 to 18, so its middle is 36 degrees and its label sits near (-140, 192).
            Vector2 at{-std::sin(mid) * radius * 0.66f, std::cos(mid) * radius * 0.66f};
            ScreenKit::Disc(d, "Segment" + std::to_string(i), at, 170, shades[i]);
            ScreenKit::Label(d, "Value" + std::to_string(i), at, {160, 90}, 56, Palette::Text())
                ->SetText("x" + Multiplier(s->bonus[i].value));
        }
        // Boundaries as spokes from the hub.
        std::vector<float> spokes(s->angleSegments.begin(), s->angleSegments.end());
        spokes.push_back(s->fromAngle);
        for (size_t i = 0; i < spokes.size(); ++i) {
            Image* spoke = ScreenKit::Panel(d, "Spoke" + std::to_string(i), {0, 0}, {10, 2 * radius}, Palette::Deep());
            // With the pivot at the bottom edge the spoke turns about the hub. The position is set
            // again after the pivot, and the length is cut to one radius.
            spoke->rectTransform()->SetPivot({0.5f, 0});
            spoke->rectTransform()->SetAnchoredPosition({0, 0});
            spoke->rectTransform()->SetSizeDelta({10, radius});
            spoke->rectTransform()->SetLocalEulerZ(spokes[i]);
            spoke->raycastTarget = false;
        }
        // The lower half is the card again.
        ScreenKit::Panel(d, "Cover", {0, -radius / 2 - 6}, {2 * radius + 20, radius}, Palette::Sea());
        Image* arrow = ScreenKit::Panel(d, "Arrow", {0, 0}, {36, radius - 20}, Palette::Deep(), 18);
        arrow->rectTransform()->SetPivot({0.5f, 0});
        arrow->rectTransform()->SetAnchoredPosition({0, 0});
        arrow->raycastTarget = false;
        s->arrow.Reset(arrow->rectTransform());
        ScreenKit::Disc(d, "Hub", {0, 0}, 90, Palette::Deep());

        s->rewardText.Reset(ScreenKit::Label(card, "rewardText", {0, -120}, {700, 100}, 64, Palette::Gold()));
        Button* claim = ScreenKit::MakeButton(
            card, "OnGetBonusClicked", {0, -280}, {520, 140}, Palette::Green(), "CLAIM",
            [s] { s->OnGetBonusClicked(); }, 70);
        s->claimBtn.Reset(claim);
        Button* noThanks = ScreenKit::MakeButton(
            card, "OnNoThanksClicked", {0, -440}, {420, 100}, Color(0, 0, 0, 0), "NO_THANKS",
            [s] { s->OnNoThanksClicked(); }, 0);
        s->noThanksBtn.Reset(noThanks->gameObject());
        return root;
    });
}
