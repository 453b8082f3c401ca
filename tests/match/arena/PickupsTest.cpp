#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "match/arena/CoinChestCollect.h"
#include "match/arena/CoinCollect.h"
#include "match/arena/Magnet.h"
#include "match/arena/PickupTemplates.h"
#include "match/arena/SushiCollect.h"
#include "match/fish/FishFixture.h"
#include "match/player/PlayerController.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {
// A match controller without its start routine: its loop fills the field with pellets while the
// test lets it play.
class CountingMatch : public GamePlayManager {
public:
    void Start() override {}
};

class Pickups : public FishTest {
protected:
    CountingMatch* counts = nullptr;
    void SetUp() override {
        FishTest::SetUp();
        counts = GameObject::Create("Counting")->AddComponent<CountingMatch>(); // the newest controller is the one
        Collectable::RegisterTemplates();
        PickupTemplates::Register();
        for (const char* t :
             {"EnergyCollectable", "CollectableBullet", "coin_collect", "coin_chest", "Magnet", "SushiCollect"})
            AddPool(t, t, 3);
        // ten live pellets far away on the field, then the supply stops
        AddPool("energy", "EnergyCollectable", 10);
        Tuning().MaxEnergy = 10;
        counts->SetCurState(GameState::Playing);
        for (int i = 0; i < 20 && counts->EnergyCount() < 10; ++i) rt->Step(kDt);
        counts->SetCurState(GameState::Pausing);
        for (auto& go : PoolManager::GetPoolByName("energy")->pooledObjects) go->transform()->SetPosition({-19, -9, 0});
        ASSERT_EQ(counts->EnergyCount(), 10);
    }
    template <class T = Collectable>
    T* Take(const char* pool, Collectable::TypeCollect kind, Vector2 at = {}, int energy = 2) {
        GameObject* go = PoolManager::GetPoolByName(pool)->GetPooledObject(true);
        go->transform()->SetPosition({at.x, at.y, 0});
        T* c = go->GetComponent<T>();
        c->Init(energy, 0, kind);
        return c;
    }
};
} // namespace

TEST_F(Pickups, CatchTable) {
    using K = Collectable::TypeCollect;
    // a second catch of a taken pellet does nothing
    Collectable* pellet = Take("EnergyCollectable", K::energy, {5, 0});
    pellet->DoCatch({0, 0, 0}, 0.15f);
    pellet->DoCatch({8, 8, 0}, 0.15f);
    StepSeconds(0.3f);
    EXPECT_FALSE(pellet->gameObject()->activeSelf());
    EXPECT_EQ(counts->EnergyCount(), 9);

    // two fish on one pellet in one frame: one catch
    FishBehavior* a = SpawnFish(50, {-3, 0});
    FishBehavior* b = SpawnFish(50, {3, 0}, Record(2));
    a->UpdateEnergy(0);
    b->UpdateEnergy(0);
    Collectable* shared = Take("EnergyCollectable", K::energy, {0, 0}, 4);
    a->_OnCollideCollectable(shared);
    b->_OnCollideCollectable(shared);
    EXPECT_EQ(a->CurEnergy(), 4.f);
    EXPECT_EQ(b->CurEnergy(), 0.f);
    StepSeconds(0.3f);
    EXPECT_EQ(counts->EnergyCount(), 8);

    // a pick-up that is only deactivated lowers no count
    Collectable* kept = Take("EnergyCollectable", K::energy);
    kept->JustDeactive = true;
    kept->Catch();
    EXPECT_EQ(counts->EnergyCount(), 8);

    // coins, chests and magnets never touch the energy count
    Take<CoinCollect>("coin_collect", K::coin)->Catch();
    Take<CoinChestCollect>("coin_chest", K::coinChest)->Catch();
    Take<Magnet>("Magnet", K::magnet)->Catch();
    EXPECT_EQ(counts->EnergyCount(), 8);
}

TEST_F(Pickups, AFinishDuringACatchCountsOnceAndLeavesTheReusedPelletAlone) {
    using K = Collectable::TypeCollect;
    Collectable* pellet = Take("EnergyCollectable", K::energy, {6, 0});
    pellet->DoCatch({0, 0, 0}, 0.15f);
    pellet->Destroy(); // finished while still on its way (the old lying-magnet path)
    EXPECT_EQ(counts->EnergyCount(), 9);
    // the pool hands the same object out again before the catch would have ended
    GameObject* again = PoolManager::GetPoolByName("EnergyCollectable")->GetPooledObject(true);
    ASSERT_EQ(again, pellet->gameObject());
    again->transform()->SetPosition({-4, 4, 0});
    pellet->Init(2, 0, K::energy);
    StepSeconds(0.4f);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform()->position(), Vector3(-4, 4, 0));
    EXPECT_EQ(counts->EnergyCount(), 9);
    EXPECT_TRUE(pellet->CanCatch());
}

