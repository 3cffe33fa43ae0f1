// The three super powers as the player starts them from the power buttons.
#include "PowersFixture.h"

#include "combat/SpiritBombHandler.h"
#include "platform/time/Time.h"

namespace cr::test {
namespace {

// Runs the powers in a small built world: a test places civilians, starts a power with Press or
// gc->perform, moves time on with Run and checks who is alive and whether the player or his avatar
// is active. A power hides the player behind the avatar, and a return task later swaps them back.
// The checks sit just before and just after an expected moment, so the lengths of the runs add up
// and changing one shifts the checks after it. The base SetUp has to come before Build, and the
// character has to be chosen between the two.
class SuperPowers : public PowersWorld {
protected:
    void SetUp() override {
        PowersWorld::SetUp();
        Build();
    }
};

TEST_F(SuperPowers, BlastKillsWithinFortyUnitsOfThePlayerAfterOnePointNineSeconds) {
    struct Case {
        Vec3 at;
        int layer;
        bool dies;
    };
    // The two survivors fail for different reasons. The one at 41.6 has its near side at 41.1, out
    // of reach on a blast layer, while the one at (5, 0, 5) is about 7 units away and is spared by
    // layer 3 alone.
    const Case cases[] = {
        {{39.5f, 0, 0}, 0, true},   // its capsule's centre inside 40
        {{0, 0, -20}, 10, true},    // a traffic vehicle's layer
        {{41.6f, 0, 0}, 0, false},  // just beyond 40 (capsule radius 0.5)
        {{5, 0, 5}, 3, false},      // not on a blast layer
    };
    std::vector<Health*> people;
    for (const Case& c : cases) people.push_back(Civilian(c.at, c.layer));
    Run(0.1);

    ASSERT_TRUE(Press("Power0"));
    // The power starts 0.1 s after the press, so the blast is due at 2.0 s. This check falls at
    // 1.9 s and the next at 2.05 s, on either side of it.
    Run(0.1 + 1.8);
    for (Health* h : people) EXPECT_TRUE(h->IsAlive());
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(Avatar(0)->activeSelf());
    EXPECT_TRUE(gc->SuperPower1Hand->entity().activeSelf());
    Run(0.15);
    for (size_t i = 0; i < people.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(!people[i]->IsAlive(), cases[i].dies);
    }
    EXPECT_FALSE(gc->SuperPower1Hand->entity().activeSelf());
    // Both civilians killed by the player's blast count toward the police.
    EXPECT_EQ(gc->normalPeopleKilled, 2);
}

TEST_F(SuperPowers, PlayerComesBackAfterTheHoldTimeInRealSecondsEvenWhenTheGameStops) {
    Vec3 where = player->node().position();
    ASSERT_TRUE(Press("Power2"));
    Run(0.2);
    EXPECT_EQ(gc->Playerotp, 1);
    EXPECT_TRUE(gc->mycerma1);
    // From here scaled time stands still, so a return that waited on game time would never come.
    // The 2.4 s run still counts as real time, 2.6 s after the press.
    Time::SetTimeScale(0);
    Run(2.4);
    Time::SetTimeScale(1);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(Avatar(0)->activeSelf());
    EXPECT_EQ(gc->Playerotp, 0);
    EXPECT_TRUE(gc->mycerma2);
    EXPECT_FALSE(ThirdPersonCamera::fieldOfViewSwitch);
    EXPECT_LT(Distance(player->node().position(), where), 1e-3f);
}

TEST_F(SuperPowers, ASecondPowerDuringOneKeepsTheAvatarAndTheFirstReturnEndsIt) {
    gc->perform(2, 2.0f);
    Run(1.0);
    Vec3 avatarAt = Avatar(0)->node().position();
    // Called at 1 s with a 3 s hold, so its return falls due at 4 s. The first return, due at 2 s,
    // is checked at 2.05 s and the second at 4.05 s.
    gc->perform(0, 3.0f);  // only adds a return task
    EXPECT_EQ(gc->Playerotp, 1);
    EXPECT_FALSE(gc->SuperPower1Hand->entity().activeSelf());
    Run(1.05);  // the first return task (2 s) is over
    EXPECT_EQ(gc->Playerotp, 0);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(Avatar(0)->activeSelf());
    EXPECT_LT(Distance(Avatar(0)->node().position(), avatarAt), 1e-3f);
    Run(2.0);  // the second one finds the player back already
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(gc->Playerotp, 0);
}

TEST_F(SuperPowers, UltimateThrowsTwoFireballsAndABigBangThatKillAhead) {
    Health* ahead = Civilian({0, 0, 9});
    Health* behind = Civilian({0, 0, -25});
    Run(0.1);
    ASSERT_TRUE(Press("Power2"));
    Run(1.8);  // all three are out, the first still hanging
    int fireballs = 0, bigBangs = 0;
    for (Entity* e : world.Entities()) {
        // The list can hold empty slots and entities already destroyed; neither may be read or
        // counted.
        if (!e || e->destroyed()) continue;
        fireballs += e->name == "FireBall(Clone)";
        bigBangs += e->name == "BigBang(Clone)";
    }
    EXPECT_EQ(fireballs, 2);
    EXPECT_EQ(bigBangs, 1);
    EXPECT_TRUE(gc->EffectHandLeft->entity().activeSelf());
    EXPECT_TRUE(gc->EffectHandRight->entity().activeSelf());
    Run(2.0);
    EXPECT_FALSE(ahead->IsAlive());
    EXPECT_TRUE(behind->IsAlive());
}

TEST_F(SuperPowers, SpiritBallKillsEveryoneOnItsLayersAlongItsFlightAndEndsAfterThreeSeconds) {
    // The three stand within 0.3 of the flight line. The one on layer 3 stands between the first
    // two, so the ball passes it and only the layer can spare it; the last is 6 units to the side.
    Health* line[] = {Civilian({0, 0, 12}), Civilian({0.3f, 0, 30}), Civilian({-0.3f, 0, 55})};
    Health* otherLayer = Civilian({0, 0, 20}, 3);
    Health* aside = Civilian({6, 0, 20});
    Run(0.1);
    ASSERT_TRUE(Press("Power1"));
    Run(0.25);  // 0.1 s before the power, 0.1 s before the throw
    SpiritBombHandler* ball = world.FindObjectOfType<SpiritBombHandler>();
    ASSERT_NE(ball, nullptr);
    // The ref turns empty once the ball is destroyed, whereas the plain pointer would dangle by
    // the final check.
    Ref<Entity> ballRef(&ball->entity());
    EXPECT_LT(Distance(ball->node().position(), gc->SuperPower3SpawnPoint->position()), 1e-3f);
    Run(2.8);
    for (Health* h : line) EXPECT_FALSE(h->IsAlive());
    EXPECT_TRUE(otherLayer->IsAlive());
    EXPECT_TRUE(aside->IsAlive());
    EXPECT_TRUE(ballRef.get());  // thrown 0.2 s after the press, so 2.85 s old
    Run(0.2);
    EXPECT_FALSE(ballRef.get());
}

class SuperPowersOfMegan : public PowersWorld {
protected:
    void SetUp() override {
        PowersWorld::SetUp();
        character = "Megan";
        Build();
    }
};

TEST_F(SuperPowersOfMegan, UsesTheSecondAvatarAndItsEffects) {
    EXPECT_EQ(gc->abilityPlayerNo, 1);
    ASSERT_TRUE(Press("Power0"));
    Run(0.2);
    EXPECT_TRUE(Avatar(1)->activeSelf());
    EXPECT_FALSE(Avatar(0)->activeSelf());
    EXPECT_TRUE(gc->SuperPower1Handp2->entity().activeSelf());
    EXPECT_FALSE(gc->SuperPower1Hand->entity().activeSelf());
    // Lets the first power end, 2.9 s after its press. A power started during another only adds a
    // return task, so no ball would be thrown.
    Run(2.7);
    ASSERT_TRUE(Press("Power1"));
    Run(0.25);
    SpiritBombHandler* ball = world.FindObjectOfType<SpiritBombHandler>();
    ASSERT_NE(ball, nullptr);
    EXPECT_LT(Distance(ball->node().position(), gc->SuperPower3SpawnPointp2->position()), 1e-3f);
}

}  // namespace
}  // namespace cr::test
