// Walkers on the sidewalks: walking speed from the lane AI, running and the hurt animation when
// hurt, health and calm back on activation, and a real walk along a town's sidewalk.
#include <gtest/gtest.h>

#include "PedestrianFixture.h"
#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/animation/Animator.h"
#include "platform/character/Health.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficFixtures.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/PedestrianController.h"

namespace cr::test {
namespace {

// Puts one walker, made from its template, through hurt, recovery, walking and death. The fixture
// runs a single frame so that the controller hooks itself onto the AI; tests then call that AI
// callback by hand or hurt the walker through its controller or its Health, and read the outcome
// from the controller's fields and the animator's parameters. Timers are probed by stepping the
// world to just before and just after the moment they should end. A second fixture adds the
// gameplay controller and its player to count kills, and the last test drives the locomotion
// helper directly on the walker's animator.
class Walker : public StreetWorld {
protected:
    Entity* e = nullptr;
    PedestrianController* walker = nullptr;
    TrafficCarAI* ai = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        StreetWorld::SetUp();
        e = Make(kPedestrianTemplate);
        walker = e->GetComponent<PedestrianController>();
        ai = e->GetComponent<TrafficCarAI>();
        animator = e->GetComponent<Animator>();
        Run(kDt);  // first frame: the AI callbacks are wired
    }
    // Zero means that no hurt animation is asked for. A hurt sets 1 or 2, so most checks only
    // compare with zero.
    int Damage() const { return animator->GetInteger("Damage"); }
};

// The template's name doubles as the entity's tag, which is why one string serves both for making
// the walker and for the tag check.
TEST_F(Walker, TemplatesAreTaggedCiviliansOnThePedestrianLanes) {
    for (const char* name : {kPedestrianTemplate, kFemalePedestrianTemplate}) {
        SCOPED_TRACE(name);
        Entity* p = Make(name);
        EXPECT_EQ(p->tag, name);
        ASSERT_NE(p->GetComponent<TrafficCarAI>(), nullptr);
        EXPECT_EQ(p->GetComponent<TrafficCarAI>()->vehicleType, VehicleType::Pedestrian);
        EXPECT_NE(p->GetComponent<Health>(), nullptr);
    }
}

TEST_F(Walker, SpeedComesFromThrottleLessBrakeUnlessHurt) {
    // Fatal on failure, because the loop below calls the callback directly.
    ASSERT_TRUE(ai->onAIUpdate) << "the controller registers itself with the AI on its first frame";
    struct Case {
        float steering, brake, throttle;
        bool hurt;
        float speed;
    };
    // Speed is throttle less brake, held between 0 and 1, times 1.5: the second case gives 0.3 -
    // 0.8 = -0.5, which becomes 0, and the fourth gives 2, which becomes 1. Steering reaches the
    // direction unchanged in every case, the hurt one included.
    const Case cases[] = {
        {0.f, 0.3f, 0.8f, false, 0.75f},  // 0.5 x 1.5
        {0.f, 0.8f, 0.3f, false, 0.f},    // braking harder than pushing: stands
        {0.f, 0.f, 1.f, false, 1.5f},
        {-0.5f, 0.f, 2.f, false, 1.5f},   // clamped to a full stride
        {0.2f, 1.f, 0.f, true, 5.f},      // hurt: runs whatever the AI says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "brake " << c.brake << " throttle " << c.throttle);
        // Written on every pass so that no case inherits the hurt state of the one before. Setting
        // the field alone, unlike IAmHit, starts no countdown that could end it midway.
        walker->isHit = c.hurt;
        ai->onAIUpdate(c.steering, c.brake, c.throttle, false);
        EXPECT_FLOAT_EQ(walker->speed, c.speed);
        EXPECT_FLOAT_EQ(walker->direction, c.steering);
    }
}

// Times from the first hurt: checks at 0.9 and 1.1 s bracket the first animation, the second hurt
// falls at 5 s, its animation is over by 6.1 s, and the checks at 9.9 and 10.1 s bracket the end
// of the run. Had the second hurt restarted the run, it would last until 15 s.
TEST_F(Walker, HurtTwiceRunsTenSecondsFromTheFirstAndShowsEachHurtForASecond) {
    walker->IAmHit();
    EXPECT_TRUE(walker->isHit);
    // Layer 1 carries the hurt animation; at weight 0 it would play without being seen.
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1.f);
    EXPECT_TRUE(Damage() == 1 || Damage() == 2);
    Run(0.9);
    EXPECT_NE(Damage(), 0);
    Run(0.2);
    EXPECT_EQ(Damage(), 0) << "the hurt animation ends a real second later";

