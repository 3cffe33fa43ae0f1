#pragma once
// The lane graph: the ordered array of lanes and the junctions where lanes meet.
//
// A junction is a box that lanes run through (the connector lanes of its turns and crossings).
// Its floor is cut into cells (at most 16 x 16, about 1.25 units each); every connector knows the
// cells its vehicle sweeps. A vehicle reserves its whole way through a junction before it
// enters, as a driver waits at the line: all the cells of its connector, the connector's
// points and the first points of the lane after it, at once or not at all. Nobody holds part of a
// junction while waiting for the rest, so junctions never lock up. A vehicle that has waited
// long takes the junction's priority and the others let it through first.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/lanes/Lane.h"

namespace cr {

class Junction {
public:
    Junction(int index, Vec3 center, Vec2 halfExtents);
    Junction(const Junction&) = delete;
    Junction& operator=(const Junction&) = delete;

    int index() const { return index_; }
    Vec3 center() const { return center_; }
    Vec2 halfExtents() const { return half_; }
    /// Connector lanes through this junction.
    const std::vector<int>& lanes() const { return lanes_; }

    /// Takes `cells` for `vehicleId` when none of them is taken and no other vehicle holds
    /// the priority (or the cells do not touch the priority holder's way). Thread-safe.
    bool TryTake(const JunctionCells& cells, int32_t vehicleId);
    void Give(const JunctionCells& cells);
    /// A vehicle that has waited long asks for priority: while it holds it, nobody else takes
    /// cells its way needs. True when it holds it (now or already). The holder drops it once
    /// through, or after a while, so priority never blocks a junction for good.
    bool TakePriority(int32_t vehicleId, const JunctionCells& wants);
    void DropPriority(int32_t vehicleId);
    /// Cells taken right now (tests, debugging).
    JunctionCells Taken() const;
    int32_t priorityHolder() const;

    /// Cell grid: `cellsX` x `cellsZ` cells over the box.
    int cellsX() const { return nx_; }
    int cellsZ() const { return nz_; }
    /// The cell of a world point, -1 outside the box.
    int CellAt(const Vec3& p) const;

private:
    friend class LaneGraph;
    int index_;
    Vec3 center_;
    Vec2 half_;
    int nx_, nz_;
    std::vector<int> lanes_;
    mutable std::mutex m_;
    JunctionCells taken_;
    int32_t priority_ = 0;
    JunctionCells priorityWants_;
};

/// Owned by a shared pointer (the manager's), so vehicles that outlive the manager at a scene
/// unload can still give their points back.
class LaneGraph : public std::enable_shared_from_this<LaneGraph> {
public:
    LaneGraph() = default;
    LaneGraph(const LaneGraph&) = delete;
    LaneGraph& operator=(const LaneGraph&) = delete;

    // --- The ordered array of lanes ---
    size_t size() const { return lanes_.size(); }
    bool empty() const { return lanes_.empty(); }
    Lane& operator[](size_t i) { return *lanes_[i]; }
    const Lane& operator[](size_t i) const { return *lanes_[i]; }
    Lane* at(int i) { return i >= 0 && size_t(i) < lanes_.size() ? lanes_[i].get() : nullptr; }
    const Lane* at(int i) const {
        return i >= 0 && size_t(i) < lanes_.size() ? lanes_[i].get() : nullptr;
    }
    size_t junctionCount() const { return junctions_.size(); }
    Junction& junction(size_t i) { return *junctions_[i]; }
    const Junction& junction(size_t i) const { return *junctions_[i]; }
    /// Lane points of all lanes.
    size_t TotalPoints() const;
    /// Lane-to-lane joins (a lane's end feeding the start of another).
    size_t JoinCount() const;

    // --- Building (main thread, before any vehicle drives) ---
    /// Adds a lane along a polyline, resampled to points about `spacing` units apart (the
    /// polyline's corners are kept). Returns its index.
    int AddLane(const std::vector<Vec3>& polyline, VehicleTypeMask admitted, float speedLimit,
                float spacing = 1.f);
    /// A vehicle at the end of `from` may go on into `to`.
    void Connect(int from, int to);
    int AddJunction(Vec3 center, Vec2 halfExtents);
    /// Makes `lane` a connector through `junction`; its swept cells (a vehicle `halfWidth` to
    /// each side of the lane) are computed from its points.
    void AddToJunction(int lane, int junction, float halfWidth = 0.9f);
    /// Checks the graph: every lane has two points or more, each join meets end to start, and
    /// every lane can be left towards a lane admitting each of its vehicle kinds (so vehicles
    /// go on for ever). False with a one-line reason.
    bool Validate(std::string* error = nullptr) const;

    /// Frees points that were reserved but never handed to a vehicle.
    void Release(ReservedPoints& reserved);

    /// The lane point nearest to `p` among lanes admitting `type` (a linear search, for tools
    /// and tests). False when there is no such lane.
    bool Nearest(const Vec3& p, VehicleType type, PointRef& out) const;

private:
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::vector<std::unique_ptr<Junction>> junctions_;
};

}  // namespace cr
