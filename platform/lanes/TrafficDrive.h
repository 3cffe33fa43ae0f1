#pragma once
// Private: the drive state of one traffic vehicle, shared by the main thread and the traffic
// worker behind its own lock. Not part of the package's interface.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/lanes/LaneGraph.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/random/Random.h"

namespace cr {

/// A lock held for the few hundred nanoseconds of a vehicle's step or of one operation on it;
/// the two threads meet on the same vehicle rarely, so it spins briefly, then yields.
class DriveLock {
public:
    void lock() {
        for (int spins = 0; flag_.exchange(true, std::memory_order_acquire); ++spins)
            if (spins > 64) std::this_thread::yield();
    }
    void unlock() { flag_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> flag_{false};
};

struct TrafficDrive {
    static constexpr uint32_t kCapacity = 128;  // points a vehicle can hold at once
    static constexpr uint32_t kMask = kCapacity - 1;
    static constexpr int kMaxPassages = 4;       // junctions held at once

    struct Entry {
        LanePoint* held;  // the point itself, to free it without looking the lane up
        int32_t lane, point;
        Vec3 pos;     // lane point position, without the point offset
        float limit;  // the lane's speed limit
        double s;     // distance along the vehicle's way
    };
    struct Passage {
        int junction = -1;
        int lane = -1;
        JunctionCells cells;
    };

    mutable DriveLock m;
    std::atomic<bool> enabled{false}, paused{false}, initialized{false}, obstacle{false};
    std::atomic<bool> respawnIfUpsideDown{false};  // as the last waypoint initialisation said
    std::atomic<uint64_t> movingSteps{0};

    // Tuning, copied from the component on the main thread.
    int32_t id = 0;
    VehicleType type = VehicleType::Car;
    float halfLength = 2.25f, cruise = 11.f, accel = 4.f, brake = 9.f, gap = 1.5f;
    LaneGraph* graph = nullptr;
    std::shared_ptr<LaneGraph> keepGraph;  // when the graph is shared-owned
    Vec3 offset{};
    Rng rng;

    // The way: the points held, oldest first, in the ring `q` (last in the struct, so that the
    // fields a step reads share a few cache lines).
    uint32_t head = 0, count = 0;
    Lane* backLane = nullptr;  // lane of the newest point
    uint32_t cursor = 0;  // q index (from head) of the segment under the centre
    double sCenter = 0;
    float speed = 0;
    int nextLane = -1;     // chosen successor of the newest point's lane
    int pendingExit = -1;  // lane after the connector being waited for
    // Where the speed limit changes along the way (a new lane with another limit), oldest
    // first: the speed check reads these few instead of every point ahead.
    struct LimitChange {
        double s;
        float limit;
    };
    static constexpr int kMaxLimitChanges = 16;
    LimitChange limits[kMaxLimitChanges];
    int limitCount = 0;
    Passage held[kMaxPassages];
    int heldCount = 0;
    int waitJunction = -1;
    float waited = 0;
    bool hasPriority = false;
    int initLane = -1, initPoint = 0;

    // Output of the last step.
    TrafficPose pose;
    bool hasPose = false;
    float brakeOut = 0, throttleOut = 0;
    Vec3 heading{0, 0, 1};  // direction the rotation was built from
    float turnSin = 0, turnCos = 1, turnDt = 0.02f;
    uint64_t generation = 0;

    Entry q[kCapacity];

    Entry& At(uint32_t i) { return q[(head + i) & kMask]; }
    const Entry& At(uint32_t i) const { return q[(head + i) & kMask]; }
    Entry& Back() { return At(count - 1); }

    // All of these run under `m`.
    void Step(float dt);
    void Push(Lane& lane, int point);
    void PopFront();
    void ReleaseAll();
    bool InitialWay();
    bool ExtendOnce(bool& waitingAtJunction);
    bool EnterJunction(Lane& connector);
    int ChooseNext(const Lane& lane);
    Vec3 PositionAt(double s) const;
    void PlaceNear(const Vec3& worldPos);
    void ComputePose();
    bool Claim(Lane& lane, int point);
    /// -1..1, right positive, from the last step's turn.
    float Steering() const;
};

}  // namespace cr
