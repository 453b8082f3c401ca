/*
 * Teaches steering and boosting as a chain of timed steps. The OnFinish and OnStart methods set up
 * a stage and book the next one with After; Update counts that one pending action down and runs
 * it. MoveToTutorialStep changes the current step and InitCurTutorialStep shows its picture,
 * sticks and guide pose. onFinish reports progress: its first flag is true only at the very end,
 * its second is true when a dialog takes over and false when a practice starts. Taps on a dialog
 * and, in the pointer variant, mouse presses can start a practice before its timer does.
 */
#include "match/tutorial/UITutorial.h"
#include "match/tutorial/TutorialChangeFish.h"
#include "match/tutorial/TutorialPictures.h"

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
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
#include "services/localization/LocalizedManager.h"

using engine::Color;
using engine::GameObject;

namespace {
using TutorialPictures::Picture;

std::string Localized(const std::string& key) {
    auto* loc = Korvalkit::Services::LocalizedManager::Instance();
    return loc ? loc->GetLocalizedString(key) : key;
}


// Both the pictures and the curve paths of the guide's clips take their names from here, which
// keeps them matched; index 0 gives "step1".
std::string StepName(int index) { return "step" + std::to_string(index + 1); }

// A step's picture: the guide ("npc", with her crown) beside its speech bubble ("dialog"), plus
// what the step points at. `say` receives the bubble's text.
GameObject* StepPicture(engine::Transform* parent, int index, engine::ui::Text*& say) {
    GameObject* step = engine::ui::CreateUIObject(StepName(index), parent);
    engine::ui::RectOf(step)->Stretch();
    GameObject* npc = TutorialPictures::Guide(step->transform(), {-330, 420});
    GameObject* crown = Picture(npc->transform(), "crown", {130, 70}, {0, 140}, Color::FromBytes(255, 205, 60), false);
    for (float x : {-45.f, 0.f, 45.f})
        Picture(crown->transform(), "point", {34, 34}, {x, 40}, Color::FromBytes(255, 205, 60), true);
    crown->SetActive(false);
    GameObject* dialog = Picture(step->transform(), "dialog", {620, 260}, {120, 460}, Color(1, 1, 1, 0.92f), false);
    say = TutorialPictures::Label(dialog->transform(), "", 44);
    return step;
}

// One state per pose, each a still clip over the guides of the four pictures.
std::shared_ptr<engine::AnimatorController> GuideController(const std::string& name,
                                                            const std::function<void(engine::AnimationClip&, const std::string&, bool)>& pose) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = name;
    engine::AnimatorControllerLayer layer{"Base", 1, {}, "nocrown", {}};
    // State, trigger and transition condition share one name, so SetGuide can pass the pose
    // straight to SetTrigger.
    for (const char* state : {"crown", "nocrown"}) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = std::string(name) + "_" + state;
        // Each clip poses all four guides at once, so the pose holds whichever picture is showing.
        for (int i = 0; i < 4; ++i) pose(*clip, StepName(i), std::string(state) == "crown");
        layer.states.push_back({state, clip, 1, true});
        layer.transitions.push_back({"", state, {{engine::AnimatorConditionMode::If, state, 0}}, false, 1, false});
        controller->parameters.push_back({state, engine::AnimatorControllerParameterType::Trigger, 0});
    }
    controller->layers.push_back(std::move(layer));
    return controller;
}

