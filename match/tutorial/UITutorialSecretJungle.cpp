/*
 * Lends the player a legendary form during one guided match and teaches its skill. Init listens
 * for the boss; a boss lays a mask and hooks the player's pickup collisions; touching the mask
 * forces the form and starts a coroutine that calls onFinish(false, true) and shows the prompt.
 * Pressing the skill calls onFinish(true, false) and hides the prompt again. The two connection
 * ids tie these steps together, and RegisterMaskTemplate must have run before the first boss, or
 * there is no mask to lay.
 */
#include "match/tutorial/UITutorialSecretJungle.h"

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "match/arena/EnvironmentManager.h"
#include "match/controller/GamePlayManager.h"
#include "match/pickups/Collectable.h"
#include "match/player/PlayerController.h"
#include "match/tutorial/TutorialPictures.h"
#include "match/tutorial/UITutorial.h"

using engine::Color;
using engine::GameObject;

void UITutorialSecretJungle::Init(GamePlayManager* gamePlayManager, FinishCallback callback) {
    UITutorialBase::Init(gamePlayManager, std::move(callback));
    TutorialSecretJungle = true;
    if (!gamePlayManager) return;
    // Dropping the earlier connection first keeps a single boss listener when Init runs again; two
    // would lay two masks per boss.
    gamePlayManager->OnBossSpawn.Remove(bossConnection);
    engine::Ref<UITutorialSecretJungle> self(this);
    bossConnection = gamePlayManager->OnBossSpawn.Add([self] {
        if (self) self->OnBossSpawn();
    });
}

void UITutorialSecretJungle::OnBossSpawn() {
    GamePlayManager* gp = gamePlay.get();
    PlayerController* player = gp ? gp->Player.get() : nullptr;
    if (!player) return;
    // This runs for every boss, so the previous collision listener goes first; otherwise one touch
    // would be handled several times.
    player->OnCollideCollectableNotify.Remove(collectConnection);
    engine::Ref<UITutorialSecretJungle> self(this);
    collectConnection = player->OnCollideCollectableNotify.Add([self](Collectable* c) {
        if (self) self->OnPlayerCollideCollectable(c);
    });
    GameObject* go = engine::Instantiate(mayaMaskCollectable, gp->transform());
    auto* mask = go ? go->GetComponent<Collectable>() : nullptr;
    if (!mask) {
        engine::Debug::LogWarning("[UITutorialSecretJungle] no mask template \"" + mayaMaskCollectable + "\"");
        return;
    }
    EnvironmentManager* env = EnvironmentManager::Instance();
    // Without an environment the middle is the zero vector, so the mask lies at the origin.
    engine::Vector2 middle = env ? env->MiddlePoint() : engine::Vector2{};
    go->transform()->SetPosition({middle.x, middle.y, 0});
    go->SetActive(true);
    mask->InitWithoutValue();
}

void UITutorialSecretJungle::OnPlayerCollideCollectable(Collectable* c) {
    // The event also reports other pickups, so the type is checked, and a mask that can't be
    // caught is ignored.
    if (!c || !c->CanCatch() || c->myCollectType != Collectable::TypeCollect::mayaMask) return;
    GamePlayManager* gp = gamePlay.get();
    PlayerController* player = gp ? gp->Player.get() : nullptr;
    if (!player) return;
    c->DoCatch(player->transform()->position(), CatchSeconds);
    // A draw of 37 leaves remainder 1 and gives Angel; 40 gives Demon. If the config or a fish of
    // that form is missing, the fixed id below is used, so the player still turns legendary.
    LegendaryFormType form = FormOfDraw(engine::Random::Range(0, 100));
    auto* cm = GameConfigManager::Instance();
    LegendaryFishData* legend = cm ? cm->FishDataConfig.GetLegendaryFishByForm(form) : nullptr;
    gp->TryForceToLegendFish(legend ? legend->Id : "lunar_protector");
    // Build leaves the root inactive, so it is switched on before the coroutine starts; the prompt
    // inside stays hidden until PromptDelay is over.
    gameObject()->SetActive(true);
    StartCoroutine(PauseOnPrompt());
}

