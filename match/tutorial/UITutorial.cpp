#include "match/tutorial/UITutorial.h"
#include "match/tutorial/TutorialChangeFish.h"
#include "match/tutorial/TutorialPictures.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "match/controller/GamePlayManager.h"
#include "match/fish/FishBehavior.h"
#include "match/hud/FadingJoystick.h"
#include "match/player/PlayerController.h"

using engine::Color;
using engine::GameObject;

namespace {
using TutorialPictures::Picture;

void Label(engine::Transform* parent, const std::string& text, int size) {
    TutorialPictures::Label(parent, text, size);
}

// A step's picture: the guide ("npc") beside its speech bubble ("dialog"), plus what the step points at.
GameObject* StepPicture(engine::Transform* parent, int index, const std::string& say) {
    GameObject* step = engine::ui::CreateUIObject("step" + std::to_string(index + 1), parent);
    engine::ui::RectOf(step)->Stretch();
    TutorialPictures::Guide(step->transform(), {-330, 420});
    GameObject* dialog = Picture(step->transform(), "dialog", {620, 260}, {120, 460}, Color(1, 1, 1, 0.92f), false);
    Label(dialog->transform(), say, 44);
    return step;
}
// The snake variant's first picture: a fish dragging its chain of copies, and what to do with chains.
GameObject* FishTrailPicture(engine::Transform* parent) {
    GameObject* trail = engine::ui::CreateUIObject("step1FishTrail", parent);
    engine::ui::RectOf(trail)->SetSizeDelta({700, 300});
    engine::ui::RectOf(trail)->SetAnchoredPosition({60, 160});
    float x = 220, size = 120;
    for (int i = 0; i < 5; ++i, x -= size * 0.9f, size *= 0.82f)
        Picture(trail->transform(), "segment", {size, size * 0.7f}, {x, 0}, Color::FromBytes(120, 180, 235, 235), true);
    GameObject* caption = engine::ui::CreateUIObject("caption", trail->transform());
    engine::ui::RectOf(caption)->SetSizeDelta({700, 80});
    engine::ui::RectOf(caption)->SetAnchoredPosition({0, -120});
    auto* t = caption->AddComponent<engine::ui::Text>();
    t->SetText("Bite a chain to cut it into sushi!");
    t->fontSize = 40;
    t->color = Color::white();
    trail->SetActive(false);
    return trail;
}
} // namespace

UITutorial* UITutorial::Build(const std::function<FadingJoystick*(engine::Transform*)>& makeStick) {
    GameObject* root = TutorialPictures::Overlay("UITutorial", 6);
    auto* tutorial = root->AddComponent<UITutorial>();
    // A light veil keeps the arena visible behind the guide.
    GameObject* veil = Picture(root->transform(), "veil", {0, 0}, {0, 0}, Color(0, 0.05f, 0.15f, 0.35f), false);
    engine::ui::RectOf(veil)->Stretch();
    tutorial->MermaidPivot = engine::ui::CreateUIObject("MermaidPivot", root->transform());
    const char* says[] = {"Eat fish smaller\nthan you to grow!", "Drag anywhere\nto steer your fish",
                          "Hold the button\nto swim fast", "Be the biggest fish\nwhen time runs out!"};
    for (int i = 0; i < 4; ++i) tutorial->StepGameobject.emplace_back(StepPicture(root->transform(), i, says[i]));
    // Picture 1 shows the stick, picture 2 the stick and the glowing rush button.
    Picture(tutorial->StepGameobject[1]->transform(), "hand", {140, 140}, {0, -620}, Color(1, 0.9f, 0.3f, 0.8f), true);
    GameObject* speed =
        Picture(tutorial->StepGameobject[2]->transform(), "btnSpeed", {10, 10}, {330, -620}, Color::clear(), false);
    Picture(speed->transform(), "effect_button_tutorial", {260, 260}, {0, 0}, Color(1, 0.9f, 0.3f, 0.5f), true);
    tutorial->step1FishTrail = FishTrailPicture(tutorial->StepGameobject[0]->transform());
    tutorial->Joystick1 = makeStick(root->transform());
    tutorial->Joystick2 = makeStick(root->transform());
    tutorial->RushButton =
        Picture(root->transform(), "RushButton", {200, 200}, {330, -620}, Color::FromBytes(255, 200, 60), true);
    tutorial->RushButton->GetComponent<engine::ui::Image>()->raycastTarget = true;
    auto* rush = tutorial->RushButton->AddComponent<TutorialPress>();
    rush->onDown = [tutorial] { tutorial->OnRushButtonDown(); };
    rush->onUp = [tutorial] { tutorial->onRushButtonRelease(); };
    // A tap on a dialog starts its practice at once.
    for (int i : {1, 2}) {
        engine::Transform* dialog = tutorial->StepGameobject[i]->transform()->Find("dialog");
        dialog->gameObject()->GetComponent<engine::ui::Image>()->raycastTarget = true;
        dialog->gameObject()->AddComponent<TutorialPress>()->onDown = [tutorial, i] {
            if (i == 1) tutorial->OnStartStep2();
            else tutorial->OnStartStep3();
        };
    }
    tutorial->FishChange = TutorialChangeFish::Build(root->transform());
    tutorial->Joystick1->gameObject()->SetActive(false);
    tutorial->Joystick2->gameObject()->SetActive(false);
    tutorial->RushButton->SetActive(false);
    for (auto& step : tutorial->StepGameobject) step->SetActive(false);
    root->SetActive(false);
    return tutorial;
}

