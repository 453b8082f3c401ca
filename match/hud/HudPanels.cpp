/*
 * Small match overlays: the round number, the revive bonus, the continue countdown and the edge
 * pointer, none of which share state. The countdown hands its answer to the callback given to
 * Show, and running out takes the same path as the "no" button.
 */
#include "match/hud/HudPanels.h"

#include <cmath>
#include <string>

#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "match/arena/CameraController.h"

using engine::Color;

// ---- endless round number ----

void UIEndlessBeginController::Refresh() {
    int level = 0;
    if (auto* uds = UserDataService::Instance())
        if (UserData* record = uds->UserData()) level = record->levelEndless;
    // The stored level counts from zero, so a stored 41 shows round 42: 4 in Imgx10 and 2 in
    // Imgx0. Without a record the result is round 1.
    int n = level + 1;
    auto digit = [this](int d) { return d >= 0 && d < static_cast<int>(ListNumber.size()) ? ListNumber[d] : nullptr; };
    auto show = [](engine::ui::Image* img, engine::ui::SpritePtr sprite, Color c) {
        if (!img) return;
        // A null sprite leaves the old picture in place, so a digit is hidden by its clear colour
        // and has to be set back to white when used again.
        if (sprite) img->sprite = std::move(sprite);
        img->color = c;
    };
    if (n >= 100) {
        engine::Debug::LogError("not support level > 99");
        show(Imgx10.get(), digit(9), Color::white());
        show(Imgx0.get(), digit(9), Color::white());
    } else if (n >= 10) {
        show(Imgx10.get(), digit(n / 10), Color::white());
        show(Imgx0.get(), digit(n % 10), Color::white());
    } else {
        show(Imgx10.get(), digit(std::max(n, 0)), Color::white());
        show(Imgx0.get(), nullptr, Color::clear());
    }
}

// ---- charm revive ----

void UIReviveCharm::Init() {
    if (addTime) addTime->SetActive(false);
}

engine::Routine UIReviveCharm::Show() {
    if (animator) animator->Play(ShowState);
    co_await engine::WaitForSeconds(1.75f);
    ShowAddTimeAnim();
    co_await engine::WaitForSeconds(1.f);
}

void UIReviveCharm::ShowAddTimeAnim() {
    if (!addTime) return;
    engine::Transform* t = addTime->transform();
    addTime->SetActive(true);
    // Tweens left from an earlier show would fight the reset below. The flight runs from 0.3 s to
    // 1.1 s, while the scale grows to 1.2, holds, and shrinks until 1.2 s.
    engine::Tween::Kill(t);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    if (timeTarget)
        engine::Tween::Move(t, timeTarget->transform()->position(), 0.8f)
            .SetDelay(0.3f)
            .SetEase(engine::Ease::Linear)
            .SetTarget(t);
    engine::Sequence pop;
    pop.Append(engine::Tween::Scale(t, 1.2f, 0.2f)).AppendInterval(0.2f).Append(engine::Tween::Scale(t, 0.1f, 0.8f));
    pop.SetTarget(t);
}

// ---- continue countdown ----

void UITimeout::Show(std::function<void(bool)> onContinueAction) {
    onContinueCallback = std::move(onContinueAction);
    if (noGo) noGo->SetActive(false);
    curTime = CountFrom;
    if (timeCounterText) timeCounterText->SetText("6");
    startCount = true;
    gameObject()->SetActive(true);
}

void UITimeout::Update() {
    if (!startCount) return;
    curTime -= engine::Time::deltaTime();
    if (curTime <= ShowNoAt && noGo) noGo->SetActive(true);
    if (curTime <= 0) {
        startCount = false;
        OnNoClicked();
        return;
    }
    // The cast drops the fraction, so 5.98 shows as 5 and the last second shows 0.
    if (timeCounterText) timeCounterText->SetText(std::to_string(static_cast<int>(curTime)));
}

void UITimeout::Answer(bool yes) {
    startCount = false;
    if (onContinueCallback) onContinueCallback(yes);
    gameObject()->SetActive(false);
}

void UITimeout::OnNoClicked() { Answer(false); }

void UITimeout::OnBuyClicked() {
    // A buy click counts only while the countdown runs; after an answer it does nothing.
    if (startCount) Answer(true);
}

void UITimeout::Hide() { gameObject()->SetActive(false); }

// ---- off-screen pointer ----

void SignTran::LateUpdate() {
    engine::GameObject* marker = sign.get();
    CameraController* cam = CameraController::Instance();
    if (!marker || !cam) return;
    cam->PlaceEdgeMarker(marker, transform()->position(), marker->transform()->position().z);
}
