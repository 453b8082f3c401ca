/*
 * Runs the timed revive offer and the popup that offers a fish to try or unlock. A tween raises
 * curCountdown towards Countdown, and each step redraws the bar and the number. Update moves it on
 * a second at a time while isActiveSkip is set, and skips by itself once a grace period after the
 * end has passed. Accepting and skipping both settle outcome_ and then close. AskReviveVideo is
 * the shared step that requests a rewarded video, with the owner's outcome marked pending until
 * the answer.
 */
#include "screens/endgame/RevivePopup.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIName.h"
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
// The result is above zero in every case, which matters because OnUpdateCountdown divides by it.
float TimeoutRevive() {
    auto* cm = GameConfigManager::Instance();
    float t = cm ? cm->GamePlayConfig.TimeoutRevive : 5.f;
    return t > 0 ? t : 5.f;
}
void ShowButton(const Ref<Button>& b, bool shown) {
    if (auto* button = b.get()) button->gameObject()->SetActive(shown);
}
} // namespace

bool RevivePopup::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    outcome_.Reset();
    ShowButton(btnRevive, true);
    ShowButton(btnSkip, false);
    if (auto* b = btnRevive.get()) b->SetInteractable(true);
    // With the two equal, curCountdown does not pass CountdownSkip during the count, so the skip
    // button appears when the count completes.
    Countdown = CountdownSkip = TimeoutRevive();
    // Starts far above the one-second threshold, so the first hold acts at the next Update instead
    // of after a second.
    CountdownSkip1s = 100;
    isActiveSkip = false;
    runOutFor_ = -1;
    // Has to be zero before RunCountdown, whose tween begins at the current value.
    curCountdown = 0;
    if (auto* bar = sliderCountdown.get()) bar->SetValue(1);
    RunCountdown(Countdown);
    OnUpdateCountdown();
    return GUIBase::Show(parameter);
}

void RevivePopup::RunCountdown(float duration) {
    // Two tweens writing curCountdown would fight, so the old one goes first. Callers pass the
    // time still left, which keeps the pace at one unit per second: from 3 of 5 the tween lasts 2
    // s.
    tCountdown.Kill();
    tCountdown = Tween::ToFloat([this] { return curCountdown; }, [this](float v) { curCountdown = v; }, Countdown,
                                duration, this)
                     .SetEase(Ease::Linear)
                     .OnUpdate([this] { OnUpdateCountdown(); })
                     .OnComplete([this] { OnCompleteCountdown(); });
}

// At 2.4 of 5 the bar stands at 0.52 and the label reads 5 - 2 = 3. The label drops at whole
// seconds, and max stops it from going below 0.
void RevivePopup::OnUpdateCountdown() {
    if (auto* bar = sliderCountdown.get()) bar->SetValue(1 - curCountdown / Countdown);
    // Counts from the configured time-out, so the label and the bar run out together.
    int left = std::max(0, static_cast<int>(std::ceil(Countdown)) - static_cast<int>(std::floor(curCountdown)));
    if (auto* t = txtCountdown.get()) t->SetText(std::to_string(left));
    if (curCountdown > CountdownSkip) ShowButton(btnSkip, true);
}

void RevivePopup::OnCompleteCountdown() {
    if (auto* bar = sliderCountdown.get()) bar->SetValue(0);
    // Written outright because a fractional time-out would not get there: with 4.5 the formula
    // ends at 5 - 4 = 1.
    if (auto* t = txtCountdown.get()) t->SetText("0");
    ShowButton(btnSkip, true);
    // A hold that continues after the end completes the count again each second; the test keeps
    // that from restarting the grace period.
    if (runOutFor_ < 0) runOutFor_ = 0;
}

void RevivePopup::Update() {
    GUIBase::Update();
    // The grace period stands still while a video is pending. It uses unscaled time, so it also
    // runs out when game time is stopped.
    if (runOutFor_ >= 0 && !outcome_.pending() && !outcome_.decided()) {
        runOutFor_ += Time::unscaledDeltaTime();
        if (runOutFor_ > kRunOutGrace) {
            runOutFor_ = -1;
            OnClickSkip();
            return;
        }
    }
    CountdownSkip1s += Time::deltaTime();
    if (CountdownSkip1s <= 1.f || !isActiveSkip || outcome_.pending() || outcome_.decided()) return;
    CountdownSkip1s = 0;
    // The running tween would overwrite the jump. From 2.4 of 5 the count goes to 3.4 and a new
    // tween covers the last 1.6 s; from 4.6 it is held at 5 and finished by hand, since no tween
    // is left to report completion.
    tCountdown.Kill();
    curCountdown += 1;
    if (curCountdown >= Countdown) {
        curCountdown = Countdown;
        OnUpdateCountdown();
        OnCompleteCountdown();
    } else {
        RunCountdown(Countdown - curCountdown);
    }
}

