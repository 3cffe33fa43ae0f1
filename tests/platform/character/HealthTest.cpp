// Health: damage to zero dies once with its values, the kill message, reset and bad amounts.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {
// These tests put a Health component through damage, kills, healing and resets, and check its
// value, its return values and the events it raises. The fixture registers a recorder for the
// character's OnDeath and OnRespawn, so a test can count events as well as inspect them. The
// recorder sits on an entity of its own and therefore outlives the character when a test destroys
// it.
struct DeathRecorder : Component {
    struct Death {
        Vec3 position, force;
        Entity* attacker;
    };
    std::vector<Death> deaths;
    int respawns = 0;
    void OnDeath(Vec3 position, Vec3 force, Entity* attacker) {
        deaths.push_back({position, force, attacker});
    }
    void OnRespawn() { ++respawns; }
};

struct HealthFixture : ::testing::Test {
    World world;
    Entity* character = world.CreateEntity("Tommy(Clone)");
    Entity* hitBox = world.CreateEntity("Spine", &character->node());
    Entity* shooter = world.CreateEntity("Gangster");
    Health* health = character->AddComponent<Health>();
    DeathRecorder* rec = world.CreateEntity("GameController")->AddComponent<DeathRecorder>();

    void SetUp() override {
        CharacterEvents::Register(character, "OnDeath", rec, &DeathRecorder::OnDeath);
        CharacterEvents::Register(character, "OnRespawn", rec, &DeathRecorder::OnRespawn);
        world.Step(1.f / 60);
    }
};
}  // namespace

// The return value marks the killing hit. The first 60 leaves 40 of 100 and returns false; the
// second is more than what is left, so the value stops at 0 and the call returns true.
TEST_F(HealthFixture, DamageToZeroRaisesOnDeathOnceWithItsValues) {
    EXPECT_FALSE(health->Damage(60, {1, 2, 3}, {0, 0, 5}, shooter));
    EXPECT_FLOAT_EQ(health->value(), 40);
    EXPECT_TRUE(rec->deaths.empty());
    EXPECT_TRUE(health->Damage(60, {4, 5, 6}, {0, 0, 7}, shooter));
    EXPECT_FLOAT_EQ(health->value(), 0);
    EXPECT_FALSE(health->IsAlive());
    EXPECT_FALSE(health->Damage(10, {}, {}, shooter));  // the dead take nothing more
    health->Kill({}, {}, nullptr);
    ASSERT_EQ(rec->deaths.size(), 1u);
    EXPECT_EQ(rec->deaths[0].position, (Vec3{4, 5, 6}));
    EXPECT_EQ(rec->deaths[0].force, (Vec3{0, 0, 7}));
    EXPECT_EQ(rec->deaths[0].attacker, shooter);
}

TEST_F(HealthFixture, ImmediateDeathSentUpwardFromAChildKillsAtOnce) {
    // Moved off the origin so that the recorded death position cannot match by being left at zero.
    character->node().SetPosition({10, 0, -3});
    hitBox->SendMessageUpwards("ImmediateDeath");
    EXPECT_FALSE(health->IsAlive());
    ASSERT_EQ(rec->deaths.size(), 1u);
    EXPECT_EQ(rec->deaths[0].position, (Vec3{10, 0, -3}));
    EXPECT_EQ(rec->deaths[0].attacker, nullptr);
    hitBox->SendMessageUpwards("ImmediateDeath");
    EXPECT_EQ(rec->deaths.size(), 1u);
}

TEST_F(HealthFixture, ResetRevivesAndTheNextDeathIsRaisedAgain) {
    health->Kill({}, {}, shooter);
    health->Reset();
    EXPECT_TRUE(health->IsAlive());
    EXPECT_FLOAT_EQ(health->value(), 100);
    EXPECT_EQ(rec->respawns, 1);
    health->Reset();  // already alive: no second respawn
    EXPECT_EQ(rec->respawns, 1);
    // Exactly the full 100 is enough to die. It is the second entry, after the Kill at the start.
    health->Damage(100);
    EXPECT_EQ(rec->deaths.size(), 2u);
}

TEST_F(HealthFixture, AmountsThatAreNotDamage) {
    // NaN needs its own case because every ordered comparison with it is false, so a check like
    // "amount <= 0" would let it through.
    for (float bad : {0.f, -5.f, std::nanf(""), INFINITY}) {
        EXPECT_FALSE(health->Damage(bad)) << bad;
        EXPECT_FLOAT_EQ(health->value(), 100) << bad;
    }
    health->invincible = true;
    health->Damage(500);
    EXPECT_TRUE(health->IsAlive());
    health->Kill({}, {}, nullptr);  // a kill is not damage
    EXPECT_FALSE(health->IsAlive());
}

TEST_F(HealthFixture, HealStopsAtMaximumAndDoesNotRevive) {
    health->Damage(30);
    // 70 + 100 is cut to the maximum of 100.
    health->Heal(100);
    EXPECT_FLOAT_EQ(health->value(), 100);
    health->Kill({}, {}, nullptr);
    health->Heal(50);
    EXPECT_FALSE(health->IsAlive());
    EXPECT_FLOAT_EQ(health->value(), 0);
}

TEST_F(HealthFixture, ListenerThatDestroysTheCharacterOnDamageIsSafe) {
    CharacterEvents::Register<float, Vec3, Vec3, Entity*>(
        character, "OnHealthDamage", this,
        std::function<void(float, Vec3, Vec3, Entity*)>(
            [this](float, Vec3, Vec3, Entity*) { world.DestroyImmediate(character); }));
    // The listener removes the character in the middle of this call, so the hit reports no kill
    // and raises no death although 100 would have been fatal. The health pointer must not be used
    // after this line.
    EXPECT_FALSE(health->Damage(100));
    EXPECT_TRUE(rec->deaths.empty());
}
