// A vehicle reserves its whole way through a junction before it enters, waits at the line while
// the way is taken, and frees the junction once it has left.
#include <gtest/gtest.h>

#include <set>

#include "platform/lanes/RoadNetwork.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficFixtures.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

using testing::CheckOnItsWay;
using testing::MakeVehicle;
using testing::PlaceVehicle;

// A plus-shaped crossing with its junction box |x|, |z| < 10 at the origin.
struct JunctionScene : ::testing::Test {
    World world;
    std::shared_ptr<LaneGraph> graph = std::make_shared<LaneGraph>();
    RoadNetwork net;
    enum Arm { N, E, S, W };
    void SetUp() override {
        net.AddNode({0, 0, 0}, 10.f);
        for (Vec3 p : {Vec3{0, 0, 60}, Vec3{60, 0, 0}, Vec3{0, 0, -60}, Vec3{-60, 0, 0}})
            net.AddRoad(0, net.AddNode(p, 10.f));
        RoadNetworkOptions o;
        o.sidewalks = false;
        ASSERT_TRUE(net.Build(*graph, o));
    }
    int In(Arm a, int lane) const { return net.roads()[a].backward[size_t(lane)]; }

    static bool InBox(const Vec3& p, float margin = 0) {
        return std::fabs(p.x) < 10.f + margin && std::fabs(p.z) < 10.f + margin;
    }
    // The junction's taken cells are exactly those of the connectors its vehicles hold.
    std::string CellsMatch(std::initializer_list<const TrafficCarAI*> cars) const {
        JunctionCells expected;
        for (const TrafficCarAI* ai : cars)
            for (int c : HeldThrough(*ai).connectors)
                for (int i = 0; i < 4; ++i) expected.bits[i] |= (*graph)[size_t(c)].cells().bits[i];
        JunctionCells taken = graph->junction(0).Taken();
        for (int i = 0; i < 4; ++i)
            if (taken.bits[i] != expected.bits[i]) return "taken cells differ from the ways held";
        return {};
    }
    static Vec3 Front(const TrafficCarAI& ai) {
        TrafficPose p = ai.pose();
        return p.position + p.rotation.Forward() * (ai.depth * 0.5f);
    }
    static Vec3 Rear(const TrafficCarAI& ai) {
        TrafficPose p = ai.pose();
        return p.position - p.rotation.Forward() * (ai.depth * 0.5f);
    }
    // Connector lanes of the centre junction the vehicle holds points of, and whether it holds
    // every point from `firstHeld` on to the connector's end plus a point after it.
    struct Held {
        std::set<int> connectors;
        bool wholeRest = true;
        bool whole = true;
    };
    Held HeldThrough(const TrafficCarAI& ai) const {
        std::vector<PointRef> way;
        ai.ReservedPointsSnapshot(way);
        Held h;
        for (size_t i = 0; i < way.size(); ++i) {
            const Lane& lane = (*graph)[size_t(way[i].lane)];
            if (lane.junction() != 0 || h.connectors.count(lane.index())) continue;
            h.connectors.insert(lane.index());
            h.whole = way[i].point == 0;
            size_t j = i;
            while (j + 1 < way.size() && way[j + 1].lane == way[i].lane) ++j;
            h.wholeRest = size_t(way[j].point) + 1 == lane.pointCount() && j + 1 < way.size();
        }
        return h;
    }
};

