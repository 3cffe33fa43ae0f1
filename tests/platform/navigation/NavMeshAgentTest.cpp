// Agents on the test city: walking round buildings, speed and turning, stopping distance,
// stop and resume, crowds that give way, warps and teleports, long walks past the crowd's
// corridor, and agents with no mesh or no way through.
#include <gtest/gtest.h>

#include <cmath>

#include "NavTestWorld.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMesh.h"
#include "platform/random/Random.h"

using namespace cr;
using namespace cr::test;

namespace {

// Each mask has a single bit set, at the area's index, which is the form an agent's areaMask
// takes.
constexpr int kWalkable = 1 << NavArea::Walkable;
constexpr int kRoad = 1 << NavArea::Road;

class NavAgent : public ::testing::Test {
protected:
    NavWorld w;
    // Refers to the plan inside the nav world and stays valid as long as the fixture does.
    const CityPlan& plan = w.plan;

    // The building is taken as the square left when the sidewalk is cut from each side of the
    // block. Height is ignored, so a path over the building would count as inside too.
    bool InsideBuilding(const Vec3& p, int i, int k) const {
        const Vec3 c = plan.BlockCenter(i, k);
        const float inner = plan.block * 0.5f - plan.sidewalk;
        return std::fabs(p.x - c.x) < inner && std::fabs(p.z - c.z) < inner;
    }
};

// Start and goal lie on the middle line of the sidewalk, on opposite sides of one block and at the
// same x. The straight line between them runs through the building, so arriving proves little
// unless the route is watched on the way.
TEST_F(NavAgent, WalksRoundABuildingToItsDestination) {
    const Vec3 c = plan.BlockCenter(0, 0);
    const float ring = plan.block * 0.5f - plan.sidewalk * 0.5f;
    NavMeshAgent* a = w.Walker({c.x, plan.curb, c.z - ring});
    a->speed = 4;
    const Vec3 goal{c.x, plan.curb, c.z + ring};
    ASSERT_TRUE(a->SetDestination(goal));
    // SetDestination only queues the search. The path exists after the next step, so the path's
    // state and length are read after it.
    EXPECT_TRUE(a->pathPending());
    w.world.Step(NavWorld::kFrame);
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    const float first = a->remainingDistance();
    // The straight line is 2 * ring long; a path round the building must be clearly longer.
    EXPECT_GT(first, 2 * ring + 1);

    float last = first, fastest = 0;
    bool cutThrough = false, remainingGrew = false;
    // The condition doubles as a probe: it gathers the flags and the top speed on the way and they
    // are judged after arrival. The remaining distance may rise by 5 cm between checks before it
    // counts as growing.
    ASSERT_TRUE(w.RunUntil([&] {
        const Vec3 p = a->node().position();
        cutThrough |= InsideBuilding(p, 0, 0);
        float r = a->remainingDistance();
        remainingGrew |= r > last + 0.05f;
        last = r;
        fastest = std::max(fastest, a->velocity().Length());
        return !a->hasPath();
    }, 60)) << "never arrived";
    EXPECT_FALSE(cutThrough);
    EXPECT_FALSE(remainingGrew);
    EXPECT_LT(Horizontal(a->node().position(), goal), 0.3f);
    EXPECT_NEAR(fastest, 4, 0.2f);
    EXPECT_NEAR(a->remainingDistance(), Horizontal(a->node().position(), goal), 0.1f);
    // Standing still afterwards, on the sidewalk's surface.
    w.Run(1);
    EXPECT_LT(a->velocity().Length(), 0.05f);
    EXPECT_NEAR(a->node().position().y, plan.curb, 0.3f);
}

// Covers three mixes of speed, acceleration and turn rate. One agent starts facing away from its
// goal to test turning and top speed; a second, in a fresh world, tests acceleration.
TEST_F(NavAgent, SpeedAccelerationAndTurnRate) {
    struct Case {
        float speed, acceleration, angularSpeed;
    };
    for (Case c : {Case{1, 8, 120}, Case{5, 8, 360}, Case{3, 1.5f, 90}}) {
        SCOPED_TRACE(c.speed);
        NavWorld world;
        const Vec3 start = world.plan.SidewalkSouth(0, 0) - Vec3{12, 0, 0};
        NavMeshAgent* a = world.Walker(start);
        a->speed = c.speed;
        a->acceleration = c.acceleration;
        a->angularSpeed = c.angularSpeed;
        // Walking +x means a yaw of 90, so the agent has to make a half turn, which puts its turn
        // rate to the test.
        a->node().SetRotation(Quat::AngleAxis(-90, Vec3::Up()));  // facing -x, walking +x
        ASSERT_TRUE(a->SetDestination(start + Vec3{25, 0, 0}));
        world.world.Step(NavWorld::kFrame);
        float top = 0, maxTurn = 0;
        float yaw = a->node().eulerAngles().y;
        const float accelTime = c.speed / c.acceleration;
        world.RunUntil([&] {
            float v = a->velocity().Length();
            top = std::max(top, v);
            float now = a->node().eulerAngles().y;
            // DeltaAngle takes the short way round, so a change from 359 to 1 degree counts as 2
            // and not as 358.
            maxTurn = std::max(maxTurn, std::fabs(mathf::DeltaAngle(yaw, now)));
            yaw = now;
            return !a->hasPath();
        }, 40);
        EXPECT_NEAR(top, c.speed, c.speed * 0.05f);
        // The largest turn between two checks may not exceed what the turn rate allows in one
        // frame.
        EXPECT_LE(maxTurn, c.angularSpeed * NavWorld::kFrame + 0.01f);
        EXPECT_NEAR(mathf::DeltaAngle(a->node().eulerAngles().y, 90), 0, 10);  // avoidance wobbles a little
        // Speed builds up at the given acceleration.
        NavWorld again;
        NavMeshAgent* b = again.Walker(start);
        b->speed = c.speed;
        b->acceleration = c.acceleration;
        ASSERT_TRUE(b->SetDestination(start + Vec3{25, 0, 0}));
        // Half the build-up time should give half the speed. For speed 3 and acceleration 1.5 the
        // full time is 2 s, so after 1 s about 1.5 is expected, give or take 0.45.
        again.Run(accelTime * 0.5f);
        EXPECT_NEAR(b->velocity().Length(), c.speed * 0.5f, c.speed * 0.15f);
    }
}

// Walks 20 m towards a goal with three stopping distances, and once starts already inside the
// distance.
TEST_F(NavAgent, StopsShortByTheStoppingDistance) {
    for (float stop : {0.f, 1.f, 4.f}) {
        SCOPED_TRACE(stop);
        NavWorld world;
        const Vec3 start = world.plan.SidewalkSouth(0, 0) - Vec3{12, 0, 0};
        NavMeshAgent* a = world.Walker(start);
        a->stoppingDistance = stop;
        const Vec3 goal = start + Vec3{20, 0, 0};
        ASSERT_TRUE(a->SetDestination(goal));
        // Both conditions are needed: straight after SetDestination the search is still pending
        // and there is no path yet, so hasPath alone would end the wait before the walk began.
        ASSERT_TRUE(world.RunUntil([&] { return !a->hasPath() && !a->pathPending(); }, 30));
        world.Run(1.5f);  // let it brake
        const float d = Horizontal(a->node().position(), goal);
        EXPECT_LE(d, stop + 0.1f);
        // The agent may roll up to 0.6 past the stopping distance while braking. With a stopping
        // distance of 0 this bound is negative and always holds, so the upper bound does the work
        // there.
        EXPECT_GE(d, stop - 0.6f);
        EXPECT_LE(a->remainingDistance(), stop + 0.1f);
    }
    // Already within the stopping distance: no walk at all.
    NavWorld world;
    const Vec3 start = world.plan.SidewalkSouth(0, 0);
    NavMeshAgent* a = world.Walker(start);
    a->stoppingDistance = 5;
    // The goal is 3 m away and the stopping distance 5, so the path is finished without the agent
    // leaving its place.
    ASSERT_TRUE(a->SetDestination(start + Vec3{3, 0, 0}));
    world.Run(1);
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(Horizontal(a->node().position(), start), 0.2f);
}

TEST_F(NavAgent, StopKeepsThePathAndResumeWalksOn) {
    const Vec3 start = plan.SidewalkSouth(0, 0) - Vec3{12, 0, 0};
    NavMeshAgent* a = w.Walker(start);
    const Vec3 goal = start + Vec3{24, 0, 0};
    ASSERT_TRUE(a->SetDestination(goal));
    w.Run(2);
    a->Stop();
    // One second is allowed for braking before the position is noted; the second after that must
    // show no movement.
    w.Run(1);
    EXPECT_LT(a->velocity().Length(), 0.05f);
    const Vec3 held = a->node().position();
    w.Run(1);
    EXPECT_LT(Horizontal(a->node().position(), held), 0.05f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_TRUE(a->isStopped);
    a->Resume();
    // Resume needs no new destination, since the path was kept through the stop. That is also why
    // waiting on hasPath alone is enough here.
    ASSERT_TRUE(w.RunUntil([&] { return !a->hasPath(); }, 20));
    EXPECT_LT(Horizontal(a->node().position(), goal), 0.3f);
}

TEST_F(NavAgent, CrowdGivesWayInsteadOfWalkingThrough) {
    // Six walkers cross a park to the opposite side of a circle, all through its middle.
    const Vec3 center = plan.BlockCenter(1, 1);
    ASSERT_TRUE(plan.IsPark(1, 1));
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    for (int i = 0; i < 6; ++i) {
        float angle = i * 60.f * kDeg2Rad;
        // Walkers stand 60 degrees apart on a circle of radius 10 and aim for the opposite point,
        // so each goal is another walker's start: walker 0 heads for where walker 3 began. Equal
        // distances bring them to the middle at about the same time.
        Vec3 offset{std::sin(angle) * 10, 0, std::cos(angle) * 10};
        agents.push_back(w.Walker(center + offset, "Walker" + std::to_string(i)));
        goals.push_back(center - offset);
        ASSERT_TRUE(agents.back()->SetDestination(goals.back()));
    }
    float closest = 1e9f;
    // Looks at all 15 pairs each time and keeps the smallest gap seen, then ends only when no
    // walker has a path left. The gaps are measured first, because the second loop returns early
    // while anyone is still walking.
    ASSERT_TRUE(w.RunUntil([&] {
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, Horizontal(agents[i]->node().position(), agents[j]->node().position()));
        for (auto* a : agents)
            if (a->hasPath()) return false;
        return true;
    }, 40)) << "someone never arrived";
    // Two agents of radius 0.5 touch at a distance of 1, so 0.8 allows a slight overlap in the
    // crush but no walking through.
    EXPECT_GT(closest, 0.8f) << "two agents of radius 0.5 walked into each other";
    for (size_t i = 0; i < agents.size(); ++i) EXPECT_LT(Horizontal(agents[i]->node().position(), goals[i]), 0.6f);
}

TEST_F(NavAgent, GetsPastSomeoneStandingInTheWayOrAtTheGoal) {
    // Someone stands on the middle of a sidewalk (3 m wide between the kerb and the building's
    // clearance). One walker's goal lies just beyond him, another's just short of him.
    const Vec3 mid = plan.SidewalkSouth(0, 0);
    NavMeshAgent* standing = w.Walker(mid, "Standing");
    w.Run(0.2f);
    struct Case {
        float goalOffset;  // along x from the one standing
    };
    // Goals 1.4 beyond and 1.2 short of the standing agent leave room for two bodies of radius
    // 0.5, so both can be reached without pushing him away.
    for (Case c : {Case{1.4f}, Case{-1.2f}}) {
        SCOPED_TRACE(c.goalOffset);
        NavMeshAgent* a = w.Walker(mid - Vec3{12, 0, 0}, "Walker");
        const Vec3 goal = standing->node().position() + Vec3{c.goalOffset, 0, 0};
        ASSERT_TRUE(a->SetDestination(goal));
        EXPECT_TRUE(w.RunUntil([&] { return !a->hasPath() && !a->pathPending(); }, 20)) << "stuck";
        EXPECT_LT(Horizontal(a->node().position(), goal), 0.8f);
        // The finished walker is taken out, or it would stand near the next one's goal as a second
        // obstacle.
        a->entity().SetActive(false);
    }
}

TEST(NavAgentBusyCity, EveryoneGetsWhereTheyWereSent) {
    // Walkers of all speeds criss-crossing the test city past parked, carved cars.
    NavWorld w;
    // The fixed seed repeats the same layout of cars, speeds and goals on each run, so a failure
    // can be reproduced.
    Rng rng(5);
    auto randomSidewalk = [&] {
        Vec3 p = w.plan.SidewalkSouth(rng.Range(0, 3), rng.Range(0, 3));
        p.x += rng.Range(-15.f, 15.f);
        return p;
    };
    for (int i = 0; i < 12; ++i) {
        Entity* e = w.world.CreateEntity("Car");
        e->node().SetPosition(w.plan.RoadSouth(rng.Range(0, 3), rng.Range(0, 4)) + Vec3{rng.Range(-12.f, 12.f), 0, 0});
        e->node().SetRotation(Quat::AngleAxis(rng.Range(0.f, 180.f), Vec3::Up()));
        auto* o = e->AddComponent<NavMeshObstacle>();
        o->size = {2, 1.5f, 4.5f};
        // Half the height of 1.5 puts the bottom of the box level with the car's node.
        o->center = {0, 0.75f, 0};
        o->carving = true;
    }
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    for (int i = 0; i < 24; ++i) {
        agents.push_back(w.Walker(randomSidewalk()));
        agents.back()->speed = rng.Range(1.f, 6.f);
        // Goals apart from each other: two walkers cannot stand on one spot.
        Vec3 g;
        bool apart = false;
        // Draws again until the goal is more than 2 m from all those chosen before it. The flag is
        // reset for each draw and one close goal is enough to clear it.
        while (!apart) {
            g = randomSidewalk();
            apart = true;
            for (const Vec3& o : goals) apart &= Horizontal(g, o) > 2;
        }
        goals.push_back(g);
    }
    w.Run(1);  // the cars are carved
    for (size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(goals[i]));
    EXPECT_TRUE(w.RunUntil([&] {
        for (auto* a : agents)
            if (a->hasPath() || a->pathPending()) return false;
        return true;
    }, 120));
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(Horizontal(agents[i]->node().position(), goals[i]), 0.8f) << "walker " << i;
}

// Neighbouring stripes differ in area, so they cannot be merged into one large polygon, and the
// walk of 597 m passes through hundreds of them.
TEST(NavAgentLongWalk, CrossesFarBeyondTheCorridorCap) {
    // A 600 m footpath striped with alternating areas every metre: a polygon per stripe.
    NavMeshBuildInput in;
    for (int i = 0; i < 600; ++i)
        in.AddRect(static_cast<float>(i), 0, i + 1.f, 4, 0, i % 2 ? NavArea::Walkable : NavArea::Park);
    NavMeshSettings s;
    s.tileSize = 96;
    World world;
    auto& nav = world.System<NavigationSystem>();
    nav.SetNavMesh(NavMeshData::Build(in, s));
    ASSERT_TRUE(nav.hasNavMesh());
    const Vec3 start{1, 0, 2}, goal{598, 0, 2};
    NavMeshPath path;
    // The path is computed directly first to make sure that it has more than 512 polygons; with
    // fewer the test would pass without proving anything.
    ASSERT_TRUE(nav.CalculatePath(start, goal, NavMesh::AllAreas, path));
    ASSERT_GT(path.polygonCount, 2 * 256) << "the walk is not long enough to test the cap";

    Entity* e = world.CreateEntity("Runner");
    e->node().SetPosition(start);
    auto* a = e->AddComponent<NavMeshAgent>();
    a->speed = 12;
    a->acceleration = 40;
    ASSERT_TRUE(a->SetDestination(goal));
    float t = 0;
    // Stops at 90 s even if the runner gets stuck. At 12 m/s the 597 m take about 50 s, and the
    // check below allows 55, so a runner that pauses along the way to wait for more path would be
    // noticed.
    while (t < 90 && (a->hasPath() || a->pathPending())) {
        world.Step(1.f / 30);
        t += 1.f / 30;
    }
    EXPECT_LT(Horizontal(e->node().position(), goal), 0.5f) << "stopped at x = " << e->node().position().x;
    EXPECT_LT(t, 600.f / 12 + 5);
    EXPECT_EQ(nav.stats().pathSearches, 1u) << "one search; the rest is fed to the crowd";
}

// Disabling the component, deactivating its entity and destroying it must each take the agent out
// of the crowd. The last part does so while a search is still unfinished.
TEST_F(NavAgent, DisablingLeavesTheCrowdAndDropsThePath) {
    const Vec3 start = plan.SidewalkSouth(0, 0) - Vec3{12, 0, 0};
    NavMeshAgent* a = w.Walker(start);
    ASSERT_TRUE(a->SetDestination(start + Vec3{24, 0, 0}));
    w.Run(1);
    EXPECT_EQ(w.nav.stats().agents, 1);
    a->SetEnabled(false);
    EXPECT_EQ(w.nav.stats().agents, 0);
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->SetDestination(start));
    const Vec3 held = a->node().position();
    w.Run(1);
    // Compared exactly: once out of the crowd, nothing may write to the node's position.
    EXPECT_EQ(a->node().position(), held);
    // Back on: placed where it stands, walks again.
    a->SetEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination(start));
    EXPECT_TRUE(w.RunUntil([&] { return !a->hasPath() && !a->pathPending(); }, 20));
    EXPECT_LT(Horizontal(a->node().position(), start), 0.3f);
    // Deactivating the entity does the same.
    a->entity().SetActive(false);
    EXPECT_EQ(w.nav.stats().agents, 0);
    // Destroyed with its search still waiting in the queue: the search is dropped.
    w.nav.pathIterationsPerFrame = 1;
    NavMeshAgent* b = w.Walker(start, "Doomed");
    NavMeshAgent* c = w.Walker(start + Vec3{2, 0, 0}, "Next");
    ASSERT_TRUE(b->SetDestination(plan.SidewalkSouth(2, 2)));
    ASSERT_TRUE(c->SetDestination(plan.SidewalkSouth(2, 1)));
    w.world.Step(NavWorld::kFrame);
    EXPECT_TRUE(b->pathPending());
    w.world.Destroy(&b->entity());
    // With a large budget again, the second agent's search must come through, which shows that the
    // dropped one does not block the queue.
    w.nav.pathIterationsPerFrame = 4096;
    EXPECT_TRUE(w.RunUntil([&] { return c->hasPath(); }, 2));
    // Counts just the second agent: the first of this test is inactive and the doomed one is
    // destroyed.
    EXPECT_EQ(w.nav.stats().agents, 1);
}

