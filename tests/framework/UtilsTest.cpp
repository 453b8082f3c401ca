/*
 * Checks small framework helpers against tables of inputs and expected answers: angles, time
 * texts, weighted picks, shuffles, scales, logs, layers and effects. Functions that need no scene
 * run as plain tests, while those that create game objects run on the FrameworkTest fixture.
 * Random helpers are judged by properties that hold for any draw or by wide statistical bounds,
 * not by exact sequences.
 */
#include <cmath>
#include <map>

#include "TempData.h"
#include "engine/core/Debug.h"
#include "framework/Services/FrameworkServices.h"
#include "framework/Utils/Development.h"
#include "framework/Utils/RandomHelper.h"
#include "framework/Utils/Utils.h"
#include "framework/Utils/XRandom.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Renderers.h"

using namespace engine;

TEST(UtilsTables, ToAngle) {
    struct Case {
        Vector2 v;
        float deg;
    };
    // Angles run counter-clockwise from straight up, so left is 90 and right is 270. Up itself is
    // expected as 360, not 0.
    for (auto c : {Case{{0, 1}, 360}, Case{{-1, 0}, 90}, Case{{0, -1}, 180}, Case{{1, 0}, 270}, Case{{-1, 1}, 45},
                   Case{{1, 1}, 315}})
        EXPECT_NEAR(Utils::ToAngle(c.v), c.deg, 1e-3) << c.v.x << "," << c.v.y;
    Vector2 r = Utils::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-5);
    EXPECT_NEAR(r.y, 1, 1e-5);
}

TEST(UtilsTables, TimeTexts) {
    struct Case {
        double s;
        const char* text;
    };
    // Fractions are cut, not rounded: 59.9 stays at 00:59. The hour field appears from 3600
    // seconds and does not wrap at a day, so 360000 / 3600 gives 100.
    for (auto c : {Case{0, "00:00"}, Case{59.9, "00:59"}, Case{61, "01:01"}, Case{3599, "59:59"},
                   Case{3600, "01:00:00"}, Case{36000, "10:00:00"}, Case{360000, "100:00:00"}})
        EXPECT_EQ(Utils::CalTime(c.s), c.text) << c.s;
    // Days are unpadded and hours have two digits; 90000 is 86400 + 3600, hence 1d01h. Leftover
    // minutes are dropped.
    for (auto c : {Case{86399, "0d23h"}, Case{90000, "1d01h"}, Case{86400, "1d00h"}, Case{100, "0d00h"}})
        EXPECT_EQ(Utils::CalTimeDay(c.s), c.text) << c.s;
    EXPECT_EQ(Utils::CalTimeDayToSec(86400 + 3600 + 61), "01D 01H 01M 01S");
}

TEST(UtilsTables, WeightedChoice) {
    XRandom::Seed(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(RandomHelper::WeightedChoice({0, 0, 5}), 2);
    EXPECT_EQ(RandomHelper::WeightedChoice({3}), 0);
    int counts[2] = {0, 0};
    // When all weights are zero the pick is even: about 1000 of 2000 draws each, with 800 as a
    // loose floor.
    for (int i = 0; i < 2000; ++i) ++counts[RandomHelper::WeightedChoice({0, 0})];
    EXPECT_GT(counts[0], 800);
    EXPECT_GT(counts[1], 800);
    int heavy = 0;
    // Index 1 holds 3 of the 4 weight units, so 0.75 is expected. The tolerance of 0.03 is over
    // four standard deviations for 4000 draws.
    for (int i = 0; i < 4000; ++i) heavy += RandomHelper::WeightedChoice({1, 3}) == 1;
    EXPECT_NEAR(heavy / 4000.0, 0.75, 0.03);
    EXPECT_THROW(RandomHelper::WeightedChoice({}), InvalidOperationException);
    EXPECT_EQ(RandomHelper::WeightedChoice<std::string>({"a", "b"}, {0, 1}), "b");
}

TEST(UtilsTables, ShuffleAndIndices) {
    std::vector<int> one{4};
    Utils::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{4});
    std::vector<int> many{1, 2, 3, 4, 5, 6};
    Utils::Shuffle(many);
    // Sorting removes the random order, which leaves a check that no element was lost or
    // duplicated.
    std::sort(many.begin(), many.end());
    EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    auto idx = RandomHelper::ShuffledIndices(5);
    std::sort(idx.begin(), idx.end());
    EXPECT_EQ(idx, (std::vector<int>{0, 1, 2, 3, 4}));
}

