// The two lane scans and the draw from the candidate ring: what each scan writes, how many
// points it examines before it stops, the ring entry that is never drawn, and validation.
#include <cmath>
#include <set>

#include "platform/lanes/LaneGraph.h"
#include "tests/traffic/TrafficWorld.h"

namespace cr::test {
namespace {

class LaneScan : public TrafficWorld {
protected:
    MTSTrafficSpawner* spawner = nullptr;

    /// A single-thread spawner at the origin with no pool of its own to disturb the lanes,
    /// and its own scan task stopped, so that a test runs the scans by hand.
    void Build(std::vector<std::vector<Vec3>> lanes) {
        auto g = std::make_shared<LaneGraph>();
        for (auto& polyline : lanes) g->AddLane(polyline, kRoadTraffic, 12);
        UseGraph(g);
        spawner = MakeSpawner({0, 0, 0}, [](MTSTrafficSpawner& s) {
            s.disableMultiThreading = true;
            s.amount = 0;
        });
        Frames(2);
        ASSERT_FALSE(spawner->IsTaskRunning("DelayedActivation"));
        spawner->StopTask("CheckNearLanesSingleThread");
    }
    std::set<int> RingPoints(int lane) {
        std::set<int> out;
        for (auto& e : spawner->pointsIndex)
            if (e.lane == lane) out.insert(e.point);
        return out;
    }
    void ClearRing() {
        spawner->pointsIndex.fill(MTSTrafficSpawner::PointsIndex(-1, -1));
        spawner->currentPointIndex = 0;
    }
};

// Lane 0: 61 points from x = 0 to 60 (one unit apart), points 11..60 inside the ring; a road
// block holder on point 30. Lane 1 is a dummy far away.
TEST_F(LaneScan, WorkerScanWantsThreeFreePointsAheadTheMainThreadScanDoesNot) {
    Build({{{0, 0, 0}, {60, 0, 0}}, {{5000, 0, 0}, {5001, 0, 0}}});
    ASSERT_TRUE(graph()[0].TryReservePoint(30, 777));

    ClearRing();
    spawner->laneIndex1 = spawner->pointIndex1 = spawner->checkNearLanesTimer = 0;
    spawner->CheckNearLanes();
    std::set<int> expected;
    for (int p = 11; p <= 57; ++p)  // p + 3 inside the lane
        if (p < 27 || p > 30) expected.insert(p);
    EXPECT_EQ(RingPoints(0), expected);

    ClearRing();
    spawner->StartTask("CheckNearLanesSingleThread", spawner->CheckNearLanesSingleThread());
    spawner->StopTask("CheckNearLanesSingleThread");  // it ran to its first wait: 251 points, both lanes
    expected.clear();
    for (int p = 11; p <= 60; ++p)
        if (p != 30) expected.insert(p);
    EXPECT_EQ(RingPoints(0), expected);
    EXPECT_TRUE(RingPoints(1).empty()) << "out of the ring";
}

TEST_F(LaneScan, APointInsideTheInnerRadiusIsNeverWrittenNorValid) {
    Build({{{0, 0, 0}, {60, 0, 0}}, {{5000, 0, 0}, {5001, 0, 0}}});
    ClearRing();
    spawner->CheckNearLanes();
    spawner->StartTask("CheckNearLanesSingleThread", spawner->CheckNearLanesSingleThread());
    spawner->StopTask("CheckNearLanesSingleThread");
    for (int p : RingPoints(0)) EXPECT_GT(p, 10);

    struct Case {
        int point;
        bool valid;
    };
    const Case cases[] = {{5, false}, {10, true}, {40, true}};  // 10 is on the inner radius
    for (const Case& tc : cases) {
        spawner->pointsIndex.fill(MTSTrafficSpawner::PointsIndex(0, tc.point));
        int point = -1, lane = -1;
        EXPECT_EQ(spawner->TryGetValidLaneAndPointIndexes(point, lane), tc.valid) << "point " << tc.point;
        EXPECT_EQ(point, tc.point);
    }
    graph()[0].TryReservePoint(40, 5);
    int point, lane;
    EXPECT_FALSE(spawner->TryGetValidLaneAndPointIndexes(point, lane)) << "a held point is not valid";
}

TEST_F(LaneScan, RingEntry99IsNeverDrawn) {
    Build({{{0, 0, 0}, {60, 0, 0}}});
    for (int i = 0; i < int(MTSTrafficSpawner::kPointsRing); ++i) spawner->pointsIndex[size_t(i)] = {i, 0};
    std::set<int> drawn;
    for (int k = 0; k < 20000; ++k) {
        int lane = -1;
        spawner->GetNewRandomIndexes(lane);
        drawn.insert(lane);
    }
    EXPECT_EQ(drawn.size(), 99u);
    EXPECT_EQ(*drawn.begin(), 0);
    EXPECT_EQ(*drawn.rbegin(), 98);
}

// Three laps of a circle 100 units round the spawner: about 1900 points, all inside the ring
// and free, so every point examined is written and the write cursor counts them (mod 100).
TEST_F(LaneScan, WorkerPassesExamine501PointsAndFrames251) {
    std::vector<Vec3> laps;
    for (int i = 0; i <= 3 * 96; ++i) {
        const float a = 2.f * kPi * float(i) / 96.f;
        laps.push_back({std::cos(a) * 100.f, 0, std::sin(a) * 100.f});
    }
    Build({laps});
    ASSERT_GT(graph()[0].pointCount(), 1500u);

    spawner->laneIndex1 = spawner->pointIndex1 = spawner->checkNearLanesTimer = 0;
    spawner->currentPointIndex = 0;
    for (int pass = 1; pass <= 3; ++pass) {
        spawner->CheckNearLanes();
        EXPECT_EQ(spawner->currentPointIndex, pass % 100) << "501 written in pass " << pass;
        EXPECT_EQ(spawner->pointIndex1, 500 * pass) << "the last point is examined again next pass";
        EXPECT_EQ(spawner->laneIndex1, 0);
    }

    spawner->currentPointIndex = 0;
    spawner->StartTask("CheckNearLanesSingleThread", spawner->CheckNearLanesSingleThread());
    int before = spawner->currentPointIndex;
    EXPECT_EQ(before, 51) << "251 points before its first wait";
    for (int frame = 0; frame < 12; ++frame) {  // past the end of the lane and round again
        world.Step(kDt);
        EXPECT_EQ((spawner->currentPointIndex - before + 100) % 100, 51) << "frame " << frame;
        before = spawner->currentPointIndex;
    }
}

}  // namespace
}  // namespace cr::test
