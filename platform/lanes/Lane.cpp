/*
 * Builds a lane's points with their running distances and hands the points out to vehicles without
 * a lock. A point is taken by swapping its id from 0 to the vehicle's and freed by the reverse
 * swap, so of two vehicles racing for it one wins. Reserve takes a whole stretch this way and
 * undoes it on failure. Road blocks are a separate range, checked before a point is taken.
 */
#include "platform/lanes/Lane.h"

#include <cmath>

#include "platform/lanes/TrafficCarAI.h"

namespace cr {

Lane::Lane(int index, std::vector<Vec3> positions, VehicleTypeMask admitted, float speedLimit)
    : index_(index),
      count_(positions.size()),
      points_(std::make_unique<LanePoint[]>(positions.size())),
      distance_(positions.size(), 0.f),
      admitted_(admitted),
      speedLimit_(speedLimit) {
    for (size_t i = 0; i < count_; ++i) {
        points_[i].position = positions[i];
        if (i > 0) distance_[i] = distance_[i - 1] + Distance(positions[i - 1], positions[i]);
    }
}

std::atomic<int> Lane::blockedLanes_{0};

int Lane::capacity() const {
    // A lane 50 units long at 12 per vehicle takes 4; one of 5 units comes to 0 and is raised to
    // 1.
    int n = static_cast<int>(length() / (unitsPerVehicle_ > 0.1f ? unitsPerVehicle_ : 0.1f));
    return n < 1 ? 1 : n;
}

bool Lane::BlockedAt(int i) const {
    if (blockedLanes_.load(std::memory_order_relaxed) == 0) return false;
    int from = blockFrom_.load(std::memory_order_acquire);
    return from >= 0 && i >= from && i <= blockTo_.load(std::memory_order_acquire);
}

bool Lane::TryReservePoint(size_t i, int32_t vehicleId) {
    if (i >= count_ || BlockedAt(static_cast<int>(i))) return false;
    int32_t expected = 0;
    if (points_[i].reservationID.compare_exchange_strong(expected, vehicleId,
                                                          std::memory_order_acq_rel))
        return true;
    // A failed swap leaves the present holder in `expected`, so asking again for a point the
    // vehicle already holds succeeds.
    return expected == vehicleId;
}

void Lane::ReleasePoint(size_t i, int32_t vehicleId) {
    if (i >= count_) return;
    int32_t expected = vehicleId;
    points_[i].reservationID.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

bool Lane::Reserve(int32_t vehicleId, int fromPoint, float distance, bool checkRoadBlocks,
                   ReservedPoints& reserved) {
    reserved.points.clear();
    reserved.vehicleId = vehicleId;
    if (vehicleId <= 0 || fromPoint < 0 || size_t(fromPoint) >= count_) return false;
    // The stretch: from `fromPoint` until it spans `distance`, two points at the least.
    size_t last = fromPoint;
    const float start = distance_[fromPoint];
    // With points 1 unit apart, starting at point 3 with a distance of 5 ends at point 8, six
    // points in all.
    while (last + 1 < count_ && (last == size_t(fromPoint) || distance_[last] - start < distance))
        ++last;
    if (last == size_t(fromPoint) || distance_[last] - start < distance - 1e-3f) return false;
    if (checkRoadBlocks) {
        int from = blockFrom_.load(std::memory_order_acquire);
        if (from >= 0) {
            // Blocked on the stretch, or close enough after it that a vehicle put here could
            // not stop before the block.
            size_t after = last;
            while (after + 1 < count_ && distance_[after] - distance_[last] < distance) ++after;
            if (from <= int(after) && blockTo_.load() >= fromPoint) return false;
        }
    }
    for (size_t i = fromPoint; i <= last; ++i) {
        int32_t expected = 0;
        if (BlockedAt(int(i)) ||
            !points_[i].reservationID.compare_exchange_strong(expected, vehicleId,
                                                              std::memory_order_acq_rel)) {
            // The swap expects 0, so a point this vehicle already held fails too. The points
            // before i were therefore all taken by this call and can be given back.
            for (size_t j = fromPoint; j < i; ++j) ReleasePoint(j, vehicleId);
            reserved.points.clear();
            return false;
        }
        reserved.points.push_back({index_, int32_t(i)});
    }
    return true;
}

bool Lane::Reserve(const TrafficCarAI& vehicle, int fromPoint, float distance,
                   bool checkRoadBlocks, ReservedPoints& reserved) {
    return Reserve(vehicle.id(), fromPoint, distance, checkRoadBlocks, reserved);
}

void Lane::SetRoadBlock(int from, int to) {
    if (from > to) std::swap(from, to);
    if (from < 0) from = 0;
    // The end goes in before the start, so a thread that reads the new start also finds the new
    // end.
    blockTo_.store(to, std::memory_order_release);
    if (blockFrom_.exchange(from, std::memory_order_acq_rel) < 0) blockedLanes_.fetch_add(1);
}

void Lane::ClearRoadBlock() {
    if (blockFrom_.exchange(-1, std::memory_order_acq_rel) >= 0) blockedLanes_.fetch_sub(1);
    blockTo_.store(-1, std::memory_order_release);
}

}  // namespace cr