TEST_F(Pickups, DriftingSushiIsCaughtOnlyAfterItArrives) {
    auto* sushi = Take<SushiCollect>("SushiCollect", Collectable::TypeCollect::sushi);
    sushi->InitWithDriftDelay(5, {0, 0}, 1.f, 0, 90);
    EXPECT_FALSE(sushi->CanCatch());
    FishBehavior* fish = SpawnFish(50, {9, 9});
    fish->UpdateEnergy(0);
    fish->_OnCollideCollectable(sushi);
    EXPECT_EQ(fish->CurEnergy(), 0.f);
    StepSeconds(1.2f);
    ASSERT_TRUE(sushi->CanCatch());
    EXPECT_EQ(sushi->EnergyValue, 5);
    EXPECT_EQ(sushi->PointValue, 10);
    Vector3 p = sushi->transform()->localPosition();
    float d = Vector2(p.x, p.y).magnitude();
    EXPECT_GE(d, 1 - 1e-3f);
    EXPECT_LE(d, 4 + 1e-3f);
    fish->_OnCollideCollectable(sushi);
    EXPECT_EQ(fish->CurEnergy(), 5.f);
}

TEST_F(Pickups, ALyingMagnetClearsPelletsOnItsCircle) {
    using K = Collectable::TypeCollect;
    auto* magnet = Take<Magnet>("Magnet", K::magnet, {10, 5});
    Collectable* onIt = Take("EnergyCollectable", K::energy, {10.5f, 5});
    Collectable* away = Take("EnergyCollectable", K::energy, {14, 5});
    StepSeconds(0.2f);
    EXPECT_FALSE(onIt->gameObject()->activeSelf());
    EXPECT_TRUE(away->gameObject()->activeSelf());
    EXPECT_TRUE(magnet->gameObject()->activeSelf());
    EXPECT_TRUE(magnet->CanCatch());
}

TEST_F(Pickups, AnAbsorbingMagnetPullsPickupsToThePlayerOnce) {
    using K = Collectable::TypeCollect;
    auto* player = SpawnFish<PlayerController>(50, {0, 0});
    player->UpdateEnergy(0);
    Collectable* algae = Take("EnergyCollectable", K::energy, {3, 0}, 3);
    Collectable* taken = Take("EnergyCollectable", K::energy, {0, 3}, 3);
    taken->DoCatch({9, 9, 0}, 1.f); // a bot is already eating this one
    auto* coin = Take<CoinCollect>("coin_collect", K::coin, {-3, 0});
    coin->CoinValue = 2;
    Collectable* bullet = Take("CollectableBullet", K::bullet, {0, -3}, 1);
    FishBehavior* bot = SpawnFish(10, {2, 2}, Record(2));
    (void)bot;
    auto* magnet = Take<Magnet>("Magnet", K::magnet, {0.5f, 0});
    float pointsBefore = player->RealScalePoint();
    player->isCollectCoccoGoldenFish = true; // the player counts bullets only after the gun booster
    int bulletsBefore = player->BulletCount;
    player->percentAlgaeEnergyGain = 2; // a pulled pellet pays what a bitten one pays

    player->_OnCollideCollectable(magnet); // the mouth meets the magnet
    EXPECT_TRUE(magnet->IsAbsorbing());
    EXPECT_FALSE(magnet->CanCatch());
    StepSeconds(0.6f);
    EXPECT_EQ(player->CurEnergy(), 6.f) << "only the free pellet pays, with the fish's gain";
    EXPECT_FLOAT_EQ(player->RealScalePoint(), pointsBefore + Tuning().ScalePointValue);
    EXPECT_EQ(counts->collectedCoin(), 2) << "the coin is credited once";
    EXPECT_EQ(player->BulletCount, bulletsBefore + 1);
    EXPECT_FALSE(algae->gameObject()->activeSelf());
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_FALSE(bullet->gameObject()->activeSelf());
    EXPECT_FALSE(magnet->gameObject()->activeSelf()) << "the magnet finishes after its absorb";
    EXPECT_TRUE(taken->gameObject()->activeSelf()) << "still on its way to the bot";
}
