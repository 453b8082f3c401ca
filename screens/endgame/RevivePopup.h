#pragma once
#include <functional>
#include <memory>

#include "data/screens/RevivePopupData.h"
#include "data/screens/TryAndOfferData.h"
#include "engine/anim/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

class ScreenFishPreview;

// Reports the first answer of a showing only; later ones are dropped.
class OneOutcome {
public:
    void Reset() { decided_ = false, pending_ = false; }
    // Runs `action` when nothing has been decided yet; true when it did.
    bool Decide(const std::function<void()>& action) {
        if (decided_) return false;
        decided_ = true;
        if (action) action();
        return true;
    }
    bool decided() const { return decided_; }
    bool pending() const { return pending_; }
    void SetPending(bool pending) { pending_ = pending; }

private:
    bool decided_ = false, pending_ = false;
};

// The "Revive" video of a revive screen: the outcome is pending and `reviveButton` off until the
// answer; no ad service or a failed video runs `skip`, a watched one `revived`. Nothing runs once
// `owner` is gone.
void AskReviveVideo(OneOutcome& outcome, engine::ui::Button* reviveButton, engine::Ref<engine::Component> owner,
                    std::function<void()> skip, std::function<void()> revived);

// After a death: continue by video under a countdown the player can hurry by holding.
class RevivePopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = RevivePopupData;

    engine::Ref<engine::ui::Text> txtCountdown, ReviveText;
    engine::Ref<engine::ui::Button> btnRevive, btnSkip;
    engine::Ref<engine::ui::Slider> sliderCountdown;

    float Countdown = 5, curCountdown = 0, CountdownSkip = 5, CountdownSkip1s = 100;
    engine::Tween tCountdown;
    std::shared_ptr<Data> data;
    bool isActiveSkip = false;
    // Once the count-down has run out, the offer is declined after this long without an answer,
    // so the match never waits behind a spent offer.
    static constexpr float kRunOutGrace = 3.f;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Update() override;
    void OnDestroy() override { tCountdown.Kill(); }

    void OnClickRevive();
    void OnClickSkip();
    void OnClickSkip1s() { isActiveSkip = true; }
    void OnReleaseSkip1s() { isActiveSkip = false; }
    void OnUpdateCountdown();
    void OnCompleteCountdown();

    static constexpr const char* TemplateName = "RevivePopup";
    static void RegisterTemplate();

private:
    void RunCountdown(float duration);
    float runOutFor_ = -1; // seconds since the count-down ran out; negative while it runs
    void Close();
    OneOutcome outcome_;
};

// The hold area: pressed and released.
class HoldArea : public engine::Component,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IPointerUpHandler {
public:
    std::function<void()> onDown, onUp;
    void OnPointerDown(engine::ui::PointerEventData&) override {
        if (onDown) onDown();
    }
    void OnPointerUp(engine::ui::PointerEventData&) override {
        if (onUp) onUp();
    }
    bool WantsUpdates() const override { return false; }
};

// After a match with a trial fish: unlock it by video (or, in the other layout, try a fish).
class TryAndOffer : public Korvalkit::GUI::GUIBase {
public:
    using Data = TryAndOfferData;
    using Type = TryAndOfferData::Type;

    engine::Ref<ScreenFishPreview> fishRender;
    engine::Ref<engine::ui::Text> passiveSkillText;
    engine::Ref<engine::GameObject> tryGroup, offerGroup, tryButton, offerButton;
    std::shared_ptr<Data> data;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBeginHidding() override;

    void OnUnlockClicked();
    void OnTryClicked();
    void OnCloseClicked();
    void Close();

    static constexpr const char* TemplateName = "TryAndOffer";
    static void RegisterTemplate();

private:
    OneOutcome outcome_;
};

class ReviveHandler : public Korvalkit::GUI::GUIHandlerBase {};
class TryAndOfferHandler : public Korvalkit::GUI::GUIHandlerBase {};
