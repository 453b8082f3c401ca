// The bot manager's boss-time challenges and its golden-fish spawner.
#include <string>

#include "data/config/GameConfigManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "framework/Utils/Pool.h"
#include "match/arena/EnvironmentManager.h"
#include "match/bosses/BossController.h"
#include "match/bots/BotManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/goldenfish/GoldenFish.h"
#include "match/goldenfish/GoldenFishController.h"
#include "match/goldenfish/GoldenFishTemplates.h"
#include "match/hud/UIGamePlay.h"
#include "match/player/PlayerController.h"
#include "services/localization/LocalizedManager.h"

namespace {
constexpr float kCatchSeconds = 0.15f;
constexpr float kFadeSeconds = 0.7f;
constexpr float kClearedSeconds = 2.f;
// Both the number of souls laid out and the number to collect, so all five have to be picked up;
// kGrowItems works the same way with three.
constexpr int kSouls = 5;
constexpr int kGrowItems = 3;
constexpr float kItemDistance = 15;

using Type = Collectable::TypeCollect;

// Falls back to the key itself when there is no localization service, so the panel then shows a
// text such as "MINIGAME1_DESC" instead of nothing.
std::string Localize(const std::string& key) {
    auto* loc = Korvalkit::Services::LocalizedManager::Instance();
    return loc ? loc->GetLocalizedString(key) : key;
}

// Null both without a match manager and without a player; callers test the result before using it.
PlayerController* ThePlayer() {
    GamePlayManager* gp = GamePlayManager::Instance();
    return gp ? gp->Player.get() : nullptr;
}

UIGamePlay* Hud() {
    GamePlayManager* gp = GamePlayManager::Instance();
    return gp ? gp->UIGame.get() : nullptr;
}

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// The panel shown and faded in from nothing.
void ShowPanel(UIGamePlay* hud) {
    SetActive(hud->minigameRoot.get(), true);
    if (engine::ui::CanvasGroup* group = hud->minigameCanvasGroup.get()) {
        // The alpha drops to zero before the tween starts, so a panel left fully visible by an
        // earlier challenge fades in again too.
        group->alpha = 0;
        engine::Tween::Fade(group, 1.f, kFadeSeconds);
    }
}

std::string Count(int n, int amount) { return std::to_string(n) + "/" + std::to_string(amount); }
} // namespace

// ---- golden fish ----

void BotManager::AddGoldenFishController(const MapData& map) {
    // A second ReadyToPlay in the same match keeps the spawner it has.
    if (GetComponent<GoldenFishController>()) return;
    // Init follows in the same statement, so the spawner has its map before anything else here can
    // reach it.
    gameObject()->AddComponent<GoldenFishController>()->Init(map);
}

// ---- roll and lay-out ----

void BotManager::RollMinigame(const MapData* map) {
    // The cast relies on the roll staying within 1 to 4, the values of the four challenges in
    // MiniGameMode. A null map, or one without enableMinigame, gives None, and CheckSpawnMinigame
    // then lays nothing out.
    currentMiniGame =
        map && map->enableMinigame ? static_cast<MiniGameMode>(engine::Random::Range(1, 5)) : MiniGameMode::None;
}

engine::Vector3 BotManager::randomArrowPoint(engine::Vector3 center) {
    EnvironmentManager* env = EnvironmentManager::Instance();
    // Asks the arena for a point at kItemDistance, 15 units, from the centre. Without an
    // environment manager the item lands on the centre itself.
    engine::Vector2 p =
        env ? env->RandomPointWithLength({center.x, center.y}, kItemDistance) : engine::Vector2{center.x, center.y};
    return {p.x, p.y, 0};
}

// Takes an object from the named pool, puts it under the manager and places it. An unknown pool
// and one that hands out nothing end alike: one log line and null, which the lay-out skips.
engine::GameObject* BotManager::CreateItem(const std::string& poolName, engine::Vector3 position) {
    Pool* pool = PoolManager::GetPoolByName(poolName);
    engine::GameObject* item = pool ? pool->GetPooledObject(true) : nullptr;
    if (!item) {
        engine::Debug::LogError("item null");
        return nullptr;
    }
    item->name = poolName;
    item->transform()->SetParent(transform(), true);
    item->transform()->SetPosition(position);
    return item;
}