engine::Routine UITutorialSecretJungle::PauseOnPrompt() {
    co_await engine::WaitForSeconds(PromptDelay);
    if (onFinish) onFinish(false, true);
    if (!StepGameobject.empty() && StepGameobject[0]) StepGameobject[0]->SetActive(true);
}

void UITutorialSecretJungle::OnClickSkill() {
    // The tutorial ends here: its flag is stored, so later matches on "maya" play normally.
    if (onFinish) onFinish(true, false);
    if (GamePlayManager* gp = gamePlay.get()) gp->PlayerActiveLegendSkill();
    if (!StepGameobject.empty() && StepGameobject[0]) StepGameobject[0]->SetActive(false);
}

void UITutorialSecretJungle::OnEndGame() {
    auto* uds = UserDataService::Instance();
    ::UserData* record = uds ? uds->UserData() : nullptr;
    // A selection the user doesn't own is emptied; an unlocked one is kept, and an empty one needs
    // no lookup.
    if (record && !record->LegendaryIdSelected.empty() && !uds->IsUnlockLegendFish(record->LegendaryIdSelected))
        record->LegendaryIdSelected.clear();
}

void UITutorialSecretJungle::Unsubscribe() {
    GamePlayManager* gp = gamePlay.get();
    if (!gp) return;
    gp->OnBossSpawn.Remove(bossConnection);
    // The player is tested separately, because the manager can still exist when its player
    // doesn't.
    if (gp->Player) gp->Player->OnCollideCollectableNotify.Remove(collectConnection);
}

void UITutorialSecretJungle::OnDestroy() { Unsubscribe(); }

UITutorialSecretJungle* UITutorialSecretJungle::Build() {
    using namespace TutorialPictures;
    GameObject* root = Overlay("UITutorialSecretJungle", 6);
    auto* tutorial = root->AddComponent<UITutorialSecretJungle>();
    GameObject* prompt = engine::ui::CreateUIObject("skillPrompt", root->transform());
    engine::ui::RectOf(prompt)->Stretch();
    GameObject* veil = Picture(prompt->transform(), "veil", {0, 0}, {0, 0}, Color(0, 0.05f, 0.15f, 0.45f), false);
    engine::ui::RectOf(veil)->Stretch();
    Guide(prompt->transform(), {-330, 420});
    GameObject* dialog = Picture(prompt->transform(), "dialog", {620, 260}, {120, 460}, Color(1, 1, 1, 0.92f), false);
    Label(dialog->transform(), "You are legendary!\nTap the skill to strike", 44);
    GameObject* skill =
        Picture(prompt->transform(), "btnSkill", {240, 240}, {330, -600}, Color::FromBytes(160, 90, 255), true);
    skill->GetComponent<engine::ui::Image>()->raycastTarget = true;
    Label(skill->transform(), "Skill", 48, Color::white());
    // The raw pointer is enough here: the button is a descendant of the object that carries the
    // tutorial.
    skill->AddComponent<TutorialPress>()->onDown = [tutorial] { tutorial->OnClickSkill(); };
    // The prompt must be the first element, since PauseOnPrompt and OnClickSkill address it as
    // index 0.
    tutorial->StepGameobject.emplace_back(prompt);
    prompt->SetActive(false);
    root->SetActive(false);
    return tutorial;
}

void UITutorialSecretJungle::RegisterMaskTemplate() {
    engine::RegisterTemplate(MaskTemplate, [](engine::Transform* parent) {
        GameObject* go = Collectable::CreatePickupObject("mayaMask", parent, 0.6f);
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::Sprite::Circle(1.2f);
        sprite->SetColor(Color::FromBytes(255, 200, 60));
        auto* mask = go->AddComponent<Collectable>();
        // OnPlayerCollideCollectable filters on this type; with another value the touch would be
        // ignored.
        mask->myCollectType = Collectable::TypeCollect::mayaMask;
        mask->JustDeactive = true;
        return go;
    });
}
