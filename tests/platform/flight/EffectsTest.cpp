/*
 * Plays effects into a World and follows them through stepped frames, from the call that makes
 * them to their return to the pool. The tests make the world current before calling the effects
 * functions, which take no world argument. Whether a call gives an entity or nullptr hangs on one
 * global switch, held on by EffectsOn for the length of a test.
 */
#include <gtest/gtest.h>

#include "platform/flight/Effects.h"
#include "platform/flight/ParticleBurst.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

// The destructor turns effects off again even when an ASSERT leaves the test early, so the test
// that expects them off is not upset by one that ran before it.
struct EffectsOn {
    EffectsOn() { effects::SetEnabled(true); }
    ~EffectsOn() { effects::SetEnabled(false); }
};

// Adding 0.5 rounds to the nearest frame count, so 1/60 s gives one step even if the product lands
// just under 1.
void Step(World& w, float seconds) {
    for (int i = 0; i < int(seconds * 60.f + 0.5f); ++i) w.Step(1.f / 60);
}

TEST(Effects, OffTheyMakeNothingAtAll) {
    World w;
    w.MakeCurrent();
    const size_t before = w.EntityCount();
    EXPECT_EQ(effects::Play(EffectKind::Explosion, {}), nullptr);
    EXPECT_EQ(effects::PlayTracer({}, {10, 0, 0}), nullptr);
    EXPECT_EQ(w.EntityCount(), before);
}

TEST(Effects, EachKindShowsThenGoesBackToThePoolWithNothingPhysical) {
    EffectsOn on;
    World w;
    w.MakeCurrent();
    for (int k = 0; k < kEffectKindCount; ++k) {
        const EffectKind kind = EffectKind(k);
        SCOPED_TRACE(EffectKindName(kind));
        EXPECT_EQ(ParseEffectKind(EffectKindName(kind)), kind);
        Entity* e = kind == EffectKind::Tracer ? effects::PlayTracer({0, 1, 0}, {8, 1, 0})
                                               : effects::Play(kind, {0, 1, 0});
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetComponentInChildren<Collider>(true), nullptr);
        Step(w, 1.f / 60);
        bool shows = false;
        // An effect may show through meshes or through particles, so either one is enough.
        for (MeshRenderer* m : e->GetComponents<MeshRenderer>()) shows = shows || m->visible;
        if (auto* b = e->GetComponent<ParticleBurst>()) shows = shows || !b->particles().empty();
        EXPECT_TRUE(shows);
        Step(w, 12);
        EXPECT_FALSE(e->activeSelf()) << "still playing after 12 s";
    }
    EXPECT_EQ(effects::LiveCount(), 0);
    EXPECT_FALSE(ParseEffectKind("sparkles").has_value());
}

TEST(Effects, APoolThatIsFullTakesOverTheOldestAndAFollowerMovesWithItsWreck) {
    EffectsOn on;
    World w;
    w.MakeCurrent();
    Entity* first = effects::Play(EffectKind::SkidDust, {});
    // Starts at 1 because the first puff already holds one place; the pool is then exactly full.
    for (int i = 1; i < effects::kPoolSize; ++i) effects::Play(EffectKind::SkidDust, {float(i), 0, 0});
    const size_t full = w.EntityCount();
    Entity* next = effects::Play(EffectKind::SkidDust, {0, 0, 5});
    EXPECT_EQ(next, first) << "the oldest puff is reused";
    EXPECT_EQ(w.EntityCount(), full);
    EXPECT_EQ(effects::LiveCount(), effects::kPoolSize);
    effects::Clear();
    EXPECT_EQ(effects::LiveCount(), 0);

    Entity* wreck = w.CreateEntity("Wreck");
    Entity* smoke = effects::Play(EffectKind::WreckSmoke, {0, 1.5f, 0}, Vec3::Up(), wreck);
    // Only the wreck is moved; the smoke has to arrive at (10, 1.5) by following it.
    wreck->node().SetPosition({10, 0, 0});
    Step(w, 0.1f);
    EXPECT_NEAR(smoke->node().position().x, 10, 1e-4);
    EXPECT_NEAR(smoke->node().position().y, 1.5f, 1e-4);
}

}  // namespace
}  // namespace cr
