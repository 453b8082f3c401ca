/*
 * Plays the scene loaded as "MiniGame6" by scripted taps with drawing switched off, then checks
 * the design collector and the decor placement without that scene. The scene tests go through
 * Open, which stores a level, loads the scene and steps frames until a controller has its level;
 * from there Until and Seconds move time on and Tap aims at objects by name. The level list lives
 * in one shared config that tests may edit in place, so the fixture copies it in SetUp and puts it
 * back in TearDown. The last two tests build a runtime, a config and the few objects they need by
 * hand.
 */
#include <algorithm>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "modes/minigame/MiniGameKit.h"
#include "modes/minigame6/MiniGame6Controller.h"
#include "modes/minigame6/MiniGame6Design.h"
#include "tests/modes/minigame/MiniGameFixture.h"

using namespace mgtest;
using namespace MiniGame;
using Level6 = MiniGameLeveConfig::MiniGame6LevelConfig;

namespace {

class MiniGame6Test : public MiniGameTest {
protected:
    void SetUp() override {
        // The device is made before the base fixture sets up and shut down after the base is torn
        // down, so it outlives what the base builds.
        ASSERT_TRUE(engine::RenderDevice::InitSoftware(540, 960));
        MiniGameTest::SetUp();
        engine::RenderSystem::Get().presentEachFrame = false;
        engine::RenderSystem::Get().drawEnabled = false; // the frame's size is enough to aim the taps
        // A copy by value: edits made through Authored change the shared config and leave this
        // list as it was.
        levels = GameConfigManager::Instance()->MiniGameLeveConfig.miniGame6LevelConfigs;
    }
    void TearDown() override {
        // gtest runs TearDown after a failed assertion too, so a test's edits are undone even when
        // it stops half way.
        GameConfigManager::Instance()->MiniGameLeveConfig.miniGame6LevelConfigs = levels;
        MiniGameTest::TearDown();
        engine::RenderDevice::Shutdown();
    }
    // Gives a reference to the level held by the config manager, not to the fixture's copy, so a
    // change is seen by the next Open. The id must exist, as the result is dereferenced unchecked.
    // Take the reference again after the list has been assigned anew.
    Level6& Authored(const std::string& id) {
        return *GameConfigManager::Instance()->MiniGameLeveConfig.MiniGame6_GetLevelConfig(id);
    }
    // Loads the scene on the stored level (the reward's way in always plays level 1).
    MiniGame6Controller* Open(const std::string& level, bool tutorialSeen = true) {
        // The scene stores this key itself when it starts the tutorial, so the key is set or
        // deleted on each call instead of relying on what an earlier scene left behind.
        if (tutorialSeen) engine::PlayerPrefs::SetInt(MiniGame6Controller::TUT_KEY, 1);
        else engine::PlayerPrefs::DeleteKey(MiniGame6Controller::TUT_KEY);
        record().MiniGame6LevelSelected = level;
        MiniGame6Controller::Instance.Reset(); // the scene before may still be up for a frame
        engine::SceneManager::LoadScene("MiniGame6");
        MiniGame6Controller* c = nullptr;
        // Waits for the level as well as the instance, since callers read the level straight away.
        // If no controller turns up within 3 seconds the result is null, which callers must check.
        Until([&] { return (c = MiniGame6Controller::Instance.get()) && c->CurrentLevel6(); }, 3);
        return c;
    }
    // Checks before each frame and once more after the last one, so a condition that already holds
    // costs no time and one met by the final step still counts. The limit is game time, turned
    // into frames by cutting seconds / kDt to a whole number.
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int f = 0; f < static_cast<int>(seconds / kDt); ++f) {
            if (done()) return true;
            rt->Step(kDt);
        }
        return done();
    }
    // Frames are counted from 0 again for each tap, so the same "@0" fits wherever in a test the
    // tap comes. The game is stepped after each feed, two frames in all, before the caller looks
    // at the result. A failed ASSERT in here ends only Tap; the calling test goes on.
    void Tap(const std::string& name) {
        game::ScriptedInput tap;
        std::string error;
        ASSERT_TRUE(game::ParseScriptedInput("--tap", name + "@0", tap, error)) << error;
        for (int f = 0; f <= 1; ++f) {
            game::FeedScriptedInput({tap}, f);
            rt->Step(kDt);
        }
    }
    // Nodes are named after the generateId of their record, so a test can address a fish by its id
    // in the level. Gives null when no such object is found.
    FishNode* Node(int id) {
        auto* go = engine::GameObject::Find("Node_" + std::to_string(id));
        return go ? go->GetComponent<FishNode>() : nullptr;
    }
    std::vector<Level6> levels;
};