// Covers three ways a position can jump: Warp, which drops the path; a node moved from outside by
// a long way, which keeps the goal; and a small nudge, which is undone.
TEST_F(NavAgent, WarpAndTeleports) {
    const Vec3 start = plan.SidewalkSouth(0, 0);
    NavMeshAgent* a = w.Walker(start);
    ASSERT_TRUE(a->SetDestination(start + Vec3{10, 0, 0}));
    w.Run(0.5f);
    // Warp: there at once, path dropped.
    const Vec3 elsewhere = plan.SidewalkSouth(2, 2);
    ASSERT_TRUE(a->Warp(elsewhere));
    EXPECT_LT(Horizontal(a->node().position(), elsewhere), 0.1f);
    EXPECT_FALSE(a->hasPath());
    w.Run(0.5f);
    EXPECT_LT(Horizontal(a->node().position(), elsewhere), 0.1f);
    // Nowhere near the mesh: refused, the agent stays.
    EXPECT_FALSE(a->Warp(plan.BlockCenter(0, 0)));
    EXPECT_LT(Horizontal(a->node().position(), elsewhere), 0.1f);

    // Someone else moves the node while it walks: it carries on from there to its goal.
    const Vec3 goal = plan.SidewalkSouth(0, 2);
    ASSERT_TRUE(a->SetDestination(goal));
    w.Run(0.5f);
    // The move is noticed in the next step. The agent continues from the new place without another
    // SetDestination, so the wait below is for the original goal.
    a->node().SetPosition(plan.SidewalkSouth(0, 1));
    w.world.Step(NavWorld::kFrame);
    EXPECT_LT(Horizontal(a->node().position(), plan.SidewalkSouth(0, 1)), 0.5f);
    ASSERT_TRUE(w.RunUntil([&] { return !a->hasPath() && !a->pathPending(); }, 40));
    EXPECT_LT(Horizontal(a->node().position(), goal), 0.3f);
    // A nudge smaller than the warp threshold is overruled by the crowd.
    const Vec3 before = a->node().position();
    // The offset of 0.2 is not taken as a teleport, so the crowd's own position is written back
    // over it in the next step.
    a->node().SetPosition(before + Vec3{0.2f, 0, 0});
    w.world.Step(NavWorld::kFrame);
    EXPECT_LT(Horizontal(a->node().position(), before), 0.05f);
}