// Clears what the last challenge left, places the items or the fish of the rolled mode, then
// starts the countdown. RollMinigame has to come first, because currentMiniGame is only read here.
void BotManager::CheckSpawnMinigame() {
    // A short authored boss interval can bring a boss while the last challenge still runs: that one
    // ends first, its items back, without its penalty.
    if (inMinigame) FinishMinigame(false);
    // The progress of the last challenge survives its end, because FinishMinigame still reads it
    // to decide on the penalty; it is reset here, before the new items can be collected.
    minigame4_collectItem1 = minigame4_collectItem2 = false;
    currentMinigame1Point = currentMinigame3Point = 0;
    minigameCollectItem.clear();
    PlayerController* player = ThePlayer();
    // Without a player the items are laid out around the world origin.
    engine::Vector3 center = player ? player->transform()->position() : engine::Vector3{};
    auto layOut = [this, center](const char* pool, Type kind) {
        engine::GameObject* item = CreateItem(pool, randomArrowPoint(center));
        Collectable* c = item ? item->GetComponent<Collectable>() : nullptr;
        if (!c) return;
        // The kind is set at each lay-out, and OnCollectItem later chooses its counter by that
        // kind.
        c->Init(0, 0, kind);
        minigameCollectItem.emplace_back(item);
    };
    switch (currentMiniGame) {
    case MiniGameMode::Minigame1CollectSouls:
        for (int i = 0; i < kSouls; ++i) layOut(GoldenFishTemplates::SoulItem, Type::minigame1_item);
        break;
    case MiniGameMode::Minigame2CursedFish: {
        // Only the first configured minigame fish is used. An empty list gives an empty body name,
        // which is caught before Instantiate along with names that have no template.
        const auto& fishes = GameConfigManager::Instance()->FishAssetsConfig.MinigameFishAssets;
        std::string body = fishes.empty() ? std::string() : fishes.front().FishBody;
        engine::GameObject* go =
            body.empty() || !engine::HasTemplate(body) ? nullptr : engine::Instantiate(body, transform());
        GoldenFish* fish = go ? go->GetComponent<GoldenFish>() : nullptr;
        if (!fish) {
            engine::Debug::LogError("[BotManager] no cursed fish \"" + body + "\"");
            break;
        }
        go->SetActive(true);
        fish->Init(body, RandomPosition(), GoldenFishController::FishSpeed);
        // Kept so that FinishMinigame can remove the fish; it was instantiated rather than pooled,
        // so it is destroyed there instead of going back to a pool.
        minigame2GoldenFish = fish;
        break;
    }
    case MiniGameMode::Minigame3:
        if (player) {
            // Half of the stored points: with a points booster running the reading is doubled.
            player->TakeDamage(player->RealScalePoint() * 0.5f);
            player->UpdateEnergy(static_cast<float>(player->Data.FishData.MaxEnergy));
        }
        for (int i = 0; i < kGrowItems; ++i) layOut(GoldenFishTemplates::GrowItem, Type::minigame3_item);
        break;
    case MiniGameMode::Minigame4_Eraser:
        layOut(GoldenFishTemplates::EraserItem1, Type::miniGame4_item1);
        layOut(GoldenFishTemplates::EraserItem2, Type::miniGame4_item2);
        break;
    case MiniGameMode::None: break;
    }
    // None leaves the counters and the generation alone, and no countdown starts.
    if (currentMiniGame == MiniGameMode::None) return;
    ++minigamesLaidOut;
    // The generation is raised before it is passed on, so the countdown's copy equals the field
    // until the next challenge starts. The first challenge runs as 1; once the second makes the
    // field 2, the first countdown no longer matches and stops.
    routineMinigame = StartCoroutine(MiniGameUpdate(++minigameGeneration));
}

// ---- countdown ----

