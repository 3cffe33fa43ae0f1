#pragma once
// Private: the drive state of one traffic vehicle, shared by the main thread and the traffic
// worker behind its own lock. Not part of the package's interface.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/lanes/LaneGraph.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/random/Random.h"

namespace cr {

struct TrafficDrive {
    static constexpr uint32_t kCapacity = 128;  // points a vehicle can hold at once
    static constexpr uint32_t kMask = kCapacity - 1;
    static constexpr int kMaxPassages = 4;       // junctions held at once

    struct Entry {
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

    mutable std::mutex m;
    std::atomic<bool> enabled{false}, paused{false}, initialized{false}, obstacle{false};
    std::atomic<uint64_t> movingSteps{0};

    // Tuning, copied from the component on the main thread.
    int32_t id = 0;
    VehicleType type = VehicleType::Car;
    float halfLength = 2.25f, cruise = 11.f, accel = 4.f, brake = 9.f, gap = 1.5f;
    LaneGraph* graph = nullptr;
    std::shared_ptr<LaneGraph> keepGraph;  // when the graph is shared-owned
    Vec3 offset{};
    Rng rng;

    // The way: the points held, oldest first, in a ring.
    Entry q[kCapacity];
    uint32_t head = 0, count = 0;
    uint32_t cursor = 0;  // q index (from head) of the segment under the centre
    double sCenter = 0;
    float speed = 0;
    int nextLane = -1;     // chosen successor of the newest point's lane
    int pendingExit = -1;  // lane after the connector being waited for
    Passage held[kMaxPassages];
    int heldCount = 0;
    int waitJunction = -1;
    float waited = 0;
    bool hasPriority = false;
    int initLane = -1, initPoint = 0;

    // Output of the last step.
    TrafficPose pose;
    bool hasPose = false;
    float steering = 0, brakeOut = 0, throttleOut = 0;
    uint64_t generation = 0;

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
};

}  // namespace cr