TEST_F(MiniGame6Test, MiniGame6_EachAuthoredLevelIsWonByTaps) {
    // Each row is a whole winning route: order holds the node ids in the order they are tapped,
    // afterToken the player's points once the first is taken, and item the unlock id that the
    // reward popup must carry.
    struct Case {
        const char* level;
        std::vector<int> order;
        float afterToken;
        const char* item;
    };
    int wins = 0;
    for (const Case& k :
         {Case{"level1", {4, 1, 2, 3}, 130, "lionfish"}, Case{"level2", {5, 1, 2, 3, 4}, 200, "viking"}}) {
        SCOPED_TRACE(k.level);
        MiniGame6Controller* c = Open(k.level);
        ASSERT_NE(c, nullptr);
        const Level6& lv = *c->CurrentLevel6();
        if (std::string(k.level) == "level2") {
            Seconds(2.9f); // shown 10 above its start, it swims down after the intro
            EXPECT_NEAR(c->player->transform()->position().y, lv.playerStartPosition.y + 10, 1e-3f);
        }
        ASSERT_TRUE(Until([&] { return c->State() == GameState::PLAYING; }, 6));
        EXPECT_FALSE(c->InTutorial());
        EXPECT_TRUE(c->touchCamera->enabled());
        EXPECT_FLOAT_EQ(c->touchCamera->maxZoom, lv.cameraConfig.startCamSize);
        for (size_t i = 0; i < k.order.size(); ++i) {
            FishNode* n = Node(k.order[i]);
            ASSERT_NE(n, nullptr) << k.order[i];
            Tap(n->gameObject()->name);
            // A fish that was taken is switched off, not destroyed, which is why n can still be
            // read here after it has gone.
            ASSERT_TRUE(Until([&] { return !n->gameObject()->activeSelf(); }, 6)) << n->gameObject()->name;
            if (i == 0) {
                // The token is taken at once: no fight.
                EXPECT_FLOAT_EQ(c->player->Point(), k.afterToken);
                EXPECT_FALSE(c->fightEffect->activeSelf());
            }
            // The next tap has to wait twice: until the player is free to move again, then for the
            // camera, because a tap is aimed by where the object appears in the view.
            ASSERT_TRUE(Until([&] { return c->player->CanDrag(); }, 3));
            Seconds(1.1f); // the camera follows
        }
        // The route must bring the player up to at least the boss's points before the boss is
        // tapped; the next test shows that arriving weaker loses.
        EXPECT_GE(c->player->Point(), lv.bossPoint);
        // playerEndDirection works as a factor on the facing: with a scale of 1, a direction of -1
        // expects -1 after the win and a direction of 1 expects no change. The scale is read
        // before the boss is tapped, as the win may turn the body.
        const float turn = c->player->fishBodyParent->localScale().x * static_cast<float>(lv.playerEndDirection);
        Tap("Boss");
        ASSERT_TRUE(Until([&] { return c->State() == GameState::WIN; }, 10));
        EXPECT_NEAR(c->mainCamera->orthographicSize, 8, 0.05f);
        EXPECT_FLOAT_EQ(c->player->fishBodyParent->localScale().x, turn);
        // The count runs on over both rows, since the analytics are not cleared between levels: 1
        // after level1, 2 after level2.
        EXPECT_EQ(CountInAnalytics("minigame6_win"), ++wins);
        Seconds(4.5f);
        ASSERT_NE(OfferStandIn::last, nullptr);
        EXPECT_TRUE(OfferStandIn::last->customImg);
        EXPECT_EQ(OfferStandIn::last->ProgressionInfo.UnlockId(), k.item);
        OfferStandIn::last->ActionClose();
        // Emptied so that the null check of the next row can't pass on this row's record.
        OfferStandIn::last.reset();
        Seconds(1.f);
    }
    EXPECT_EQ(CountInAnalytics("minigame6_lose"), 0);
}

