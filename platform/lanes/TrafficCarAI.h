#pragma once
// The per-vehicle traffic AI. In traffic a vehicle is kinematic and follows its lanes at a
// cruising speed: it holds the lane points under and ahead of it (reserving more as it goes,
// freeing what it leaves behind), so it keeps its distance to the vehicle ahead, stops at a
// junction until it has reserved its whole way through, and never shares a point.
//
// Threads. FixedStep() computes the next pose from lane data and the vehicle's own state only
// (no entity, node or physics access), so the traffic worker thread may run it. The main thread
// applies the latest pose in its physics step (FixedUpdate). With `multiThreading` off the
// vehicle steps itself there. Every operation below may be called on the main thread while the
// worker steps the vehicle: the drive state sits behind a lock of its own.
//
// TakeReservedPoints, InitializeWaypoints and FixedStep may run on the worker; the tuning fields
// are read when the vehicle is initialised or enabled, so set them before.
//
// Cost: a fixed step takes 100-250 ns (5,000 vehicles in about half a millisecond) and
// allocates nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/lanes/Lane.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

class LaneGraph;
class SimpleVehicle;
struct TrafficDrive;

struct TrafficPose {
    Vec3 position;
    Quat rotation;
    float speed = 0;  // units per second along the lane
};

class TrafficCarAI final : public Component {
public:
    TrafficCarAI();
    ~TrafficCarAI() override;

    // --- Tuning (scene or template) ---
    VehicleType vehicleType = VehicleType::Car;
    /// Length along the forward axis, units.
    float depth = 4.5f;
    /// Cruising speed, units per second (the lane's limit caps it).
    float cruiseSpeed = 11.f;
    float acceleration = 4.f;  // units/s²
    float braking = 9.f;       // units/s², the hardest normal stop
    /// Bumper-to-bumper distance kept to the vehicle ahead when stopped, units.
    float gap = 1.5f;
    /// Seed of the vehicle's own choice of turns; 0 takes its id.
    uint64_t routeSeed = 0;
    /// Put back on its lane after lying upside down (also when InitializeWaypoints asks).
    bool respawnIfUpsideDown = false;

    // --- Written by the traffic spawner ---
    /// The lane graph this vehicle drives on (the manager's lane array).
    LaneGraph* allLanes = nullptr;
    /// The worker thread steps this vehicle; its own physics step only applies the pose.
    bool multiThreading = false;
    std::atomic<bool> spawning{false};
    std::atomic<bool> reservedForEventTrigger{false};
    /// Called by the spawner when the vehicle is near the player / far from him.
    std::function<void()> closerRangeCallback;
    std::function<void()> farRangeCallback;

    // --- Callbacks (main thread, after each physics step in which the vehicle drove) ---
    /// Steering -1..1 (right positive), brake 0..1, throttle 0..1, upside down.
    std::function<void(float, float, float, bool)> onAIUpdate;
    /// The body's velocity in its own axes; when set, the vehicle reports this as its speed.
    std::function<Vec3()> speedQuery;
    /// Freezes (true) or frees (false) the vehicle's bodies: rigid bodies kinematic and still
    /// while parked. Set by the vehicle's template, which knows its bodies.
    std::function<void(bool)> onFreezeBodies;
    /// Seconds a vehicle may lie upside down before it is put back on its lane.
    static std::function<float()> upsideDownTime;

    // --- State ---
    /// Reservation id, unique and positive.
    int32_t id() const { return id_; }
    /// InitializeWaypoints has run.
    bool initialized() const;
    /// Driving (enabled and not paused).
    bool aiEnabled() const;
    bool paused() const;
    /// The latest pose the fixed step computed (lane point positions plus the point offset).
    TrafficPose pose() const;
    /// The point under the vehicle's centre; lane -1 when it has no way.
    PointRef currentPoint() const;
    /// Points the vehicle holds now.
    size_t reservedCount() const;
    /// Copies the points the vehicle holds, in driving order.
    void ReservedPointsSnapshot(std::vector<PointRef>& out) const;
    /// Number of fixed steps in which it moved; a stalled vehicle stops counting.
    uint64_t movingSteps() const;
    /// Current speed, units per second: the speed query's forward component when one is set.
    float speed() const;

    // --- Operations ---
    /// Offset added to every lane point position (the spawner's global point offset).
    void SetPointOffset(const Vec3& offset);
    /// Frees its bodies, zeroes their velocities, activates the entity, starts driving.
    void Enable();
    /// Stops, frees every point it holds, freezes its bodies and deactivates the entity when
    /// asked. When the worker steps it and the call is not immediate, the entity work is
    /// posted to the main thread.
    void Disable(bool deactivateEntity, bool immediately);
    /// Full brake, no throttle, not enabled; keeps its points. Unpause drives on.
    void Pause();
    void Unpause();
    /// Adopts points reserved for it (the spawner's reservation), in driving order.
    void TakeReservedPoints(ReservedPoints&& points);
    /// Starts the vehicle on `lane`. `currentWaypoint` is the point it heads for,
    /// `previousWaypoint` the one it leaves; `previousWaypointForCurves` the last point of its
    /// stretch. The vehicle stands where its node stands, projected onto the stretch.
    void InitializeWaypoints(int lane, int previousWaypointForCurves, int currentWaypoint,
                             int previousWaypoint, bool respawnIfUpsideDown = false);
    /// Forgets the way: frees every point it holds (the player took the vehicle).
    void ResetRoute();
    /// Something stands in front of the vehicle (its sensor): it brakes to a stop while set.
    void SetObstacleAhead(bool blocked);
    /// One physics step of the steering: the worker thread's call.
    void FixedStep();
    /// FixedStep with a chosen step length (tools, tests).
    void FixedStep(float dt);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    friend class TrafficVolume;
    void ApplyPose();
    void FinishDisable(bool deactivateEntity, uint64_t generation);

    int32_t id_;
    std::shared_ptr<TrafficDrive> drive_;
    Ref<SimpleVehicle> mover_;
    TrafficPose applied_;
    uint32_t appliedVersion_ = 0;
    float upsideDownFor_ = 0;
};

}  // namespace cr
