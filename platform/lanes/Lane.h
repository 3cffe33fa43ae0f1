#pragma once
// Lanes of the traffic graph: ordered lane points about one scene unit apart, so that a
// vehicle's length in points and in units agree. Each point carries a reservation: the id of
// the vehicle that holds it, 0 when free. Reservations are atomics, so the traffic worker and
// the main thread may reserve and release at the same time; a point is never held by two
// vehicles.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/lanes/VehicleType.h"
#include "platform/math/Math.h"

namespace cr {

class TrafficCarAI;

/// Reservation id of a road block (a closed stretch of lane); vehicle ids are positive.
constexpr int32_t kRoadBlockId = -1;

struct LanePoint {
    Vec3 position;
    /// Id of the vehicle holding this point, 0 when free.
    std::atomic<int32_t> reservationID{0};

    LanePoint() = default;
    LanePoint(const LanePoint& o) : position(o.position), reservationID(o.reservationID.load()) {}
    bool isReserved() const { return reservationID.load(std::memory_order_acquire) != 0; }
};

/// A point of the graph: lane index and point index within that lane.
struct PointRef {
    int32_t lane = -1;
    int32_t point = -1;
    constexpr bool operator==(const PointRef&) const = default;
};

/// Cells of a junction's floor (up to 16 x 16), one bit each.
struct JunctionCells {
    uint64_t bits[4] = {0, 0, 0, 0};
    bool Intersects(const JunctionCells& o) const {
        return (bits[0] & o.bits[0]) | (bits[1] & o.bits[1]) | (bits[2] & o.bits[2]) |
               (bits[3] & o.bits[3]);
    }
    bool empty() const { return !(bits[0] | bits[1] | bits[2] | bits[3]); }
    int Count() const;
};


/// Points a reserve operation took, in driving order. The holder must hand them to a vehicle
/// (TrafficCarAI::TakeReservedPoints) or give them back (Release).
struct ReservedPoints {
    std::vector<PointRef> points;
    int32_t vehicleId = 0;
    size_t Count() const { return points.size(); }
    bool empty() const { return points.empty(); }
};

class Lane {
public:
    Lane(int index, std::vector<Vec3> positions, VehicleTypeMask admitted, float speedLimit);
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    int index() const { return index_; }
    std::string name;

    // --- Points ---
    size_t pointCount() const { return count_; }
    LanePoint& point(size_t i) { return points_[i]; }
    const LanePoint& point(size_t i) const { return points_[i]; }
    /// The lane points in order (an array of pointCount() entries).
    LanePoint* points() { return points_.get(); }
    const LanePoint* points() const { return points_.get(); }
    /// Distance along the lane from point 0 to point i, in scene units.
    float distanceAt(size_t i) const { return distance_[i]; }
    float length() const { return count_ ? distance_[count_ - 1] : 0.f; }

    // --- Who may drive here ---
    VehicleTypeMask admitted() const { return admitted_; }
    bool Admits(VehicleType t) const { return (admitted_ & MaskOf(t)) != 0; }
    /// Cruising speed cap on this lane, units per second.
    float speedLimit() const { return speedLimit_; }

    // --- Density: how many vehicles the lane takes ---
    /// Vehicles that currently hold at least one point of the lane.
    int vehicleCount() const { return vehicles_.load(std::memory_order_relaxed); }
    /// Most vehicles the lane takes: one per `unitsPerVehicle` units (at least one).
    int capacity() const;
    void SetUnitsPerVehicle(float units) { unitsPerVehicle_ = units; }
    /// True while another vehicle may be added to the lane.
    bool HasFreeDensity() const { return vehicleCount() < capacity(); }

    // --- Reservation ---
    /// Reserves, for `vehicleId`, the points from `fromPoint` on along the lane until they
    /// span `distance` units (at least two points). All or nothing: when a point is held by
    /// someone else, the lane ends too soon, or (with `checkRoadBlocks`) a road block lies on
    /// the stretch or within `distance` after it, nothing is taken and the result is false.
    bool Reserve(int32_t vehicleId, int fromPoint, float distance, bool checkRoadBlocks,
                 ReservedPoints& reserved);
    bool Reserve(const TrafficCarAI& vehicle, int fromPoint, float distance,
                 bool checkRoadBlocks, ReservedPoints& reserved);
    /// Takes one point for `vehicleId`; true when it is now held by that vehicle.
    bool TryReservePoint(size_t i, int32_t vehicleId);
    /// Frees one point if `vehicleId` holds it.
    void ReleasePoint(size_t i, int32_t vehicleId);

    /// Closes the lane from point `from` to point `to` (inclusive) with a road block; vehicles
    /// stop before it. Points already held by vehicles are closed as they are freed.
    void SetRoadBlock(int from, int to);
    void ClearRoadBlock();
    bool HasRoadBlock() const { return blockFrom_.load() >= 0; }

    // --- Graph ---
    /// Lanes that start where this one ends (turns and straight on at a junction).
    const std::vector<int>& next() const { return next_; }
    /// Junction this lane runs through (index into the graph's junctions), -1 for none.
    int junction() const { return junction_; }
    /// For a connector: the junction cells its vehicles sweep.
    const JunctionCells& cells() const { return cells_; }

private:
    friend class LaneGraph;
    friend struct TrafficDrive;
    void AddVehicle() { vehicles_.fetch_add(1, std::memory_order_relaxed); }
    void RemoveVehicle() { vehicles_.fetch_sub(1, std::memory_order_relaxed); }
    bool BlockedAt(int i) const;
    /// Lanes with a road block right now, all graphs together: while none has one, vehicles
    /// skip the check.
    static std::atomic<int> blockedLanes_;

    int index_;
    size_t count_;
    std::unique_ptr<LanePoint[]> points_;
    std::vector<float> distance_;
    VehicleTypeMask admitted_;
    float speedLimit_;
    float unitsPerVehicle_ = 12.f;
    std::atomic<int> vehicles_{0};
    std::atomic<int> blockFrom_{-1}, blockTo_{-1};
    std::vector<int> next_;
    int junction_ = -1;
    JunctionCells cells_;
};

}  // namespace cr
