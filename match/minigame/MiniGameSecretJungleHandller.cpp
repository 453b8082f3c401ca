/*
 * Runs a collecting event that begins when the boss spawns. The handler then scatters its three
 * items, listens to the player's collisions and lights a panel slot for each catch; the third
 * catch completes the panel and asks the match for the legendary form. Init has to run after the
 * match manager and player exist, because it subscribes to the one and requires the other. The
 * handler finds the panel through the HUD each time and goes on without it if there is none.
 */
#include "match/minigame/MiniGameSecretJungleHandller.h"

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/hud/UIGamePlay.h"
#include "match/pickups/Collectable.h"
#include "match/player/PlayerController.h"

using engine::Color;
using engine::GameObject;
using Kind = Collectable::TypeCollect;

namespace {
// The three items' colours, kept apart from the green energy pellets; their panel slots light in the same.
Color ItemLook(int index) {
    // The index must be 0 to 2; it is not checked here.
    const Color looks[] = {Color::FromBytes(200, 90, 230), Color::FromBytes(240, 130, 50),
                           Color::FromBytes(90, 150, 255)};
    return looks[index];
}
} // namespace

// ---- the panel ----

void MiniGameSecretJungleUIHandller::Play(const std::string& state) {
    playing = state;
    if (state == "minigame_show") {
        for (auto& item : items)
            if (item) item->SetActive(false);
        if (maskBroken) maskBroken->SetActive(true);
        if (maskFull) maskFull->SetActive(false);
    } else if (state == "minigame_complete") {
        if (maskBroken) maskBroken->SetActive(false);
        if (maskFull) maskFull->SetActive(true);
    } else if (state.rfind("active", 0) == 0) {
        // Slots in state names count from one: "active2" gives slot 2 and lights items[1]. Text
        // that is not a number gives 0, which the range test rejects.
        size_t slot = static_cast<size_t>(std::atoi(state.c_str() + 6));
        if (slot >= 1 && slot <= items.size() && items[slot - 1]) items[slot - 1]->SetActive(true);
    }
}

void MiniGameSecretJungleUIHandller::Init() {
    gameObject()->SetActive(true);
    // A completion still waiting from an earlier run would otherwise fill the mask and hide the
    // panel in the middle of the new one.
    StopAllCoroutines();
    Play("minigame_show");
}

void MiniGameSecretJungleUIHandller::Active(int index) { Play("active" + std::to_string(index + 1)); }

void MiniGameSecretJungleUIHandller::CompleteAnim() { StartCoroutine(InternalComplete()); }

engine::Routine MiniGameSecretJungleUIHandller::InternalComplete() {
    // The first wait lets the last lit item be seen before the full mask replaces the broken one;
    // the panel goes away 1.5 s after the call.
    co_await engine::WaitForSeconds(0.5f);
    Play("minigame_complete");
    co_await engine::WaitForSeconds(1.f);
    gameObject()->SetActive(false);
}

