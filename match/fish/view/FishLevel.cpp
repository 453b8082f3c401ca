/*
 * Formats a fish's points as text and colours the number by comparing it with the match player's
 * scale points. Init stores the number and the role; for a tag that is not the player's it also
 * hooks the player's points event, so each change there runs RefreshColor. UpdateLevel reaches the
 * same method when the fish's own number changes. The pair `followed` and `connection` records
 * that hook and is cleared together. Disabling the tag drops the hook and only Init makes a new
 * one, so a tag that was disabled needs Init again to follow the player.
 */
#include "match/fish/view/FishLevel.h"

#include <cstdlib>

#include "engine/anim/Tween.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIVisualState.h"
#include "match/controller/GamePlayManager.h"
#include "match/player/PlayerController.h"

namespace {
// Looked up afresh on each call; null when there is no match or no player, and RefreshColor then
// shows the plain number.
PlayerController* MatchPlayer() {
    GamePlayManager* match = GamePlayManager::Instance();
    return match ? match->Player.get() : nullptr;
}
} // namespace

std::string FishLevel::FormatPoints(int value) {
    // Widened before abs, since the lowest int has no positive counterpart in int.
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: for 12345 that is at i
        // = 2, giving 12,345. The test on i keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void FishLevel::Init(int level, bool player, bool boss) {
    curLevel = level;
    if (levelText) levelText->SetText(FormatPoints(level));
    ActiveBooster(false, GoldenFish::GoldenFishBooster::None);
    isPlayer = player;
    isBoss = boss;
    if (!isPlayer) {
        // A second Init would otherwise leave the earlier handler attached with its id
        // overwritten, and nothing could remove it.
        Unsubscribe();
        if (PlayerController* p = MatchPlayer()) {
            engine::Ref<FishLevel> self(this);
            connection = p->OnScalePointChanged.Add([self](float) {
                if (self) self->RefreshColor();
            });
            followed.Reset(p);
        }
    }
    RefreshColor();
}

void FishLevel::UpdateLevel(int level) {
    curLevel = level;
    RefreshColor();
}

void FishLevel::RefreshColor() {
    if (!levelText) return;
    std::string number = FormatPoints(curLevel);
    PlayerController* player = MatchPlayer();
    if (isPlayer || !player) {
        levelText->SetText(number);
        return;
    }
    float p = player->ScalePoint();
    const char* colour = nullptr;
    // The boss permission is tested before the points: with canEatBoss set, a boss of 5000 is
    // green even to a player at 3000. Equal points match no branch, so the number goes out without
    // a colour tag.
    if (isBoss && player->canEatBoss) colour = GREEN;
    else if (p < static_cast<float>(curLevel)) colour = RED;
    else if (p > static_cast<float>(curLevel)) colour = GREEN;
    levelText->SetText(colour ? std::string(colour) + number + "</color>" : number);
}

void FishLevel::ActiveBooster(bool active, GoldenFish::GoldenFishBooster booster) {
    if (!boosterVS) return;
    bool show = active && booster != GoldenFish::GoldenFishBooster::None;
    boosterVS->gameObject()->SetActive(show);
    // The enum value is used directly as the look's index, so the looks must stay in enum order.
    if (show) boosterVS->SetState(static_cast<int>(booster));
}

void FishLevel::DoHitBulletEffect() {
    if (!levelText) return;
    engine::ui::Text* text = levelText.get();
    engine::Tween::Kill(text);
    engine::Ref<engine::ui::Text> ref(text);
    // Six yoyo loops of 0.075 s make three red pulses in 0.45 s. A hit during a flash may start
    // from a half-red text, so the end sets white explicitly.
    engine::Tween::ColorTo(text, engine::Color(1, 0, 0, 1), 0.075f)
        .SetLoops(6, engine::LoopType::Yoyo)
        .OnComplete([ref] {
            if (ref) ref->color = engine::Color::white();
        });
}

void FishLevel::SetActive(bool isActive) {
    if (levelText) levelText->SetEnabled(isActive);
}

void FishLevel::Unsubscribe() {
    // `followed` is empty once the player is gone; then there is no event left to detach from.
    if (followed && connection) followed->OnScalePointChanged.Remove(connection);
    followed.Reset();
    connection = 0;
}

void FishLevel::OnDisable() { Unsubscribe(); }

engine::GameObject* FishLevel::BuildTemplate(engine::Transform* parent) {
    using namespace engine::ui;
    engine::GameObject* root = CreateUIObject("playerLevel", parent);
    RectOf(root)->SetSizeDelta({200, 40});
    auto* tag = root->AddComponent<FishLevel>();
    auto* t = root->AddComponent<Text>();
    t->fontSize = 28;
    t->color = engine::Color::white();
    tag->levelText.Reset(t);

    // the booster badge: a coloured dot per booster, beside the number
    engine::GameObject* badge = CreateUIObject("Booster", root->transform(), false);
    RectOf(badge)->SetAnchoredPosition({-80, 0});
    auto* vs = badge->AddComponent<UIVisualState>();
    const engine::Color tones[] = {engine::Color(1, 1, 1, 0),       engine::Color(1, 0.85f, 0.2f),
                                   engine::Color(0.7f, 0.7f, 0.8f), engine::Color(1, 0.4f, 0.8f),
                                   engine::Color(1, 0.5f, 0.2f),    engine::Color(0.6f, 0.1f, 0.2f),
                                   engine::Color(0.9f, 0.95f, 1),   engine::Color(0.4f, 0.9f, 0.5f)};
    // Each look's position here becomes its state number in ActiveBooster. The count must match
    // `tones`, and entry 0 is fully transparent.
    for (int i = 0; i < 8; ++i) {
        engine::GameObject* look = CreateUIObject("Look" + std::to_string(i), badge->transform(), false);
        RectOf(look)->SetSizeDelta({28, 28});
        auto* img = look->AddComponent<Image>();
        img->color = tones[i];
        img->raycastTarget = false;
        UIVisualState::Look l;
        l.show = {engine::Ref<engine::GameObject>(look)};
        vs->AddLook(l);
    }
    tag->boosterVS.Reset(vs);
    return root;
}