TEST_F(MiniGame6Test, MiniGame6_TheBossFirstLosesAndThePathBendsAroundTheRock) {
    MiniGame6Controller* c = Open("level1");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(Until([&] { return c->State() == GameState::PLAYING; }, 6));
    // The straight way from the last fish to the boss crosses a rock: the path goes round it.
    auto grid = c->levelGenerator->grid();
    ASSERT_NE(grid, nullptr);
    const engine::Vector2 from{9, 0}, to{15, 0};
    EXPECT_FALSE(grid->LineWalkable(from, to));
    std::vector<engine::Vector2> path;
    ASSERT_EQ(grid->FindPath(from, to, path), engine::PathStatus::Complete);
    // A path of two points would be the straight line that was just found blocked, so a way round
    // needs a start, at least one bend and an end.
    ASSERT_GE(path.size(), 3u);
    for (size_t i = 1; i < path.size(); ++i) EXPECT_TRUE(grid->LineWalkable(path[i - 1], path[i])) << i;
    // Too weak for the boss: reaching it first loses (on the way a tap would bump into a fish first).
    c->player->OnStartFighting.Invoke(c->boss);
    // The event was raised directly and no fish has been eaten, so the result rests on the points
    // the player starts with. Waiting for play to end in whatever way, and comparing the state
    // afterwards, makes a wrong win fail at once instead of after 10 seconds.
    ASSERT_TRUE(Until([&] { return c->State() != GameState::PLAYING; }, 10));
    EXPECT_EQ(c->State(), GameState::LOSE);
    EXPECT_EQ(CountInAnalytics("minigame6_lose"), 1);
}

TEST_F(MiniGame6Test, MiniGame6_TutorialOnlyWithoutTheKeyAndItsOpenEnds) {
    // A maxZoom or fish of 0 means that the authored value is kept. pointsAtFish tells whether the
    // last part of the tutorial has a fish to show; id 99 names none.
    struct Case {
        const char* name;
        float maxZoom;
        int fish;
        bool pointsAtFish;
    };
    for (const Case& k : {Case{"authored", 0, 0, true}, Case{"maximum 9, no such fish", 9, 99, false}}) {
        SCOPED_TRACE(k.name);
        // Each row begins from the authored list. This has to come before Authored, whose
        // reference points into the list being replaced here.
        GameConfigManager::Instance()->MiniGameLeveConfig.miniGame6LevelConfigs = levels;
        Level6& lv = Authored("level1");
        // startCamSize is also the touch camera's maxZoom, as the first test checks, so this one
        // value moves the point at which zooming out counts as done.
        if (k.maxZoom > 0) lv.cameraConfig.startCamSize = k.maxZoom;
        if (k.fish) lv.tutorialFishUniqueId = k.fish;
        MiniGame6Controller* c = Open("level1", false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(Until([&] { return c->State() == GameState::PLAYING; }, 6));
        // The key is stored before the tutorial starts; choices wait.
        EXPECT_TRUE(engine::PlayerPrefs::HasKey(MiniGame6Controller::TUT_KEY));
        EXPECT_TRUE(c->InTutorial());
        // (A maximum below the intro's size is reached at once.)
        EXPECT_EQ(c->zoomOutTutorial->activeSelf(), k.maxZoom == 0);
        // Calls the trigger handler directly, so the check that no target is taken during the
        // tutorial doesn't depend on a tap hitting the fish.
        c->player->OnFishTrigger(Node(1));
        EXPECT_EQ(c->player->TargetFish(), nullptr);
        // Zoomed out as far as the touch camera goes.
        c->touchCamera->SetOrthographicSize(100);
        Seconds(0.2f);
        EXPECT_FALSE(c->zoomOutTutorial->activeSelf());
        Seconds(4.f);
        EXPECT_FALSE(c->InTutorial());
        // InTutorial is already false while the eat hint is still up, so choices are open again
        // and the tap on Node_1 below can count. The touch camera stays off as long as the hint
        // points at a fish; with no fish to point at it is handed back at once.
        EXPECT_EQ(c->eatTutorial->activeSelf(), k.pointsAtFish);
        EXPECT_EQ(c->touchCamera->enabled(), !k.pointsAtFish);
        if (k.pointsAtFish) {
            EXPECT_NEAR(c->mainCamera->transform()->position().x, Node(1)->transform()->position().x, 0.05f);
            Tap("Node_1");
            EXPECT_FALSE(c->eatTutorial->activeSelf());
            EXPECT_TRUE(c->touchCamera->enabled());
            EXPECT_EQ(c->player->CanDrag(), false); // swimming to it
        }
    }
}

TEST_F(MiniGame6Test, MiniGame6_BodyParentScaleFollowsThePlacedScale) {
    RegisterMiniGameTemplates();
    auto* host = engine::GameObject::Create("Host")->AddComponent<GameController>();
    // The host plays no level here; it is set up with just the fish assets config.
    host->playsLevel = false;
    host->fishAssetsConfig = &GameConfigManager::Instance()->FishAssetsConfig;
    auto* gen = engine::GameObject::Create("Gen")->AddComponent<MiniGame6LevelGenerator>();
    Level6 level;
    // No map goes by this name. The generator has to log that and still create the nodes, as the
    // checks at the end show.
    level.mapPrefab = "none";
    struct Case {
        MiniGameLeveConfig::FishNodeData::Type type;
        float placedX;
        float body;
    };
    using T = MiniGameLeveConfig::FishNodeData::Type;
    // For the ADD and MULTIPLY rows the body takes the opposite sign of the placed x scale and
    // drops its size: -1.5 gives 1, and 1 gives -1. The COIN row is not mirrored: 1 stays 1.
    const std::vector<Case> cases{{T::ADD, -1.5f, 1}, {T::ADD, 1, -1}, {T::MULTIPLY, -1, 1}, {T::COIN, 1, 1}};
    for (size_t i = 0; i < cases.size(); ++i) {
        MiniGameLeveConfig::MiniGame6NodeData n;
        n.data.fishId = "clownfish";
        n.data.type = cases[i].type;
        n.data.value = 5;
        // Ids run from 1 to 4 and the second loop finds the nodes by them, while x runs 0, 3, 6,
        // 9. Records swapped on the way would show up in the position check.
        n.data.generateId = static_cast<int>(i) + 1;
        n.localScale = {cases[i].placedX, 1, 1};
        n.position = {static_cast<float>(i) * 3, 0, 0};
        level.nodes.push_back(n);
    }
    gen->Init(level, false);
    ASSERT_EQ(gen->ActiveNodes().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        FishNode* n = Node(static_cast<int>(i) + 1);
        ASSERT_NE(n, nullptr) << i;
        EXPECT_FLOAT_EQ(n->fishBodyParent->localScale().x, cases[i].body) << i;
        EXPECT_FLOAT_EQ(n->transform()->position().x, static_cast<float>(i) * 3) << i;
    }
    EXPECT_TRUE(engine::Debug::HistoryContains("[MiniGame6] no map none"));
}

} // namespace

