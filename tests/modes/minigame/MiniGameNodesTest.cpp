/*
 * Checks the fish nodes and the movers of the eating mini-games without running a level: points
 * and labels, the choice of a target, taps and drags, and the walk around an obstacle. NodesTest
 * keeps a disabled controller as the node host and builds its nodes from registered templates.
 * Clicks go through the engine's input and camera, while other touches are handed straight to the
 * node or its connect line. The tests count callback calls, so both a missing and a repeated call
 * fail.
 */
#include "engine/input/Input.h"
#include "engine/nav/NavGrid.h"
#include "modes/minigame/FishNodes.h"
#include "modes/minigame/MiniGameKit.h"
#include "tests/modes/minigame/MiniGameFixture.h"

using namespace mgtest;
using namespace MiniGame;
using Data = MiniGameLeveConfig::FishNodeData;

namespace {
class NodesTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        // Must come before the first Fish or Player call, as both instantiate their templates by
        // name.
        RegisterMiniGameTemplates();
        host = MakeController("level1");
        host->SetEnabled(false); // only the node host, no level
        NodeHost.Reset(host);
        cam = engine::Camera::main();
        // A fixed pose and size let ScreenOf turn a world position into the same screen point in
        // each test.
        cam->transform()->SetPosition({0, 0, -10});
        cam->orthographicSize = 10;
    }
    template <class T = FishNode>
    T* Node(const std::string& tmpl, engine::Vector3 at) {
        auto* go = engine::Instantiate(tmpl);
        go->transform()->SetPosition(at);
        return go->GetComponent<T>();
    }
    FishNode* Fish(engine::Vector3 at, int value, int column, Data::Type type = Data::Type::ADD) {
        Data d;
        d.fishId = "clownfish";
        d.value = value;
        d.type = type;
        // The value doubles as the generated id, so two fish made with equal values also share an
        // id.
        d.generateId = value;
        auto* n = Node("mg_fish_node", at);
        n->Init(d, column);
        // Activation comes after Init, because Init can leave a node inactive and expects its
        // builder to switch it on.
        n->gameObject()->SetActive(true);
        return n;
    }
    PlayerNode* Player(engine::Vector3 at, float points) {
        auto* p = Node<PlayerNode>("mg_player", at);
        p->Init(std::string("shark"), points, 0);
        p->gameObject()->SetActive(true);
        return p;
    }
    engine::Vector2 ScreenOf(engine::Vector3 world) {
        engine::Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Click(engine::Vector3 world) {
        // Press and release go into separate frames, so the input sees a down state before the up.
        engine::Input::InjectPointer(0, engine::PointerAction::Down, ScreenOf(world));
        rt->Step(kDt);
        engine::Input::InjectPointer(0, engine::PointerAction::Up, ScreenOf(world));
        rt->Step(kDt);
    }
    TestController* host = nullptr;
    engine::Camera* cam = nullptr;
};
} // namespace

TEST_F(NodesTest, MiniGameNodes_EatingLabelsAndChoosingRules) {
    struct Eat {
        float eater;
        int value;
        Data::Type type;
        bool withRecord;
        float expected;
    };
    // 40 x 3 = 120 for a multiplier and 40 + 15 = 55 for an added value. The last case eats a
    // player, which has no fish record, so its 30 points count instead: 40 + 30 = 70, and the
    // row's value of 0 is not used.
    for (const Eat& k : {Eat{40, 3, Data::Type::MULTIPLY, true, 120}, Eat{40, 15, Data::Type::ADD, true, 55},
                         Eat{40, 0, Data::Type::ADD, false, 70}}) {
        FishNode* eater = Fish({0, 0, 0}, static_cast<int>(k.eater), 1);
        FishNode* eaten = k.withRecord ? Fish({3, 0, 0}, k.value, 1, k.type) : Player({3, 0, 0}, 30);
        int changes = 0;
        eater->OnPointChanged.Add([&](FishNode*) { ++changes; });
        eater->DoKill(eaten);
        EXPECT_FLOAT_EQ(eater->Point(), k.expected);
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(eaten->gameObject()->activeSelf());
        EXPECT_EQ(eater->pointText->text, ScreenKit::FormatN0(static_cast<long long>(k.expected)));
        // The eating state is a passing one; 0.4 s later the body is idle again.
        Seconds(0.4f);
        EXPECT_EQ(eater->fishBody->CurState(), FishState::Idle);
    }

    // Labels: thousands separators, a tie is green, a bigger fish red, the player plain.
    FishNode* big = Fish({0, 4, 0}, 1500, 1);
    // The argument is the number the fish's 1,500 points are compared with: 1500 is a tie, 1499
    // falls one short.
    big->RefreshColor(1500);
    EXPECT_EQ(big->pointText->text, "<color=#34eb3a>1,500</color>");
    big->RefreshColor(1499);
    EXPECT_EQ(big->pointText->text, "<color=#eb4034>1,500</color>");
    // The flag marks the player's label, which gets no colour although 2,000 is above the 0 it is
    // compared with.
    EXPECT_EQ(NodeLabel(2000, true, 0), "2,000");
    EXPECT_EQ(Fish({0, 6, 0}, 2, 1, Data::Type::MULTIPLY)->pointText->text, "x2");

    // Choosing in mini-game 5: own column and the next one only.
    PlayerNode* player = Player({-6, 0, 0}, 10);
    player->SetColumnIndex(1);
    struct Pick {
        int column;
        bool allowed;
    };
    // One player serves all four picks, so column 3, tried right after column 2 was accepted, also
    // shows that a refused fish clears the earlier target.
    for (Pick k : {Pick{0, false}, Pick{1, true}, Pick{2, true}, Pick{3, false}}) {
        player->OnFishTrigger(Fish({5, 0, 0}, 1, k.column));
        EXPECT_EQ(player->TargetFish() != nullptr, k.allowed) << k.column;
    }
    player->OnFishTrigger(player); // never itself
    EXPECT_EQ(player->TargetFish(), nullptr);

    // A second body for a node deactivates it until its builder activates it again.
    FishNode* twice = Fish({0, -4, 0}, 5, 1);
    twice->Init(std::string("bluetang"), 5, 1);
    EXPECT_FALSE(twice->gameObject()->activeSelf());
    ASSERT_NE(twice->fishBody.get(), nullptr);
}