using Helpers = FrameworkTest;

TEST_F(Helpers, TransformsAndDevelopmentSwitch) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root->transform());
    GameObject::Create("a1", a->transform());
    GameObject::Create("b", root->transform());
    std::vector<std::string> names;
    // The walk is depth first and leaves out the root: a1, the child of a, comes before a's
    // sibling b.
    for (auto* t : Utils::GetAllChilds(root->transform())) names.push_back(t->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "b"}));

    root->transform()->SetLocalScale({2, 2, 1});
    // The parent's scale is 2, so a world scale of 1 needs a local scale of 0.5 on the child.
    Utils::SetGlobalScale(a->transform(), {1, 1, 1});
    EXPECT_FLOAT_EQ(a->transform()->lossyScale().x, 1.f);

    Debug::ClearHistory();
    Development::isEnableDebug = false;
    Development::Log("quiet line");
    Development::isEnableDebug = true;
    Development::Log("loud line", LogType::Warning);
    EXPECT_FALSE(Debug::HistoryContains("quiet line"));
    EXPECT_TRUE(Debug::HistoryContains("loud line"));
}

TEST_F(Helpers, FrameworkServiceStubs) {
    using Korvalkit::Services::AnalyticService;
    std::map<std::string, std::any> m{{"a", 1}};
    // The key is padded to 40 characters and the value to 60, so one-letter entries are followed
    // by 39 and 59 spaces.
    std::string expected = "{\n    { a" + std::string(39, ' ') + ",  1" + std::string(59, ' ') + " },\n}";
    EXPECT_EQ(AnalyticService::Dictionary_ToLog(&m), expected);
    EXPECT_EQ(AnalyticService::Dictionary_ToLog(nullptr), "empty");
    auto* fb = Korvalkit::Services::FacebookManager::Instance();
    fb->Init();
    fb->FBLogin({});
    EXPECT_FALSE(fb->IsLogin());
}

TEST_F(FrameworkTest, LayerHelpersAndOneShotEffectRestart) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root->transform());
    auto* sprite = child->AddComponent<SpriteRenderer>();
    int trail = LayerMask::NameToLayer("Trail");
    // The comparisons below would mean nothing with a negative layer index, so the test stops
    // here.
    ASSERT_GE(trail, 0);

    Utils::SetLayer(root, "Trail", true); // own layer only
    EXPECT_EQ(root->layer, trail);
    EXPECT_EQ(child->layer, 0);
    EXPECT_EQ(sprite->sortingLayerName, "Default");

    // The last argument decides whether the renderers' sorting layer changes along with the object
    // layer.
    Utils::SetLayerAllChild(root, "Trail", false);
    EXPECT_EQ(child->layer, trail);
    EXPECT_EQ(sprite->sortingLayerName, "Default");
    Utils::SetLayerAllChild(root, "Trail", true);
    EXPECT_EQ(sprite->sortingLayerName, "Trail");

    auto* fx = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    fx->main.loop = false;
    // A stopped one-shot effect is started, and the same pointer comes back to the caller.
    EXPECT_EQ(ParticleSystemUtil::SetActive(fx, true), fx);
    EXPECT_TRUE(fx->isPlaying());
    fx->Stop();
    ParticleSystemUtil::SetActive(fx, false); // never starts or stops
    EXPECT_FALSE(fx->isPlaying());
    fx->main.loop = true;
    ParticleSystemUtil::SetActive(fx, true); // looping effects are left alone
    EXPECT_FALSE(fx->isPlaying());
}