engine::Routine BotManager::MiniGameUpdate(int generation) {
    inMinigame = true;
    // A Ref rather than a plain pointer, because the HUD can be gone by the time the routine
    // resumes from a wait.
    engine::Ref<UIGamePlay> hud(Hud());
    int mode = static_cast<int>(currentMiniGame);
    if (hud) {
        SetActive(hud->blackFill.get(), currentMiniGame == MiniGameMode::Minigame1CollectSouls);
        SetActive(hud->txtMinigameExplain ? hud->txtMinigameExplain->gameObject() : nullptr, true);
        // Modes count from 1 and icons from 0: mode 3 lights icon 2 and switches the others off.
        for (size_t i = 0; i < hud->minigameQuestIcon.size(); ++i)
            SetActive(hud->minigameQuestIcon[i].get(), static_cast<int>(i) == mode - 1);
        SetActive(hud->txtMinigameQuestCount2 ? hud->txtMinigameQuestCount2->gameObject() : nullptr,
                  currentMiniGame == MiniGameMode::Minigame4_Eraser);
    }
    // One is the goal for the cursed fish and for each eraser counter; the soul and grow modes
    // raise it to 5 and 3 below, giving "0/5" and "0/3".
    minigameQuestAmount = 1;
    std::string explain;
    switch (currentMiniGame) {
    case MiniGameMode::Minigame1CollectSouls:
        minigameQuestAmount = kSouls;
        explain = Localize("MINIGAME1_DESC");
        break;
    case MiniGameMode::Minigame2CursedFish: explain = Localize("MINIGAME2_DESC"); break;
    case MiniGameMode::Minigame3:
        minigameQuestAmount = kGrowItems;
        explain = Localize("MINIGAME3_DESC");
        break;
    case MiniGameMode::Minigame4_Eraser:
        explain = Localize("MINIGAME4_DESC");
        if (hud) SetText(hud->txtMinigameQuestCount2.get(), "0/1");
        break;
    case MiniGameMode::None: break;
    }
    int secondsLeft = kMinigameSeconds;
    if (hud) {
        SetText(hud->txtMinigameExplain.get(), explain);
        SetText(hud->txtMinigameQuestCount1.get(), "0/" + std::to_string(minigameQuestAmount));
        SetText(hud->txtMinigameTime.get(), std::to_string(secondsLeft));
        ShowPanel(hud.get());
    }
    while (true) {
        co_await engine::WaitForSeconds(1.f);
        // inMinigame alone is not enough: if this challenge ended and another began during the
        // wait, the flag is true again, and only the generation shows that this countdown is
        // outdated.
        if (!hud || !inMinigame || generation != minigameGeneration) co_return;
        --secondsLeft;
        SetText(hud->txtMinigameTime.get(), std::to_string(secondsLeft));
        // The count starts at 10, so the explanation goes after three ticks while the timer and
        // counters stay.
        if (secondsLeft <= 7)
            SetActive(hud->txtMinigameExplain ? hud->txtMinigameExplain->gameObject() : nullptr, false);
        if (secondsLeft <= 0) {
            engine::Debug::Log("minigame timeout");
            SetActive(hud->minigameRoot.get(), false);
            EndMinigame();
            co_return;
        }
    }
}

// ---- pick-ups ----

