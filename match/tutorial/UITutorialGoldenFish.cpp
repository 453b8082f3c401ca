/*
 * Plays a picture story in which a small fish powers up, shoots a big one and swims over to eat
 * it. The player drives it at three points, the OK tap, the shot and holding the stick; in between
 * it advances by itself. The shot's clip raises ShootComplete, which the relay component passes to
 * the story; after a pause the swim opens, and Update moves the fish until it arrives. Two further
 * pauses lead to the closing picture and then to the final onFinish.
 */
#include "match/tutorial/UITutorialGoldenFish.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "match/controller/GamePlayManager.h"
#include "match/hud/FadingJoystick.h"
#include "match/player/PlayerController.h"
#include "match/tutorial/TutorialPictures.h"
#include "match/tutorial/UITutorial.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {
// The story is laid out in reference pixels; its fish swim in units of 100 of them.
constexpr float kStoryUnit = 100.f;

Vector2 At(const engine::Ref<GameObject>& go) { return go ? Vector2(go->transform()->localPosition()) : Vector2{}; }
} // namespace

// ---- the relay ----

void TutorialActiveGameObject::ShootComplete() {
    if (UITutorialGoldenFish* story = tutorialGoldenFish.get()) story->ShootComplete();
}

// Clip events arrive by name, and a name not listed here is ignored. SetActiveObject reads its
// integer as a flag, non-zero meaning true.
void TutorialActiveGameObject::OnAnimationEvent(const engine::AnimationEvent& e) {
    if (e.functionName == "ShootComplete") ShootComplete();
    else if (e.functionName == "ActiveGameObject") ActiveGameObject();
    else if (e.functionName == "DeactiveGameObject") DeactiveGameObject();
    else if (e.functionName == "SetActiveObject") SetActiveObject(e.intParameter != 0);
}

// ---- the story ----

void UITutorialGoldenFish::Init(GamePlayManager* gamePlayManager, FinishCallback callback) {
    UITutorialBase::Init(gamePlayManager, std::move(callback));
    curTutorialStep = TutorialStep::step1_eatGoldenFish;
    // Update runs this down; taps on the first picture are ignored until it has reached zero.
    delayAction = FirstTapDelay;
    currentProgress = 0;
    shooted = reached = false;
    InitCurTutorialStep();
    // The swim's start and length are fixed here. With the pictures as built, x -250 and x 250 lie
    // 500 pixels apart, so the distance is 500 / 100 = 5 units.
    myFishPos = At(myFish);
    distanceBw2Fish = Vector2::Distance(myFishPos, At(otherFish)) / kStoryUnit;
    Play("idle");
}

void UITutorialGoldenFish::InitCurTutorialStep() {
    int step = static_cast<int>(curTutorialStep);
    // Slot 2 holds no picture and there is no slot 4, so the swim leaves the shooting picture up
    // and the end leaves the closing one.
    if (step == 2 || step == 4) return;
    for (int i = 0; i < static_cast<int>(StepGameobject.size()); ++i)
        if (GameObject* picture = StepGameobject[static_cast<size_t>(i)].get()) picture->SetActive(i == step);
    if (step == 3) StartCoroutine(Finishing());
}

void UITutorialGoldenFish::MoveToTutorialStep(int step) {
    curTutorialStep = static_cast<TutorialStep>(step);
    InitCurTutorialStep();
}

void UITutorialGoldenFish::Update() {
    delayAction -= engine::Time::deltaTime();
    // The stick counts only during the swim; reached stops the arrival from being handled again in
    // the pause that follows.
    if (curTutorialStep != TutorialStep::step3_dromple || reached) return;
    FadingJoystick* stick = Joystick();
    if (!stick) {
        engine::Debug::Log("joystick null");
        return;
    }
    // Only time spent holding the stick counts, whatever its direction; letting go pauses the swim
    // and keeps the progress.
    if (stick->isOnHandle) {
        currentProgress += engine::Time::deltaTime() * MoveSpeed;
        // Both pictures at one place: there is no way to go, so the fish has arrived.
        float t = distanceBw2Fish > 0 ? std::clamp(currentProgress / distanceBw2Fish, 0.f, 1.f) : 1.f;
        // Measured from the fixed start each time, so no error builds up: 2.5 of 5 units gives t =
        // 0.5 and x = -250 + 500 * 0.5 = 0.
        Vector2 to = myFishPos + (At(otherFish) - myFishPos) * t;
        if (myFish) myFish->transform()->SetLocalPosition({to.x, to.y, 0});
    }
    // With a zero distance this passes on the first frame of the swim, even with the stick
    // untouched.
    if (currentProgress < distanceBw2Fish) return;
    reached = true;
    engine::Debug::Log("complete tutorial");
    Play("golden_eat_complete");
    StartCoroutine(StepAfterEat());
}

void UITutorialGoldenFish::FinishStep1Click() {
    if (delayAction > 0 || curTutorialStep != TutorialStep::step1_eatGoldenFish) return;
    if (onFinish) onFinish(false, true);
    MoveToTutorialStep(1);
}

