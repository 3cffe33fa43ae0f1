// Gang members on patrol: the order a route is walked in, walking it on the navigation mesh,
// the watch pauses at waypoints, and members without a usable route.
#include <map>
#include <set>

#include "GangWorld.h"

namespace cr::test {
namespace {

class GangPatrol : public GangWorld {
protected:
    /// Walks `steps` waypoints of a route of `count` (anywhere: nobody moves) from the first
    /// and returns the indexes picked, in order.
    std::vector<int> Order(int count, bool closePath, int steps) {
        std::vector<Vec3> pts;
        for (int i = 0; i < count; ++i) pts.push_back({float(i) * 10, 0, 60});
        MEnemyAI* ai = Member({0, 0, 100});
        ai->closePath = closePath;
        WaypointGroup* wg = RouteGroup(*Route(pts));
        ai->waypointGroup = wg;
        std::vector<int> out;
        int n = 0;
        for (int i = 0; i < steps; ++i) {
            n = wg->IndexOf(ai->PickNextWaypoint(wg->At(n), n));
            out.push_back(n);
        }
        world.DestroyImmediate(&ai->entity());
        return out;
    }
    /// The waypoints reached, in order, while `seconds` go by (a new entry each time the index
    /// of the waypoint last reached changes; a member starting on the first waypoint reaches it
    /// at once).
    std::vector<int> Reached(MEnemyAI& ai, float seconds) {
        std::vector<int> out;
        int last = -1;
        const int frames = static_cast<int>(seconds / kDt);
        for (int i = 0; i < frames; ++i) {
            world.Step(kDt);
            if (ai.waypointNumber != last) {
                last = ai.waypointNumber;
                out.push_back(last);
            }
        }
        return out;
    }
};

TEST_F(GangPatrol, ALineIsWalkedBackAndForthAndALoopRoundAgain) {
    struct Case {
        int count;
        bool closePath;
        std::vector<int> order;
    };
    const Case cases[] = {
        {3, false, {1, 2, 1, 0, 1, 2, 1, 0}},
        {2, false, {1, 0, 1, 0}},
        {3, true, {1, 2, 0, 1, 2, 0}},
        {1, true, {0, 0, 0}},  // a loop of one: he stays there
        {1, false, {0, 0, 0}}, // not a valid route, but nothing breaks
    };
    for (const Case& c : cases)
        EXPECT_EQ(Order(c.count, c.closePath, int(c.order.size())), c.order)
            << c.count << " waypoints, closePath " << c.closePath;
}

TEST_F(GangPatrol, WalksItsRouteOnTheMeshAndLogsEachWaypoint) {
    playerHealth->invincible = true;
    PutPlayer(140, 140);  // far out of sight
    for (bool loop : {false, true}) {
        MEnemyAI* ai = Member({0, 0, 0});
        ai->stopAndWatchOnWaypoint = false;
        ai->closePath = loop;
        ai->speedAmt = 3;
        LogCapture log;
        ai->SetMe(RouteGroup(*Route({{0, 0, 0}, {6, 0, 0}, {6, 0, 6}})));
        EXPECT_TRUE(ai->agent->hasPath() || ai->agent->pathPending());
        EXPECT_EQ(AnimState(*ai), 1);
        const std::vector<int> expect = loop ? std::vector<int>{0, 1, 2, 0, 1} : std::vector<int>{0, 1, 2, 1, 0};
        std::vector<int> got = Reached(*ai, 22);
        got.resize(std::min(got.size(), expect.size()));
        EXPECT_EQ(got, expect) << (loop ? "loop" : "line");
        EXPECT_TRUE(log.Contains("Waypoint 1 of 3")) << "index and route length";
        EXPECT_FALSE(log.Contains("Stoped And Watching"));
        world.DestroyImmediate(&ai->entity());
    }
}

TEST_F(GangPatrol, StopsToWatchFiveSecondsAtAWaypointThenWalksOn) {
    PutPlayer(140, 140);
    MEnemyAI* ai = Member({0, 0, 0});
    ai->stopAndWatchOnWaypoint = true;
    ai->stopAndWatchOnWaypointRandomly = false;
    ai->speedAmt = 3;
    LogCapture log;
    WaypointGroup* wg = RouteGroup(*Route({{0, 0, 0}, {8, 0, 0}}));
    ai->SetMe(wg);
    // He stands on the first waypoint: the first patrol step starts a pause.
    EXPECT_TRUE(ai->isStandingWatching);
    EXPECT_TRUE(log.Contains("WW"));
    EXPECT_TRUE(log.Contains("Stoped And Watching"));
    EXPECT_TRUE(ai->agent->isStopped);
    EXPECT_EQ(AnimState(*ai), 0);
    Run(4.9f);
    EXPECT_TRUE(ai->isStandingWatching);
    EXPECT_LT(Distance(ai->node().position(), Vec3{0, 0, 0}), 0.5f) << "stands still while watching";
    Run(0.2f);
    EXPECT_FALSE(ai->isStandingWatching);
    EXPECT_EQ(ai->curWayPoint.get(), wg->At(1));
    // The next patrol step (within patrolDelay) walks on.
    EXPECT_LE(RunUntil([&] { return !ai->agent->isStopped; }, ai->patrolDelay + 0.1f), ai->patrolDelay);
    Run(1);
    EXPECT_EQ(AnimState(*ai), 1);
    EXPECT_GT(Distance(ai->node().position(), Vec3{0, 0, 0}), 1.f);
}

TEST_F(GangPatrol, WithTheRandomOptionAboutOneWaypointInThreeCausesAPause) {
    PutPlayer(140, 140);
    MEnemyAI* ai = Member({0, 0, 0});
    ai->stopAndWatchOnWaypoint = true;
    ai->stopAndWatchOnWaypointRandomly = true;
    ai->patrolDelay = 0.1f;
    LogCapture log;
    // Waypoints so close together that he is at one at every patrol step.
    ai->SetMe(RouteGroup(*Route({{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}})));
    Run(240, 1.f / 20);
    const double draws = double(log.Count("WW"));
    const double pauses = double(log.Count("Stoped And Watching"));
    ASSERT_GT(draws, 60);
    EXPECT_NEAR(pauses / draws, 1.0 / 3, 0.12) << pauses << " pauses in " << draws << " draws";
}

TEST_F(GangPatrol, MembersWithoutAUsableRouteStandAimAndShoot) {
    playerHealth->invincible = true;
    PutPlayer(140, 140);
    LogCapture log;
    MEnemyAI* none = Member({0, 0, 0});
    MEnemyAI* empty = Member({20, 0, 0});
    empty->SetMe(RouteGroup(*Route({})));
    EXPECT_TRUE(log.Contains("has a route without waypoints"));
    MEnemyAI* single = Member({-20, 0, 0});
    single->closePath = true;
    single->stopAndWatchOnWaypoint = false;
    single->SetMe(RouteGroup(*Route({{-20, 0, 5}})));
    Run(10);
    EXPECT_LT(Distance(none->node().position(), Vec3{0, 0, 0}), 0.3f);
    EXPECT_LT(Distance(empty->node().position(), Vec3{20, 0, 0}), 0.3f);
    EXPECT_LT(Distance(single->node().position(), Vec3{-20, 0, 5}), MEnemyAI::kReachDistance) << "stays at it";

    // The routeless one still fights; after a chase it stays where the chase took it.
    PutPlayer(0, 10);
    RunUntil([&] { return none->isAttacking; }, 2);
    ASSERT_TRUE(none->isAttacking);
    const int before = none->bulletCount;
    Run(1.1f);
    EXPECT_LT(none->bulletCount, before);
    none->ChaseEnemey();
    PutPlayer(140, 140);
    Run(MEnemyAI::kGiveUpTime + 1);
    EXPECT_FALSE(none->isAttacking);
    EXPECT_FALSE(none->IsTaskRunning("Patrol"));
}

TEST_F(GangPatrol, RouteGroupCollectsTheChildrenOnceAndKeepsOneGroup) {
    Entity* r = Route({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}});
    WaypointGroup* wg = RouteGroup(*r);
    ASSERT_EQ(wg->Count(), 3);
    EXPECT_EQ(wg->At(2), r->node().GetChild(2));
    EXPECT_EQ(wg->myTransform.get(), &r->node());
    EXPECT_EQ(wg->At(3), nullptr);
    EXPECT_EQ(wg->IndexOf(r->node().GetChild(1)), 1);
    EXPECT_EQ(wg->IndexOf(&r->node()), -1);
    EXPECT_EQ(RouteGroup(*r), wg);
    EXPECT_EQ(r->GetComponents<WaypointGroup>().size(), 1u);
    Run(0.1f);
    EXPECT_EQ(wg->Count(), 3) << "the first frame gathers the same waypoints";
}

}  // namespace
}  // namespace cr::test
