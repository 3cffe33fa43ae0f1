// Lanes made from a road plan: every lane goes on, connectors meet their lanes, and the cells of
// a junction keep apart exactly the ways that cross or merge.
#include <gtest/gtest.h>

#include "platform/lanes/RoadNetwork.h"
#include "platform/lanes/TrafficCarAI.h"

namespace cr {
namespace {

struct Plan {
    const char* what;
    std::vector<Vec3> nodes;
    std::vector<std::pair<int, int>> roads;
    size_t connectors;
    int walkLanes = 2;
};

TEST(RoadNetwork, PlansBuildGraphsWhereEveryLaneGoesOn) {
    const Plan plans[] = {
        // Centre node and four dead ends: 16 turns and 8 U-turns for cars; 8 corners and
        // 8 crossings at the centre, 2 crossings at each dead end for walkers.
        {"plus", {{0, 0, 0}, {0, 0, 60}, {60, 0, 0}, {0, 0, -60}, {-60, 0, 0}},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 48},
        // Four bends: per node 4 car lanes round the bend, 4 corners, 4 crossings.
        {"ring", {{0, 0, 0}, {80, 0, 0}, {80, 0, 80}, {0, 0, 80}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 48},
        {"tee", {{0, 0, 0}, {-60, 0, 0}, {60, 0, 0}, {0, 0, 60}}, {{0, 1}, {0, 2}, {0, 3}}, 0},
        // One-way sidewalks round each block: 4 corners and 4 crossings at the centre, one
        // crossing at each dead end.
        {"plus, one-way sidewalks", {{0, 0, 0}, {0, 0, 60}, {60, 0, 0}, {0, 0, -60}, {-60, 0, 0}},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 36, 1},
    };
    for (const auto& p : plans) {
        SCOPED_TRACE(p.what);
        RoadNetwork net;
        for (auto& n : p.nodes) net.AddNode(n, 10.f);
        for (auto& [a, b] : p.roads) net.AddRoad(a, b);
        LaneGraph graph;
        std::string error;
        RoadNetworkOptions options;
        options.walkLanesPerSidewalk = p.walkLanes;
        ASSERT_TRUE(net.Build(graph, options, &error)) << error;
        EXPECT_TRUE(graph.Validate(&error)) << error;
        if (p.connectors) {
            EXPECT_EQ(net.connectorCount(), p.connectors);
        }
        // Road lanes run from box edge to box edge with points about a unit apart.
        const auto& road = net.roads()[0];
        const Lane& lane = graph[size_t(road.forward[0])];
        EXPECT_NEAR(lane.length(), Distance(p.nodes[size_t(road.a)], p.nodes[size_t(road.b)]) - 20.f, 0.01f);
        EXPECT_NEAR(float(lane.pointCount() - 1), lane.length(), 1.f);
    }
}

TEST(RoadNetwork, BadPlansAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::vector<Vec3> nodes;
        std::vector<std::pair<int, int>> roads;
        const char* reason;
    } cases[] = {
        {"road shorter than its boxes", {{0, 0, 0}, {15, 0, 0}}, {{0, 1}}, "shorter than its junction boxes"},
        {"node without roads", {{0, 0, 0}, {60, 0, 0}, {200, 0, 0}}, {{0, 1}}, "node 2 has no roads"},
        {"road to itself", {{0, 0, 0}}, {{0, 0}}, "does not join two nodes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoadNetwork net;
        for (auto& n : c.nodes) net.AddNode(n, 10.f);
        for (auto& [a, b] : c.roads) net.AddRoad(a, b);
        LaneGraph graph;
        std::string error;
        EXPECT_FALSE(net.Build(graph, {}, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The plus-shaped crossing: arms north, east, south, west of node 0.
struct Crossing : ::testing::Test {
    RoadNetwork net;
    LaneGraph graph;
    enum Arm { N, E, S, W };
    void SetUp() override {
        net.AddNode({0, 0, 0}, 10.f);
        for (Vec3 p : {Vec3{0, 0, 60}, Vec3{60, 0, 0}, Vec3{0, 0, -60}, Vec3{-60, 0, 0}}) {
            int n = net.AddNode(p, 10.f);
            net.AddRoad(0, n);
        }
        ASSERT_TRUE(net.Build(graph, {}));
    }
    int In(Arm a, int lane) const { return net.roads()[a].backward[size_t(lane)]; }
    int Out(Arm a, int lane) const { return net.roads()[a].forward[size_t(lane)]; }
    // The connector from lane `from` into lane `to`.
    int Via(int from, int to) const {
        for (int c : graph[size_t(from)].next())
            for (int n : graph[size_t(c)].next())
                if (n == to) return c;
        return -1;
    }
    int Crossing_(Arm a) const {  // the walkers' crossing over arm a that starts on its right
        const auto& road = net.roads()[a];
        for (int c : graph[size_t(road.walkRight[1])].next())
            if (graph[size_t(c)].junction() >= 0) return c;
        return -1;
    }
};

TEST_F(Crossing, CellsKeepApartTheWaysThatCrossOrMerge) {
    struct Way {
        int from, to;
    };
    auto way = [&](Way w) {
        int c = Via(w.from, w.to);
        EXPECT_GE(c, 0) << "no connector " << w.from << " -> " << w.to;
        return c;
    };
    const int nStraightIn = way({In(N, 0), Out(S, 0)});
    const int nStraightOut = way({In(N, 1), Out(S, 1)});
    const int sStraightIn = way({In(S, 0), Out(N, 0)});
    const int sStraightOut = way({In(S, 1), Out(N, 1)});
    const int nLeft = way({In(N, 0), Out(E, 0)});  // heading south, east is on the left
    const int nRight = way({In(N, 1), Out(W, 1)});
    const int eStraightOut = way({In(E, 1), Out(W, 1)});
    const int eStraightIn = way({In(E, 0), Out(W, 0)});
    const int sLeft = way({In(S, 0), Out(W, 0)});
    const int walkN = Crossing_(N);
    ASSERT_GE(walkN, 0);
    EXPECT_LT(Via(In(N, 1), Out(E, 1)), 0) << "no left turn from the kerb lane";
    EXPECT_LT(Via(In(N, 0), Out(W, 0)), 0) << "no right turn from the centre lane";

    struct Pair {
        const char* what;
        int a, b;
        bool conflict;
    } pairs[] = {
        {"opposite straights", nStraightIn, sStraightIn, false},
        {"side by side straights", nStraightIn, nStraightOut, false},
        {"opposite kerb lanes", nStraightOut, sStraightOut, false},
        {"crossing straights", nStraightIn, eStraightIn, true},
        {"left turn across oncoming traffic", nLeft, sStraightIn, true},
        {"right turn and oncoming kerb lane", nRight, sStraightOut, false},
        {"right turn merging with a straight", nRight, eStraightOut, true},
        {"oncoming left turn", nStraightIn, sLeft, true},
        {"walkers crossing the arm cars enter by", walkN, nStraightIn, true},
        {"walkers crossing the arm cars leave by", walkN, sStraightIn, true},
        {"walkers and traffic on the other road", walkN, eStraightIn, false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.what);
        const JunctionCells& wa = graph[size_t(p.a)].cells();
        const JunctionCells& wb = graph[size_t(p.b)].cells();
        ASSERT_FALSE(wa.empty());
        ASSERT_FALSE(wb.empty());
        EXPECT_EQ(wa.Intersects(wb), p.conflict);
        // The junction refuses the second way exactly when the two conflict.
        Junction& j = graph.junction(size_t(graph[size_t(p.a)].junction()));
        ASSERT_TRUE(j.TryTake(wa, 1));
        const bool second = j.TryTake(wb, 2);
        EXPECT_EQ(second, !p.conflict);
        j.Give(wa);
        if (second) j.Give(wb);
        EXPECT_TRUE(j.Taken().empty());
    }
}

}  // namespace
}  // namespace cr
