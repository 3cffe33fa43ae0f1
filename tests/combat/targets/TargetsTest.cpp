// Mission targets: what they see and when, how they walk and then run their routes, and how
// their deaths count toward an officer-elimination mission together with the gang members'.
#include <cmath>

#include "TargetsFixture.h"
#include "combat/MEnemyAI.h"

using namespace cr;
using namespace cr::test;

namespace {

// The eyes look along +z from the origin, so the player's x and z alone set the horizontal angle:
// {10, 0, -3} lies 90 + atan(3 / 10), about 107 degrees, off the axis.
TEST_F(TargetsWorld, SeesThePlayerOnlyInItsBandAlongAClearRay) {
    struct Case {
        const char* what;
        Vec3 player;
        const char* blockerTag;  // a box halfway, or none
        bool sees;
    };
    const Case cases[] = {
        {"to its side (90 degrees off the eyes' axis)", {10, 0, 0}, nullptr, true},
        {"a little behind its side (107 degrees)", {10, 0, -3}, nullptr, true},
        {"straight ahead (about 3 degrees)", {0, 0, 10}, nullptr, false},
        {"half-way between (45 degrees)", {7, 0, 7}, nullptr, false},
        {"straight behind (about 177 degrees)", {0, 0, -10}, nullptr, false},
        {"to its side behind a wall", {10, 0, 0}, "Untagged", false},
        {"to its side behind the player's car", {10, 0, 0}, "CarPlayer", false},
        {"beyond the 100 units the eyes reach", {101, 0, 0}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlacePlayer(c.player);
        Entity* blocker = nullptr;
        if (c.blockerTag) {
            blocker = world.CreateEntity("Blocker");
            blocker->tag = c.blockerTag;
            // For a player at {10, 0, 0} the box is centred on {5, 1.5, 0}. Being 3 high it
            // reaches from the ground to 3, across the line from eyes at 1.6.
            blocker->node().SetPosition(c.player * 0.5f + Vec3{0, 1.5f, 0});
            blocker->AddComponent<BoxCollider>()->SetSize({1, 3, 4});
            Physics::SyncTransforms();
        }
        Target t = MakeTarget({0, 0, 0}, /*standWatch=*/true);
        // Long enough for two looks, at about one and two seconds.
        Run(2.5f);
        EXPECT_EQ(t.fov->spotted(), c.sees);
        // An unalerted target keeps speedAmt at 1, which differs from both its walking speed (1.5)
        // and its running speed (4).
        EXPECT_FLOAT_EQ(t.ai->speedAmt, c.sees ? t.ai->runSpeed : 1.f);
        EXPECT_EQ(t.ai->isPatroling, c.sees);
        if (c.sees) {
            EXPECT_FLOAT_EQ(t.agent->speed, t.ai->runSpeed);
            EXPECT_FLOAT_EQ(t.anim->GetFloat("Speed"), t.ai->runSpeed);
        }
        world.Destroy(t.root);
        if (blocker) world.Destroy(blocker);
        // Gives the world a few frames to finish the removals before the next case builds on the
        // same spot.
        Run(0.1f);
    }
}

TEST_F(TargetsWorld, LooksFirstAfterOneSecondAndOnceSeenRunsForGood) {
    WaypointGroup* route = Route({{-20, 0, 20}, {-20, 0, 40}});
    Target t = MakeTarget({0, 0, 0}, /*standWatch=*/true);
    t.ai->SetMe(route);
    // A target standing watch still takes the first waypoint as its goal; it just doesn't set off
    // yet.
    ASSERT_EQ(t.ai->curWayPoint.get(), route->At(0));

    // Standing watch: it stays put while the player is out of its band.
    PlacePlayer({0, 0, 10});
    Run(3);
    EXPECT_FALSE(t.ai->isPatroling);
    EXPECT_LT(Distance(t.root->node().position(), Vec3{0, 0, 0}), 0.3f);

    // Into the band: the next look (once a second) sees him.
    PlacePlayer({10, 0, 0});
    Run(0.5f);
    // The two runs make 1.2 seconds, more than the one-second interval, so a look falls inside
    // them wherever in its cycle the player was moved.
    Run(0.7f);
    EXPECT_TRUE(t.fov->spotted());
    EXPECT_TRUE(t.ai->isPatroling);

    // The player leaves, out of sight: it keeps running its route.
    PlacePlayer({0, 0, -90});
    const Vec3 from = t.root->node().position();
    Run(3);
    EXPECT_FLOAT_EQ(t.ai->speedAmt, t.ai->runSpeed);
    EXPECT_FLOAT_EQ(t.agent->speed, t.ai->runSpeed);
    const float ran = Distance(t.root->node().position(), from);
    EXPECT_GT(ran, 2.5f * t.ai->walkSpeed) << "it walks instead of running";
    // The first waypoint is about 28 units from the start, and 4.2 seconds at 4 units a second
    // cover at most 17. It can't have got there and turned away, so the distance must still be
    // shrinking.
    EXPECT_LT(Distance(t.root->node().position(), route->At(0)->position()),
              Distance(from, route->At(0)->position()));
}

TEST_F(TargetsWorld, FirstLookComesOneSecondAfterActivation) {
    PlacePlayer({10, 0, 0});
    Target t = MakeTarget({0, 0, 0}, /*standWatch=*/true);
    // Stops at 0.9 seconds and then at 1.2, on either side of the first look. The player already
    // stands in the band, so time alone decides.
    Run(0.9f);
    EXPECT_FALSE(t.fov->spotted());
    Run(0.3f);
    EXPECT_TRUE(t.fov->spotted());
}

TEST_F(TargetsWorld, PicksTheNextWaypointAlongALineOrALoop) {
    WaypointGroup* route = Route({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    Target t = MakeTarget({0, 0, -40}, /*standWatch=*/true);
    // The group is assigned directly instead of through SetMe, and no frame runs, so the picks
    // below depend on nothing but the flags and the index passed in.
    t.ai->waypointGroup = route;
    struct Case {
        bool closePath;
        bool backwards;
        int reached;
        int next;
        bool backwardsAfter;
    };
    // On an open line the ends flip the direction: going forwards at 2, the next is 1 and
    // backwards becomes true. On a loop the flag is neither used nor changed: at 2 with backwards
    // set, the next is still 0, not 1.
    const Case cases[] = {
        {false, false, 0, 1, false}, {false, false, 1, 2, false}, {false, false, 2, 1, true},
        {false, true, 2, 1, true},   {false, true, 1, 0, true},   {false, true, 0, 1, false},
        {true, false, 2, 0, false},  {true, false, 1, 2, false},  {true, true, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.closePath << " backwards " << c.backwards << " at "
                                        << c.reached);
        // Both flags are set anew for each case because PickNextWaypoint may change
        // countBackwards.
        t.ai->closePath = c.closePath;
        t.ai->countBackwards = c.backwards;
        EXPECT_EQ(t.ai->PickNextWaypoint(route->At(c.reached), c.reached), route->At(c.next));
        EXPECT_EQ(t.ai->countBackwards, c.backwardsAfter);
    }
}

TEST_F(TargetsWorld, WalksItsRouteBackAndForthAtWalkingSpeed) {
    WaypointGroup* route = Route({{0, 0, 0}, {8, 0, 0}, {16, 0, 0}});
    Target t = MakeTarget({0, 0, -4}, /*standWatch=*/false);
    t.fov->StopAllTasks();  // it turns as it walks; here only the walk matters
    t.ai->SetMe(route);
    Run(0.1f);
    EXPECT_TRUE(t.ai->isPatroling);
    EXPECT_FLOAT_EQ(t.agent->speed, t.ai->walkSpeed);
    EXPECT_FLOAT_EQ(t.anim->GetFloat("Speed"), t.ai->walkSpeed);

    bool reachedEnd = false, turned = false;
    // Reaching the far end takes 4 + 16 = 20 units, a little over 13 seconds at 1.5, so 40 seconds
    // leave ample room.
    for (int s = 0; s < 40 && !turned; ++s) {
        Run(1);
        if (Distance(t.root->node().position(), route->At(2)->position()) < 2.6f) reachedEnd = true;
        // The middle waypoint is also the goal on the way out, so the end must have been reached
        // and the direction flipped too. The way back to it is 8 units, over 5 seconds, so
        // checking once a second doesn't miss it.
        if (reachedEnd && t.ai->curWayPoint.get() == route->At(1) && t.ai->countBackwards) turned = true;
        EXPECT_FLOAT_EQ(t.agent->speed, t.ai->walkSpeed);
    }
    EXPECT_TRUE(reachedEnd);
    EXPECT_TRUE(turned) << "it should head back to the middle waypoint from the end of the line";
}

TEST_F(TargetsWorld, AStandingTargetWithoutARouteRunsNowhereWhenItSeesThePlayer) {
    PlacePlayer({10, 0, 0});
    Target t = MakeTarget({0, 0, 0}, /*standWatch=*/true);
    Run(2);
    EXPECT_TRUE(t.fov->spotted());
    // Being alerted sets isPatroling even with no route, so the flag alone doesn't mean that the
    // target is moving.
    EXPECT_TRUE(t.ai->isPatroling);
    EXPECT_LT(Distance(t.root->node().position(), Vec3{0, 0, 0}), 0.3f);
}

// Kills of targets and gang members, in any mix, add up on one count; the mission passes once,
// when it reaches the number to kill, and nothing counts outside the mission.
TEST_F(TargetsWorld, TargetAndGangKillsShareOneCountTowardTheMission) {
    Target a = MakeTarget({-10, 0, 0}, true);
    Target b = MakeTarget({-20, 0, 0}, true);
    Entity* member = world.CreateEntity("GangMember");
    auto* gang = member->AddComponent<MEnemyAI>();
    Run(0.1f);

    // The gang kill comes last, first and in the middle, so both kinds of kill get to be the one
    // that completes the count.
    const std::vector<std::vector<int>> mixes = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};  // 0 target, 1 gang
    int passed = 0;
    for (const auto& mix : mixes) {
        SCOPED_TRACE(testing::Message() << "mix " << mix[0] << mix[1] << mix[2]);
        MGameManager& gm = MGameManager::Instance();
        gm.MissionType = "MOfficersDealer";
        gm.TotalGangsterToKill = 3;
        gm.GangsterKilledCount = 0;
        gc->currentActiveMisson = "MOfficersDealer";
        for (size_t i = 0; i < mix.size(); ++i) {
            // Checked before each kill: the total must not move after the first or second, only
            // after the third.
            EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), passed);
            // Even places use a and odd ones b, so the mix {0, 1, 0} kills a twice. Dead counts on
            // each call, even for a target that has died before.
            if (mix[i] == 0) (i % 2 ? b : a).ai->Dead();
            else gang->Dead();
        }
        ++passed;
        EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), passed);
        EXPECT_EQ(StoredSettings::GetInt("MOfficersDealerMission"), passed);
        // Passed: the game state is cleared, so a later death counts for nothing.
        EXPECT_EQ(gm.MissionType, "");
        EXPECT_EQ(gm.GangsterKilledCount, 0);
        a.ai->Dead();
        EXPECT_EQ(gm.GangsterKilledCount, 0);
        EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), passed);
    }
}

TEST_F(TargetsWorld, AKillOutsideAnOfficerMissionChangesNoCount) {
    Target t = MakeTarget({-10, 0, 0}, true);
    MGameManager& gm = MGameManager::Instance();
    for (const char* kind : {"", "MCarStollenDealer"}) {
        gm.MissionType = kind;
        // With a goal of one, a single kill counted by mistake would pass the mission at once and
        // show in the stored total as well.
        gm.TotalGangsterToKill = 1;
        t.ai->Dead();
        EXPECT_EQ(gm.GangsterKilledCount, 0) << kind;
        EXPECT_EQ(StoredSettings::GetInt("TotalMissionDone"), 0) << kind;
    }
}

}  // namespace