GameObject* MiniGameSecretJungleUIHandller::Build(engine::Transform* parent) {
    GameObject* root = engine::ui::CreateUIObject("SecretJunglePanel", parent);
    auto* rect = engine::ui::RectOf(root);
    // Both anchors sit at the top centre, so the offset below is measured from the parent's top
    // edge at any screen height.
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetSizeDelta({420, 150});
    rect->SetAnchoredPosition({0, -440}); // under the board and the clock
    auto* panel = root->AddComponent<MiniGameSecretJungleUIHandller>();
    auto picture = [](GameObject* go, Color c) {
        auto* image = go->AddComponent<engine::ui::Image>();
        image->color = c;
        image->raycastTarget = false;
    };
    picture(root, Color(0.02f, 0.12f, 0.1f, 0.7f));
    auto node = [root](const std::string& name, engine::Vector2 at, engine::Vector2 size) {
        GameObject* go = engine::ui::CreateUIObject(name, root->transform());
        engine::ui::RectOf(go)->SetSizeDelta(size);
        engine::ui::RectOf(go)->SetAnchoredPosition(at);
        return go;
    };
    GameObject* broken = node("maskBroken", {-140, 0}, {110, 110});
    picture(broken, Color::FromBytes(120, 110, 90));
    GameObject* full = node("maskFull", {-140, 0}, {110, 110});
    picture(full, Color::FromBytes(90, 230, 160));
    panel->maskBroken = broken;
    panel->maskFull = full;
    for (int i = 0; i < 3; ++i) {
        // The slot centres fall at x = -20, 70 and 160. With the mask at -140 the row spans -195
        // to 195, inside the panel's 420 width.
        GameObject* slot = node("slot" + std::to_string(i + 1), {-20.f + 90.f * i, 0}, {70, 70});
        picture(slot, Color(1, 1, 1, 0.18f));
        GameObject* lit = engine::ui::CreateUIObject("item", slot->transform());
        // The lit picture covers the whole faint slot and starts inactive, so Play only has to
        // switch it on.
        engine::ui::RectOf(lit)->Stretch();
        picture(lit, ItemLook(i));
        lit->SetActive(false);
        panel->items.emplace_back(lit);
    }
    full->SetActive(false);
    // The panel is built hidden and appears when Init is called at the boss spawn.
    root->SetActive(false);
    return root;
}

// ---- the handler ----

MiniGameSecretJungleUIHandller* MiniGameSecretJungleHandller::Panel() const {
    GamePlayManager* gp = GamePlayManager::Instance();
    UIGamePlay* hud = gp ? gp->UIGame.get() : nullptr;
    GameObject* holder = hud ? hud->miniGameSecretJungleUIHandller.get() : nullptr;
    return holder ? holder->GetComponent<MiniGameSecretJungleUIHandller>() : nullptr;
}

void MiniGameSecretJungleHandller::Init() {
    // The items stay out of play until the boss spawns, even if one of the checks below ends the
    // event.
    for (Collectable* item : {prefabItem1.get(), prefabItem2.get(), prefabItem3.get()})
        if (item) item->gameObject()->SetActive(false);
    GamePlayManager* gp = GamePlayManager::Instance();
    if (!gp) {
        LogErrorAndDestroy("Minigame need init after GameplayManager inited");
        return;
    }
    if (!gp->Player) {
        LogErrorAndDestroy("Minigame need init after playerController inited");
        return;
    }
    // Removing the old connection first keeps a repeated Init from subscribing twice, which would
    // run the spawn step twice for one boss.
    gp->OnBossSpawn.Remove(bossConnection);
    engine::Ref<MiniGameSecretJungleHandller> self(this);
    bossConnection = gp->OnBossSpawn.Add([self] {
        if (self) self->OnBossSpawn();
    });
}

void MiniGameSecretJungleHandller::OnBossSpawn() {
    GamePlayManager* gp = GamePlayManager::Instance();
    PlayerController* player = gp ? gp->Player.get() : nullptr;
    if (!player) return;
    // A second boss spawn replaces the listener. Two of them would handle the same touch twice and
    // could count one item as two.
    player->OnCollideCollectableNotify.Remove(collectConnection);
    engine::Ref<MiniGameSecretJungleHandller> self(this);
    collectConnection = player->OnCollideCollectableNotify.Add([self](Collectable* c) {
        if (self) self->OnPlayerCollideCollectable(c);
    });
    EnvironmentManager* env = EnvironmentManager::Instance();
    Collectable* itemList[] = {prefabItem1.get(), prefabItem2.get(), prefabItem3.get()};
    // Every item is moved before any is shown, so none appears at its old place. Without an
    // environment they all go to the origin.
    for (Collectable* item : itemList) {
        if (!item) continue;
        engine::Vector2 at = env ? env->RandomPoint() : engine::Vector2{};
        item->transform()->SetPosition({at.x, at.y, 0});
    }
    for (Collectable* item : itemList)
        if (item) item->gameObject()->SetActive(true);
    for (Collectable* item : itemList)
        if (item) item->InitWithoutValue();
    // Each boss spawn starts the event afresh, so catches from an unfinished round do not carry
    // over.
    collectedCount = 0;
    if (MiniGameSecretJungleUIHandller* panel = Panel()) panel->Init();
}