TEST_F(NavAgent, UnreachableAndOffMeshDestinations) {
    const Vec3 road = plan.RoadSouth(0, 1);
    NavMeshAgent* a = w.Walker(road);
    // Limited to road polygons, the agent cannot use sidewalks or crossings, so each stretch of
    // road between crossings is an island for it.
    a->areaMask = kRoad;
    w.world.Step(NavWorld::kFrame);
    // Inside a building, far from any allowed polygon: refused.
    EXPECT_FALSE(a->SetDestination(plan.BlockCenter(0, 0)));
    EXPECT_FALSE(a->hasPath());
    // On the next road segment, cut off by a crossing: walks to the end of its own segment.
    const Vec3 next = plan.RoadSouth(1, 1);
    // An unreachable goal is still accepted when there is allowed mesh near it, unlike the
    // building's centre above. The result is a path to the closest reachable point, marked as
    // partial.
    ASSERT_TRUE(a->SetDestination(next));
    ASSERT_TRUE(w.RunUntil([&] { return !a->hasPath() && !a->pathPending(); }, 30));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    // The road segment ends where the crossing begins: half a block from its middle, less the
    // crossing's width. The agent is expected about 0.5 short of that edge.
    const float segmentEnd = road.x + plan.block * 0.5f - plan.crossing;
    EXPECT_NEAR(a->node().position().x, segmentEnd - 0.5f, 0.6f);
}

