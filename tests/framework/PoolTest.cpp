/*
 * Covers object pools that prewarm copies of a template, hand out inactive ones and get them back
 * when they are deactivated. The fixture registers two templates by name and creates the manager;
 * a test either fills the manager's list and then calls Init, or calls Init and adds pools
 * afterwards, and finds them by name. Growth, weighted choice between templates, failed lookups
 * and a pool that also records components are checked on top of that.
 */
#include "TempData.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "framework/Utils/Pool.h"

using namespace engine;

namespace {
struct Tag : Component {};

class Pools : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // The factory lambda keeps just the pointer t, which stays valid because string literals
        // live as long as the program.
        for (const char* t : {"fish", "shell"})
            RegisterTemplate(t, [t](Transform* parent) {
                auto* go = GameObject::Create(t, parent);
                go->AddComponent<Tag>();
                return go;
            });
        manager = GameObject::Create("Pools")->AddComponent<PoolManager>();
    }
    // Builds the pool in a local, hands it to the manager and returns the entry found by name, so
    // tests work on the manager's pool and not on the local.
    Pool& Single(const std::string& name, int size, bool grow) {
        Pool p;
        p.name = name;
        p.objectToPool = "fish";
        p.poolSize = size;
        p.willGrow = grow;
        manager->AddPools({p});
        return *PoolManager::GetPoolByName(name);
    }
    PoolManager* manager = nullptr;
};
} // namespace

TEST_F(Pools, SingleGrowsOnlyWhenAllowed) {
    manager->Init();
    Pool& grow = Single("bot", 2, true);
    Pool& fixed = Single("boss", 2, false);
    EXPECT_EQ(grow.pooledObjects[0]->name, "fish 0");
    EXPECT_FALSE(grow.pooledObjects[0]->activeSelf());

    GameObject* a = grow.GetPooledObject(false);
    EXPECT_EQ(grow.GetPooledObject(false), a); // not activated: still free
    grow.GetPooledObject(true);
    grow.GetPooledObject(true);
    // Both prewarmed copies are active by now, so this request can succeed only by creating a new
    // one.
    GameObject* third = grow.GetPooledObject(true);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->name, "fish e5");
    EXPECT_TRUE(third->activeSelf());

    fixed.GetPooledObject(true);
    fixed.GetPooledObject(true);
    EXPECT_EQ(fixed.GetPooledObject(true), nullptr);
}

TEST_F(Pools, ReturnByDeactivatingUnderTheContainer) {
    manager->Init();
    // With one copy and no growth, a later request can succeed only if that same object counts as
    // free again.
    Pool& pool = Single("coin", 1, false);
    Transform* container = PoolManager::ObjectsContainerTransform();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->gameObject()->name, "[PooledObjects]");
    GameObject* go = pool.GetPooledObject(Vector3{3, 4, 0}, true);
    EXPECT_EQ(go->transform()->position().x, 3.f);
    go->transform()->SetParent(GameObject::Create("elsewhere")->transform());
    go->SetActive(false);
    go->transform()->SetParent(container);
    EXPECT_EQ(pool.GetPooledObject(true), go);
    EXPECT_EQ(go->transform()->parent(), container);
}

TEST_F(Pools, MissingTemplatesHandOutNothing) {
    Pool empty;
    empty.name = "empty";
    Pool multi;
    multi.name = "mixed";
    multi.poolType = PoolType::Multiple;
    multi.objectsToPoolList = {"", "shell"};
    // Every draw from 0 to 100 falls to the first entry, the one reported as having no prefab, so
    // the result is null although the second template is registered.
    multi.weightsList = {100, 0};
    manager->pools = {empty, multi};
    manager->Init();
    EXPECT_TRUE(Debug::HistoryContains("[PoolManager] There's no attached prefab at pool: \"empty\""));
    EXPECT_TRUE(Debug::HistoryContains("[PoolManager] There's not attached prefab at pool: \"mixed\""));
    // Counting the objects shows that a failed request creates nothing in passing.
    size_t before = rt->allObjects().size();
    EXPECT_EQ(PoolManager::GetPoolByName("empty")->GetPooledObject(true), nullptr);
    EXPECT_EQ(PoolManager::GetPoolByName("mixed")->GetPooledObject(true), nullptr);
    EXPECT_EQ(rt->allObjects().size(), before);
}

TEST_F(Pools, WeightedMultipleDrawIsPercentPointsAndSeeded) {
    Pool multi;
    multi.name = "pickups";
    multi.poolType = PoolType::Multiple;
    multi.objectsToPoolList = {"fish", "shell"};
    // The weights sum to 99 while the draw covers 0 to 100. So 0 to 50 picks the first template,
    // 51 to 99 the second, and 100 lies past the sum, which logs a message and falls back to the
    // first.
    multi.weightsList = {50, 49};
    multi.poolSize = 1;
    manager->pools = {multi, multi}; // same name twice: both prewarmed, first indexed
    manager->Init();
    Pool* pool = PoolManager::GetPoolByName("pickups");
    EXPECT_EQ(pool, &manager->pools[0]);
    EXPECT_EQ(manager->pools[1].multiPooledObjects.size(), 2u);

    auto drawAndName = [&](uint32_t seed) {
        // Seeds twice: once to see the number, then again so that the pool draws the same one.
        // This holds only while the pool's first random call is the same Range(0, 101).
        Random::InitState(seed);
        int r = Random::Range(0, 101);
        Random::InitState(seed);
        // Passing false leaves the copy inactive and therefore free, so a pool with one copy per
        // template lasts through all the seeds.
        GameObject* go = pool->GetPooledObject(false);
        return std::make_pair(r, go ? go->name.substr(0, go->name.find(' ')) : std::string("none"));
    };
    int seen100 = 0, outOfRange = 0, index1 = 0;
    int id = Debug::AddListener([&](LogLevel, const std::string& line) {
        if (line.find("is out of weights sum range at pool: \"pickups\"") != std::string::npos) ++outOfRange;
        if (line == "Random index: 1") ++index1;
    });
    // A roll of 100 is about one in 101, so 399 seeds should give around four; the check on
    // seen100 below guards against the edge case going untested.
    for (uint32_t seed = 1; seed < 400; ++seed) {
        auto [r, name] = drawAndName(seed);
        EXPECT_EQ(name, r <= 50 || r == 100 ? "fish" : "shell") << "r=" << r;
        if (r == 100) ++seen100;
    }
    EXPECT_GT(seen100, 0);
    // The listener captures locals by reference, so it has to go before they leave scope.
    Debug::RemoveListener(id);
    EXPECT_EQ(outOfRange, seen100);
    EXPECT_GT(index1, 0);
}

TEST_F(Pools, SimplePoolRecordsComponentsPerCopy) {
    PoolSimpleComponent<Tag> pool("tags", "fish", 2, false, nullptr);
    ASSERT_EQ(pool.pooledComponents.size(), 2u);
    Tag* free = pool.GetPooledComponent(true);
    EXPECT_EQ(free, pool.pooledObjects[0]->GetComponent<Tag>());
    pool.GetPooledObject(true);
    pool.GetPooledObject(true);
    // Three requests have already been made against two copies that may not grow, so nothing is
    // free until everything is returned.
    EXPECT_EQ(pool.GetPooledObject(true), nullptr);
    pool.ReturnToPoolEverything();
    EXPECT_NE(pool.GetPooledObject(true), nullptr);
}