TEST_F(JunctionScene, WaitsAtTheLineWhileTheWayIsTakenAndHoldsItWholeInside) {
    TrafficCarAI* a = MakeVehicle(world, *graph, "A");
    TrafficCarAI* b = MakeVehicle(world, *graph, "B");
    ASSERT_TRUE(PlaceVehicle(*b, In(E, 0), 28));  // 12 units from the line
    ASSERT_TRUE(PlaceVehicle(*a, In(N, 0), 5));   // 35 units from the line
    world.Step(0);

    // B drives into the junction and stops in its middle.
    int steps = 0;
    while (!InBox(b->pose().position) && steps++ < 500) world.Step(Clock::kFixedDeltaTime);
    ASSERT_TRUE(InBox(b->pose().position));
    b->Pause();
    ASSERT_EQ(HeldThrough(*b).connectors.size(), 1u) << "B stands in the junction on its way";
    ASSERT_TRUE(HeldThrough(*b).wholeRest);

    // Every way A can take crosses or merges with B's: A waits at the line, outside the box.
    float closest = 1e9f;
    for (int i = 0; i < 750; ++i) {  // 15 s
        world.Step(Clock::kFixedDeltaTime);
        ASSERT_FALSE(InBox(Front(*a))) << "A entered a junction B is standing in, at step " << i;
        EXPECT_TRUE(HeldThrough(*a).connectors.empty()) << "A holds part of a way it cannot take";
        ASSERT_EQ(CellsMatch({a, b}), "");
        EXPECT_EQ(CheckOnItsWay(*a, *graph), "");
        closest = std::min(closest, Front(*a).z);
    }
    EXPECT_LT(closest, 10.f + a->gap + 0.5f) << "A drove up to the line";
    EXPECT_GE(closest, 10.f);

    // B drives on; A follows through, holding its way whole from the moment it enters.
    b->Unpause();
    bool entered = false, left = false;
    std::set<int> used;
    for (int i = 0; i < 1500 && !left; ++i) {
        const bool wasInside = InBox(Front(*a)) || InBox(Rear(*a));
        world.Step(Clock::kFixedDeltaTime);
        const bool inside = InBox(Front(*a)) || InBox(Rear(*a));
        Held h = HeldThrough(*a);
        if (inside) {
            ASSERT_EQ(h.connectors.size(), 1u) << "inside the junction A holds exactly one way";
            EXPECT_TRUE(h.wholeRest) << "and the rest of it up to the lane after";
            if (!wasInside) {
                EXPECT_TRUE(h.whole) << "on entering it holds the whole way";
            }
            used.insert(*h.connectors.begin());
            entered = true;
        } else if (entered && !InBox(Rear(*a), 1.5f)) {
            // A point behind the rear is let go within a unit and a half.
            EXPECT_TRUE(h.connectors.empty()) << "out of the junction A holds none of it";
            left = true;
        }
        ASSERT_EQ(CellsMatch({a, b}), "") << "step " << i;
        EXPECT_EQ(CheckOnItsWay(*a, *graph), "");
    }
    ASSERT_TRUE(entered);
    ASSERT_TRUE(left);
}

TEST_F(JunctionScene, CrossingTrafficNeverOverlapsInsideTheBox) {
    // Eight vehicles from all four arms for a minute: inside the box no two vehicle bodies
    // (2 x 4.5 units) overlap, whatever ways they pick.
    std::vector<TrafficCarAI*> cars;
    for (int arm = 0; arm < 4; ++arm)
        for (int lane = 0; lane < 2; ++lane) {
            auto* ai = MakeVehicle(world, *graph, "car" + std::to_string(cars.size()));
            ai->routeSeed = uint64_t(11 + cars.size());
            ASSERT_TRUE(PlaceVehicle(*ai, In(Arm(arm), lane), 10 + 7 * lane));
            cars.push_back(ai);
        }
    auto overlap = [](const TrafficPose& p, const TrafficPose& q) {
        // Separating axes of two 2 x 4.5 rectangles in the ground plane.
        Vec3 ax[4] = {p.rotation.Forward(), p.rotation.Right(), q.rotation.Forward(), q.rotation.Right()};
        for (Vec3 a : ax) {
            a.y = 0;
            a = a.Normalized();
            auto extent = [&](const TrafficPose& r) {
                Vec3 f = r.rotation.Forward(), s = r.rotation.Right();
                return 2.25f * std::fabs(Dot(f, a)) + 1.f * std::fabs(Dot(s, a));
            };
            if (std::fabs(Dot(q.position - p.position, a)) > extent(p) + extent(q)) return false;
        }
        return true;
    };
    int throughs = 0;
    for (int i = 0; i < 3000; ++i) {
        world.Step(Clock::kFixedDeltaTime);
        for (size_t x = 0; x < cars.size(); ++x) {
            TrafficPose px = cars[x]->pose();
            if (!InBox(px.position)) continue;
            ++throughs;
            for (size_t y = x + 1; y < cars.size(); ++y) {
                TrafficPose py = cars[y]->pose();
                if (InBox(py.position)) {
                    EXPECT_FALSE(overlap(px, py)) << "cars " << x << " and " << y << " at step " << i;
                }
            }
        }
    }
    EXPECT_GT(throughs, 500) << "the junction was busy";
}

}  // namespace
}  // namespace cr
