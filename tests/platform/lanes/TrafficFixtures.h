#pragma once
// Small traffic scenes shared by the lane and city tests: a town of junctions on a grid, and
// helpers that put a vehicle on a lane the way the traffic spawner does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/lanes/LaneGraph.h"
#include "platform/lanes/RoadNetwork.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/scene/World.h"

namespace cr::testing {

/// `nx` x `nz` junctions `spacing` apart, a road between every pair of neighbours.
struct Town {
    std::shared_ptr<LaneGraph> graph = std::make_shared<LaneGraph>();
    RoadNetwork net;
    std::vector<int> nodes;

    explicit Town(int nx = 3, int nz = 3, float spacing = 60.f, bool sidewalks = true) {
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) nodes.push_back(net.AddNode({x * spacing, 0, z * spacing}, 10.f));
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) {
                if (x + 1 < nx) net.AddRoad(nodes[z * nx + x], nodes[z * nx + x + 1]);
                if (z + 1 < nz) net.AddRoad(nodes[z * nx + x], nodes[(z + 1) * nx + x]);
            }
        RoadNetworkOptions o;
        o.sidewalks = sidewalks;
        std::string error;
        EXPECT_TRUE(net.Build(*graph, o, &error)) << error;
        EXPECT_TRUE(graph->Validate(&error)) << error;
    }
    LaneGraph& lanes() { return *graph; }
};

/// A vehicle entity with a traffic car AI on `graph`.
inline TrafficCarAI* MakeVehicle(World& world, LaneGraph& graph, const std::string& name,
                                 VehicleType type = VehicleType::Car, float depth = 4.5f) {
    Entity* e = world.CreateEntity(name);
    auto* ai = e->AddComponent<TrafficCarAI>();
    ai->vehicleType = type;
    ai->depth = depth;
    ai->allLanes = &graph;
    if (type == VehicleType::Pedestrian) ai->cruiseSpeed = 1.4f;
    return ai;
}

/// Puts a vehicle on `lane` at `point` as the spawner does: reserve 1.5 x (depth + 3), stand in
/// the middle of the stretch, initialise its waypoints, enable it. False when refused.
inline bool PlaceVehicle(TrafficCarAI& ai, int lane, int point) {
    LaneGraph& graph = *ai.allLanes;
    Lane& l = graph[size_t(lane)];
    ReservedPoints reserved;
    const float length = ai.depth + 3.f;
    if (!l.Reserve(ai, point, 1.5f * length, true, reserved)) return false;
    const int k = int(reserved.Count());
    const int mid = point + (k - 1) / 2;
    ai.TakeReservedPoints(std::move(reserved));
    Vec3 a = l.point(size_t(mid)).position, b = l.point(size_t(mid + 1)).position;
    ai.node().SetPositionAndRotation(a, Quat::LookRotation(b - a));
    ai.InitializeWaypoints(lane, point + k - 1, point + k - 2, point, false);
    ai.Enable();
    return true;
}

/// Distance from p to the polyline through the points `way`.
inline float DistanceToWay(const LaneGraph& graph, const std::vector<PointRef>& way, const Vec3& p) {
    float best = 1e30f;
    for (size_t i = 0; i + 1 < way.size(); ++i) {
        Vec3 a = graph[size_t(way[i].lane)].point(size_t(way[i].point)).position;
        Vec3 b = graph[size_t(way[i + 1].lane)].point(size_t(way[i + 1].point)).position;
        Vec3 ab = b - a;
        float l2 = ab.SqrLength();
        float t = l2 > 1e-9f ? std::clamp(Dot(p - a, ab) / l2, 0.f, 1.f) : 0.f;
        best = std::min(best, (a + ab * t - p).Length());
    }
    return way.size() == 1 ? Distance(graph[size_t(way[0].lane)].point(size_t(way[0].point)).position, p)
                           : best;
}

/// The vehicle holds a connected way of points of its own, and stands on it. Empty when all is
/// well, else what is wrong.
inline std::string CheckOnItsWay(const TrafficCarAI& ai, const LaneGraph& graph) {
    std::vector<PointRef> way;
    ai.ReservedPointsSnapshot(way);
    if (way.empty()) return "holds no points";
    for (size_t i = 0; i < way.size(); ++i) {
        const Lane& lane = graph[size_t(way[i].lane)];
        if (lane.point(size_t(way[i].point)).reservationID.load() != ai.id())
            return "point " + std::to_string(way[i].lane) + ":" + std::to_string(way[i].point) +
                   " is not held by it";
        if (!lane.Admits(ai.vehicleType)) return "drives on lane " + std::to_string(lane.index()) + ", which is not for it";
        if (i == 0) continue;
        const PointRef& p = way[i - 1];
        const Lane& prev = graph[size_t(p.lane)];
        const bool along = p.lane == way[i].lane && p.point + 1 == way[i].point;
        bool joined = false;
        if (!along && size_t(p.point) + 1 == prev.pointCount() && way[i].point == 0)
            for (int n : prev.next()) joined |= n == way[i].lane;
        if (!along && !joined)
            return "its way jumps from " + std::to_string(p.lane) + ":" + std::to_string(p.point) +
                   " to " + std::to_string(way[i].lane) + ":" + std::to_string(way[i].point);
    }
    const float off = DistanceToWay(graph, way, ai.pose().position);
    if (off > 0.05f) return "stands " + std::to_string(off) + " units off its way";
    return {};
}

}  // namespace cr::testing
