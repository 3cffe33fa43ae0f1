#pragma once
// Builds lanes from a road plan: junction nodes joined by straight roads. Every road gets
// `lanesEachWay` lanes in each direction (driving on the right), and, when asked, a sidewalk on
// each side with a pedestrian lane each way. At every node the incoming lanes are joined to the
// outgoing ones by connector lanes through the node's junction box: straight on from every lane,
// right turns from the kerb lane, left turns from the centre lane, both lanes round a bend, and
// U-turns at a dead end. Sidewalks turn the corners between neighbouring roads, and pedestrian
// crossings run across every road at the junction box, sharing its cells with the cars.
#include <string>
#include <vector>

#include "platform/lanes/LaneGraph.h"

namespace cr {

struct RoadNetworkOptions {
    int lanesEachWay = 2;
    float laneWidth = 3.5f;
    float speedLimit = 12.f;  // straight roads, units per second
    float turnSpeed = 6.f;    // through a turn
    float uTurnSpeed = 3.f;
    bool sidewalks = true;
    float sidewalkOffset = 8.5f;  // centre of the sidewalk from the road's centre line
    float sidewalkHeight = 0.15f;
    float walkSpeed = 1.6f;
    /// 2: walkers both ways on every sidewalk. 1: one way, round each block with the kerb on
    /// the walker's right (half the lane points).
    int walkLanesPerSidewalk = 2;
    float spacing = 1.f;  // lane point spacing, units
    float unitsPerVehicle = 12.f;
    float unitsPerWalker = 4.f;
};

class RoadNetwork {
public:
    /// A junction node: its box is a square of `halfSize` around `center`.
    int AddNode(Vec3 center, float halfSize);
    /// A straight road between two nodes.
    int AddRoad(int a, int b);

    /// Adds every lane to `graph` (which may hold lanes already). False with a one-line reason
    /// when the plan is unusable (a road shorter than its junction boxes, a node without roads).
    bool Build(LaneGraph& graph, const RoadNetworkOptions& options, std::string* error = nullptr);

    struct Node {
        Vec3 center;
        float halfSize;
        int junction = -1;  // in the graph, after Build
    };
    struct Road {
        int a, b;
        // After Build: lane indices, centre lane first.
        std::vector<int> forward, backward;  // a -> b, b -> a
        // Sidewalk lanes (-1 where a one-way sidewalk has none).
        int walkRight[2] = {-1, -1};  // sidewalk right of a -> b: walking a->b, b->a
        int walkLeft[2] = {-1, -1};   // sidewalk left of a -> b: walking a->b, b->a
    };
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<Road>& roads() const { return roads_; }
    /// Connector lanes made by the last Build (through junctions and round corners).
    size_t connectorCount() const { return connectors_; }

private:
    std::vector<Node> nodes_;
    std::vector<Road> roads_;
    size_t connectors_ = 0;
};

}  // namespace cr
