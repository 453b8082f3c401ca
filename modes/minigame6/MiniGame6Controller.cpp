/*
 * Runs a mini-game 6 level from stored selection to win or loss. Init copies the level config, has
 * the generator build map, nodes, path grid and player, sets up the boss, plays the camera intro
 * and then opens play, with a tutorial on the first run. Fighting comes from the mini-game 5
 * controller, which calls back through the overridden hooks for points, boss and end of game.
 * While a touch camera exists, camera moves and zooms during play go through it, and touch is
 * switched off around scripted shots.
 */
#include "modes/minigame6/MiniGame6Controller.h"

#include <algorithm>

#include "data/user/UserDataService.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/render/Renderers.h"
#include "engine/storage/PlayerPrefs.h"
#include "match/app/GameService.h"

using namespace engine;
using Data = MiniGameLeveConfig::FishNodeData;

namespace MiniGame {

// ---- MiniGame6LevelGenerator

void MiniGame6LevelGenerator::Init(const MiniGameLeveConfig::MiniGame6LevelConfig& level, bool decorOnly) {
    // A missing map template is logged and the level still gets built; map_ then stays empty and
    // the grid below has no rocks.
    if (GameObject* mapGo = HasTemplate(level.mapPrefab) ? Instantiate(level.mapPrefab, transform(), true) : nullptr) {
        mapGo->transform()->SetPosition({0, 0, 0});
        mapGo->SetActive(true);
        map_.Reset(mapGo->GetComponent<MiniGame6Map>());
    } else {
        Debug::LogError("[MiniGame6] no map " + level.mapPrefab);
    }
    if (touchCamera) {
        touchCamera->boundaryMin = {level.camBoundPosition.x, level.camBoundPosition.y};
        touchCamera->boundaryMax = {level.camBoundPoint.x, level.camBoundPoint.y};
    }
    for (const auto& record : level.nodes) {
        if (record.isDecor) {
            Debug::Log("create decor");
            continue;
        }
        // Decor records were skipped above, so with decorOnly set no node is created at all.
        if (decorOnly) continue;
        GameObject* go = Instantiate(nodePrefab, transform());
        FishNode* node = go ? go->GetComponent<FishNode>() : nullptr;
        if (!node) continue;
        const bool token = record.data.type == Data::Type::MULTIPLY || record.data.type == Data::Type::COIN;
        if (token) {
            // Tokens carry no fish, so they get a separate initialiser and a look instantiated
            // under the body parent. Indexes are shifted by one, record 0 becoming 1, because the
            // player is initialised with index 0 below.
            node->InitWithoutFish(record.data, record.index + 1);
            const std::string& look = record.data.type == Data::Type::MULTIPLY ? x2Prefab : coinPrefab;
            if (GameObject* copy = HasTemplate(look) ? Instantiate(look, node->fishBodyParent) : nullptr) {
                copy->SetActive(true);
                copy->transform()->SetLocalPosition({0, 0, 0});
                // A look with a multiplier renderer gets the bare number; otherwise a text label
                // gets a plus sign, so a value of 5 reads "+5".
                if (auto* m = copy->GetComponentInChildren<MultiplierRenderer>(true))
                    m->SetText(static_cast<float>(record.data.value));
                else if (auto* label = copy->GetComponentInChildren<TextMesh>(true))
                    label->text = "+" + std::to_string(record.data.value); // a coin shows what it adds
            }
            if (node->fishBodyParent) node->fishBodyParent->SetLocalScale({1, 1, 1});
        } else {
            node->Init(record.data, record.index + 1);
            // Only the sign of the recorded x scale counts, and it is inverted: -0.8 gives 1,
            // while 0.8 gives -1. The recorded size is dropped.
            if (node->fishBodyParent) node->fishBodyParent->SetLocalScale({record.localScale.x < 0 ? 1.f : -1.f, 1, 1});
        }
        go->name = "Node_" + std::to_string(record.data.generateId);
        // Parented first without keeping the world pose, then positioned, so the recorded position
        // is what finally holds.
        go->transform()->SetParent(transform(), false);
        go->transform()->SetPosition(record.position);
        go->transform()->SetLocalEulerZ(record.rotation.z);
        go->SetActive(true);
        node->isPlayer = false;
        activeNodes_.emplace_back(node);
    }
    // A decor-only pass stops here and leaves grid, player and boss untouched.
    if (decorOnly) return;

    // Paths go around the rocks only: fish are bumped into, not avoided.
    const Rect bounds = Rect::MinMaxRect(std::min(level.camBoundPosition.x, level.camBoundPoint.x),
                                         std::min(level.camBoundPosition.y, level.camBoundPoint.y),
                                         std::max(level.camBoundPosition.x, level.camBoundPoint.x),
                                         std::max(level.camBoundPosition.y, level.camBoundPoint.y));
    // The level may give its two corners in either order; with x values 12 and -12 the rectangle
    // still runs from -12 to 12.
    grid_ = std::make_shared<NavGrid>(
        NavGrid::FromObstacles(bounds, kCellSize, map_ ? map_->rocks : std::vector<Rect>{}, kAgentRadius));
    // The agent shares this grid rather than getting its own copy; the generator keeps it alive
    // through the shared pointer too.
    if (playerAgent) playerAgent->SetGrid(grid_);

    if (playerNode) {
        playerNode->transform()->SetPosition(level.playerStartPosition);
        std::string fish;
        if (auto* uds = UserDataService::Instance(); uds && uds->UserData()) fish = uds->UserData()->FishIdSelected;
        // The body is the fish the user has selected, or an empty id when there is no user data;
        // the points come from the level.
        playerNode->Init(fish, static_cast<float>(level.playerPoint), 0);
        playerNode->isPlayer = true;
        playerNode->gameObject()->SetActive(true);
    }
    if (bossNode) bossNode->SetPosition(level.bossPosition);
}

void MiniGame6LevelGenerator::Preview() {
    if (mapRoot)
        for (Transform* child : std::vector<Transform*>(mapRoot->children())) DestroyImmediate(child->gameObject());
    if (miniGameLeveConfig && !miniGameLeveConfig->miniGame6LevelConfigs.empty())
        Init(miniGameLeveConfig->miniGame6LevelConfigs.front(), true);
}

bool MiniGame6LevelGenerator::CreateDecor(const MiniGameLeveConfig::MiniGame6NodeData& record) {
    // The sprite name must be both listed in decorPrefabs and registered as a template; failing
    // either ends in the logged false below.
    const auto found = std::find(decorPrefabs.begin(), decorPrefabs.end(), record.spriteName);
    GameObject* go = found != decorPrefabs.end() && HasTemplate(*found) ? Instantiate(*found, mapRoot) : nullptr;
    if (!go) {
        Debug::LogError("not found " + record.spriteName);
        return false;
    }
    go->transform()->SetPosition(record.position);
    go->transform()->SetLocalEulerZ(record.rotation.z);
    // A flip negates the recorded scale on that axis, so x 2 with flipX becomes -2, and a scale
    // already negative turns positive again.
    go->transform()->SetLocalScale({record.flipX ? -record.localScale.x : record.localScale.x,
                                    record.flipY ? -record.localScale.y : record.localScale.y, record.localScale.z});
    go->SetActive(true);
    return true;
}

// ---- MiniGame6Controller

void MiniGame6Controller::Awake() {
    GameController::Awake();
    // This static hides the base class's Instance, so the two handles are separate and this one
    // has to be set here.
    Instance.Reset(this);
}

void MiniGame6Controller::OnDestroy() {
    // Clears the handle only while it still points here, so a controller that has since taken over
    // keeps its registration.
    if (Instance.get() == this) Instance.Reset();
}

void MiniGame6Controller::SetTouch(bool on) {
    if (touchCamera) touchCamera->SetEnabled(on);
}

Routine MiniGame6Controller::Init() {
    // Set for the whole loading and intro phase, so InTutorial() already answers true before the
    // tutorial itself starts.
    inTutorial_ = true;
    BeginStart();
    // The stored level and the selected fish are read from user data further on, so this wait must
    // come first.
    co_await EnsureUserData();
    auto* uds = UserDataService::Instance();
    const std::string level = StoredLevel(uds && uds->UserData() ? uds->UserData()->MiniGame6LevelSelected : "");
    auto* config = miniGameLeveConfig ? miniGameLeveConfig->MiniGame6_GetLevelConfig(level) : nullptr;
    if (!config) {
        LevelMissing(MiniGameLeveConfig::MiniGame6, level);
        co_return;
    }
    // The config is copied into the controller and lv refers to that copy, which stays put across
    // the waits below.
    current6_ = *config;
    const auto& lv = *current6_;
    LogPlay(MiniGameLeveConfig::MiniGame6, level);
    if (player) player->SetCurCamOffset(lv.startCamOffset);
    // The generator places and initialises the player, so hooking the player and the swim-in
    // offset have to come after it.
    if (levelGenerator) levelGenerator->Init(lv, false);
    HookPlayer();
    const bool swimsIn = level == "level2";
    // "level2" starts the player 10 units above its start, for example at y 7 instead of -3; it
    // moves down once the intro is over.
    if (player && swimsIn) player->transform()->SetPosition(lv.playerStartPosition + Vector3{0, 10, 0});

    if (boss) {
        // A boss id without a fish asset keeps the look the scene gave the boss.
        const bool hasAsset = fishAssetsConfig && fishAssetsConfig->FindFishAssetById(lv.bossId);
        boss->Init(hasAsset ? lv.bossId : std::string(), static_cast<float>(lv.bossPoint), lv.bossIndex);
        boss->gameObject()->SetActive(true);
        if (boss->anim) {
            Transform* t = boss->anim->transform();
            Vector3 s = t->localScale();
            // Multiplies the existing x scale, so a bossFlipX of -1 mirrors the boss and 1 leaves
            // it as it was.
            t->SetLocalScale({s.x * static_cast<float>(lv.bossFlipX), s.y, s.z});
        }
        // The boss gets a data record only when something must be eaten before it; the hold
        // offsets are applied just in that case.
        if (lv.bossNeedEatFirst > 0) {
            Data record;
            record.fishId = lv.bossId;
            record.value = lv.bossPoint;
            record.needEatFirst = lv.bossNeedEatFirst;
            boss->SetFishNodeData(record);
            if (lv.bossHoldInfo.custom && boss->holdFishParent) {
                boss->holdFishParent->SetLocalPosition(lv.bossHoldInfo.fishPos);
                boss->holdFishParent->SetLocalScale(lv.bossHoldInfo.fishScale);
                if (boss->front) boss->front->SetLocalPosition(lv.bossHoldInfo.frontFishPos);
            }
        }
    }
    // Runs after nodes, player and boss are all set up, because the labels are coloured from the
    // player's points.
    OnPointsChanged();

    HideLoading();
    SetTouch(false);
    // The intro ends on the player's final start plus the camera offset, even when the player is
    // still waiting above for the swim-in.
    const Vector3 end{lv.playerStartPosition.x + lv.startCamOffset.x, lv.playerStartPosition.y + lv.startCamOffset.y,
                      -10};
    RunCameraIntro(lv.cameraConfig, end, {mainCamera});
    co_await WaitForSeconds(3.f);
    SetTouch(true);
    // This ceiling also decides how far the tutorial can ask the user to zoom out, so it is set
    // before TutorialRoutine reads it.
    if (touchCamera) touchCamera->maxZoom = lv.cameraConfig.startCamSize;
    if (player && swimsIn) {
        Tween::Move(player->transform(), lv.playerStartPosition, 1.f).SetLink(player->gameObject());
        // Half a second longer than the move, so the player has arrived before play opens.
        co_await WaitForSeconds(1.5f);
    }
    SetState(GameState::PLAYING);
    if (PlayerPrefs::HasKey(TUT_KEY)) {
        inTutorial_ = false;
    } else {
        // Saved before the tutorial runs, so leaving halfway still counts as having seen it.
        PlayerPrefs::SetInt(TUT_KEY, 1);
        PlayerPrefs::Save();
        StartCoroutine(TutorialRoutine());
    }
}

// Waits for the user to zoom out, then takes touch away, glides to the level's tutorial fish and
// points at it. Touch comes back with PlayerClick, or at once when that fish is not found.
Routine MiniGame6Controller::TutorialRoutine() {
    inTutorial_ = true;
    if (zoomOutTutorial) zoomOutTutorial->SetActive(true);
    // The zoom-out asked for; a touch camera that cannot reach it ends the step at its own maximum.
    const float cap = touchCamera ? touchCamera->maxZoom : kZoomOutSize + 1;
    // With a cap of 25 the step ends once the size passes 20; with a cap of 15 it ends at 14.99 or
    // more, the small margin absorbing rounding.
    const float wanted = cap > kZoomOutSize ? kZoomOutSize : cap;
    if (cap <= kZoomOutSize)
        Debug::LogWarning("[MiniGame6] the camera zooms out to " + std::to_string(cap) +
                          " at most; the tutorial waits for that");
    auto zoomedOut = [this, wanted, cap] {
        const float size = mainCamera ? mainCamera->orthographicSize : 0.f;
        return cap > kZoomOutSize ? size > wanted : size >= wanted - 0.01f;
    };
    while (!zoomedOut()) co_await NextFrame();
    if (zoomOutTutorial) zoomOutTutorial->SetActive(false);
    SetTouch(false);
    co_await WaitForSeconds(1.f);

    FishNode* node = nullptr;
    if (levelGenerator && current6_)
        for (const auto& ref : levelGenerator->ActiveNodes())
            if (FishNode* n = ref.get(); n && !n->isPlayer && n->FishNodeData() &&
                                         n->FishNodeData()->generateId == current6_->tutorialFishUniqueId) {
                node = n;
                break;
            }
    if (!node) {
        // Nothing to point at: the level plays on instead of staying locked.
        Debug::LogWarning("[MiniGame6] no tutorial fish " +
                          std::to_string(current6_ ? current6_->tutorialFishUniqueId : 0));
        SetTouch(true);
        inTutorial_ = false;
        co_return;
    }
    const Vector3 at = node->transform()->position();
    if (mainCamera) {
        const Vector3 from = mainCamera->transform()->position();
        const float fromSize = mainCamera->orthographicSize, toSize = current6_->cameraConfig.targetCamSize;
        const Vector3 to{at.x, at.y, -10};
        Camera* cam = mainCamera;
        // Moves position and size together from one 0 to 1 value. The main camera is driven
        // directly here, touch having been switched off above.
        Tween::Virtual(0, 1, 2.f,
                       [cam, from, to, fromSize, toSize](float t) {
                           t = Mathf::Clamp01(t);
                           cam->transform()->SetPosition(from + (to - from) * t);
                           cam->orthographicSize = fromSize + (toSize - fromSize) * t;
                       })
            .SetTarget(this)
            .SetLink(gameObject());
    }
    // Outlasts the 2 second glide, so the highlight and pointer appear on a camera at rest.
    co_await WaitForSeconds(2.5f);
    if (node->fishBodyParent)
        for (auto* r : node->fishBodyParent->gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
            r->sortingLayerName = "MapUI";
    if (eatTutorial) {
        eatTutorial->transform()->SetPosition({at.x, at.y, 0});
        eatTutorial->SetActive(true);
    }
    // Cleared while touch is still off; PlayerClick hides the pointer and gives touch back.
    inTutorial_ = false;
}

void MiniGame6Controller::PlayerClick() {
    if (eatTutorial) eatTutorial->SetActive(false);
    SetTouch(true);
}

void MiniGame6Controller::OnPointsChanged() {
    // levelGenerator is this class's own member, which hides the base's unset one of the same
    // name.
    if (levelGenerator) RefreshLabels(levelGenerator->ActiveNodes());
}

void MiniGame6Controller::CameraTo(Vector3 to, float duration) {
    if (touchCamera) {
        // The touch camera writes the pose every frame: it is the one to move.
        TouchCamera* tc = touchCamera;
        Tween::ToVector2([tc] { return tc->position(); }, [tc](Vector2 p) { tc->SetPosition(p); }, {to.x, to.y},
                         duration)
            .SetTarget(tc)
            .SetLink(tc->gameObject());
    } else if (mainCamera) {
        Tween::Move(mainCamera->transform(), to, duration).SetLink(gameObject());
    }
}

void MiniGame6Controller::ZoomTo(float size, float duration) {
    Camera* cam = mainCamera;
    if (touchCamera) {
        TouchCamera* tc = touchCamera;
        Tween::ToFloat([tc] { return tc->orthographicSize(); },
                       [tc, cam](float s) {
                           tc->SetOrthographicSize(s);
                           // Copies back the size the touch camera reports rather than s, so the
                           // two agree even if it settles on another value.
                           if (cam) cam->orthographicSize = tc->orthographicSize();
                       },
                       size, duration)
            .SetTarget(tc)
            .SetLink(tc->gameObject());
    } else if (cam) {
        Tween::OrthoSize(cam, size, duration).SetLink(gameObject());
    }
}

void MiniGame6Controller::MoveCameraFollowPlayer() {
    if (!player) return;
    // The position is sampled once, so this is a single glide and not continuous tracking; a
    // player that moves on needs another call.
    const Vector3 p = player->transform()->position(), off = player->curCamOffset();
    CameraTo({p.x + off.x, p.y + off.y, -10}, 1.f);
}

// Timeline: 0.75 s swim to the boss's front, turn, 0.25 s pause, camera move and zoom, 0.5 s, then
// OnWin, 1.5 s in all. Without a front point the swim is dropped and it takes 0.75 s.
void MiniGame6Controller::OnBossBeaten() {
    player->DoKill(boss);
    // The callbacks run later, so they hold a weak handle and do nothing once the controller is
    // gone.
    Ref<MiniGame6Controller> self(this);
    const float turn = current6_ ? static_cast<float>(current6_->playerEndDirection) : 1.f;
    Sequence seq;
    if (boss->front) seq.Append(Tween::Move(player->transform(), boss->front->position(), 0.75f).SetEase(Ease::Linear));
    seq.AppendCallback([self, turn] {
        if (!self || !self->player->fishBodyParent) return;
        Transform* t = self->player->fishBodyParent;
        Vector3 s = t->localScale();
        t->SetLocalScale({s.x * turn, s.y, s.z});
    });
    seq.AppendInterval(0.25f);
    seq.AppendCallback([self] {
        if (!self) return;
        // Called again because the call at the end of this method aimed at where the player stood
        // before swimming.
        self->MoveCameraFollowPlayer();
        self->ZoomTo(8, 0.5f);
    });
    seq.AppendInterval(0.5f);
    seq.AppendCallback([self] {
        if (self) self->OnWin();
    });
    seq.SetTarget(this);
    seq.SetLink(gameObject());
    MoveCameraFollowPlayer();
}

void MiniGame6Controller::OnWin() {
    // When TryEnd refuses the change of state, nothing below runs, so a finished game does not
    // replay its ending.
    if (!TryEnd(GameState::WIN)) return;
    Ref<MiniGame6Controller> self(this);
    // The callback's result tells the win sequence whether an unlocked item was handed over; it is
    // false when the controller or its level is gone.
    PlayWinSequence(6, [self] {
        const bool shown =
            self && self->current6_ &&
            self->HandOverItem(HandOver::MiniGame6, self->current6_->unlockType, self->current6_->unlockValue);
        Debug::LogWarning(std::string("OnWin") + (shown ? "True" : "False"));
        return shown;
    });
}

void MiniGame6Controller::OnLose(float) {
    if (!TryEnd(GameState::LOSE)) return;
    // Dragging is stopped before the lose sequence starts; the delay argument is ignored in this
    // mode.
    if (player) player->SetActiveDrag(false);
    PlayLoseSequence(6);
}

void MiniGame6Controller::OnReplayClicked() {
    RequestReplay(
        [] {
            if (GameService::IsInstanceValid()) GameService::Instance()->OpenMiniGame6();
        },
        false);
}

} // namespace MiniGame