    Run(3.9);  // five seconds after the first hurt
    walker->IAmHit();
    EXPECT_NE(Damage(), 0) << "a further hurt plays again";
    Run(1.1);
    EXPECT_EQ(Damage(), 0);
    Run(3.8);  // 9.9 s after the first
    EXPECT_TRUE(walker->isHit);
    Run(0.2);
    EXPECT_FALSE(walker->isHit) << "the second hurt does not lengthen the run";
    // Full throttle gives the walking speed of 1.5 again instead of the hurt speed of 5, so
    // clearing the flag is enough to end the run.
    ai->onAIUpdate(0, 0, 1, false);
    EXPECT_FLOAT_EQ(walker->speed, 1.5f);
}

// OnHit differs from IAmHit in two ways: it leaves the Damage parameter at zero and starts no
// countdown. Eleven seconds is longer than the ten-second run IAmHit would give.
TEST_F(Walker, OnHitOnlyMarksItHurt) {
    walker->OnHit();
    EXPECT_TRUE(walker->isHit);
    EXPECT_EQ(Damage(), 0);
    Run(11);
    EXPECT_TRUE(walker->isHit) << "no timer brings it back";
}

TEST_F(Walker, DamageHurtsAndActivationBringsItBackCalmWithFullHealth) {
    Health* health = e->GetComponent<Health>();
    // Goes in through Health rather than the controller, which shows that damage reaches the same
    // hurt reaction as IAmHit.
    health->Damage(10);
    EXPECT_TRUE(walker->isHit);
    EXPECT_NE(Damage(), 0);
    e->SetActive(false);
    e->SetActive(true);
    EXPECT_FALSE(walker->isHit);
    EXPECT_FLOAT_EQ(health->value(), health->maxHealth);
    EXPECT_EQ(Damage(), 0);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.f);
    // Runs past the moment when the earlier hurt's ten seconds would have ended; the walker must
    // stay calm throughout that wait's end as well.
    Run(11);
    EXPECT_FALSE(walker->isHit);
}

TEST_F(Walker, WalksItsSidewalkAndTheAnimationFollowsTillItDies) {
    testing::Town town(2, 1, 60.f);
    LaneGraph& graph = town.lanes();
    int lane = -1;
    // The first match ends the loop, since lane is then no longer negative. With no match it stays
    // -1, and the assert below stops the test before it is used as an index. More than 20 points
    // leaves the walker room for the four seconds.
    for (size_t l = 0; l < graph.size() && lane < 0; ++l)
        if (graph[l].junction() < 0 && graph[l].Admits(VehicleType::Pedestrian) && graph[l].pointCount() > 20)
            lane = int(l);
    ASSERT_GE(lane, 0);
    Entity* p = Make(kFemalePedestrianTemplate);
    auto* pai = p->GetComponent<TrafficCarAI>();
    pai->allLanes = &graph;
    ASSERT_TRUE(testing::PlaceVehicle(*pai, lane, 2));
    const Vec3 start = p->node().position();
    Run(4);
    Animator* anim = p->GetComponent<Animator>();
    // The limits are loose because the AI picks the throttle on a real lane; only a full stride
    // would reach 1.5.
    EXPECT_GT(Distance(p->node().position(), start), 2.f);
    EXPECT_GT(p->GetComponent<PedestrianController>()->speed, 0.5f);
    EXPECT_GT(anim->GetFloat("Speed"), 0.5f);
    EXPECT_EQ(anim->GetCurrentStateName(0), "Locomotion.WalkRun");
    // An exact match: rotation is frozen on all axes, and no position axis is, so the body can
    // still be moved along the lane.
    EXPECT_EQ(p->GetComponent<Rigidbody>()->constraints(), uint32_t(FreezeRotation));

    // Killed, it stops where it fell and, a few seconds later, leaves for its spawner's pool.
    p->GetComponent<Health>()->Kill({}, {}, nullptr);
    // Half a second lets the body settle before its resting place is noted. The walker is then
    // still active 3.5 s after the kill and gone by 4.5 s, so the delay must end between the two.
    Run(0.5);
    const Vec3 fell = p->node().position();
    Run(3);
    EXPECT_LT(Distance(p->node().position(), fell), 1e-3f);
    EXPECT_TRUE(p->activeSelf());
    Run(1);
    EXPECT_FALSE(p->activeSelf());
}

}  // namespace
}  // namespace cr::test

