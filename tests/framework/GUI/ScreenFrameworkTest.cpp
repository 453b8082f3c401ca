/*
 * Checks how a handler takes its screen through Invalid, Ready, Showing, Showed, Hiding and Hidden
 * as the manager shows, hides or closes it, or a scene load destroys it. A test adds a handler for
 * a template, sets its animation before the show and compares the status, the screen's counters
 * and the panel poses. Transitions without motion finish inside the call, while animated ones
 * advance only as the runtime is stepped. The waits are chosen clearly short of or clearly beyond
 * the length of the clip, curve or delay under test.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIAnimation.h"
#include "framework/GUI/GUIClipPlayer.h"
#include "support/Pixels.h"
#include "tests/framework/GUI/GuiTestUtil.h"

namespace guitest {

// The order belongs to the template registered in SetUp, not to the id, which only picks the slot
// in the handler list.
constexpr int kScreen = GUIName::GUI_ChoseFishHandler; // order 10
constexpr int kPopup = GUIName::GUI_YesNoPopupHandler; // order 20

TEST_F(GuiTest, BadIdsAndEmptyEntriesAreIgnored) {
    AddHandler(kScreen, "ChoseFish", "SampleScreen");
    // One id below the range, one just past its end, and one inside it whose slot has no handler.
    for (int id : {-1, GUIName::Count, 15}) {
        manager->ShowGUI(id, {});
        manager->HideGUI(id, {});
        EXPECT_FALSE(manager->IsShowed(id));
        EXPECT_EQ(manager->GetGUI<SampleScreen>(id), nullptr);
        EXPECT_EQ(manager->GetHandler<GUIHandlerBase>(id), nullptr);
    }
    manager->HideGUI("NoSuchScreen", {});
    // The root object is made only when a screen is built, so none of the ignored calls may have
    // created it.
    EXPECT_EQ(GameObject::Find("GUIRoot"), nullptr);
    EXPECT_FALSE(manager->HasGUIShowed());
    // Ids are positions in the handler list, so a shift in the numbering would make them select
    // other screens.
    EXPECT_EQ(GUIName::GUI_LoadingHandler, 0);
    EXPECT_EQ(GUIName::GUI_UpgradeFishPopupHandler, 43);

    // A template that cannot be built leaves the handler Invalid; the next show tries again.
    GUIHandlerBase* broken = AddHandler(GUIName::GUI_HomeHandler, "Home", "HomeTemplateLate");
    // Drops earlier lines so that the history checks can only match what this show logs.
    Debug::ClearHistory();
    manager->ShowGUI(GUIName::GUI_HomeHandler, {});
    EXPECT_EQ(broken->status, GUIStatus::Invalid);
    EXPECT_TRUE(Debug::HistoryContains("Error:"));
    EXPECT_TRUE(Debug::HistoryContains("Invalid status!"));
    // Registering the missing name is enough; the handler still holds that name and is not
    // touched.
    RegisterTemplate("HomeTemplateLate", [](Transform* parent) {
        GameObject* root = CreateUIObject("Home", parent);
        root->AddComponent<Canvas>();
        root->AddComponent<SampleScreen>();
        return root;
    });
    manager->ShowGUI(GUIName::GUI_HomeHandler, {});
    EXPECT_TRUE(manager->IsShowed(GUIName::GUI_HomeHandler));
    EXPECT_NE(manager->GetGUI<SampleScreen>(GUIName::GUI_HomeHandler), nullptr);
}

TEST_F(GuiTest, AScreenIdWithoutAHandlerIsLoggedOncePerId) {
    std::vector<std::string> missing;
    int listener = Debug::AddListener([&](LogLevel, const std::string& line) {
        // Matches only lines that begin with the prefix, so other log output does not get into the
        // list.
        if (line.rfind("[GUI] no screen at id ", 0) == 0) missing.push_back(line);
    });
    // Six calls in all, but the second round must add nothing to the three lines of the first.
    for (int round = 0; round < 2; ++round)
        for (int id : {15, kPopup, -1}) manager->ShowGUI(id, {});
    // The listener writes into a local vector, so it is removed before that vector goes out of
    // scope.
    Debug::RemoveListener(listener);
    EXPECT_EQ(missing,
              (std::vector<std::string>{"[GUI] no screen at id 15", "[GUI] no screen at id " + std::to_string(kPopup),
                                        "[GUI] no screen at id -1"}));
}

// A screen with a clip player, and one element with a one-second move tween started on show.
void RegisterClipScreen() {
    RegisterTemplate("ClipScreen", [](Transform* parent) {
        GameObject* root = CreateUIObject("ClipScreen", parent);
        root->AddComponent<Canvas>()->SetSortingOrder(10);
        auto* screen = root->AddComponent<SampleScreen>();
        screen->animController.Reset(root->AddComponent<GUIClipPlayer>());
        GameObject* badge = CreateUIObject("Badge", root->transform());
        auto* tween = badge->AddComponent<GUIAnimation>();
        tween->autoPlay = true;
        tween->animType = GUIAnimType::MoveHorizontal;
        tween->moveDistance = 100;
        tween->isPlayCoroutine = true;
        // Runs from 0 to 1 over one second, so with the distance of 100 the badge ends 100 units
        // from where it started.
        tween->animCurve = AnimationCurve::Linear(0, 0, 1, 1);
        return root;
    });
}

AnimationClipPtr Clip(const char* name, float length, std::vector<std::string>* sampled) {
    auto c = std::make_shared<Korvalkit::GUI::AnimationClip>();
    c->name = name;
    c->length = length;
    // Moves nothing and only records that the clip was sampled. The lambda keeps the two pointers,
    // not what they point to, so callers pass a string literal and a vector that stays alive while
    // the clip plays.
    c->sample = [sampled, name](GameObject*, float) { sampled->push_back(name); };
    return c;
}

TEST_F(GuiTest, ClipTransitionsPlayTheirClipAndWaitItsLengthInGameTime) {
    RegisterClipScreen();
    std::vector<std::string> sampled;
    GUIHandlerBase* h = AddHandler(kScreen, "ChoseFish", "ClipScreen");
    h->guiAnimType = GUIAnimationType::AnimationClip;
    h->showAnimClip = Clip("show", 0.5f, &sampled);
    h->hideAnimClip = Clip("hide", 0.3f, &sampled);

    manager->ShowGUI(kScreen, {});
    rt->StepFrames(6, 0.05f); // 0.3 s of the 0.5 s clip
    EXPECT_EQ(h->status, GUIStatus::Showing);
    EXPECT_EQ(ScreenOf(kScreen)->ends, 0);
    Time::SetTimeScale(0); // game time stands still, and so does the transition
    // These 20 frames last a full second, twice the clip's length, so a wait that ignored the time
    // scale would have ended here.
    rt->StepFrames(20, 0.05f);
    EXPECT_EQ(h->status, GUIStatus::Showing);
    Time::SetTimeScale(1);
    // Together with the first six frames this makes 0.6 s of game time, past the clip's 0.5 s.
    rt->StepFrames(6, 0.05f);
    EXPECT_EQ(h->status, GUIStatus::Showed);
    EXPECT_EQ(ScreenOf(kScreen)->ends, 1);
    EXPECT_NE(std::find(sampled.begin(), sampled.end(), "show"), sampled.end());

    manager->HideGUI(kScreen, {});
    // 0.15 s is half of the hide clip; the six frames that follow bring it to 0.45 s, past its 0.3
    // s.
    rt->StepFrames(3, 0.05f);
    EXPECT_EQ(h->status, GUIStatus::Hiding);
    EXPECT_NE(std::find(sampled.begin(), sampled.end(), "hide"), sampled.end());
    rt->StepFrames(6, 0.05f);
    EXPECT_EQ(h->status, GUIStatus::Hidden);
}

TEST_F(GuiTest, ScreenTakesTheGuiCameraAndHidingMidTweenJumpsTheElementToItsEnd) {
    RegisterClipScreen();
    std::vector<std::string> sampled;
    GUIHandlerBase* h = AddHandler(kScreen, "ChoseFish", "ClipScreen");
    h->guiAnimType = GUIAnimationType::AnimationClip;
    h->showAnimClip = Clip("show", 0.1f, &sampled); // the hide has no clip: it ends at once
    auto* camera = GameObject::Create("GuiCamera")->AddComponent<Camera>();
    manager->guiCamera.Reset(camera);
    manager->ShowGUI(kScreen, {});
    // 0.2 s is past the 0.1 s show clip but only a fifth of the badge's tween, so the screen is
    // Showed while the badge is still moving.
    rt->StepFrames(4, 0.05f);
    ASSERT_EQ(h->status, GUIStatus::Showed);
    // the screen's canvas renders with the registry's camera
    auto* canvas = ScreenOf(kScreen)->GetComponent<Canvas>();
    EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera.get(), camera);
    auto* tween = ScreenOf(kScreen)->gameObject()->GetComponentInChildren<GUIAnimation>();
    ASSERT_NE(tween, nullptr);
    ASSERT_TRUE(tween->running());
    int ended = 0;
    tween->AnimationEndEvent.Add([&] { ++ended; });
    float start = tween->oPosition.x;
    EXPECT_LT(tween->transform()->localPosition().x, start + 50); // well before the end

    // No frame is stepped after this, so the jump to the end and the single end event must come
    // from within the hide call.
    manager->HideGUI(kScreen, {});
    EXPECT_FALSE(tween->running());
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(tween->transform()->localPosition().x, start + 100);
}

TEST_F(GuiTest, UnanimatedShowBuildsUnderGuiRootAndHidesInTheSameFrame) {
    GUIHandlerBase* h = AddHandler(kScreen, "ChoseFish", "SampleScreen");
    EXPECT_EQ(h->status, GUIStatus::Invalid);
    // Builds the screen without showing it and records the pose of the canvas's direct children.
    // The template has two panels, hence two entries, and index 1 is PanelB with its scale of 2.
    ASSERT_TRUE(h->Init());
    EXPECT_EQ(h->status, GUIStatus::Ready);
    ASSERT_EQ(h->oPosition.size(), 2u);
    EXPECT_EQ(h->oScale[1], (Vector3{2, 2, 1}));

    auto record = std::make_shared<SampleScreen::Data>(SampleScreen::Data{"first"});
    // Wrapped in a shared_ptr because the screen accepts its record only in exactly that type.
    manager->ShowGUI(kScreen, {record});
    SampleScreen* s = ScreenOf(kScreen);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(h->status, GUIStatus::Showed);
    EXPECT_EQ(h->guiObject->transform()->parent()->gameObject()->name, "GUIRoot");
    EXPECT_EQ(s->data->title, "first");
    EXPECT_EQ(s->begins, 1);
    EXPECT_EQ(s->ends, 1);

    // A second show keeps the screen as it is and says which record it dropped.
    Debug::ClearHistory();
    manager->ShowGUI(kScreen, {std::make_shared<SampleScreen::Data>(SampleScreen::Data{"second"})});
    EXPECT_EQ(s->shows, 1);
    EXPECT_EQ(s->data->title, "first");
    EXPECT_TRUE(Debug::HistoryContains("dropped its record"));
    EXPECT_TRUE(Debug::HistoryContains("SampleScreen::Data"));

    // Looks the handler up by the guiName given to AddHandler, not by its template name.
    manager->HideGUI("ChoseFish", {});
    EXPECT_EQ(h->status, GUIStatus::Hidden);
    EXPECT_FALSE(h->guiObject->activeSelf());
    EXPECT_EQ(s->hides, 1);
    EXPECT_FALSE(manager->IsShowed(kScreen));

    // Shown again without a record: the same screen, the record it had.
    manager->ShowGUI(kScreen, {});
    EXPECT_EQ(ScreenOf(kScreen), s);
    EXPECT_EQ(s->data->title, "first");
    // The screen was shown twice, but its back action may be registered only once, or a single key
    // press would run it twice.
    EXPECT_EQ(s->onBackKeyAndroid.Count(), 1u);
}

TEST_F(GuiTest, ScriptedTransitionsReverseAndKeepOneBackAction) {
    GUIHandlerBase* h = AddHandler(kScreen, "ChoseFish", "SampleScreen");
    h->guiAnimType = GUIAnimationType::Scripting;
    h->showAnim = GUIAnimShowHide::Zoom;
    // The curves set both the motion and its length: the show takes half a second from 0 to 1, and
    // the hide half a second back.
    h->showCurve = AnimationCurve::Linear(0, 0, 0.5f, 1);
    h->hideAnim = GUIAnimShowHide::Zoom;
    h->hideCurve = AnimationCurve::Linear(0, 1, 0.5f, 0);

    enum Op { Show, Hide, Wait };
    struct Case {
        Op op;
        float seconds;
        GUIStatus expected;
    };
    // The first wait of 0.2 s leaves the half-second show unfinished, so the hides and shows after
    // it each interrupt a running transition. The waits of 0.7 s are long enough for any of them
    // to finish. Showing a Showed screen, or hiding a Hiding or Hidden one, changes nothing.
    const Case cases[] = {
        {Show, 0, GUIStatus::Showing},   {Wait, 0.2f, GUIStatus::Showing}, {Hide, 0, GUIStatus::Hiding},
        {Show, 0, GUIStatus::Showing},   {Hide, 0, GUIStatus::Hiding},     {Show, 0, GUIStatus::Showing},
        {Wait, 0.7f, GUIStatus::Showed}, {Show, 0, GUIStatus::Showed},     {Hide, 0, GUIStatus::Hiding},
        {Hide, 0, GUIStatus::Hiding},    {Wait, 0.7f, GUIStatus::Hidden},  {Hide, 0, GUIStatus::Hidden},
        {Show, 0, GUIStatus::Showing},   {Wait, 0.7f, GUIStatus::Showed},
    };
    int step = 0;
    for (const Case& c : cases) {
        if (c.op == Show) manager->ShowGUI(kScreen, {});
        if (c.op == Hide) manager->HideGUI(kScreen, {});
        // A condition that is never met makes StepUntil run for the whole time given.
        if (c.op == Wait) rt->StepUntil([] { return false; }, c.seconds);
        EXPECT_EQ(h->status, c.expected) << "step " << step;
        ++step;
    }
    SampleScreen* s = ScreenOf(kScreen);
    EXPECT_EQ(s->onBackKeyAndroid.Count(), 1u);
    // Of the four shows that started, the first two were cut off by a hide and do not count as
    // ended.
    EXPECT_EQ(s->ends, 2);
    // The registry started the one completed hide, so the screen's Hide ran once, at its end.
    EXPECT_EQ(s->hides, 1);
    // After all the interrupted zooms PanelB is back at its own scale, which shows that a reversal
    // does not capture a half-zoomed pose as the new original.
    EXPECT_EQ(h->guiCanvas->transform()->GetChild(1)->localScale(), (Vector3{2, 2, 1}));
}

TEST_F(GuiTest, BackKeyReachesOnlyTheTopScreen) {
    AddHandler(kScreen, "ChoseFish", "SampleScreen");
    GUIHandlerBase* popup = AddHandler(kPopup, "YesNoPopup", "SamplePopup");
    manager->ShowGUI(kScreen, {});
    manager->ShowGUI(kPopup, {});
    SampleScreen* low = ScreenOf(kScreen);
    SampleScreen* top = ScreenOf(kPopup);
    EXPECT_TRUE(manager->IsGUIOnTop("YesNoPopup"));
    EXPECT_FALSE(manager->IsGUIOnTop("ChoseFish"));
    EXPECT_FALSE(manager->IsGUIOnTop(""));

    // The top popup closes itself on the press; the screen below waits for the next press.
    Debug::ClearHistory();
    PressBack();
    EXPECT_EQ(top->backs, 1);
    EXPECT_EQ(low->backs, 0);
    EXPECT_EQ(popup->status, GUIStatus::Hidden);
    // The number logged is the sorting order of the popup's canvas.
    EXPECT_TRUE(Debug::HistoryContains("--layer gui on top : 20"));
    PressBack();
    EXPECT_EQ(top->backs, 1);
    EXPECT_EQ(low->backs, 1);

    // A popup outside the back-key test does not hide the screen below from it.
    low->hideOnBack = false;
    // The lower screen hid itself on the previous press, so it has to be shown again. With
    // hideOnBack off it will count the next press and stay open.
    manager->ShowGUI(kScreen, {});
    manager->ShowGUI(kPopup, {});
    popup->processBackKey = false;
    PressBack();
    EXPECT_EQ(low->backs, 2);
    EXPECT_EQ(top->backs, 1);
}

TEST_F(GuiTest, CloseAllHidesShownAndShowingScreensExceptOne) {
    GUIHandlerBase* a = AddHandler(kScreen, "ChoseFish", "SampleScreen");
    GUIHandlerBase* b = AddHandler(kPopup, "YesNoPopup", "SamplePopup");
    // Only the show gets a motion, which keeps the popup in Showing until frames are stepped.
    b->guiAnimType = GUIAnimationType::Scripting;
    b->showAnim = GUIAnimShowHide::Zoom;
    b->showCurve = AnimationCurve::Linear(0, 0, 0.5f, 1);

    manager->ShowGUI(kScreen, {});
    manager->ShowGUI(kPopup, {});
    ASSERT_EQ(b->status, GUIStatus::Showing);
    // The argument is the id to leave open; the popup is hidden although its show has not
    // finished.
    manager->CloseAll(kScreen);
    EXPECT_EQ(a->status, GUIStatus::Showed);
    EXPECT_EQ(b->status, GUIStatus::Hidden); // the hide itself has no motion

    manager->ShowGUI(kPopup, {});
    // Longer than the 0.5 s show, so the second CloseAll meets a popup that is fully shown instead
    // of one on its way.
    rt->StepUntil([] { return false; }, 0.7f);
    manager->CloseAll();
    EXPECT_EQ(a->status, GUIStatus::Hidden);
    EXPECT_EQ(b->status, GUIStatus::Hidden);
    EXPECT_FALSE(manager->HasGUIShowed());
}

TEST_F(GuiTest, DestroyHideActionRebuildsOnTheNextShow) {
    GUIHandlerBase* h = AddHandler(kScreen, "ChoseFish", "SampleScreen");
    h->hideAction = GUIHideAction::Destroy;
    manager->ShowGUI(kScreen, {});
    // A Ref turns false once its object is destroyed, so it can be tested later without touching
    // the object. The instance id is saved as well, to tell the rebuilt screen from this one.
    Ref<GameObject> firstRef(h->guiObject.get());
    int firstId = firstRef->GetInstanceID();

    manager->HideGUI(kScreen, {});
    EXPECT_EQ(h->status, GUIStatus::Hidden);
    // The destroy waits for a delay after the hide: 0.15 s is still within it, and 0.25 s in total
    // is beyond it.
    rt->StepUntil([] { return false; }, 0.15f);
    EXPECT_EQ(h->status, GUIStatus::Hidden);
    rt->StepUntil([] { return false; }, 0.1f);
    EXPECT_EQ(h->status, GUIStatus::Invalid);
    EXPECT_FALSE(firstRef);

    manager->ShowGUI(kScreen, {});
    EXPECT_EQ(h->status, GUIStatus::Showed);
    ASSERT_TRUE(h->guiObject);
    EXPECT_NE(h->guiObject->GetInstanceID(), firstId);
    EXPECT_EQ(ScreenOf(kScreen)->shows, 1); // a fresh screen

    // Shown again within the delay: the pending destroy is dropped and the screen stays.
    Ref<GameObject> second(h->guiObject.get());
    manager->HideGUI(kScreen, {});
    rt->StepUntil([] { return false; }, 0.1f);
    manager->ShowGUI(kScreen, {});
    // This ends 0.4 s after the hide, later than the point where the first screen was already
    // gone, so a destroy still pending would have struck by now.
    rt->StepUntil([] { return false; }, 0.3f);
    EXPECT_TRUE(second);
    EXPECT_EQ(h->status, GUIStatus::Showed);
    EXPECT_EQ(h->guiObject.get(), second.get());
    EXPECT_FALSE(h->destroyPending());
}

TEST_F(GuiTest, SceneLoadDestroysScreensAndTheNextShowRebuilds) {
    // The scene builds nothing, so whatever exists after the load either survived it or was made
    // by a later show.
    rt->RegisterScene("Main", [] {});
    AddHandler(kScreen, "ChoseFish", "SampleScreen");
    GUIHandlerBase* h = manager->GetHandler<GUIHandlerBase>(kScreen);
    manager->ShowGUI(kScreen, {});
    Ref<GameObject> oldRoot(GameObject::Find("GUIRoot"));
    ASSERT_TRUE(oldRoot);

    rt->LoadSceneNow("Main");
    rt->Step(1.f / 60.f);
    ASSERT_EQ(GUIManagerBase::instance(), manager); // the registry survives the load
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(manager->IsShowed(kScreen));
    EXPECT_FALSE(manager->HasGUIShowed());
    EXPECT_FALSE(manager->IsGUIOnTop("ChoseFish"));
    PressBack(); // nothing left to answer it

    manager->ShowGUI(kScreen, {});
    EXPECT_EQ(h->status, GUIStatus::Showed);
    // The old root went with the scene, so the show has to make a new one and place the rebuilt
    // screen under it.
    GameObject* root = GameObject::Find("GUIRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(h->guiObject->transform()->parent(), root->transform());
    EXPECT_TRUE(manager->IsShowed(kScreen));
}

TEST_F(GuiTest, ScriptedMoveShowEndsAtTheCapturedPose) {
    GUIHandlerBase* h = AddHandler(kScreen, "ChoseFish", "SampleScreen");
    h->guiAnimType = GUIAnimationType::Scripting;
    h->showAnim = GUIAnimShowHide::MoveHorizontal;
    // The curve gives the share of the offset still left, from 1 down to 0. The offset is the
    // screen width of 540, so PanelA starts at x 550 and moves to its own 10.
    h->showCurve = AnimationCurve::Linear(0, 1, 0.5f, 0);
    int endEvents = 0;

    manager->ShowGUI(kScreen, {});
    h->onEndShowing.Add([&] { ++endEvents; });
    Transform* panel = h->guiCanvas->transform()->GetChild(0);
    EXPECT_FLOAT_EQ(panel->localPosition().x, 10 + 540);
    rt->StepUntil([] { return false; }, 0.25f);
    EXPECT_EQ(h->status, GUIStatus::Showing);
    EXPECT_GT(panel->localPosition().x, 10);
    EXPECT_LT(panel->localPosition().x, 10 + 540);

    ASSERT_TRUE(rt->StepUntil([&] { return h->status == GUIStatus::Showed; }, 1.f));
    // The runtime is new in each test and nothing was stepped before the show, so the clock reads
    // the length of the show, give or take the frame steps.
    EXPECT_NEAR(Time::time(), 0.5f, 0.1f);
    EXPECT_EQ(panel->localPosition(), (Vector3{10, 20, 0}));
    EXPECT_EQ(endEvents, 1);

    // A curve with one key completes the hide at once, without motion.
    h->hideAnim = GUIAnimShowHide::MoveVertical;
    // With a single key the curve has no duration, so there is nothing to play.
    h->hideCurve = AnimationCurve({{0, 1, 0, 0}});
    manager->HideGUI(kScreen, {});
    EXPECT_EQ(h->status, GUIStatus::Hidden);
    EXPECT_EQ(panel->localPosition(), (Vector3{10, 20, 0}));
}

TEST_F(GuiTest, TurnAndTiltOfAShowAreDrawnMidWay) {
    ASSERT_TRUE(RenderDevice::InitSoftware(540, 960));
    RenderSystem::Get().presentEachFrame = false;
    // Panel positions count y from the bottom while pixel rows count from the top, so y = 0 maps
    // to row 959 of the 960. A red value above 128 tells the white square from the background.
    auto lit = [](Vector3 p) { return PixelAt(static_cast<int>(p.x), static_cast<int>(959 - p.y)).r > 128; };
    // Each pass builds its own handler under the same id, so both kinds start from a new screen.
    for (auto kind : {GUIAnimShowHide::RotateZ, GUIAnimShowHide::RotateX}) {
        GUIHandlerBase* h = AddHandler(kScreen, "ChoseFish", "SampleScreen");
        h->guiAnimType = GUIAnimationType::Scripting;
        h->showAnim = kind;
        h->showCurve = AnimationCurve::Linear(0, 1, 0.5f, 0);
        manager->ShowGUI(kScreen, {});
        auto* panel = RectOf(h->guiCanvas->transform()->GetChild(0));
        panel->gameObject()->AddComponent<Image>()->color = Color::white(); // 100 x 100 px
        rt->StepUntil([] { return false; }, 0.25f);
        ASSERT_EQ(h->status, GUIStatus::Showing);
        // The panel turns about this point, so the centre taken mid-way can be used again for the
        // checks at the end.
        Vector3 c = panel->TransformPoint({0, 0, 0});
        if (kind == GUIAnimShowHide::RotateZ) {
            // Mid-way the square stands turned: a corner where none was, none where one was.
            float turn = panel->localEulerZ();
            // The pixel checks hold only within these bounds; with less or more turn the square
            // would again cover the spot expected to be dark.
            ASSERT_GT(turn, 20.f);
            ASSERT_LT(turn, 70.f);
            float a = (turn + 45) * Mathf::Deg2Rad;
            // The corners are 70.7 pixels from the centre. A point at 65 is therefore inside the
            // square only if a corner really points along turn + 45 degrees.
            EXPECT_TRUE(lit(c + Vector3(std::cos(a), std::sin(a), 0) * 65.f));
            // This point is 65 pixels out along the old diagonal. Turned by 20 to 70 degrees, the
            // square reaches at most 50 / cos 25 = 55 there, so the point must be dark.
            EXPECT_FALSE(lit(c + Vector3(1, 1, 0) * 46.f));
        } else {
            // Tilted about x: seen flat, the square is shorter but as wide.
            EXPECT_TRUE(lit(c + Vector3(45, 0, 0)));
            // Half the height must have shrunk to somewhere between 20 and 46 pixels, while the
            // untilted square reaches 50.
            EXPECT_TRUE(lit(c + Vector3(0, 20, 0)));
            EXPECT_FALSE(lit(c + Vector3(0, 46, 0)));
        }
        ASSERT_TRUE(rt->StepUntil([&] { return h->status == GUIStatus::Showed; }, 1.f));
        EXPECT_TRUE(lit(c + Vector3(0, 46, 0))); // the captured pose at the end
        EXPECT_TRUE(lit(c + Vector3(46, 46, 0)));
        // Without an animation the hide completes inside the call, so the handler can be destroyed
        // at once and the next pass can take over its id.
        h->guiAnimType = GUIAnimationType::None;
        manager->HideGUI(kScreen, {});
        DestroyImmediate(h->gameObject());
    }
    // The device was started by this test and not by the fixture, so the test also has to close
    // it.
    RenderDevice::Shutdown();
}

} // namespace guitest
