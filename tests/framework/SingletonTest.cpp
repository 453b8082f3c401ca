/*
 * Checks how several singleton accessors find, create, keep and drop their instances. Templates
 * called SingletonMono exist in different namespaces with different rules, so the qualifier on a
 * base class decides the behaviour: one creates a named object on demand, the GUI one keeps the
 * first copy across scene loads, and the Utils one only finds what is placed. Tests place objects
 * or load scenes by name, then check which instance is left.
 */
#include "TempData.h"
#include "framework/Utils/GlobalData.h"
#include "framework/Utils/Pool.h"
#include "framework/Utils/SingletonMono.h"

using namespace engine;

namespace {
class Manager : public SingletonMono<Manager> {};
class ScreenManager : public Korvalkit::GUI::SingletonMono<ScreenManager> {};

// Builds an object holding a PoolManager and a GlobalData, added in either order. If the name is a
// duplicate, the object may be destroyed before this returns, so callers must not use the result
// unchecked.
GameObject* MakeWith(const std::string& name, bool globalFirst) {
    Runtime::Current().BeginConstruction(); // like scene data: components wake together
    auto* go = GameObject::Create(name);
    if (globalFirst) go->AddComponent<Korvalkit::Utils::GlobalData>();
    go->AddComponent<PoolManager>();
    if (!globalFirst) go->AddComponent<Korvalkit::Utils::GlobalData>();
    Runtime::Current().EndConstruction();
    return go;
}
} // namespace

using Singletons = FrameworkTest;

TEST_F(Singletons, AccessorCreatesNamedObjectOnceAndAgainAfterSceneLoad) {
    rt->RegisterScene("Main", [] {});
    EXPECT_FALSE(Manager::IsInstanceValid());
    EXPECT_FALSE(Manager::IsInstanceValid()); // asking does not create
    EXPECT_EQ(GameObject::Find("[@Manager]"), nullptr);

    Manager* a = Manager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name, "[@Manager]");
    EXPECT_EQ(Manager::instance(), a);
    EXPECT_TRUE(Manager::IsInstanceValid());

    // Loading the scene destroys the created object, so the pointer a must not be used from here
    // on.
    rt->LoadSceneNow("Main");
    EXPECT_FALSE(Manager::IsInstanceValid());
    EXPECT_EQ(GameObject::Find("[@Manager]"), nullptr);
    Manager* b = Manager::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->alive());
    // A count of one shows that the second access created a single replacement.
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(Singletons, FindsTheFirstPlacedOneAndTreatsDestroyedAsNone) {
    auto* first = GameObject::Create("one")->AddComponent<Manager>();
    GameObject::Create("two")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(Manager::Instance(), first);

    DestroyImmediate(first->gameObject());
    EXPECT_FALSE(Manager::IsInstanceValid());
    Manager* next = Manager::Instance();
    ASSERT_NE(next, nullptr);
    // The name shows that the accessor found the remaining placed object; one it had created would
    // be called [@Manager].
    EXPECT_EQ(next->gameObject()->name, "two");
}

TEST_F(Singletons, NoInstanceWithoutRunningApplication) {
    rt.reset();
    EXPECT_EQ(Manager::Instance(), nullptr);
    // Puts a runtime back, as SetUp left it, for TearDown to end.
    rt = std::make_unique<Runtime>();
}

TEST_F(Singletons, GuiSingletonKeepsFirstAndDropsLaterCopies) {
    // The scene brings its own copy, so each load sets a fresh duplicate against the kept one.
    rt->RegisterScene("Main", [] { GameObject::Create("sceneCopy")->AddComponent<ScreenManager>(); });
    auto* kept = GameObject::Create("GUIManager")->AddComponent<ScreenManager>();
    auto* dup = GameObject::Create("GUIManager2")->AddComponent<ScreenManager>();
    EXPECT_EQ(ScreenManager::instance(), kept);
    EXPECT_TRUE(kept->gameObject()->dontDestroyOnLoad());
    // The raw pointer cannot tell whether its object still exists. The Ref is taken while the
    // duplicate is there and turns false once the frame step has destroyed it.
    Ref<ScreenManager> dupRef(dup);
    rt->Step(1.f / 60);
    EXPECT_FALSE(dupRef);

    rt->LoadSceneNow("Main");
    EXPECT_EQ(FindObjectsOfType<ScreenManager>().size(), 1u);
    EXPECT_EQ(ScreenManager::instance(), kept);
}

TEST_F(Singletons, GlobalDataDestroysDuplicateBeforeItsManagerRegisters) {
    // Passing false adds GlobalData after the manager, the harder order, since the duplicate check
    // still has to come before the manager registers.
    rt->RegisterScene("Initial", [] { MakeWith("Services", false); });
    rt->LoadSceneNow("Initial");
    PoolManager* original = PoolManager::instance.get();
    ASSERT_NE(original, nullptr);
    EXPECT_TRUE(original->gameObject()->dontDestroyOnLoad());

    // Same name again, GlobalData added after the manager: it still wakes first.
    GameObject* dup = MakeWith("Services", false);
    EXPECT_TRUE(dup == nullptr || !Ref<GameObject>(dup));
    // Had the duplicate's manager registered itself, this pointer would no longer be the original.
    EXPECT_EQ(PoolManager::instance.get(), original);

    rt->LoadSceneNow("Initial"); // the scene's fresh copy dies as it wakes
    EXPECT_EQ(PoolManager::instance.get(), original);
    EXPECT_EQ(FindObjectsOfType<PoolManager>().size(), 1u);
    EXPECT_EQ(Korvalkit::Utils::GlobalData::cache().entries.count("Services"), 1u);
}

namespace {
struct Config {
    int value = 3;
};
class Helper : public Korvalkit::Utils::SingletonMono<Helper> {};
} // namespace

TEST_F(Singletons, PlainAndFindOnlyAccessors) {
    EXPECT_EQ(Singleton<Config>::Instance(), Singleton<Config>::instance());
    EXPECT_EQ(Korvalkit::GUI::Singleton<Config>::instance()->value, 3);
    EXPECT_EQ(Korvalkit::Utils::Singleton<Config>::Instance(), Korvalkit::Utils::Singleton<Config>::instance());
    EXPECT_EQ(Helper::Instance(), nullptr); // finds, never creates
    // Placed on a child on purpose: the accessor still finds it, but the object is not carried
    // across scene loads.
    auto* h = GameObject::Create("child", GameObject::Create("parent")->transform())->AddComponent<Helper>();
    EXPECT_EQ(Helper::instance(), h);
    EXPECT_FALSE(h->gameObject()->dontDestroyOnLoad()); // only a root object is kept
}