void UITutorial::Init(GamePlayManager* gamePlayManager, FinishCallback callback) {
    UITutorialBase::Init(gamePlayManager, std::move(callback));
    curTutorialStep = TutorialStep::step1_gameplay;
    joystick = Joystick1;
    if (step1FishTrail) step1FishTrail->SetActive(gamePlayManager && gamePlayManager->GamePlaySnake());
    InitCurTutorialStep();
    OnRushAction.Remove(rushSubscription);
    rushSubscription = OnRushAction.Add([this](bool on) {
        if (GamePlayManager* gp = gamePlay.get()) gp->setRushAction(on);
    });
    After(kIntroSeconds, [this] { OnFinishStep1(); });
}

void UITutorial::InitCurTutorialStep() {
    int step = static_cast<int>(curTutorialStep);
    guideTrigger = (step == 0 || step == 3) ? "crown" : "nocrown";
    for (int i = 0; i < static_cast<int>(StepGameobject.size()); ++i)
        if (GameObject* picture = StepGameobject[i].get()) picture->SetActive(i == step);
    if (step == 1 && Joystick1) Joystick1->gameObject()->SetActive(true);
    if (step == 2) {
        if (Joystick1) Joystick1->gameObject()->SetActive(false);
        if (Joystick2) Joystick2->gameObject()->SetActive(true);
        if (RushButton) RushButton->SetActive(true);
    }
}

void UITutorial::Update() {
    if (!pending) return;
    pendingLeft -= engine::Time::deltaTime();
    if (pendingLeft > 0) return;
    auto action = std::move(pending);
    pending = nullptr;
    action();
}

void UITutorial::After(float seconds, std::function<void()> action) {
    pending = std::move(action);
    pendingLeft = seconds;
}

void UITutorial::SwitchOnPlayer() {
    GamePlayManager* gp = gamePlay.get();
    PlayerController* player = gp ? gp->Player.get() : nullptr;
    if (!player) return;
    player->SetActive(true);
    player->SetMove({0, 0}, true);
    player->SetFishState(FishState::Move);
}

void UITutorial::HideNpcAndDialog(int picture) {
    if (picture < 0 || picture >= static_cast<int>(StepGameobject.size()) || !StepGameobject[picture]) return;
    for (const char* child : {"npc", "dialog"})
        if (engine::Transform* t = StepGameobject[picture]->transform()->Find(child)) t->gameObject()->SetActive(false);
}

void UITutorial::OnFinishStep1() {
    onFinish(false, true);
    SwitchOnPlayer();
    MoveToTutorialStep(1);
    After(kDialogSeconds, [this] { OnStartStep2(); });
}

void UITutorial::OnStartStep2() {
    if (curTutorialStep != TutorialStep::step2_joystick) return;
    HideNpcAndDialog(1);
    onFinish(false, false);
    SwitchOnPlayer();
    After(kCheckSeconds, [this] { OnFinishStep2(); });
}

void UITutorial::OnFinishStep2() {
    StopCheck();
    onFinish(false, true);
    GamePlayManager* gp = gamePlay.get();
    if (gp && gp->Player && joystick) gp->Player->SetMove(joystick->Direction(), joystick->isOnHandle);
    MoveToTutorialStep(2);
    After(kDialogSeconds, [this] { OnStartStep3(); });
}

void UITutorial::OnStartStep3() {
    if (curTutorialStep != TutorialStep::step3_btnrush) return;
    joystick = Joystick2;
    HideNpcAndDialog(2);
    onFinish(false, false);
    GamePlayManager* gp = gamePlay.get();
    if (gp && gp->Player && joystick) gp->Player->SetMove(joystick->Direction(), joystick->isOnHandle);
    After(kCheckSeconds, [this] { OnFinishStep3(); });
}

void UITutorial::OnFinishStep3() {
    StopCheck();
    engine::Transform* effect = StepGameobject.size() > 2 && StepGameobject[2]
                                    ? StepGameobject[2]->transform()->Find("btnSpeed/effect_button_tutorial")
                                    : nullptr;
    if (effect) effect->gameObject()->SetActive(false);
    else engine::Debug::LogWarning("[UITutorial] no btnSpeed/effect_button_tutorial on the boost picture");
    MoveToTutorialStep(3);
    OnRushAction.Remove(rushSubscription);
    rushSubscription = 0;
    if (GamePlayManager* gp = gamePlay.get())
        if (gp->Player) gp->Player->Rush(false);
    if (Joystick2) Joystick2->gameObject()->SetActive(false);
    if (RushButton) RushButton->SetActive(false);
    onFinish(false, true);
    After(kCheckSeconds, [this] { OnFinishTutorial(); });
}

void UITutorial::OnFinishTutorial() {
    StopCheck();
    MoveToTutorialStep(4);
    if (joystick) joystick->isOnHandle = false;
    onFinish(true, false);
}

// The button only exists on the boost picture; before it a press does nothing.
void UITutorial::OnRushButtonDown() {
    if (curTutorialStep == TutorialStep::step3_btnrush) OnRushAction.Invoke(true);
}

void UITutorial::onRushButtonRelease() {
    if (curTutorialStep == TutorialStep::step3_btnrush) OnRushAction.Invoke(false);
}

void UITutorial::ShowFishChange(bool isDead, std::function<void(bool, const std::string&)> callback) {
    gameObject()->SetActive(true);
    guideTrigger = "nocrown";
    TutorialChangeFish* panel = FishChange.get();
    if (!panel) return;
    engine::Ref<UITutorial> self(this);
    panel->Show(isDead, [self, callback](bool isContinue, const std::string& fishId) {
        if (callback) callback(isContinue, fishId);
        if (self) self->gameObject()->SetActive(false);
    });
}

void UITutorial::MoveToTutorialStep(int step) {
    curTutorialStep = static_cast<TutorialStep>(step);
    InitCurTutorialStep();
}