void BotManager::OnCollectItem(Collectable* collectable, Collectable::TypeCollect collectedItem, bool isPlayer) {
    // Bots' pick-ups and those made after the challenge has ended change neither the counters nor
    // the panel.
    if (!isPlayer || !inMinigame) return;
    UIGamePlay* hud = Hud();
    PlayerController* player = ThePlayer();
    // Sends the item towards where the player is at this moment.
    auto fly = [collectable, player] {
        if (collectable && player) collectable->DoCatch(player->transform()->position(), kCatchSeconds);
    };
    switch (collectedItem) {
    case Type::miniGame4_item1:
        if (hud) SetText(hud->txtMinigameQuestCount1.get(), "1/1");
        fly();
        minigame4_collectItem1 = true;
        break;
    case Type::miniGame4_item2:
        if (hud) SetText(hud->txtMinigameQuestCount2.get(), "1/1");
        fly();
        minigame4_collectItem2 = true;
        break;
    case Type::minigame3_item:
        fly();
        ++currentMinigame3Point;
        if (hud) SetText(hud->txtMinigameQuestCount1.get(), Count(currentMinigame3Point, minigameQuestAmount));
        break;
    case Type::minigame1_item:
        fly();
        ++currentMinigame1Point;
        if (hud) SetText(hud->txtMinigameQuestCount1.get(), Count(currentMinigame1Point, minigameQuestAmount));
        break;
    default: break;
    }
    // The erasers can come in either order, since each sets its own flag and both are tested after
    // every counted pick-up.
    if (currentMiniGame == MiniGameMode::Minigame4_Eraser && minigame4_collectItem1 && minigame4_collectItem2) {
        engine::Debug::Log("mission minigame 4 complete");
        // currentBoss is held as a BotController, so the cast finds the boss part; with no boss
        // present the challenge still ends.
        if (auto* boss = dynamic_cast<BossController*>(currentBoss.get())) boss->Disappear();
        EndMinigame();
    } else if (currentMiniGame == MiniGameMode::Minigame3 && currentMinigame3Point >= kGrowItems) {
        // Four times the stored points, like the loss before it.
        if (player) player->SetScalePoint(player->RealScalePoint() * 4);
        EndMinigame();
        engine::Debug::Log("complete minigame 3");
    } else if (currentMiniGame == MiniGameMode::Minigame1CollectSouls && currentMinigame1Point >= kSouls) {
        EndMinigame();
        engine::Debug::Log("complete minigame 1");
    }
}

// ---- end ----

void BotManager::EndMinigame() { FinishMinigame(true); }

// Shared end for success, time-out and replacement by a newer challenge. It takes back the items
// and the cursed fish in each case; the penalty and the cleared notice come only with `penalty`
// true.
void BotManager::FinishMinigame(bool penalty) {
    if (!inMinigame) return;
    // Cleared before anything is torn down, so a call that comes back here meanwhile, for example
    // from a death, returns at the check above.
    inMinigame = false;
    UIGamePlay* hud = Hud();
    if (hud) SetActive(hud->minigameRoot.get(), false);
    for (auto& item : minigameCollectItem)
        if (engine::GameObject* go = item.get()) {
            // Back to its pool; one the player caught is still flying home and returns itself.
            auto* c = go->GetComponent<Collectable>();
            if (!c) go->SetActive(false);
            else if (c->CanCatch()) c->Destroy();
        }
    minigameCollectItem.clear();
    if (GoldenFish* cursed = minigame2GoldenFish.get()) {
        cursed->Killed();
        engine::Destroy(cursed->gameObject());
    }
    minigame2GoldenFish.Reset();
    if (!penalty) return;
    // Success passes through here as well and is told apart by the count alone: 5 souls cost
    // nothing, 4 at the time-out kill the player.
    if (currentMiniGame == MiniGameMode::Minigame1CollectSouls && currentMinigame1Point < kSouls) {
        // Only a living player in a match still on pays (the pause screen does not dodge it): one
        // who already died (revive offer open) or a match that has ended must not die again.
        PlayerController* player = ThePlayer();
        GamePlayManager* gp = GamePlayManager::Instance();
        if (player && !player->isDead && gp && !gp->IsMatchOver()) player->Killed();
    }
    // A time-out with only one eraser collected shows no notice.
    if (currentMiniGame == MiniGameMode::Minigame4_Eraser && minigame4_collectItem1 && minigame4_collectItem2)
        StartCoroutine(NotifyBossGone());
}

// Reuses the challenge panel for the cleared message, so it starts after FinishMinigame has hidden
// that panel.
engine::Routine BotManager::NotifyBossGone() {
    engine::Ref<UIGamePlay> hud(Hud());
    if (!hud) co_return;
    ShowPanel(hud.get());
    SetActive(hud->txtMinigameExplain ? hud->txtMinigameExplain->gameObject() : nullptr, true);
    SetText(hud->txtMinigameExplain.get(), Localize("MINIGAME4_CLEARED"));
    co_await engine::WaitForSeconds(kClearedSeconds);
    // A challenge that started meanwhile keeps its panel.
    if (hud && hud->minigameRoot && !inMinigame) hud->minigameRoot->SetActive(false);
}