TEST(MiniGame6Design, CollectWritesTheLaidOutNodesIntoTheLevel) {
    engine::Runtime rt;
    MiniGameLeveConfig config;
    config.miniGame6LevelConfigs.resize(2);
    config.miniGame6LevelConfigs[0].mapPrefab = "mg6_map_1";
    // Level 0 starts out with five blank nodes, so the count of 3 after Collect shows that the
    // list is replaced and not added to. The map name set above must survive the same call.
    config.miniGame6LevelConfigs[0].nodes.resize(5);
    auto* root = engine::GameObject::Create("Design");
    root->AddComponent<MiniGame6DesignRoot>();
    auto* collector = root->AddComponent<MiniGameDataCollector>();
    collector->leveConfig = &config;
    collector->startPoint = engine::GameObject::Create("Start")->transform();
    collector->startPoint->SetPosition({-2, 1, 0});
    collector->bossPoint = engine::GameObject::Create("BossAt")->transform();
    collector->bossPoint->SetPosition({18, 0, 0});
    // An id of -1 asks Collect for a new one, while another id, such as 7, is kept. OnValidate is
    // called by hand after the value is set, so that the label can show it: 20 becomes "20".
    auto design = [&](const char* name, engine::Vector3 at, int id, int value) {
        auto* go = engine::GameObject::Create(name, root->transform());
        go->transform()->SetPosition(at);
        auto* d = go->AddComponent<FishNodeDesign>();
        d->id = id;
        d->index = 2;
        d->nodeData.value = value;
        d->OnValidate();
        return d;
    };
    FishNodeDesign* a = design("A", {3, 0, 0}, -1, 20);
    FishNodeDesign* b = design("B", {6, 2, 0}, -1, 40);
    FishNodeDesign* c = design("C", {9, 0, 0}, 7, 60);
    // a refers to a node that comes after it, so b needs its id while a is being written: a takes
    // 2, b takes 3, and b keeps 3 when its own turn comes.
    a->needEatFirst = b;
    // A child without a FishNodeDesign is passed over; it adds no node to the three expected
    // below.
    engine::GameObject::Create("NotADesign", root->transform());
    EXPECT_EQ(a->text->text, "20");
    ASSERT_TRUE(collector->Collect());
    const auto& level = config.miniGame6LevelConfigs[0];
    EXPECT_EQ(level.mapPrefab, "mg6_map_1");
    EXPECT_FLOAT_EQ(level.playerStartPosition.x, -2);
    EXPECT_FLOAT_EQ(level.bossPosition.x, 18);
    ASSERT_EQ(level.nodes.size(), 3u);
    // New ids count from 2; a node named as the one to eat first gets its id on the way.
    EXPECT_EQ(a->id, 2);
    EXPECT_EQ(b->id, 3);
    EXPECT_EQ(c->id, 7);
    EXPECT_EQ(level.nodes[0].data.generateId, 2);
    EXPECT_EQ(level.nodes[0].data.needEatFirst, 3);
    // b waits for no other node, which the record writes as -1.
    EXPECT_EQ(level.nodes[1].data.needEatFirst, -1);
    EXPECT_EQ(level.nodes[2].data.value, 60);
    EXPECT_FLOAT_EQ(level.nodes[1].position.y, 2);
    EXPECT_EQ(level.nodes[2].index, 2);
    // The config has two levels, so index 5 is out of range and Collect must report failure.
    collector->index = 5;
    EXPECT_FALSE(collector->Collect());
}