namespace cr::test {
namespace {

// In the gameplay controller's world: a walker the player kills is one civilian killed, once
// per life; killed by someone else it is nobody's count.
class WalkerKills : public StreetWorld {
protected:
    MGameController* gc = nullptr;
    // Taken from the controller, not created here; kills are credited by comparing the killer with
    // this entity.
    Entity* player = nullptr;

    void SetUp() override {
        StreetWorld::SetUp();
        // The controller supplies the player itself, so the template and the name that selects it
        // are in place before it is built.
        TemplateStore::Register("Tommy", [](Entity& e) { e.tag = "Player"; });
        TemplateStore::Register("TommyCarDriver", [](Entity&) {});
        MGameManager::Instance().playerName = "Tommy";
        // The spawn points are filled in after the component has been added, so both steps sit
        // inside one build bracket, and the player is read only once the bracket is closed.
        world.BeginBuild();
        gc = world.CreateEntity("GameController")->AddComponent<MGameController>();
        for (int i = 0; i < 4; ++i) gc->playerSpawnPoint.push_back(world.CreateEntity("Start" + std::to_string(i)));
        world.EndBuild();
        player = gc->player.entity();
        ASSERT_NE(player, nullptr);
    }
};

TEST_F(WalkerKills, OnlyThePlayersKillCountsAndOncePerLife) {
    Entity* stranger = world.CreateEntity("Stranger");
    for (const char* name : {kPedestrianTemplate, kFemalePedestrianTemplate}) {
        SCOPED_TRACE(name);
        // The count carries over from one template to the next, so each pass measures from its own
        // starting value.
        const int before = gc->normalPeopleKilled;
        Health* other = Make(name, {3, 0, 3})->GetComponent<Health>();
        other->Kill({}, {}, stranger);
        EXPECT_EQ(gc->normalPeopleKilled, before);

        Health* victim = Make(name, {5, 0, 5})->GetComponent<Health>();
        // Two wounds and a kill, all by the player, must add one in total: wounds do not count.
        victim->Damage(30, {}, {}, player);
        victim->Damage(30, {}, {}, player);
        victim->Kill({}, {}, player);
        EXPECT_EQ(gc->normalPeopleKilled, before + 1);
        // Back from the pool, it is a new life.
        victim->entity().SetActive(false);
        // Activation restores life, which is what lets a second Kill count again on the same
        // entity.
        victim->entity().SetActive(true);
        EXPECT_TRUE(victim->IsAlive());
        victim->Kill({}, {}, player);
        EXPECT_EQ(gc->normalPeopleKilled, before + 2);
    }
}

}  // namespace
}  // namespace cr::test

namespace cr::test {
namespace {

// The locomotion helper: which parameters follow at once and which are damped, by state.
TEST_F(Walker, LocomotionDampsByStateAndHoldsTheDirectionWhileTurningOnTheSpot) {
    animator->SetEnabled(false);  // hold the state still; parameters may still be set
    PedestrianLocomotion helper(animator);
    struct Case {
        const char* state;
        bool speedAtOnce, angularAtOnce, directionAtOnce;
    };
    const Case cases[] = {
        {"Locomotion.Idle", true, true, true},
        {"Locomotion.WalkRun", false, false, true},
        {"Locomotion.TurnOnSpot", false, true, false},
        {"Locomotion.PlantNTurnLeft", false, true, false},
    };
    // Each case starts from zeroed parameters, because the previous one leaves its values behind.
    // After a single Do call a parameter followed at once equals its target exactly, while a
    // damped one falls short of it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(animator->Play(c.state, 0));
        for (const char* p : {"Speed", "AngularSpeed", "Direction"}) animator->SetFloat(p, 0);
        helper.Do(1.5f, 20.f);
        EXPECT_EQ(animator->GetFloat("Speed") == 1.5f, c.speedAtOnce);
        // The angular speed is five times the direction: 20 gives 100.
        EXPECT_EQ(animator->GetFloat("AngularSpeed") == 100.f, c.angularAtOnce);
        EXPECT_EQ(animator->GetFloat("Direction") == 20.f, c.directionAtOnce);
        if (!c.directionAtOnce) {
            // Stricter than the check above: while turning, the direction must not even begin to
            // move towards 20, whereas a damped speed must have left zero.
            EXPECT_NEAR(animator->GetFloat("Direction"), 0.f, 1e-3f) << "held still";
        }
        if (!c.speedAtOnce) {
            EXPECT_GT(animator->GetFloat("Speed"), 0.f) << "on its way";
        }
    }
}

}  // namespace
}  // namespace cr::test
