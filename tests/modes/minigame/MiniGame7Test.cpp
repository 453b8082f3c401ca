/*
 * Tests the line-drawing mini-game at three depths: a line by itself, the drawer that turns press,
 * hold and release into lines between hinge points, and the real scene played by scripted drags. A
 * hinge point refers to its line through a reference that empties when the line is destroyed, and
 * two points can share one line, so many checks ask who holds what afterwards. In the scene the
 * lines drawn count towards the current step; with enough of them the gate opens, and the fish
 * passing it begins the next step. Spikes or a time-out lose the level, and what was delayed must
 * then do nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "modes/minigame7/GameController.h"
#include "modes/minigame7/Line.h"
#include "tests/modes/minigame/MiniGameFixture.h"

using namespace engine;
using namespace MiniGame7;

namespace {

struct LinesTest : ::testing::Test {
    // Time is global, so it is reset on both sides of a test. The runtime and the drawer are
    // members and already exist when this runs.
    void SetUp() override { Time::Reset(); }
    void TearDown() override { Time::Reset(); }
    // Declared ahead of drawer, because members are built in this order and drawer's initializer
    // creates an object in the runtime.
    Runtime rt;
    GameObject* drawer = GameObject::Create("LineDrawer");

    // Wires up by hand the parts that a line works with. The hinge and fixed joints are left
    // unset, so Init has to cope without them; the joint test adds them and calls Init again. Init
    // comes last, once the renderer, body and collider are in place.
    Line* NewLine(Vector2 at) {
        auto* go = GameObject::Create("Line", drawer->transform());
        go->transform()->SetPosition(Vector3(at));
        auto* line = go->AddComponent<Line>();
        line->lineRenderer = go->AddComponent<LineRenderer>();
        line->lineRigidbody = go->AddComponent<Rigidbody2D>();
        line->lineCollider = GameObject::Create("Edge", go->transform())->AddComponent<EdgeCollider2D>();
        line->Init(at);
        return line;
    }
    HingePoint* Point(const std::string& name, Vector2 at = {0, 0}) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector3(at));
        auto* p = go->AddComponent<HingePoint>();
        auto* c = go->AddComponent<CircleCollider2D>();
        // A press or release within 0.3 of the centre lands on the point; the drawer tests choose
        // their coordinates by this.
        c->SetRadius(0.3f);
        p->pointCollider = c;
        return p;
    }
};

struct DrawerTest : LinesTest {
    LineDrawer* ld = drawer->AddComponent<LineDrawer>();
    std::vector<Line*> drawn;
    int hints = 0;
    void SetUp() override {
        LinesTest::SetUp();
        ld->linePrefab = [this](Vector2 at) { return NewLine(at); };
        // A cancelled line is reported as null and kept here too, so a drag that starts a line
        // adds one entry whether or not it ends on a point.
        ld->OnLineDraw = [this](Line* l) { drawn.push_back(l); };
        ld->onFirstPress = [this] { ++hints; };
    }
    // One drag without frames in between: the drawer gets the end position first as a hold, which
    // stretches the line, and then as the release, which decides its fate.
    void Draw(Vector2 from, Vector2 to) {
        ld->Press(from);
        ld->Hold(to);
        ld->Release(to);
    }
    // After a destroy the tests step one frame before they count, so that the old line is really
    // gone.
    int Lines() const { return static_cast<int>(FindObjectsOfType<Line>(true).size()); }
};

TEST_F(LinesTest, StretchedLineKeepsItsSpacing) {
    struct Case {
        float length;
        int count;
        float last;
    };
    // The rows fit one point for each whole 0.25 of length, but at least two. A length of 2 gives
    // 2 / 0.25 = 8 points with the last at 7 * 0.25 = 1.75; 0.3 gives 1, raised to 2; 0.625 gives
    // 2.5, cut to 2, with the last at 0.25. The end of the line may thus lag behind the position
    // asked for.
    for (const Case c : {Case{2.f, 8, 1.75f}, Case{0.3f, 2, 0.25f}, Case{0.625f, 2, 0.25f}}) {
        Line* line = NewLine({1, 1});
        line->SetPosition({1 + c.length, 1});
        ASSERT_EQ(static_cast<int>(line->points.size()), c.count) << c.length;
        EXPECT_NEAR(line->points.back().x - 1, c.last, 1e-5f) << c.length;
        EXPECT_EQ(line->lineRenderer->positionCount(), c.count);
        EXPECT_EQ(line->lineCollider->pointCount(), c.count);
        // The collider follows the points but stays off while the line is being stretched; the
        // drawer tests find it on once the line is connected.
        EXPECT_FALSE(line->lineCollider->enabled());
    }
}

TEST_F(LinesTest, LineHeldByTwoPointsGoesOnceAndLeavesNoneDangling) {
    HingePoint* a = Point("a");
    HingePoint* b = Point("b");
    HingePoint* c = Point("c");
    Line* ab = NewLine({0, 0});
    a->line.Reset(ab);
    b->line.Reset(ab); // ended at a point that held a line: both hold it

    // A new line from b replaces the shared one: a must not keep it.
    Line* bc = NewLine({0, 0});
    // Destroying the line has to empty the references at once: a is checked below before a frame
    // has been stepped.
    DestroyLine(b->line.get());
    b->line.Reset(bc);
    EXPECT_FALSE(a->line);
    EXPECT_EQ(b->line.get(), bc);

    // The step begins again: both ends of one line re-init; the second finds nothing to destroy.
    c->line.Reset(bc);
    b->Init();
    c->Init();
    rt.StepFrames(1, 0.02f);
    EXPECT_FALSE(b->line);
    EXPECT_FALSE(c->line);
    EXPECT_TRUE(FindObjectsOfType<Line>(true).empty());
}

TEST_F(LinesTest, ActivePhysicsHangsTheRampOnItsAnchor) {
    Line* line = NewLine({0, 0});
    line->hingeJoint2D = line->gameObject()->AddComponent<HingeJoint2D>();
    // The hinge starts switched off and has no body to hang on until ActivePhysics gives it the
    // anchor.
    line->hingeJoint2D->SetEnabled(false);
    GameObject* end = GameObject::Create("FixedJoint", line->transform());
    end->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    line->fixedJoint2D = end->AddComponent<FixedJoint2D>();
    // NewLine ran Init before the joints existed. This second call sees them and hides the end
    // object until physics starts.
    line->Init({0, 0});
    EXPECT_FALSE(end->activeSelf());
    line->SetPosition({2, 0});
    auto* anchor = GameObject::Create("Anchor")->AddComponent<Rigidbody2D>();
    // A kinematic anchor is not moved by forces, so the line, made dynamic below, has something
    // fixed to hang from.
    anchor->SetBodyType(RigidbodyType2D::Kinematic);
    line->ActivePhysics(anchor);
    EXPECT_EQ(line->lineRigidbody->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_FLOAT_EQ(line->lineRigidbody->mass(), 10);
    EXPECT_EQ(line->hingeJoint2D->connectedBody(), anchor);
    EXPECT_TRUE(end->activeSelf());
    // The end object goes to the line's last point, not to the position asked for: a length of 2
    // ends at 1.75.
    EXPECT_FLOAT_EQ(end->transform()->position().x, 1.75f);
    EXPECT_TRUE(Debug::HistoryContains("ActivePhysics!"));
}

TEST_F(DrawerTest, ReleaseOnAPointConnectsElseCancels) {
    HingePoint* a = Point("a", {0, 0});
    HingePoint* b = Point("b", {3, 0});
    rt.StepFrames(1, 0.02f);

    // Neither end is hit exactly: the press is 0.2 from a, and the release is sqrt(0.1 * 0.1 + 0.2
    // * 0.2), about 0.22, from b. Both lie inside the radius of 0.3.
    Draw({0.2f, 0}, {3.1f, 0.2f});
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_NE(drawn[0], nullptr);
    EXPECT_TRUE(drawn[0]->lineCollider->enabled());
    EXPECT_EQ(a->line.get(), drawn[0]);
    EXPECT_FALSE(b->line); // an empty end point holds none
    EXPECT_EQ(hints, 1);

    struct Case {
        const char* name;
        Vector2 to;
    };
    // When the first row presses on a, a still holds the line connected above. A count of 0
    // therefore shows that the old line goes along with the cancelled one.
    for (const Case c : {Case{"on the start point", {0.1f, 0}}, Case{"in the open", {1.5f, 4}}}) {
        drawn.clear();
        Draw({0, 0}, c.to);
        rt.StepFrames(1, 0.02f);
        ASSERT_EQ(drawn.size(), 1u) << c.name;
        EXPECT_EQ(drawn[0], nullptr) << c.name;
        EXPECT_FALSE(a->line) << c.name;
        EXPECT_EQ(Lines(), 0) << c.name;
    }
}

TEST_F(DrawerTest, BorderLineStartsNothing) {
    HingePoint* a = Point("a", {0, 0});
    // The tag alone bars this point: it has a collider at the pressed place like the points in the
    // other tests.
    a->gameObject()->tag = "BorderLine";
    rt.StepFrames(1, 0.02f);
    ld->Press({0, 0});
    ld->Release({3, 0});
    EXPECT_EQ(Lines(), 0);
    // No null entry either: a press that starts no line is not reported as a cancelled one.
    EXPECT_TRUE(drawn.empty());
}

TEST_F(DrawerTest, EndPointWithALineIsSharedThenRedrawnCleanly) {
    HingePoint* a = Point("a", {0, 0});
    HingePoint* b = Point("b", {3, 0});
    HingePoint* c = Point("c", {0, 3});
    rt.StepFrames(1, 0.02f);
    // c was empty, so it ends up holding nothing and b alone refers to this line. Only an end
    // point that already had a line takes over the new one, which is what the next drag sets up.
    Draw({3, 0}, {0, 3}); // b holds bc
    Draw({0, 0}, {3, 0}); // ends at b: bc goes, a and b hold ab
    rt.StepFrames(1, 0.02f);
    EXPECT_EQ(a->line.get(), b->line.get());
    EXPECT_FALSE(c->line);
    EXPECT_EQ(Lines(), 1);

    // b starts again while sharing ab with a, so ab is destroyed and a's reference empties with
    // it. The one line left is the new one, held by b.
    Draw({3, 0}, {0, 3}); // a new line from b: ab goes from a as well
    rt.StepFrames(1, 0.02f);
    EXPECT_FALSE(a->line);
    EXPECT_EQ(Lines(), 1);
    a->Init();
    b->Init();
    c->Init();
    rt.StepFrames(1, 0.02f);
    EXPECT_EQ(Lines(), 0);
}

// The real scene on the real levels, played by drags from hinge point to hinge point.
class MiniGame7Test : public mgtest::MiniGameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(RenderDevice::InitSoftware(540, 960));
        MiniGameTest::SetUp();
        RenderSystem::Get().presentEachFrame = false;
        RenderSystem::Get().drawEnabled = false; // the frame's size is enough to aim the drags
    }
    void TearDown() override {
        MiniGameTest::TearDown();
        RenderDevice::Shutdown();
    }
    // Goes in through the service and returns once play has begun, so the camera intro is already
    // over. A test that has to act during the intro must open the scene itself. The result is null
    // if no controller appears in time.
    GameController* Open(const std::string& level) {
        record().MiniGame7LevelSelected = level;
        GameService::Instance()->OpenMiniGame7();
        GameController* c = nullptr;
        Until([&] { return (c = GameController::Instance.get()) && c->State() == MiniGame::GameState::PLAYING; }, 8);
        return c;
    }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds / kDt); ++f) {
            if (done()) return true;
            rt->Step(kDt);
        }
        return done();
    }
    // Feeds frames 0 to kDragFrames + 1 with a step after each, so the drag runs its full length
    // with a frame to spare before the caller checks the result.
    void Drag(const std::string& from, const std::string& to) {
        game::ScriptedInput drag;
        std::string error;
        ASSERT_TRUE(game::ParseScriptedInput("--drag", from + ">" + to + "@0", drag, error)) << error;
        for (int f = 0; f <= game::kDragFrames + 1; ++f) {
            game::FeedScriptedInput({drag}, f);
            rt->Step(kDt);
        }
    }
    void DrawLine(int step, int k) {
        const std::string name = "HingePoint_" + std::to_string(step) + "_" + std::to_string(k);
        Drag(name + "a", name + "b");
    }
    // Here step counts from 0, as stepInfo does, unlike in DrawLine. The body type of the leaf
    // tells the gate's state: kinematic while shut, dynamic once opened.
    static Rigidbody2D* Leaf(GameController* c, int step) { return c->stepInfo[step].gate->left; }
};

TEST_F(MiniGame7Test, MiniGame7_EachAuthoredLevelIsWonByItsNamedLines) {
    // lines holds how many lines each step needs, so its length must equal the number of steps:
    // level2 has three steps and the middle one takes two lines.
    struct Case {
        const char* level;
        std::vector<int> lines;
        const char* item;
    };
    int wins = 0;
    for (const Case& k : {Case{"level1", {1, 1}, "trail_bubble"}, Case{"level2", {1, 2, 1}, "eel"}}) {
        SCOPED_TRACE(k.level);
        GameController* c = Open(k.level);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->stepInfo.size(), k.lines.size());
        EXPECT_TRUE(c->tutorial->activeSelf());
        for (size_t s = 0; s < k.lines.size(); ++s) {
            ASSERT_EQ(c->CurrentStep(), static_cast<int>(s));
            ASSERT_TRUE(Until([&] { return c->lineDrawer->canDraw(); }, 3));
            Seconds(1.2f); // the camera settles on the step
            for (int l = 1; l <= k.lines[s]; ++l) DrawLine(static_cast<int>(s) + 1, l);
            EXPECT_EQ(c->CurrentLineCount(), k.lines[s]);
            EXPECT_FALSE(c->tutorial->activeSelf());
            // The step number rises when the fish goes through the gate, so this wait covers both
            // the opening and the fish's way there.
            ASSERT_TRUE(Until([&] { return c->CurrentStep() > static_cast<int>(s); }, 11)) << "step " << s + 1;
        }
        // A line drawn after the last gate changes nothing.
        const int lines = c->CurrentLineCount();
        ASSERT_NE(c->stepInfo.back().points.front()->line.get(), nullptr);
        c->OnLineDrawn(c->stepInfo.back().points.front()->line.get());
        // After the last gate the step equals the number of steps, one past the last valid index
        // of stepInfo. A line reported now must not be used to look up a step, though it is still
        // counted.
        EXPECT_EQ(c->CurrentStep(), static_cast<int>(k.lines.size()));
        EXPECT_EQ(c->CurrentLineCount(), lines + 1);
        ASSERT_TRUE(Until([&] { return c->State() != MiniGame::GameState::PLAYING; }, 6));
        EXPECT_EQ(c->State(), MiniGame::GameState::WIN);
        EXPECT_EQ(CountInAnalytics("minigame7_win"), ++wins);
        EXPECT_EQ(CountInAnalytics("minigame7_lose"), 0);
        // Touching a spike after the win changes nothing.
        auto* spike = GameObject::Create("LateSpike");
        spike->AddComponent<Spike>();
        Collision2D hit;
        hit.collider = spike->AddComponent<BoxCollider2D>();
        // The handler is called directly, so no physics has to bring the fish and the spike
        // together.
        c->player->OnCollisionEnter2D(&hit);
        EXPECT_EQ(c->State(), MiniGame::GameState::WIN);
        Seconds(5.5f);
        ASSERT_NE(mgtest::OfferStandIn::last, nullptr);
        EXPECT_EQ(mgtest::OfferStandIn::last->ProgressionInfo.UnlockId(), k.item);
        EXPECT_TRUE(mgtest::OfferStandIn::last->useAnimation);
        // The two rewards end up in different lists: eel among the fish, trail_bubble among the
        // trails.
        const auto& passed =
            std::string(k.item) == "eel" ? record().listFishPassProgression : record().listTrailPassProgression;
        EXPECT_NE(std::find(passed.begin(), passed.end(), k.item), passed.end());
        mgtest::OfferStandIn::last->ActionClose();
        mgtest::OfferStandIn::last.reset();
        Seconds(1.f);
    }
}

TEST_F(MiniGame7Test, MiniGame7_ALineTriedDuringTheCameraIntroLeavesTheStepToDraw) {
    record().MiniGame7LevelSelected = "level1";
    GameService::Instance()->OpenMiniGame7();
    GameController* c = nullptr;
    // Waits just for the level to be set and not for play, so that the drag below falls within the
    // intro.
    ASSERT_TRUE(Until([&] { return (c = GameController::Instance.get()) && c->CurrentLevel(); }, 3));
    Seconds(1.5f); // the camera is on its way to the first step
    DrawLine(1, 1);
    EXPECT_EQ(c->CurrentLineCount(), 0);
    ASSERT_TRUE(Until([&] { return c->State() == MiniGame::GameState::PLAYING; }, 4));
    // Longer than the gate's delay, which the two-line test places between 0.8 and 1.2 seconds
    // after the last line. Had the early line been counted, the gate would be open by now.
    Seconds(1.5f);
    // The gate stays shut and the step waits for its line, which can be drawn now.
    EXPECT_EQ(Leaf(c, 0)->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_FALSE(c->ShouldCount());
    EXPECT_TRUE(c->lineDrawer->canDraw());
    DrawLine(1, 1);
    EXPECT_EQ(c->CurrentLineCount(), 1);
}

TEST_F(MiniGame7Test, MiniGame7_ACarelessLineDropsTheFishOnTheSpikes) {
    GameController* c = Open("level1");
    ASSERT_NE(c, nullptr);
    Seconds(1.2f);
    Drag("HingePoint_1_1a", "HingePoint_1_x2"); // down too steeply, short of the hole
    ASSERT_TRUE(Until([&] { return c->State() != MiniGame::GameState::PLAYING; }, 8));
    EXPECT_EQ(c->State(), MiniGame::GameState::LOSE);
    EXPECT_LT(c->EndTimeout(), GameController::kEndTimeout); // the spikes, not the clock
    // The state changes first and the game-over screen follows later, so it is checked only after
    // this wait.
    Seconds(3.5f);
    EXPECT_TRUE(c->gameOverUI->activeSelf());
    EXPECT_EQ(CountInAnalytics("minigame7_lose"), 1);
}

TEST_F(MiniGame7Test, MiniGame7_TwoLineGateOpensAfterTheSecondAndTimesOut) {
    GameController* c = Open("level2");
    ASSERT_NE(c, nullptr);
    c->GoToStep(1); // the fish still waits in the first pocket, so it never reaches this gate
    Seconds(1.2f);
    DrawLine(2, 1);
    Seconds(1.2f);
    // One of two lines is drawn: drawing stays allowed, and even after more than the usual delay
    // the gate is still shut.
    EXPECT_TRUE(c->lineDrawer->canDraw());
    EXPECT_EQ(Leaf(c, 1)->bodyType(), RigidbodyType2D::Kinematic);
    DrawLine(2, 2);
    // The second line completes the step, so drawing is closed at once, well before the gate
    // moves.
    EXPECT_FALSE(c->lineDrawer->canDraw());
    // Together with the 0.4 seconds below this brackets the delay: still shut 0.8 seconds after
    // the last line, open by 1.2.
    Seconds(0.8f);
    EXPECT_EQ(Leaf(c, 1)->bodyType(), RigidbodyType2D::Kinematic);
    Seconds(0.4f);
    EXPECT_EQ(Leaf(c, 1)->bodyType(), RigidbodyType2D::Dynamic);
    // ShouldCount is true from the opening of the gate and false again after the loss; the
    // time-out runs in between.
    EXPECT_TRUE(c->ShouldCount());
    // Play goes on 9.5 seconds after the gate was seen open and is lost 0.8 seconds later. As the
    // gate opened up to 0.4 seconds before it was seen, the time-out lies between 9.5 and 10.7
    // seconds.
    Seconds(9.5f);
    EXPECT_EQ(c->State(), MiniGame::GameState::PLAYING);
    Seconds(0.8f);
    EXPECT_EQ(c->State(), MiniGame::GameState::LOSE);
    EXPECT_FALSE(c->ShouldCount());
    EXPECT_EQ(CountInAnalytics("minigame7_lose"), 1);
}

TEST_F(MiniGame7Test, MiniGame7_AfterALossNothingDelayedActs) {
    GameController* c = Open("level1");
    ASSERT_NE(c, nullptr);
    // The fish passes the first gate, then loses before the next step begins.
    Collider2D* fish = c->player->GetComponent<Collider2D>();
    // The handler gets the gate that was entered, and only the current step's gate moves the level
    // on.
    c->OnPlayerEnter(fish, c->stepInfo[1].gate); // not this step's gate: ignored
    EXPECT_EQ(c->CurrentStep(), 0);
    // Switched off by hand so that the later check means something: the delayed start of the next
    // step would switch drawing on again.
    c->lineDrawer->SetActiveDraw(false);
    c->OnPlayerEnter(fish, c->stepInfo[0].gate);
    EXPECT_EQ(c->CurrentStep(), 1);
    // Comes right after the gate was passed, while the start of the next step is still pending.
    c->OnLose(0);
    Seconds(1.5f);
    EXPECT_FALSE(c->lineDrawer->canDraw());
    EXPECT_EQ(c->CurrentStep(), 1);
    // A time-out after the loss does nothing either.
    c->OpenGate();
    // Outlasts the time-out measured in the two-line test, so a clock still running would have
    // logged a second loss.
    Seconds(11.f);
    EXPECT_EQ(c->State(), MiniGame::GameState::LOSE);
    EXPECT_EQ(CountInAnalytics("minigame7_lose"), 1);
}

} // namespace