TEST_F(NodesTest, MiniGameNodes_TapDragAndStraightMove) {
    PlayerNode* player = Player({-4, 0, 0}, 10);
    player->tapToEat = true;
    FishNode* fish = Fish({4, 0, 0}, 5, 1);
    int fights = 0;
    FishNode* fought = nullptr;
    player->OnStartFighting.Add([&](FishNode* n) {
        ++fights;
        fought = n;
    });
    rt->StepFrames(2, kDt);
    Click({0, 6, 0}); // water
    EXPECT_EQ(player->TargetFish(), nullptr);
    // CanDrag also tells whether a move is under way: it stays true after a tap on water and turns
    // false once a tap on a fish sets the player going.
    EXPECT_TRUE(player->CanDrag());

    Click(fish->transform()->position());
    EXPECT_FALSE(player->CanDrag());
    Seconds(1.2f);
    EXPECT_EQ(fights, 1);
    EXPECT_EQ(fought, fish);
    // It stops two units before the target's mouth.
    engine::Vector3 stop = fish->front->position() - engine::Vector3{2, 0, 0};
    EXPECT_NEAR(player->transform()->position().x, stop.x, 0.01f);
    // The player has taken over the column of the fish it reached. The drag part below builds on
    // this: from column 1, fish a and b are in reach and far, in column 3, is not.
    EXPECT_EQ(player->ColumnIndex(), 1);

    // Drag: released over nothing moves nowhere; the last allowed fish touched is the target.
    player->tapToEat = false;
    player->SetActiveDrag(true);
    player->OnBeginDrag();
    player->OnDrag(ScreenOf({0, 7, 0}));
    player->OnEndDrag();
    EXPECT_TRUE(player->CanDrag());
    FishNode* a = Fish({6, 2, 0}, 1, 1);
    FishNode* b = Fish({6, -2, 0}, 1, 2);
    FishNode* far = Fish({9, 0, 0}, 1, 3);
    player->OnBeginDrag();
    player->connectLine->OnFishTrigger(a);
    player->connectLine->OnFishTrigger(b);
    EXPECT_EQ(player->TargetFish(), b);
    player->connectLine->OnFishTrigger(far); // out of reach clears it
    EXPECT_EQ(player->TargetFish(), nullptr);
    // Picked again because far has just cleared the target; without a target the release would
    // start no move.
    player->connectLine->OnFishTrigger(a);
    player->OnEndDrag();
    EXPECT_FALSE(player->CanDrag());

    // The target destroyed mid-move: the move ends without touching it.
    engine::DestroyImmediate(a->gameObject());
    Seconds(1.2f);
    // Still the one fight from the tap above: the move towards the destroyed fish ends without
    // announcing another.
    EXPECT_EQ(fights, 1);
}

TEST_F(NodesTest, MiniGameNodes_PathMoveCompletesOnceWhenNearAndAtTheEnd) {
    auto* go = engine::GameObject::Create("Mover");
    auto* agent = go->AddComponent<engine::NavAgent>();
    // The field spans -20 to 20 both ways. The rock covers x from -1 to 1 and y from -3 to 3, so
    // it lies across the straight line from (-4, 0) to (4, 0) used further down.
    agent->SetGrid(std::make_shared<engine::NavGrid>(
        engine::NavGrid::FromObstacles(engine::Rect(-20, -20, 40, 40), 0.5f, {engine::Rect(-1, -3, 2, 6)}, 0.5f)));
    auto* ai = go->AddComponent<MiniGamePlayerAI>();
    int done = 0;
    rt->StepFrames(1, kDt);

    // Already within 2 units, but the first 0.1 s never completes.
    ai->MoveToPos({0, 5, 0}, {0.5f, 5, 0}, [&] { ++done; });
    rt->Step(kDt);
    rt->Step(kDt);
    EXPECT_EQ(done, 0);
    Seconds(1.f);
    EXPECT_EQ(done, 1);
    // Completing also stops the agent, so it does not drift on towards the goal.
    EXPECT_FALSE(agent->canMove());

    // Around the rock, then once at the far side.
    ai->MoveToPos({-4, 0, 0}, {4, 0, 0}, [&] { ++done; });
    // The step limit turns a mover that never arrives into a failed check instead of an endless
    // loop.
    int steps = 0;
    while (done == 1 && steps++ < 300) rt->Step(kDt);
    EXPECT_EQ(done, 2);
    EXPECT_LE(engine::Vector3::Distance(go->transform()->position(), {4, 0, 0}), 2.f);
    // The mover now rests within the completion distance, so a callback that was not cleared would
    // fire again during this second.
    Seconds(1.f);
    EXPECT_EQ(done, 2);
}
