/*
 * Plays mini-game 5: columns of numbered fish and tokens, then a boss. `LevelGenerator` places the
 * nodes from the level config, and `GameController` loads that level, hooks the player's events
 * and opens play. The player's `OnStartFighting` event leads to an instant take or to a timed
 * fight, whose result `Resolve` turns into a kill, a boss win or a loss. Point changes recolour
 * the labels against the player's points. Fights and endings count only while the state is
 * PLAYING, so setup must be complete before that state is set.
 */
#include "modes/minigame5/GameController.h"

#include <algorithm>

#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "match/app/GameService.h"
#include "services/audio/AudioController.h"

using namespace engine;
using Korvalkit::Services::AudioController;
using Data = MiniGameLeveConfig::FishNodeData;

namespace MiniGame {

namespace {
// Null when there is no audio service, so callers test the result before use.
AudioController* Audio() { return AudioController::IsInstanceValid() ? AudioController::Instance() : nullptr; }
} // namespace

// ---- LevelGenerator

void LevelGenerator::Init(const MiniGameLeveConfig::LevelConfig& level) {
    const Vector3 s = startPoint ? startPoint->position() : Vector3{};
    const int columns = static_cast<int>(level.lines.size());
    for (int c = 0; c < columns; ++c) {
        const auto& nodes = level.lines[c].nodes;
        const int n = static_cast<int>(nodes.size());
        float firstY = 0, step = spacing.y;
        // Only CENTER uses the start point's height: with 3 nodes, spacing 2 and `s.y` 1 it begins
        // at -1 and gives -1, 1, 3. The other layouts begin at y 0, DOWN going down and the rest
        // going up.
        if (level.mapAlign == MiniGameLeveConfig::MapAlign::DOWN) step = -spacing.y;
        else if (level.mapAlign == MiniGameLeveConfig::MapAlign::CENTER) firstY = s.y - spacing.y * (n - 1) / 2.f;
        // Column 0 belongs to the player, so nodes begin one spacing to the right. With `s.x` 0,
        // spacing 5 and three columns they stand at 5, 10 and 15, and the boss at 20.
        const float x = s.x + spacing.x * (c + 1);
        for (int i = 0; i < n; ++i) {
            // Read from the back, so the last listed node is placed first; when the column grows
            // upwards, the first listed ends at the top.
            const Data& d = nodes[n - 1 - i];
            GameObject* go = Instantiate(nodePrefab, nodeParent);
            FishNode* node = go ? go->GetComponent<FishNode>() : nullptr;
            // A skipped node leaves a gap, because heights are counted from `i`.
            if (!node) continue;
            if (d.type == Data::Type::MULTIPLY) {
                node->InitWithoutFish(d, c + 1);
                if (GameObject* look = HasTemplate(x2Prefab) ? Instantiate(x2Prefab, node->fishBodyParent) : nullptr) {
                    look->SetActive(true);
                    look->transform()->SetLocalPosition({0, 0, 0});
                    if (auto* m = look->GetComponentInChildren<MultiplierRenderer>(true))
                        m->SetText(static_cast<float>(d.value));
                }
                // Left unmirrored so that the multiplier text stays readable; fish in the other
                // branch are flipped along x.
                if (node->fishBodyParent) node->fishBodyParent->SetLocalScale({1, 1, 1});
            } else {
                node->Init(d, c + 1);
                if (node->fishBodyParent) node->fishBodyParent->SetLocalScale({-1, 1, 1});
            }
            go->name = "Node_" + std::to_string(c + 1) + "_" + std::to_string(n - 1 - i);
            go->transform()->SetParent(nodeParent, false);
            // A world position, so it is set after the parent, which would otherwise shift it.
            go->transform()->SetPosition({x, firstY + step * i, 0});
            go->SetActive(true);
            node->isPlayer = false;
            activeNodes_.emplace_back(node);
        }
    }
    if (playerNode) {
        std::string fish;
        if (auto* uds = UserDataService::Instance(); uds && uds->UserData()) fish = uds->UserData()->FishIdSelected;
        playerNode->Init(fish, static_cast<float>(level.playerPoint), 0);
        playerNode->isPlayer = true;
        playerNode->gameObject()->SetActive(true);
    }
    if (bossNode)
        bossNode->SetPosition(
            {s.x + spacing.x * (columns + 1), playerNode ? playerNode->transform()->position().y : s.y, 0});
}

// ---- GameController

void GameController::Awake() {
    // Set in Awake, ahead of Start, so that nodes initialised there can find their host.
    Instance.Reset(this);
    NodeHost.Reset(this);
}

void GameController::Start() {
    // With `playsLevel` off, the controller loads no level and serves only as the host set in
    // Awake.
    if (playsLevel) GameControllerBase::Start();
}

Routine GameController::Init() {
    BeginStart();
    if (mainCamera) mainCamera->orthographicSize = defaultOrthographicSize;
    co_await EnsureUserData();
    auto* uds = UserDataService::Instance();
    const std::string level = StoredLevel(uds && uds->UserData() ? uds->UserData()->MiniGame5LevelSelected : "");
    auto* config = miniGameLeveConfig ? miniGameLeveConfig->GetLevelConfig(level) : nullptr;
    if (!config) {
        LevelMissing(MiniGameLeveConfig::MiniGame5, level);
        co_return;
    }
    current_ = *config;
    LogPlay(MiniGameLeveConfig::MiniGame5, level);
    // This also initialises the player, on a first run before the hooks exist, which is why the
    // labels are refreshed explicitly further down.
    if (levelGenerator) levelGenerator->Init(*current_);
    HookPlayer();
    if (boss) {
        // The boss takes the column after the last one: three lines give column 4.
        boss->Init(std::string(), static_cast<float>(current_->bossPoint),
                   static_cast<int>(current_->lines.size()) + 1);
        boss->gameObject()->SetActive(true);
    }
    OnPlayerPointChanged(player);
    if (boss && player) boss->RefreshColor(player->Point());
    // Until here `OnStartFighting` and `TryEnd` refuse to act, so nothing can be fought or ended
    // in a half-built level. The camera intro then runs while play is already open.
    SetState(GameState::PLAYING);
    HideLoading();
    RunCameraIntro(current_->cameraConfig, {0, 0, -10}, {mainCamera});
}

void GameController::HookPlayer() {
    if (!player) return;
    Ref<GameController> self(this);
    // The old handler goes first, so hooking again doesn't run each reaction twice.
    player->OnStartFighting.Remove(fightHook_);
    fightHook_ = player->OnStartFighting.Add([self](FishNode* t) {
        if (self) self->OnStartFighting(t);
    });
    player->OnPointChanged.Remove(pointHook_);
    pointHook_ = player->OnPointChanged.Add([self](FishNode* n) {
        if (self) self->OnPlayerPointChanged(n);
    });
}

void GameController::OnPlayerPointChanged(FishNode*) {
    if (player) OnPointsChanged();
}

void GameController::OnPointsChanged() {
    if (levelGenerator) RefreshLabels(levelGenerator->ActiveNodes());
}

void GameController::RefreshLabels(const std::vector<Ref<FishNode>>& nodes) {
    if (!player) return;
    // Destroyed nodes read as null and are skipped. The boss isn't among the generated nodes, so
    // it is refreshed separately.
    for (const auto& ref : nodes)
        if (FishNode* n = ref.get(); n && !n->isPlayer) n->RefreshColor(player->Point());
    if (boss) boss->RefreshColor(player->Point());
}

void GameController::OnStartFighting(FishNode* target) {
    if (!target || !player || State() != GameState::PLAYING) return;
    // Keeps the furthest column reached, so going back to an earlier one doesn't zoom the camera
    // in again.
    lastPlayerColumnIndex_ = std::max(lastPlayerColumnIndex_, player->ColumnIndex());
    player->SetState(FishState::Eat);
    if (TakenAtOnce(target)) {
        Ref<GameController> self(this);
        Ref<FishNode> token(target);
        // The destination is read before `DoKill`, while the target is still in place.
        Tween::Move(player->transform(), target->transform()->position(), 0.25f)
            .SetTarget(this)
            .SetLink(player->gameObject());
        player->SetActiveDrag(true);
        player->DoKill(target);
        MoveCameraFollowPlayer();
        return;
    }
    player->ActiveView(false);
    if (target != boss) target->ActiveView(false);
    if (auto* a = Audio()) a->PlaySFX("Fighting", 1.f, true);
    if (fightEffect) {
        Vector3 mid = (player->transform()->position() + target->transform()->position()) * 0.5f;
        mid.z += 1;
        fightEffect->transform()->SetPosition(mid);
        fightEffect->SetActive(true);
    }
    // Decided before the wait, and a tie goes to the player: 10 against 10 wins, 9 against 10
    // loses.
    const bool won = player->Point() >= target->Point();
    Ref<GameController> self(this);
    Ref<FishNode> goal(target);
    Sequence seq;
    seq.AppendInterval(target == boss ? 2.f : 1.f);
    seq.AppendCallback([self, goal, won] {
        if (self && goal) self->Resolve(goal.get(), won);
    });
    // The effect outlasts the result by 0.15 s, ending at 1.15 s, or 2.15 s for the boss.
    seq.AppendInterval(0.15f);
    seq.AppendCallback([self] {
        if (self && self->fightEffect) self->fightEffect->SetActive(false);
    });
    seq.SetTarget(this);
    seq.SetLink(gameObject());
}

void GameController::Resolve(FishNode* target, bool won) {
    if (auto* a = Audio()) {
        // Ends the fighting sound begun in `OnStartFighting` before the closing one plays.
        a->StopSFX();
        a->PlaySFX("End_fighting", 1.f, false);
    }
    player->ActiveView(true);
    if (won && target == boss) {
        OnBossBeaten();
        return;
    }
    if (won) {
        if (boneEffect) {
            boneEffect->transform()->SetPosition(target->transform()->position());
            boneEffect->SetActive(true);
        }
        Ref<GameController> self(this);
        // The player sets off after 1 s and arrives at 1.5 s, when the bones are hidden. Dragging
        // is allowed again at once, without waiting for the move.
        Tween::Move(player->transform(), target->transform()->position(), 0.5f)
            .SetDelay(1.f)
            .OnComplete([self] {
                if (self && self->boneEffect) self->boneEffect->SetActive(false);
            })
            .SetTarget(this)
            .SetLink(player->gameObject());
        player->SetActiveDrag(true);
        player->DoKill(target);
        MoveCameraFollowPlayer();
        return;
    }
    if (boneEffect) {
        boneEffect->transform()->SetPosition(player->transform()->position());
        boneEffect->SetActive(true);
    }
    // The winner was hidden for the fight, so it is shown again before it eats the player.
    // Dragging stays off because the level ends here.
    target->ActiveView(true);
    target->DoKill(player);
    OnLose(0);
}

void GameController::OnBossBeaten() {
    player->DoKill(boss);
    OnWin();
    MoveCameraFollowPlayer();
}

void GameController::MoveCameraFollowPlayer() {
    if (!mainCamera || !player) return;
    Tween::Move(mainCamera->transform(), player->transform()->position(), 1.f).SetTarget(this).SetLink(gameObject());
    // With a default of 10, column 3 gives 15 and anything from column 8 on stays at 20. The
    // default must not exceed 20, since `std::clamp` needs its lower bound no greater than its
    // upper.
    float size = std::clamp(defaultOrthographicSize + lastPlayerColumnIndex_ + 2, defaultOrthographicSize, 20.f);
    Tween::OrthoSize(mainCamera, size, 0.5f).SetTarget(this).SetLink(gameObject());
}

bool GameController::OnUnlockProgression() {
    if (!current_) return false;
    return HandOverItem(HandOver::MiniGame5, current_->unlockType, current_->unlockValue);
}

void GameController::OnWin() {
    // A second call stops here, so the sequence and its analytics event run once per level.
    if (!TryEnd(GameState::WIN)) return;
    Ref<GameController> self(this);
    PlayWinSequence(5, [self] { return self && self->OnUnlockProgression(); });
}

// The delay argument is ignored; the panel follows after the 2 s default of `PlayLoseSequence`.
void GameController::OnLose(float) {
    if (!TryEnd(GameState::LOSE)) return;
    if (player) player->SetActiveDrag(false);
    PlayLoseSequence(5);
}

void GameController::OnReplayClicked() {
    RequestReplay(
        [] {
            // Captures nothing, so it still works if the controller is gone when the video ends.
            // Without an ad manager the `false` below refuses the replay but keeps the button
            // usable.
            if (GameService::IsInstanceValid()) GameService::Instance()->OpenMiniGame5();
        },
        false);
}

} // namespace MiniGame