void RevivePopup::OnClickRevive() {
    if (outcome_.decided() || outcome_.pending()) return;
    ShowButton(btnSkip, true);
    // Stops the count from running out behind the video.
    tCountdown.Pause();
    if (auto* analytics = AnalyticService::Instance()) analytics->OnReviveClick();
    AskReviveVideo(
        outcome_, btnRevive.get(), Ref<Component>(this), [this] { OnClickSkip(); },
        [this] {
            if (outcome_.Decide(data ? data->OnRevive : nullptr)) Close();
        });
}

void AskReviveVideo(OneOutcome& outcome, Button* reviveButton, Ref<Component> owner, std::function<void()> skip,
                    std::function<void()> revived) {
    auto* ads = AdsMAXManager::Instance();
    if (!ads) {
        if (skip) skip();
        return;
    }
    // Set before the call, so an answer that arrives at once clears it rather than being
    // overwritten.
    outcome.SetPending(true);
    // Stays off after the answer; the owner's next Show turns it on again.
    if (reviveButton) reviveButton->SetInteractable(false);
    // The outcome is the owner's member: it is read only while the owner lives.
    ads->ShowRewardVideoAds("Revive", [owner, &outcome, skip, revived](bool success) {
        if (!owner) return;
        // Cleared before the callbacks, so they see no video outstanding when they decide.
        outcome.SetPending(false);
        if (!success) {
            if (skip) skip();
            return;
        }
        if (revived) revived();
    });
}

// Reached from the button, the end of the grace period and a failed or unavailable video. It
// closes even when there is no record.
void RevivePopup::OnClickSkip() {
    outcome_.Decide(data ? data->OnSkip : nullptr);
    Close();
}

void RevivePopup::Close() {
    // Otherwise the count would go on behind the hidden popup and start its grace period.
    tCountdown.Kill();
    EndScreen::HideScreen(GUIName::GUI_ReviveHandler);
}

bool TryAndOffer::Show(const GUIParams& parameter) {
    ScreenKit::TakeRecord(parameter, data);
    outcome_.Reset();
    if (auto* b = offerButton.get())
        if (auto* button = b->GetComponent<Button>()) button->SetInteractable(true);
    if (data) {
        if (auto* preview = fishRender.get()) preview->Show(data->FishId);
        auto* cm = GameConfigManager::Instance();
        FishData* fish = cm ? cm->FishDataConfig.GetFishShopById(data->FishId) : nullptr;
        // An unknown fish clears the text, so the previous fish's description does not linger.
        if (auto* t = passiveSkillText.get()) t->SetText(fish ? fish->ShopData.Description : std::string());
        // The groups have their title and main button in the same places on the card, so only the
        // one matching PopupType is switched on.
        EndScreen::SetActive(tryGroup.get(), data->PopupType == Type::Try);
        EndScreen::SetActive(offerGroup.get(), data->PopupType == Type::Offer);
    }
    return GUIBase::Show(parameter);
}

// Takes the banner away as the hiding begins, whichever button caused it.
void TryAndOffer::OnBeginHidding() {
    GUIBase::OnBeginHidding();
    if (auto* ads = AdsMAXManager::Instance()) ads->HideBannerAds();
}

void TryAndOffer::OnUnlockClicked() {
    // The opener's video decides; the popup stays and its unlock button rests until the next showing.
    if (!outcome_.Decide(data ? data->OnUnlock : nullptr)) return;
    if (auto* b = offerButton.get())
        if (auto* button = b->GetComponent<Button>()) button->SetInteractable(false);
}

void TryAndOffer::OnTryClicked() {
    outcome_.Decide(data ? data->OnTry : nullptr);
    Close();
}

void TryAndOffer::OnCloseClicked() {
    outcome_.Decide(data ? data->OnClose : nullptr);
    Close();
}

void TryAndOffer::Close() { EndScreen::HideScreen(GUIName::GUI_TryAndOfferHandler); }

