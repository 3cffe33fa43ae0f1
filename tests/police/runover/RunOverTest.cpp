// A civilian run over by the player's car dies and counts as the player's kill; a traffic car
// bumping into him does not.
#include <gtest/gtest.h>

#include "PoliceFixture.h"
#include "platform/character/Health.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "police/CivilianKillReporter.h"
#include "police/RunOver.h"

namespace cr::test {
namespace {

class RunOverTest : public PoliceWorld {
protected:
    Health* Civilian(Vec3 at) {
        world.BeginBuild();
        Entity* e = world.CreateEntity("Driver");
        e->node().SetPosition(at);
        auto* capsule = e->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.6f);
        // Half the height of 1.6 puts the bottom of the capsule at the entity's origin, so the
        // given position is where his feet are.
        capsule->SetCenter({0, 0.8f, 0});
        auto* rb = e->AddComponent<Rigidbody>();
        rb->SetMass(70);
        e->AddComponent<CivilianKillReporter>();
        e->AddComponent<RunOver>();
        auto* h = e->AddComponent<Health>();
        world.EndBuild();
        return h;
    }
    // A box car sliding at `speed` along +x toward the civilian.
    Entity* Car(const std::string& tag, int layer, Vec3 at, float speed) {
        world.BeginBuild();
        Entity* car = world.CreateEntity("Car");
        car->tag = tag;
        car->SetLayer(layer);
        car->node().SetPosition(at);
        car->AddComponent<BoxCollider>()->SetSize({2, 1.2f, 4});
        auto* rb = car->AddComponent<Rigidbody>();
        rb->SetMass(1200);
        // The box is 1.2 high and placed at y = 0.7, so its underside is 0.1 above the ground;
        // without gravity it stays clear and is not slowed by friction.
        rb->SetUseGravity(false);
        world.EndBuild();
        rb->SetVelocity({speed, 0, 0});
        return car;
    }
    // Hides the fixture's Run, adding up time in steps of 1/60 s instead of rounding to a number
    // of frames.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) world.Step(1.f / 60);
    }
};

TEST_F(RunOverTest, ThePlayersCarKillsAndCountsTrafficDoesNot) {
    struct Case {
        const char* what;
        const char* tag;
        int layer;
        float speed;
        bool dies;
    };
    // Speed and owner are varied one at a time from the fatal case, so each survivor shows that
    // one condition alone is not enough.
    const Case cases[] = {
        {"the player's car at speed", "Player", 11, 12, true},
        {"the player's car creeping", "Player", 11, 2, false},
        {"a traffic car at speed", "TrafficCar", 10, 12, false},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cars and victims stay in the world, so each case gets its own lane 40 units
        // further along z.
        z += 40;
        int before = gc->normalPeopleKilled;
        Health* victim = Civilian({10, 0.1f, z});
        Car(c.tag, c.layer, {0, 0.7f, z}, c.speed);
        // The gap is 10 - 1 (half the car's width) - 0.3 (the capsule's radius) = 8.7 units,
        // covered in about 0.7 s at speed 12 and 4.4 s at speed 2. Both durations leave time for
        // the contact to happen.
        Run(c.speed > 5 ? 1.5f : 6.f);
        EXPECT_EQ(!victim->IsAlive(), c.dies);
        EXPECT_EQ(gc->normalPeopleKilled - before, c.dies ? 1 : 0);
    }
}

}  // namespace
}  // namespace cr::test