engine::AnimationCurve Still(float v) { return engine::AnimationCurve::Constant(0, 0.5f, v); }
// The snake variant's first picture: a fish dragging its chain of copies, and what to do with chains.
GameObject* FishTrailPicture(engine::Transform* parent) {
    GameObject* trail = engine::ui::CreateUIObject("step1FishTrail", parent);
    engine::ui::RectOf(trail)->SetSizeDelta({700, 300});
    engine::ui::RectOf(trail)->SetAnchoredPosition({60, 160});
    // Each segment steps back by nine tenths of the current size before that size shrinks: the
    // first sits at x 220 with size 120, the second at 220 - 108 = 112 with size 98.4.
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

// makeStick must return a live stick, since both results are dereferenced below without a check.
// The press handlers capture the raw tutorial pointer, which works because they sit on objects
// under the tutorial's own root. Everything is switched off at the end so that nothing shows
// before it is needed.
UITutorial* UITutorial::Build(const std::function<FadingJoystick*(engine::Transform*)>& makeStick) {
    GameObject* root = TutorialPictures::Overlay("UITutorial", 6);
    auto* tutorial = root->AddComponent<UITutorial>();
    // A light veil keeps the arena visible behind the guide.
    GameObject* veil = Picture(root->transform(), "veil", {0, 0}, {0, 0}, Color(0, 0.05f, 0.15f, 0.35f), false);
    engine::ui::RectOf(veil)->Stretch();
    tutorial->MermaidPivot = engine::ui::CreateUIObject("MermaidPivot", root->transform());
    for (int i = 0; i < 4; ++i) {
        engine::ui::Text* say = nullptr;
        tutorial->StepGameobject.emplace_back(StepPicture(root->transform(), i, say));
        tutorial->stepTexts.emplace_back(say);
    }
    // The same Text objects as in stepTexts, so the pointer variant's wording overwrites what
    // ShowStepTexts put there.
    tutorial->TextStep02 = tutorial->stepTexts[1];
    tutorial->TextStep03 = tutorial->stepTexts[2];
    // The crown goes on and off with the first machine; the second stands her tall or leans her in.
    tutorial->MermaidAnim = root->AddComponent<engine::Animator>();
    // Curve paths start at the root, where the animator sits: "step2/npc/crown" is the crown in
    // the second picture.
    tutorial->MermaidAnim->SetController(
        GuideController("MermaidAnim", [](engine::AnimationClip& clip, const std::string& step, bool crown) {
            clip.SetCurve(step + "/npc/crown", "active", Still(crown ? 1.f : 0.f));
        }));
    tutorial->MermaidAnim2 = root->AddComponent<engine::Animator>();
    tutorial->MermaidAnim2->SetController(
        GuideController("MermaidAnim2", [](engine::AnimationClip& clip, const std::string& step, bool crown) {
            clip.SetCurve(step + "/npc", "localScale", Still(crown ? 1.1f : 1.f));
            clip.SetCurve(step + "/npc", "localEulerZ", Still(crown ? 0.f : -8.f));
        }));
    // Picture 1 shows the stick, picture 2 the stick and the glowing rush button.
    Picture(tutorial->StepGameobject[1]->transform(), "hand", {140, 140}, {0, -620}, Color(1, 0.9f, 0.3f, 0.8f), true);
    // An invisible holder for the glow. OnFinishStep3 looks the glow up by the path
    // btnSpeed/effect_button_tutorial, so both names must stay.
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
    // The pictures and the button above the sticks: a full-screen stick must not take the bubble's tap.
    for (auto& step : tutorial->StepGameobject) step->transform()->SetAsLastSibling();
    tutorial->RushButton->transform()->SetAsLastSibling();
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
    isMouseDown = canStartStep3ByMouse = false;
    ShowStepTexts();
    if (step1FishTrail) step1FishTrail->SetActive(gamePlayManager && gamePlayManager->GamePlaySnake());
    InitCurTutorialStep();
    // Dropping the former handler first keeps a repeated Init from calling setRushAction twice per
    // event.
    OnRushAction.Remove(rushSubscription);
    rushSubscription = OnRushAction.Add([this](bool on) {
        if (GamePlayManager* gp = gamePlay.get()) gp->setRushAction(on);
    });
    // Starts the chain. An idle touch player takes 2 + 3 + 3 + 3 + 3 + 3 = 17 seconds to reach the
    // end; the pointer variant skips the steering dialog and takes 14.
    After(kIntroSeconds, [this] { OnFinishStep1(); });
}

// The step number doubles as the picture index. finishTutorial is 4, which matches no picture, so
// all four are hidden and the guide keeps its last pose.
void UITutorial::InitCurTutorialStep() {
    int step = static_cast<int>(curTutorialStep);
    if (step < 4) SetGuide((step == 0 || step == 3) ? "crown" : "nocrown");
    for (int i = 0; i < static_cast<int>(StepGameobject.size()); ++i)
        if (GameObject* picture = StepGameobject[i].get()) picture->SetActive(i == step);
    bool mouse = UseMouse();
    if (step == 1) {
        if (Joystick1) Joystick1->gameObject()->SetActive(!mouse);
        if (mouse) {
            if (TextStep02) TextStep02->SetText(Localized(MouseStep2Key));
            // The pointer variant has no dialog wait here: the practice begins inside
            // MoveToTutorialStep(1), before OnFinishStep1 gets control back.
            OnStartStep2();
        }
    }
    if (step == 2) {
        if (Joystick1) Joystick1->gameObject()->SetActive(false);
        if (Joystick2) Joystick2->gameObject()->SetActive(!mouse);
        if (RushButton) RushButton->SetActive(!mouse);
        if (mouse && TextStep03) TextStep03->SetText(Localized(MouseStep3Key));
    }
}

void UITutorial::SetGuide(const std::string& trigger) {
    guideTrigger = trigger;
    for (engine::Animator* anim : {MermaidAnim.get(), MermaidAnim2.get()}) {
        if (!anim) continue;
        anim->SetTrigger(trigger);
        anim->Update(0); // the pose shows with the step, not a frame later
    }
}

bool UITutorial::UseMouse() const {
    GamePlayManager* gp = gamePlay.get();
    return gp && gp->IsUseMouseControl();
}

void UITutorial::ShowStepTexts() {
    for (size_t i = 0; i < stepTexts.size() && i < 4; ++i)
        if (engine::ui::Text* text = stepTexts[i].get()) text->SetText(Localized(StepTextKeys[i]));
}

// After the steering practice the pointer drives the boost step: a press boosts (and starts the
// practice), a release stops (and ends it).
void UITutorial::UpdateMouseBoost() {
    // Closed until OnFinishStep2 opens it, so clicks made during the steering practice raise no
    // boost here.
    if (!canStartStep3ByMouse || !UseMouse()) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        isMouseDown = true;
        OnRushAction.Invoke(true);
        if (curTutorialStep == TutorialStep::step3_btnrush) OnStartStep3();
    } else if (isMouseDown && !engine::Input::GetMouseButton(0)) {
        // isMouseDown is set only by a press seen above, so letting go of a button held since
        // before the gate opened does nothing.
        isMouseDown = false;
        OnRushAction.Invoke(false);
        // If the practice timer ran out during the hold, the step has already moved on and the
        // release must not finish it twice.
        if (curTutorialStep == TutorialStep::step3_btnrush) OnFinishStep3();
    }
}