namespace {
Slider* CountdownBar(Transform* parent, Vector2 pos, Vector2 size) {
    Image* track = ScreenKit::Panel(parent, "sliderCountdown", pos, size, Palette::Deep(), size.y / 2);
    Image* fill = ScreenKit::Panel(track->transform(), "Fill", {}, {0, 0}, Palette::Gold(), size.y / 2);
    // Anchored to the whole track with no extra size; the slider then adjusts this rect to its
    // value.
    fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
    auto* bar = track->gameObject()->AddComponent<Slider>();
    bar->fillRect.Reset(fill->rectTransform());
    // Display only: the countdown sets the value, not a drag.
    bar->SetInteractable(false);
    return bar;
}
} // namespace

void RevivePopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 55);
        auto* s = root->AddComponent<RevivePopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 60}, {860, 980}, Palette::Sea(), 48)->transform();
        ScreenKit::Label(card, "Title", {0, 380}, {760, 110}, 80, Palette::Gold(), "REVIVE");
        // The hold area: the ring round the count; holding hurries the countdown.
        Image* ring = ScreenKit::Disc(card, "OnClickSkip1s", {0, 110}, 330, Palette::Deep());
        auto* hold = ring->gameObject()->AddComponent<HoldArea>();
        hold->onDown = [s] { s->OnClickSkip1s(); };
        hold->onUp = [s] { s->OnReleaseSkip1s(); };
        // Lets presses on the inner disc reach the hold area on the ring behind it.
        ScreenKit::Disc(ring->transform(), "Inner", {0, 0}, 270, Palette::Shallow())->raycastTarget = false;
        s->txtCountdown.Reset(
            ScreenKit::Label(ring->transform(), "txtCountdown", {0, 0}, {260, 200}, 150, Palette::Text()));
        s->sliderCountdown.Reset(CountdownBar(card, {0, -120}, {640, 44}));
        s->ReviveText.Reset(
            ScreenKit::Label(card, "ReviveText", {0, -200}, {760, 80}, 42, Palette::Text(), "REVIVE_CONTENT"));
        s->btnRevive.Reset(ScreenKit::MakeButton(
            card, "OnClickRevive", {0, -340}, {560, 150}, Palette::Green(), "WATCH_VIDEO", [s] { s->OnClickRevive(); },
            60));
        s->btnSkip.Reset(ScreenKit::MakeButton(
            r, "OnClickSkip", {0, -600}, {400, 110}, Color(0, 0, 0, 0), "NO_THANKS", [s] { s->OnClickSkip(); }, 40));
        return root;
    });
}

void TryAndOffer::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 55);
        auto* s = root->AddComponent<TryAndOffer>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 40}, {860, 1060}, Palette::Sea(), 48)->transform();
        ScreenKit::Disc(card, "Glow", {0, 190}, 460, Palette::Shallow());
        s->fishRender.Reset(ScreenFishPreview::Create(card, "fishRender", {0, 190}, {440, 440}));
        s->passiveSkillText.Reset(
            ScreenKit::Label(card, "passiveSkillText", {0, -110}, {760, 120}, 40, Palette::Text()));
        GameObject* offer = CreateUIObject("offerGroup", card);
        ScreenKit::Label(offer->transform(), "Title", {0, 430}, {760, 110}, 70, Palette::Gold(), "UNLOCK_THIS_FISH");
        s->offerButton.Reset(ScreenKit::MakeButton(
                                 offer->transform(), "OnUnlockClicked", {0, -300}, {560, 150}, Palette::Green(),
                                 "WATCH_VIDEO", [s] { s->OnUnlockClicked(); }, 60)
                                 ->gameObject());
        GameObject* tryG = CreateUIObject("tryGroup", card);
        ScreenKit::Label(tryG->transform(), "Title", {0, 430}, {760, 110}, 70, Palette::Gold(), "TRY_NEW_FISH");
        s->tryButton.Reset(ScreenKit::MakeButton(
                               tryG->transform(), "OnTryClicked", {0, -300}, {560, 150}, Palette::Play(), "TRY_FISH",
                               [s] { s->OnTryClicked(); }, 60)
                               ->gameObject());
        s->offerGroup.Reset(offer);
        s->tryGroup.Reset(tryG);
        // Outside both groups, so it is there for trying and for the offer.
        ScreenKit::MakeButton(
            r, "OnCloseClicked", {0, -620}, {400, 110}, Color(0, 0, 0, 0), "NO_THANKS", [s] { s->OnCloseClicked(); },
            40);
        return root;
    });
}