TEST_F(NavAgent, ChasingAMovingTargetDoesNotFloodTheSearch) {
    // An officer sets the player's position as its destination every frame.
    const Vec3 start = plan.SidewalkSouth(0, 0) - Vec3{12, 0, 0};
    NavMeshAgent* officer = w.Walker(start, "Officer");
    officer->speed = 5;
    Vec3 player = plan.SidewalkSouth(2, 0);
    // Sets a slightly different destination in up to 600 frames, yet fewer than 60 searches may be
    // counted. The two close in at about 6.5 m/s, and the loop ends as soon as they are within 1.5
    // m.
    for (int frame = 0; frame < 30 * 20; ++frame) {
        player.x -= 1.5f * NavWorld::kFrame;  // the player walks towards him
        officer->SetDestination(player);
        w.world.Step(NavWorld::kFrame);
        if (Horizontal(officer->node().position(), player) < 1.5f) break;
    }
    EXPECT_LT(Horizontal(officer->node().position(), player), 1.5f);
    EXPECT_LT(w.nav.stats().pathSearches, 60u);
}

TEST_F(NavAgent, PausedGameFreezesAgents) {
    const Vec3 start = plan.SidewalkSouth(0, 0) - Vec3{12, 0, 0};
    NavMeshAgent* a = w.Walker(start);
    ASSERT_TRUE(a->SetDestination(start + Vec3{24, 0, 0}));
    w.Run(1);
    // With a time scale of 0 the world is still stepped, but agents must not move at all. Setting
    // it back to 1 is enough to walk on, since the path survives the pause.
    w.world.clock().SetTimeScale(0);
    const Vec3 held = a->node().position();
    w.Run(2);
    EXPECT_EQ(a->node().position(), held);
    w.world.clock().SetTimeScale(1);
    w.Run(0.5f);
    EXPECT_GT(Horizontal(a->node().position(), held), 0.5f);
}