void UITutorial::Update() {
    UpdateMouseBoost();
    if (!pending) return;
    pendingLeft -= engine::Time::deltaTime();
    if (pendingLeft > 0) return;
    // Moved out and cleared before the call, because the action usually books its successor with
    // After; clearing afterwards would wipe that out and stop the tutorial.
    auto action = std::move(pending);
    pending = nullptr;
    action();
}

// There is a single slot, so a new booking drops the old one. When a tap starts a practice one
// second into its dialog, the dialog's timer therefore cannot start it again two seconds later.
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

void UITutorial::SteerOnce() {
    GamePlayManager* gp = gamePlay.get();
    if (!gp || !gp->Player) return;
    if (UseMouse()) gp->SteerByPointer(false);
    else if (joystick) gp->Player->SetMove(joystick->Direction(), joystick->isOnHandle);
}

// Clears the view for the practice; the hand or the glowing button in the same picture stays. An
// index out of range, an absent picture or an absent child is ignored.
void UITutorial::HideNpcAndDialog(int picture) {
    if (picture < 0 || picture >= static_cast<int>(StepGameobject.size()) || !StepGameobject[picture]) return;
    for (const char* child : {"npc", "dialog"})
        if (engine::Transform* t = StepGameobject[picture]->transform()->Find(child)) t->gameObject()->SetActive(false);
}

void UITutorial::OnFinishStep1() {
    onFinish(false, true);
    SwitchOnPlayer();
    // In the pointer variant this call already runs OnStartStep2 and books the practice's end.
    // That is why the dialog timer below is left to touch play: booking it too would overwrite
    // that end.
    MoveToTutorialStep(1);
    // The pointer variant's practice has already started with the step.
    if (!UseMouse()) After(kDialogSeconds, [this] { OnStartStep2(); });
}

void UITutorial::OnStartStep2() {
    if (curTutorialStep != TutorialStep::step2_joystick) return;
    if (!UseMouse()) HideNpcAndDialog(1);
    onFinish(false, false);
    SwitchOnPlayer();
    After(kCheckSeconds, [this] { OnFinishStep2(); });
}

void UITutorial::OnFinishStep2() {
    StopCheck();
    onFinish(false, true);
    // Passes on one last reading while joystick still means Joystick1; the step change below hides
    // that stick.
    SteerOnce();
    canStartStep3ByMouse = true;
    MoveToTutorialStep(2);
    After(kDialogSeconds, [this] { OnStartStep3(); });
}

void UITutorial::OnStartStep3() {
    if (curTutorialStep != TutorialStep::step3_btnrush) return;
    // Switched before SteerOnce, which reads whichever stick this points to.
    joystick = Joystick2;
    if (!UseMouse()) HideNpcAndDialog(2);
    onFinish(false, false);
    SteerOnce();
    After(kCheckSeconds, [this] { OnFinishStep3(); });
}

// Comes from the practice timer or, in the pointer variant, from letting go of the button, so it
// first cancels whatever is still pending.
void UITutorial::OnFinishStep3() {
    StopCheck();
    engine::Transform* effect = StepGameobject.size() > 2 && StepGameobject[2]
                                    ? StepGameobject[2]->transform()->Find("btnSpeed/effect_button_tutorial")
                                    : nullptr;
    if (effect) effect->gameObject()->SetActive(false);
    else engine::Debug::LogWarning("[UITutorial] no btnSpeed/effect_button_tutorial on the boost picture");
    MoveToTutorialStep(3);
    // From here on a release cannot reach the player: the step has changed and the handler is
    // gone. The direct Rush(false) below ends a boost still held when the timer ran out.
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
    canStartStep3ByMouse = false;
    if (joystick) joystick->isOnHandle = false;
    onFinish(true, false);
}

// The button only exists on the boost picture; before it a press does nothing.
void UITutorial::OnRushButtonDown() {
    if (curTutorialStep == TutorialStep::step3_btnrush) OnRushAction.Invoke(true);
}

// Unlike in the pointer variant, letting go here only stops the boost; the step itself ends by its
// timer.
void UITutorial::onRushButtonRelease() {
    if (curTutorialStep == TutorialStep::step3_btnrush) OnRushAction.Invoke(false);
}

void UITutorial::ShowFishChange(bool isDead, std::function<void(bool, const std::string&)> callback) {
    gameObject()->SetActive(true);
    SetGuide("nocrown");
    TutorialChangeFish* panel = FishChange.get();
    if (!panel) return;
    // The callback may destroy the overlay, so the reference is tested again before use. With no
    // fish left the panel answers inside Show, and the overlay is already inactive when this
    // method returns.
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