void UITutorialGoldenFish::ShootClick() {
    // The shoot action doubles as the OK tap while the first picture is up, tap delay included.
    if (curTutorialStep == TutorialStep::step1_eatGoldenFish) {
        FinishStep1Click();
        return;
    }
    // One shot per Init. The shoot button stays visible during the swim, and this check also keeps
    // it from restarting the clip then.
    if (shooted) return;
    shooted = true;
    Play("tutorial_shoot");
}

void UITutorialGoldenFish::ShootComplete() {
    if (curTutorialStep != TutorialStep::step2_shootBigFish) return;
    StartCoroutine(EatAfterShot());
}

engine::Routine UITutorialGoldenFish::EatAfterShot() {
    co_await engine::WaitForSeconds(ShotToEat);
    Play("golden_eat");
    // Set only after the pause, together with the clip that shows the hold hint, so the stick
    // moves nothing before the player is told to use it.
    curTutorialStep = TutorialStep::step3_dromple;
    InitCurTutorialStep();
}

engine::Routine UITutorialGoldenFish::StepAfterEat() {
    co_await engine::WaitForSeconds(StoryPause);
    MoveToTutorialStep(3);
}

engine::Routine UITutorialGoldenFish::Finishing() {
    co_await engine::WaitForSeconds(StoryPause);
    // The step is final before the callback runs, and the player is switched on only after the
    // callback has returned.
    curTutorialStep = TutorialStep::finishTutorial;
    if (onFinish) onFinish(true, false);
    SwitchOnPlayer();
}

void UITutorialGoldenFish::Play(const std::string& state) {
    if (engine::Animator* anim = shootAnim.get()) anim->Play(state);
}

void UITutorialGoldenFish::SwitchOnPlayer() {
    GamePlayManager* gp = gamePlay.get();
    PlayerController* player = gp ? gp->Player.get() : nullptr;
    if (!player) return;
    player->SetActive(true);
    player->SetMove({0, 0}, true);
    player->SetFishState(FishState::Move);
}

// ---- the overlay ----

namespace {
using TutorialPictures::Picture;

std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->minLength = length;
    return clip;
}

// The story's clips: the shot flies across and lands (raising ShootComplete), the golden glow, the big fish eaten.
std::shared_ptr<engine::AnimatorController> StoryController() {
    // Keeps the bullet and the hint out of sight until a later clip turns them on.
    auto idle = Clip("idle", 0.1f);
    idle->SetCurve("bullet", "active", engine::AnimationCurve::Constant(0, 0.1f, 0));
    idle->SetCurve("holdHint", "active", engine::AnimationCurve::Constant(0, 0.1f, 0));
    auto shoot = Clip("tutorial_shoot", 0.8f);
    shoot->SetCurve("bullet", "active", engine::AnimationCurve::Constant(0, 0.8f, 1));
    // The bullet covers 380 pixels in 0.8 seconds, from just in front of the small fish to x 230,
    // close to the big fish's centre at 250; at 0.4 seconds it is at x 40.
    shoot->SetCurve("bullet", "localPosition.x", engine::AnimationCurve::Linear(0, -150, 0.8f, 230));
    engine::AnimationEvent landed;
    // Placed at the clip's full length, so the hit is raised as the bullet lands; the name must
    // match the one OnAnimationEvent tests.
    landed.time = 0.8f;
    landed.functionName = "ShootComplete";
    shoot->AddEvent(landed);
    auto eat = Clip("golden_eat", 0.5f);
    eat->SetCurve("bullet", "active", engine::AnimationCurve::Constant(0, 0.5f, 0));
    eat->SetCurve("myFish/glow", "active", engine::AnimationCurve::Constant(0, 0.5f, 1));
    eat->SetCurve("holdHint", "active", engine::AnimationCurve::Constant(0, 0.5f, 1));
    auto done = Clip("golden_eat_complete", 0.5f);
    done->SetCurve("otherFish", "active", engine::AnimationCurve::Constant(0, 0.5f, 0));
    done->SetCurve("myFish/glow", "active", engine::AnimationCurve::Constant(0, 0.5f, 1));
    done->SetCurve("holdHint", "active", engine::AnimationCurve::Constant(0, 0.5f, 0));
    // The states have no transitions between them; the story changes state by calling Play with
    // these names.
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "GoldenFishStory";
    controller->layers.push_back({"Base",
                                  1,
                                  {{"idle", idle, 1, false},
                                   {"tutorial_shoot", shoot, 1, false},
                                   {"golden_eat", eat, 1, false},
                                   {"golden_eat_complete", done, 1, false}},
                                  "idle",
                                  {}});
    return controller;
}