TEST(MiniGame6Design, DecorIsPlacedFlippedAndThePreviewLaysOutDecorOnly) {
    engine::Runtime rt;
    engine::RegisterTemplate(
        "decor_coral", [](engine::Transform* parent) { return engine::GameObject::Create("decor_coral", parent); });
    auto* gen = engine::GameObject::Create("Gen")->AddComponent<MiniGame6LevelGenerator>();
    gen->mapRoot = engine::GameObject::Create("MapRoot")->transform();
    // decor_rock has no template and merely stands ahead of the wanted entry: the decor must be
    // picked by its name, not by its place in the list.
    gen->decorPrefabs = {"decor_rock", "decor_coral"};
    MiniGameLeveConfig::MiniGame6NodeData decor;
    decor.isDecor = true;
    decor.spriteName = "decor_coral";
    decor.position = {6, -3, 0};
    decor.rotation = {0, 0, 15};
    decor.localScale = {1.5f, 1.5f, 1};
    // The flip is carried by the sign of the x scale alone: 1.5 becomes -1.5 and y stays 1.5.
    decor.flipX = true;
    ASSERT_TRUE(gen->CreateDecor(decor));
    ASSERT_EQ(gen->mapRoot->children().size(), 1u);
    engine::Transform* t = gen->mapRoot->children().front();
    EXPECT_FLOAT_EQ(t->localScale().x, -1.5f);
    EXPECT_FLOAT_EQ(t->localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(t->position().x, 6);
    // This name is not among decorPrefabs, so nothing is created and the name goes to the log.
    decor.spriteName = "decor_shell";
    EXPECT_FALSE(gen->CreateDecor(decor));
    EXPECT_TRUE(engine::Debug::HistoryContains("not found decor_shell"));

    MiniGameLeveConfig config;
    config.miniGame6LevelConfigs.resize(1);
    config.miniGame6LevelConfigs[0].nodes = {decor, MiniGameLeveConfig::MiniGame6NodeData{}};
    gen->miniGameLeveConfig = &config;
    gen->Preview();
    // The decor record still names decor_shell, which can't be placed. An empty root therefore
    // also shows that Preview cleared away the coral placed earlier.
    EXPECT_TRUE(gen->mapRoot->children().empty());
    EXPECT_TRUE(gen->ActiveNodes().empty()); // decor only: the fish record is skipped
    EXPECT_TRUE(engine::Debug::HistoryContains("create decor"));
}
