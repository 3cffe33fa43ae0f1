/*
 * Checks how a mover carries an entity along a line of points: where it is after a given time,
 * which way it faces and what happens at the end. The fixture lays out a 20-unit path and a mover
 * at 5 units a second, so one pass takes 4 seconds. A test hands over a route with SetPath, calls
 * Start, advances the world through Run and compares the position with a point worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/log/Debug.h"
#include "platform/pathmover/PathMover.h"
#include "platform/scene/World.h"

using namespace cr;

namespace {

class PathMoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An L-shaped camera path: 10 units along +x, then 10 along +z.
        path = world.CreateEntity("cameraPath")->AddComponent<WaypointPath>();
        // The waypoints hang under the path's node, in route order, so moving that node shifts the
        // whole route.
        for (Vec3 p : {Vec3{0, 5, 0}, Vec3{10, 5, 0}, Vec3{10, 5, 10}}) {
            Entity* wp = world.CreateEntity("Waypoint", &path->node());
            wp->node().SetPosition(p);
        }
        cam = world.CreateEntity("objectCamera");
        mover = cam->AddComponent<PathMover>();
        mover->speed = 5;
        mover->onComplete.Add(this, [this] { ++completed; });
        world.Step(1.f / 60);
    }
    void Run(double seconds) {
        // Time is rounded to whole frames: 4.5 s gives 270 steps of 1/60 s.
        for (int i = 0, n = int(std::lround(seconds * 60)); i < n; ++i) world.Step(1.f / 60);
    }
    Vec3 Pos() const { return cam->node().position(); }

    World world;
    WaypointPath* path = nullptr;
    Entity* cam = nullptr;
    PathMover* mover = nullptr;
    int completed = 0;
};

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(PathMoverTest, FliesAlongThePathOnceAndReportsTheEnd) {
    mover->SetPath(path);
    mover->Start();
    // No frame has run since Start, so the placing and turning must already have happened in these
    // calls.
    ExpectNear(Pos(), {0, 5, 0});
    ExpectNear(cam->node().forward(), {1, 0, 0});
    Run(1);
    ExpectNear(Pos(), {5, 5, 0});
    Run(2);  // 15 units: round the corner
    ExpectNear(Pos(), {10, 5, 5});
    ExpectNear(cam->node().forward(), {0, 0, 1});
    EXPECT_EQ(completed, 0);
    // 25 units flown on a 20-unit line: the surplus is cut off at the last point.
    Run(2);
    ExpectNear(Pos(), {10, 5, 10});
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(completed, 1);
    Run(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(PathMoverTest, LoopAndPingPongKeepGoing) {
    struct Case {
        PathMover::Mode mode;
        bool closed;
        double after;
        Vec3 expected;
    };
    // The closed case adds a third leg of 14.14 units: 25 - 20 = 5 along the diagonal takes 3.5355
    // off both x and z, giving 6.4645.
    const Case cases[] = {
        {PathMover::Mode::Loop, false, 4.5, {2.5f, 5, 0}},        // 22.5 on a 20 line: from the start again
        {PathMover::Mode::Loop, true, 5.0, {6.4645f, 5, 6.4645f}},  // closed: 5 along the way back to the start
        {PathMover::Mode::PingPong, false, 5.0, {10, 5, 5}},      // 25: at the end after 20, back 5
        {PathMover::Mode::PingPong, false, 9.0, {5, 5, 0}},       // 45: there, back, and 5 out again
    };
    for (const Case& c : cases) {
        path->closed = c.closed;
        mover->mode = c.mode;
        mover->SetPath(path);
        mover->Start();
        Run(c.after);
        ExpectNear(Pos(), c.expected, 0.05f);
        EXPECT_TRUE(mover->isMoving());
    }
    EXPECT_EQ(completed, 0);
}

TEST_F(PathMoverTest, StopHoldsResumeGoesOnAndMovingWaypointsMoveTheRoute) {
    mover->SetPath(path);
    mover->Start();
    Run(1);
    mover->Stop();
    Run(1);
    ExpectNear(Pos(), {5, 5, 0});
    mover->Resume();
    // The stopped second adds no distance, so 5 + 5 units end at the corner. Height 105 comes out
    // only if the waypoints are read during the flight, not just in SetPath.
    path->node().SetPosition({0, 100, 0});  // the whole path lifted
    Run(1);
    ExpectNear(Pos(), {10, 105, 0});
}

TEST_F(PathMoverTest, FixedPositionsAndMissingPaths) {
    mover->lookAhead = false;
    // The first leg has no length; the remaining 3 units take 0.6 s, within the second that runs.
    mover->SetPath({{0, 0, 0}, {0, 0, 0}, {0, 3, 0}});  // a repeated point is harmless
    mover->Start();
    Run(1);
    ExpectNear(Pos(), {0, 3, 0});
    EXPECT_EQ(completed, 1);

    LogCapture log;
    mover->SetPath(std::vector<Vec3>{});
    mover->Start();
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(log.Count("pathmover:"), 1u);

    // The path entity is destroyed mid-flight: the mover stops where it is.
    mover->SetPath(path);
    mover->Start();
    Run(1);
    world.Destroy(&path->entity());
    Run(1);
    EXPECT_FALSE(mover->isMoving());
    // The tolerance covers a little over two frames of travel, 5/60 = 0.083 units each.
    ExpectNear(Pos(), {5, 5, 0}, 0.2f);
}

}  // namespace