void MiniGameSecretJungleHandller::OnPlayerCollideCollectable(Collectable* c) {
    if (!c || !c->CanCatch()) return;
    int kind = static_cast<int>(c->myCollectType);
    // The range test and the subtraction below need the three item kinds to stay consecutive in
    // the enum. Item 2 gives index 1, which Active turns into "active2".
    if (kind < static_cast<int>(Kind::minigame_secret_jungle_item1) ||
        kind > static_cast<int>(Kind::minigame_secret_jungle_item3))
        return;
    if (MiniGameSecretJungleUIHandller* panel = Panel())
        panel->Active(kind - static_cast<int>(Kind::minigame_secret_jungle_item1));
    collectRightItem(c);
}

void MiniGameSecretJungleHandller::collectRightItem(Collectable* c) {
    ++collectedCount;
    GamePlayManager* gp = GamePlayManager::Instance();
    PlayerController* player = gp ? gp->Player.get() : nullptr;
    // With a player the fish enters its eating state and the catch is given the fish's position
    // and a duration; without one the item is caught directly.
    if (player) {
        player->SetFishState(FishState::Eat);
        c->DoCatch(player->transform()->position(), CatchSeconds);
    } else {
        c->Catch();
    }
    // The count is raised before this test, so the third catch is the one that completes the
    // event.
    if (collectedCount > 2) OnMinigameComplete();
}

void MiniGameSecretJungleHandller::OnMinigameComplete() {
    GamePlayManager* gp = GamePlayManager::Instance();
    // Listening ends before the reward, so further pickups no longer reach this handler until
    // another boss spawn subscribes it again.
    if (gp && gp->Player) gp->Player->OnCollideCollectableNotify.Remove(collectConnection);
    collectConnection = 0;
    if (MiniGameSecretJungleUIHandller* panel = Panel()) panel->CompleteAnim();
    auto* cm = GameConfigManager::Instance();
    LegendaryFishData* lunar = cm ? cm->FishDataConfig.GetLegendaryFishByForm(LegendaryFormType::LunarShark) : nullptr;
    // The configured id is preferred; the fixed one serves when the configuration or its lunar
    // entry is missing.
    if (gp) gp->TryForceToLegendFish(lunar ? lunar->Id : "lunar_protector");
}

void MiniGameSecretJungleHandller::Unsubscribe() {
    GamePlayManager* gp = GamePlayManager::Instance();
    if (!gp) return;
    gp->OnBossSpawn.Remove(bossConnection);
    // The player is tested separately because it may be gone before the manager when a match is
    // torn down.
    if (gp->Player) gp->Player->OnCollideCollectableNotify.Remove(collectConnection);
}

void MiniGameSecretJungleHandller::OnDestroy() { Unsubscribe(); }

void MiniGameSecretJungleHandller::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](engine::Transform* parent) {
        GameObject* root = GameObject::Create(TemplateName, parent);
        auto* handler = root->AddComponent<MiniGameSecretJungleHandller>();
        // Pointers to the three fields let the loop fill them in order, so the item at index i
        // gets the matching kind and the same colour as panel slot i.
        engine::Ref<Collectable>* slots[] = {&handler->prefabItem1, &handler->prefabItem2, &handler->prefabItem3};
        for (int i = 0; i < 3; ++i) {
            // The items are children of the handler's object, so destroying the handler takes them
            // with it.
            GameObject* go = Collectable::CreatePickupObject("minigame_secret_jungle_item" + std::to_string(i + 1),
                                                             root->transform(), 0.45f);
            auto* sprite = go->AddComponent<engine::SpriteRenderer>();
            sprite->sprite = engine::Sprite::Circle(0.9f);
            sprite->SetColor(ItemLook(i));
            auto* item = go->AddComponent<Collectable>();
            item->myCollectType = static_cast<Kind>(static_cast<int>(Kind::minigame_secret_jungle_item1) + i);
            item->JustDeactive = true;
            *slots[i] = item;
        }
        return root;
    });
}