// A fish picture facing right: body, tail and eye.
GameObject* FishPicture(engine::Transform* parent, const std::string& name, Vector2 at, float size, Color body) {
    // The parts scale with size: 170 gives a body of 170 by 102 and a 68-pixel tail set 93.5
    // behind the centre.
    GameObject* fish = Picture(parent, name, {size, size * 0.6f}, at, body, true);
    Picture(fish->transform(), "tail", {size * 0.4f, size * 0.4f}, {-size * 0.55f, 0}, body, true);
    Picture(fish->transform(), "eye", {size * 0.14f, size * 0.14f}, {size * 0.25f, size * 0.08f},
            Color::FromBytes(20, 30, 50), true);
    return fish;
}

GameObject* Step(engine::Transform* parent, const std::string& name, const std::string& say) {
    GameObject* step = engine::ui::CreateUIObject(name, parent);
    engine::ui::RectOf(step)->Stretch();
    TutorialPictures::Guide(step->transform(), {-330, 520});
    GameObject* dialog = Picture(step->transform(), "dialog", {620, 240}, {120, 560}, Color(1, 1, 1, 0.92f), false);
    TutorialPictures::Label(dialog->transform(), say, 42);
    return step;
}

GameObject* Button(engine::Transform* parent, const std::string& name, Vector2 at, Color color,
                   const std::string& caption, std::function<void()> onDown) {
    GameObject* button = Picture(parent, name, {220, 220}, at, color, true);
    // Picture leaves raycasts off, so they are switched on here; the action runs on the press, as
    // only onDown is set.
    button->GetComponent<engine::ui::Image>()->raycastTarget = true;
    TutorialPictures::Label(button->transform(), caption, 44, Color::white());
    button->AddComponent<TutorialPress>()->onDown = std::move(onDown);
    return button;
}
} // namespace

UITutorialGoldenFish* UITutorialGoldenFish::Build(const std::function<FadingJoystick*(engine::Transform*)>& makeStick) {
    GameObject* root = TutorialPictures::Overlay("UITutorialGoldenFish", 6);
    auto* tutorial = root->AddComponent<UITutorialGoldenFish>();
    GameObject* veil = Picture(root->transform(), "veil", {0, 0}, {0, 0}, Color(0, 0.05f, 0.15f, 0.55f), false);
    engine::ui::RectOf(veil)->Stretch();
    // The stick stays up through the story (under the buttons): holding it swims the fish picture to the big fish.
    tutorial->joystick = makeStick(root->transform());

    // The animator goes on this object, so clip paths such as "myFish/glow" are relative to it,
    // and renaming a child cuts it off from its curves.
    GameObject* story = engine::ui::CreateUIObject("story", root->transform());
    engine::ui::RectOf(story)->SetSizeDelta({1000, 500});
    engine::ui::RectOf(story)->SetAnchoredPosition({0, 60});
    GameObject* me = FishPicture(story->transform(), "myFish", {-250, 0}, 170, Color::FromBytes(255, 150, 60));
    Picture(me->transform(), "glow", {240, 240}, {0, 0}, Color(1, 0.85f, 0.2f, 0.45f), true)->SetActive(false);
    FishPicture(story->transform(), "otherFish", {250, 0}, 300, Color::FromBytes(120, 140, 170));
    Picture(story->transform(), "bullet", {60, 30}, {-150, 0}, Color::FromBytes(255, 220, 80), true)->SetActive(false);
    // Shown by the eat clip: the swim is the player's to do.
    GameObject* hint = Picture(story->transform(), "holdHint", {760, 110}, {0, -230}, Color(0, 0, 0, 0.45f), false);
    TutorialPictures::Label(hint->transform(), "Hold the stick to swim to it!", 44, Color::white());
    hint->SetActive(false);
    tutorial->myFish = me;
    tutorial->otherFish = story->transform()->Find("otherFish")->gameObject();
    tutorial->shootAnim = story->AddComponent<engine::Animator>();
    tutorial->shootAnim->SetController(StoryController());
    auto* relay = story->AddComponent<TutorialActiveGameObject>();
    relay->tutorialGoldenFish = tutorial;

    GameObject* step1 = Step(root->transform(), "step1", "A golden fish!\nEat it to power up your shots");
    FishPicture(step1->transform(), "goldenFish", {-250, -200}, 120, Color::FromBytes(255, 210, 50));
    Button(step1->transform(), "btnNext", {330, -620}, Color::FromBytes(255, 140, 30), "OK",
           [tutorial] { tutorial->FinishStep1Click(); });
    GameObject* step2 = Step(root->transform(), "step2", "Now shoot the big fish\nwith your golden bullets!");
    Button(step2->transform(), "btnShoot", {330, -620}, Color::FromBytes(255, 90, 60), "Shoot",
           [tutorial] { tutorial->ShootClick(); });
    GameObject* step3 = Step(root->transform(), "step3", "Well done!\nSmall fish can take down big ones");
    // The slot is the step number, so the null for the swim must stay; without it the closing
    // picture would slide to index 2 and never be shown.
    tutorial->StepGameobject = {step1, step2, nullptr, step3};
    for (auto& step : tutorial->StepGameobject)
        if (step) step->SetActive(false);
    root->SetActive(false);
    return tutorial;
}