// Follows agents through the life of a mesh: one created before there is any, one placed where the
// mesh has a hole, and both still alive when the scene's mesh is taken away.
TEST(NavAgentMeshLater, WaitingAgentsJoinWhenTheMeshArrivesAndLeaveWithTheScene) {
    World world;
    auto& nav = world.System<NavigationSystem>();
    CityPlan plan = TestPlan();
    Entity* e = world.CreateEntity("Early");
    e->node().SetPosition(plan.SidewalkSouth(0, 0));
    auto* a = e->AddComponent<NavMeshAgent>();
    world.Step(1.f / 30);
    EXPECT_FALSE(a->isOnNavMesh());
    nav.SetNavMesh(TestCityMesh());
    world.Step(1.f / 30);
    EXPECT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination(plan.SidewalkSouth(0, 0) + Vec3{5, 0, 0}));
    // Allows 90 steps of 1/30 s, so 3 s for a walk of 5 m.
    for (int i = 0; i < 90 && (a->hasPath() || a->pathPending()); ++i) world.Step(1.f / 30);
    EXPECT_FALSE(a->hasPath());
    // An agent placed off the mesh says so once, and joins when moved onto it.
    LogCapture log;
    Entity* lost = world.CreateEntity("Lost");
    lost->node().SetPosition(plan.BlockCenter(0, 0));
    auto* b = lost->AddComponent<NavMeshAgent>();
    // Five frames off the mesh must give a single log line, so the warning is not repeated on each
    // attempt to join.
    for (int i = 0; i < 5; ++i) world.Step(1.f / 30);
    EXPECT_FALSE(b->isOnNavMesh());
    EXPECT_EQ(log.Count("navigation: agent \"Lost\""), 1u);
    // Moving the node is all it takes; the agent tries again in the next step and needs no call of
    // its own.
    lost->node().SetPosition(plan.SidewalkSouth(1, 0));
    world.Step(1.f / 30);
    EXPECT_TRUE(b->isOnNavMesh());

    // Unloading drops the mesh while the agents live on. They are then off the mesh and refuse
    // destinations, just like an agent created before the mesh arrived.
    nav.SceneUnloaded();
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination(plan.SidewalkSouth(0, 0)));
}

}  // namespace
