// Reservation of lane points: all or nothing, never two holders, road blocks, density.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/lanes/LaneGraph.h"
#include "platform/random/Random.h"

namespace cr {
namespace {

// A straight lane of 30 points, one unit apart (0 .. 29).
struct StraightLane : ::testing::Test {
    LaneGraph graph;
    Lane* lane = nullptr;
    void SetUp() override {
        int i = graph.AddLane({{0, 0, 0}, {0, 0, 29}}, kRoadTraffic, 10.f);
        lane = &graph[size_t(i)];
        ASSERT_EQ(lane->pointCount(), 30u);
    }
    // Counts over the whole lane, so points taken outside the expected stretch are noticed as
    // well.
    int HeldBy(int32_t id) const {
        int n = 0;
        for (size_t i = 0; i < lane->pointCount(); ++i) n += lane->point(i).reservationID == id;
        return n;
    }
};

// One row of the table below. The count is both the number of points handed back and the number
// vehicle 7 holds on the lane afterwards, so it is 0 for a refusal.
struct ReserveCase {
    const char* what;
    int from;
    float distance;
    int heldPoint;            // -1: none held by another vehicle
    int blockFrom, blockTo;   // -1: no road block
    bool checkBlocks;
    bool ok;
    int count;
};

// A stretch takes both of its ends: from 0 over distance 5 is points 0 to 5, six in all, and
// distance 0 still takes two. From 25 over 10 would need point 35, but the lane ends at 29. With
// blocks checked, one starting at 10 refuses the stretch ending at 5 but not the one ending at 3.
// A block on the stretch itself refuses even when the check is off.
TEST_F(StraightLane, ReserveIsAllOrNothing) {
    const ReserveCase cases[] = {
        {"plain stretch", 0, 5, -1, -1, -1, true, true, 6},
        {"zero distance still takes two points", 4, 0, -1, -1, -1, true, true, 2},
        {"lane ends too soon", 25, 10, -1, -1, -1, true, false, 0},
        {"from the last point", 29, 1, -1, -1, -1, true, false, 0},
        {"from outside the lane", 30, 1, -1, -1, -1, true, false, 0},
        {"a point held by another", 0, 5, 3, -1, -1, true, false, 0},
        {"held point just after the stretch", 0, 5, 6, -1, -1, true, true, 6},
        {"block right after the stretch, checked", 0, 5, -1, 10, 12, true, false, 0},
        {"block right after the stretch, unchecked", 0, 5, -1, 10, 12, false, true, 6},
        {"block far enough ahead", 0, 3, -1, 10, 12, true, true, 4},
        {"block on the stretch, unchecked", 0, 5, -1, 2, 3, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one lane, so the holders and the block of the last case are wiped before
        // this one sets its own; 0 means no holder.
        for (size_t i = 0; i < lane->pointCount(); ++i) lane->point(i).reservationID = 0;
        lane->ClearRoadBlock();
        if (c.heldPoint >= 0) lane->point(size_t(c.heldPoint)).reservationID = 99;
        if (c.blockFrom >= 0) lane->SetRoadBlock(c.blockFrom, c.blockTo);
        ReservedPoints got;
        EXPECT_EQ(lane->Reserve(7, c.from, c.distance, c.checkBlocks, got), c.ok);
        EXPECT_EQ(int(got.Count()), c.count);
        // Looks at the lane itself, since an empty result alone would not show points left taken
        // by a refused attempt.
        EXPECT_EQ(HeldBy(7), c.count) << "a refused reservation must leave nothing behind";
        for (size_t i = 0; i < got.Count(); ++i) {
            EXPECT_EQ(got.points[i].lane, lane->index());
            EXPECT_EQ(got.points[i].point, c.from + int(i)) << "reserved points come in driving order";
        }
        if (c.heldPoint >= 0) {
            EXPECT_EQ(lane->point(size_t(c.heldPoint)).reservationID, 99);
        }
    }
}

// Distance 4 takes five points, so vehicle 1 holds 0 to 4. Vehicle 2 is refused from 2, where
// points 2 to 4 overlap, and accepted from 5, right next to the other stretch.
TEST_F(StraightLane, ReleaseFreesOnlyTheHoldersPoints) {
    ReservedPoints a, b;
    ASSERT_TRUE(lane->Reserve(1, 0, 4, true, a));
    ASSERT_FALSE(lane->Reserve(2, 2, 4, true, b)) << "overlaps vehicle 1";
    ASSERT_TRUE(lane->Reserve(2, 5, 4, true, b));
    // The second argument is the vehicle letting go. Point 0 belongs to vehicle 1, so the call
    // must change nothing.
    lane->ReleasePoint(0, 2);  // not its point
    EXPECT_EQ(lane->point(0).reservationID, 1);
    // Frees the points on the lane and empties the list too, so the same ReservedPoints can be
    // used for another reservation.
    graph.Release(a);
    EXPECT_EQ(HeldBy(1), 0);
    EXPECT_EQ(HeldBy(2), 5);
    EXPECT_TRUE(a.empty());
}

TEST_F(StraightLane, TwoVehiclesNeverHoldTheSamePointUnderRace) {
    // Four threads reserve and release random stretches of the same lane as fast as they can;
    // after each success every point of the stretch must still be the thread's own.
    std::atomic<int> violations{0}, successes{0};
    std::vector<std::thread> threads;
    for (int t = 1; t <= 4; ++t)
        threads.emplace_back([&, id = t] {
            // A seed of its own gives each thread a different, repeatable series of stretches.
            Rng rng(uint64_t(id) * 977);
            ReservedPoints mine;
            for (int round = 0; round < 3000; ++round) {
                // A refusal can also come from the end of the lane: from 25 over 5 would need
                // point 30. It leaves nothing to release, so the thread just tries the next
                // stretch.
                if (lane->Reserve(id, rng.Range(0, 26), float(rng.Range(1, 6)), true, mine)) {
                    ++successes;
                    // Read while the reservation is still held: another id here means that two
                    // vehicles were given the same point.
                    for (const PointRef& p : mine.points)
                        if (lane->point(size_t(p.point)).reservationID.load() != id) ++violations;
                    graph.Release(mine);
                }
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(violations.load(), 0);
    // Without this the test would also pass if nearly all attempts were refused and nothing was
    // put to the test.
    EXPECT_GT(successes.load(), 100);
    // Each success was released by its own thread, so a point still taken here was lost on the
    // way.
    for (size_t i = 0; i < lane->pointCount(); ++i) EXPECT_FALSE(lane->point(i).isReserved());
}

// Capacity is the length divided by the units per vehicle, rounded down but at least 1: 29 / 10
// gives 2, 100 / 12 gives 8, and 3 / 12 gives 1 so that a short lane can still take a vehicle.
TEST(LaneDensity, CapacityFollowsLength) {
    LaneGraph graph;
    struct {
        float length, unitsPerVehicle;
        int capacity;
    } cases[] = {{29, 10, 2}, {29, 30, 1}, {100, 12, 8}, {3, 12, 1}};
    for (auto& c : cases) {
        int i = graph.AddLane({{0, 0, 0}, {0, 0, c.length}}, kRoadTraffic, 10.f);
        graph[size_t(i)].SetUnitsPerVehicle(c.unitsPerVehicle);
        EXPECT_EQ(graph[size_t(i)].capacity(), c.capacity) << c.length << " / " << c.unitsPerVehicle;
        EXPECT_TRUE(graph[size_t(i)].HasFreeDensity());
    }
}

TEST(LaneGraphBuild, AddLaneSpacesPointsAboutOneUnitApart) {
    LaneGraph graph;
    // Two legs of 10.4 and 7.2 units, neither a whole number, so the spacing has to stretch a
    // little to end on the corner. Ten steps of 1.04 cover the first leg, which makes the corner
    // point 10, and the length is 10.4 + 7.2 = 17.6.
    int i = graph.AddLane({{0, 0, 0}, {0, 0, 10.4f}, {7.2f, 0, 10.4f}}, kRoadTraffic, 10.f);
    const Lane& lane = graph[size_t(i)];
    for (size_t p = 1; p < lane.pointCount(); ++p) {
        float d = Distance(lane.point(p - 1).position, lane.point(p).position);
        EXPECT_GT(d, 0.8f);
        EXPECT_LT(d, 1.25f);
    }
    EXPECT_NEAR(lane.length(), 17.6f, 1e-3f);
    EXPECT_EQ(lane.point(10).position, Vec3(0, 0, 10.4f)) << "corners are kept";
}

// Each case builds a small graph and gives a part of the message expected from Validate. Apart
// from the dead end, the graphs are loops, so that only the named fault can be found in them.
TEST(LaneGraphBuild, ValidateNamesTheFault) {
    struct Case {
        const char* what;
        std::function<void(LaneGraph&)> build;
        const char* reason;  // empty: valid
    };
    const Case cases[] = {
        {"loop of two lanes",
         [](LaneGraph& g) {
             int a = g.AddLane({{0, 0, 0}, {0, 0, 10}}, kRoadTraffic, 10);
             int b = g.AddLane({{0, 0, 10}, {0, 0, 0}}, kRoadTraffic, 10);
             g.Connect(a, b);
             g.Connect(b, a);
         },
         ""},
        {"dead end",
         [](LaneGraph& g) { g.AddLane({{0, 0, 0}, {0, 0, 10}}, kRoadTraffic, 10); },
         "leads nowhere"},
        {"gap between lanes",
         [](LaneGraph& g) {
             int a = g.AddLane({{0, 0, 0}, {0, 0, 10}}, kRoadTraffic, 10);
             // Starts at z = 20 while the first lane ends at z = 10, a gap of 10 units; its own
             // end does meet the start of the first lane.
             int b = g.AddLane({{0, 0, 20}, {0, 0, 0}}, kRoadTraffic, 10);
             g.Connect(a, b);
             g.Connect(b, a);
         },
         "units from the start of lane"},
        {"walkers led onto a road only",
         [](LaneGraph& g) {
             // Only this lane admits pedestrians, so a walker reaching its end finds a next lane
             // that does not take him, although vehicles can go round.
             int a = g.AddLane({{0, 0, 0}, {0, 0, 10}}, kRoadTraffic | VehicleType::Pedestrian, 10);
             int b = g.AddLane({{0, 0, 10}, {0, 0, 0}}, kRoadTraffic, 10);
             g.Connect(a, b);
             g.Connect(b, a);
         },
         "no way on for pedestrian"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LaneGraph g;
        c.build(g);
        std::string error;
        bool ok = g.Validate(&error);
        EXPECT_EQ(ok, std::string(c.reason).empty());
        // For a valid graph the reason is empty, and an empty string is found in any text, so only
        // the check above counts there.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace cr
