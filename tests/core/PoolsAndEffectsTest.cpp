// Pooled vehicles and effects put themselves back; one-off effects remove themselves.
#include <gtest/gtest.h>

#include "core/EffectDeActivate.h"
#include "core/MGameController.h"
#include "core/MPooler.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {
// Checks the timers that take vehicles and effects out of play, in a bare world holding a
// controller and four empty pool nodes. A test creates an entity with a pooling or effect
// component, switches it off or lets time pass, then looks at the controller's counters and at the
// entity's parent. The parent is the evidence of re-filing: it is null while the entity is loose
// and the pool's node once it has gone home. Steps are a sixtieth of a second, so the checks sit a
// little before and after each deadline.
class PoolsTest : public ::testing::Test {
protected:
    PoolsTest() {
        Entity* e = world.CreateEntity("GameplayController");
        world.BeginBuild();
        gc = e->AddComponent<MGameController>();
        gc->playerCarPool = &world.CreateEntity("PlayerCarPool")->node();
        gc->heliPool = &world.CreateEntity("HeliPool")->node();
        gc->hitObjectPool = &world.CreateEntity("HitPool")->node();
        gc->muzzleObjectPool = &world.CreateEntity("MuzzlePool")->node();
        world.EndBuild();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.f / 60) world.Step(1.f / 60);
    }
    template <class T>
    Entity* TakenOutOf(NodeRef pool, PoolName name) {
        // Created without a parent, like a vehicle already in play, so a later parent check can
        // tell whether it was put back.
        Entity* e = world.CreateEntity("Vehicle");
        e->AddComponent<T>()->poolName = name;
        return e;
    }
    World world;
    MGameController* gc = nullptr;
};
}  // namespace

TEST_F(PoolsTest, VehicleLeavingPlayCountsDownAndIsRefiledTwelveSecondsLater) {
    struct Case {
        PoolName pool;
        bool z;
    };
    for (Case c : {Case{PoolName::PlayerCarPool, false}, Case{PoolName::HeliPool, true}}) {
        Entity* v = c.z ? TakenOutOf<ZPooler>(gc->heliPool, c.pool) : TakenOutOf<MPooler>(gc->playerCarPool, c.pool);
        NodeRef pool = c.pool == PoolName::HeliPool ? gc->heliPool : gc->playerCarPool;
        // Starting at 2 lets one departure show as 1, which neither a missed count nor a double
        // one would give.
        gc->spawnedPlayerCars = gc->spawnedHeliCount = 2;
        Run(0.5f);
        v->SetActive(false);
        int& counter = c.pool == PoolName::HeliPool ? gc->spawnedHeliCount : gc->spawnedPlayerCars;
        // No step has run since SetActive, so the count drops at once and does not wait for the
        // re-filing.
        EXPECT_EQ(counter, 1);
        Run(11.8f);
        EXPECT_EQ(v->node().parent(), nullptr);
        // 11.8 + 0.4 makes 12.2 seconds, just past the deadline of twelve. The counter must still
        // be 1 afterwards: re-filing does not count the vehicle a second time.
        Run(0.4f);
        EXPECT_EQ(v->node().parent(), pool.get());
        EXPECT_FALSE(v->activeSelf());
        EXPECT_EQ(counter, 1);
    }
}

TEST_F(PoolsTest, AVehiclePutInPlayUncountedIsNotCountedOutButIsOnceItCameFromThePool) {
    Entity* v = TakenOutOf<MPooler>(gc->playerCarPool, PoolName::PlayerCarPool);
    // The mark lasts for one outing. It is used up by the time the vehicle is back in the pool, so
    // the second departure below counts as usual.
    PutInPlayUncounted(*v);  // parked by hand, or given on the console
    gc->spawnedPlayerCars = 2;
    Run(0.5f);
    v->SetActive(false);
    EXPECT_EQ(gc->spawnedPlayerCars, 2);
    Run(12.5f);
    ASSERT_EQ(v->node().parent(), gc->playerCarPool.get());
    // Out of the pool again, counted in as a spawner counts it: now leaving play counts it out.
    v->node().SetParent(nullptr, true);
    v->SetActive(true);
    // Raises the counter from 2 to 3, so the 2 expected at the end is the result of one count out.
    ++gc->spawnedPlayerCars;
    Run(0.5f);
    v->SetActive(false);
    EXPECT_EQ(gc->spawnedPlayerCars, 2);
}

TEST_F(PoolsTest, PoliceUnitsCountDownButNeverBelowZero) {
    Entity* car = TakenOutOf<MPooler>({}, PoolName::PoliceCarPool);
    Entity* driver = TakenOutOf<ZPooler>({}, PoolName::PoliceDriverPool);
    Entity* extra = TakenOutOf<MPooler>({}, PoolName::PoliceCarPool);
    // Three units leave a count of two. The destroyed car and the switched-off driver bring it to
    // 0, and the extra car must not take it to -1.
    gc->policeCarCount = 2;
    world.Destroy(car);
    driver->SetActive(false);
    Run(0.1f);
    EXPECT_EQ(gc->policeCarCount, 0);
    extra->SetActive(false);
    EXPECT_EQ(gc->policeCarCount, 0);
    Run(13);
    EXPECT_EQ(driver->node().parent(), nullptr);  // police units are not re-filed
}

TEST_F(PoolsTest, EffectsSwitchOffOnTimeAndRocketEffectsGoHome) {
    Entity* hit = world.CreateEntity("RocketHit");
    hit->AddComponent<HitVFXDeActivate>();
    Entity* flash = world.CreateEntity("RocketFlash");
    flash->AddComponent<MuzzleFlashDeActivate>();
    Entity* gunFlash = world.CreateEntity("GunFlash");
    gunFlash->AddComponent<MuzzleFlashDeActivate>()->weaponType = Type::MachineGun;
    Entity* wreck = world.CreateEntity("Debris");
    wreck->AddComponent<DestroyAfterTime>();
    // The reference turns false once its entity is destroyed, which a plain pointer could not
    // show.
    Ref<Entity> wreckRef(wreck);

    // The runs add up to 0.15, 0.25, 1.05, 4.85 and 5.15 seconds. The flashes go off between the
    // first two, the hit effect by the third, and the debris is destroyed between the last two.
    Run(0.15f);
    EXPECT_TRUE(flash->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_EQ(flash->node().parent(), gc->muzzleObjectPool.get());
    EXPECT_FALSE(gunFlash->activeSelf());
    // A machine gun's flash is switched off like the rocket's but stays where it is instead of
    // moving to the pool.
    EXPECT_EQ(gunFlash->node().parent(), nullptr);
    EXPECT_TRUE(hit->activeSelf());
    Run(0.8f);
    EXPECT_FALSE(hit->activeSelf());
    EXPECT_EQ(hit->node().parent(), gc->hitObjectPool.get());
    Run(3.8f);
    EXPECT_TRUE(wreckRef);
    Run(0.3f);
    EXPECT_FALSE(wreckRef);
}
