/*
 * Throws bursts of particles in a small world and checks their number, motion and end. BurstScene
 * configures the burst while the world is being built, and Run then advances it in frames of 1/60
 * s. The tests read the live particles between runs, so emission and lifetime can be judged apart.
 * Time scale and the list of live bursts are shared beyond one scene, so a test that changes the
 * scale has to put it back.
 */
#include <gtest/gtest.h>

#include "platform/flight/ParticleBurst.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace cr {
namespace {

struct BurstScene {
    World world;
    Entity* e = world.CreateEntity("Sparks");
    ParticleBurst* burst = nullptr;

    // The fields are set between BeginBuild and EndBuild so that a burst playing on awake starts
    // with them. With duration 0 its particles are there as soon as the constructor returns, which
    // the pause test relies on.
    explicit BurstScene(bool playOnAwake = true, float duration = 0.1f, int count = 24) {
        world.BeginBuild();
        burst = e->AddComponent<ParticleBurst>();
        burst->playOnAwake = playOnAwake;
        burst->duration = duration;
        burst->count = count;
        world.EndBuild();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.Step(1.f / 60);
    }
};

TEST(ParticleBurst, EmitsItsCountOverTheDurationAndIsOverAfterTotalDuration) {
    struct Case {
        float duration;
        int count;
    };
    for (Case c : {Case{0.f, 10}, Case{0.1f, 24}, Case{0.5f, 30}}) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration);
        BurstScene s(true, c.duration, c.count);
        s.burst->minLifetime = s.burst->maxLifetime = 1.f;  // nothing dies during emission
        // Runs three frames past the end of emission: for 0.1 s that is 9 frames in place of 6.
        s.Run(c.duration + 0.05f);
        EXPECT_EQ(static_cast<int>(s.burst->particles().size()), c.count);
        EXPECT_FALSE(s.burst->isEmitting());
        s.Run(s.burst->TotalDuration());
        EXPECT_TRUE(s.burst->particles().empty());
        EXPECT_FALSE(s.burst->isPlaying());
    }
}

TEST(ParticleBurst, SparksFlyOutAndFallUnderGravity) {
    BurstScene s(false, 0.f, 40);
    s.e->node().SetPosition({0, 5, 0});
    s.burst->spread = 30;  // a fountain around up
    s.burst->minLifetime = s.burst->maxLifetime = 3.f;
    s.burst->Play();
    ASSERT_EQ(s.burst->particles().size(), 40u);
    for (const Particle& p : s.burst->particles()) {
        EXPECT_EQ(p.position, (Vec3{0, 5, 0}));
        // 0.8 is the cosine of about 37 degrees, so a spark at the 30 degree edge, with cosine
        // 0.87, passes with some room.
        EXPECT_GT(p.velocity.y, 0.8f * p.velocity.Length());  // inside the 30 degree cone
    }
    s.Run(2.f);
    for (const Particle& p : s.burst->particles()) {
        EXPECT_LT(p.velocity.y, 0.f);  // gravity has turned them all around
        // After 2 s of a 3 s lifetime a third is left, so life() counts down; the tolerance of
        // 0.02 is 0.06 s, under four frames.
        EXPECT_NEAR(p.life(), 1.f / 3.f, 0.02f);
    }
}

TEST(ParticleBurst, StopEndsEmissionButThrownSparksLiveOn) {
    BurstScene s(true, 1.f, 60);
    s.burst->minLifetime = s.burst->maxLifetime = 2.f;
    s.Run(0.25f);
    size_t thrown = s.burst->particles().size();
    // 60 sparks over 1 s make about 15 in the 15 frames run so far; the bounds are loose around
    // that.
    EXPECT_GT(thrown, 5u);
    EXPECT_LT(thrown, 30u);
    s.burst->Stop();
    s.Run(0.5f);
    EXPECT_EQ(s.burst->particles().size(), thrown);
    EXPECT_TRUE(s.burst->isPlaying());  // still visible
    s.burst->Clear();
    EXPECT_FALSE(s.burst->isPlaying());
}

TEST(ParticleBurst, PausedGameFreezesSparks) {
    BurstScene s(true, 0.f, 5);
    Vec3 before = s.burst->particles()[0].position;
    Time::SetTimeScale(0);
    s.Run(1.f);
    // Put back before the check, since the scale is global and would freeze later tests too.
    Time::SetTimeScale(1);
    EXPECT_EQ(s.burst->particles()[0].position, before);
}

TEST(ParticleBurst, SameSeedRepeatsAndTheRendererListFollowsActivity) {
    BurstScene a, b;
    // Has to be an ASSERT: the loop below indexes b with the size of a.
    ASSERT_EQ(a.burst->particles().size(), b.burst->particles().size());
    for (size_t i = 0; i < a.burst->particles().size(); ++i)
        EXPECT_EQ(a.burst->particles()[i].velocity, b.burst->particles()[i].velocity);

    auto listed = [](ParticleBurst* p) {
        auto& all = ParticleBurst::AllLive();
        return std::find(all.begin(), all.end(), p) != all.end();
    };
    EXPECT_TRUE(listed(a.burst));
    a.e->SetActive(false);
    EXPECT_FALSE(listed(a.burst));
    a.e->SetActive(true);
    EXPECT_TRUE(listed(a.burst));
}

}  // namespace
}  // namespace cr
