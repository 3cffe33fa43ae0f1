/*
 * Drives one traffic vehicle by splitting the work between a locked drive state and the entity on
 * the main thread. Enable, or TakeReservedPoints with InitializeWaypoints, sets the state up;
 * FixedStep advances it, from the worker or from FixedUpdate; ApplyPose then copies the result out
 * under the lock and moves the node after letting go. Tuning fields reach the state through
 * CopyTuning, so a changed field has no effect until one of its callers runs. A generation number
 * ties a delayed shutdown to the Disable that asked for it.
 */
#include "platform/lanes/TrafficCarAI.h"

#include "platform/lanes/SimpleVehicle.h"
#include "platform/lanes/TrafficDrive.h"
#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"
#include "platform/time/Time.h"

namespace cr {
namespace {
// Counts from 1, so 0 is not given out first; relaxed order is enough because the ids need only be
// distinct.
std::atomic<int32_t> gNextId{1};
}  // namespace

std::function<float()> TrafficCarAI::upsideDownTime = [] { return 2.f; };

TrafficCarAI::TrafficCarAI()
    : id_(gNextId.fetch_add(1, std::memory_order_relaxed)),
      drive_(std::make_shared<TrafficDrive>()) {
    drive_->id = id_;
}

TrafficCarAI::~TrafficCarAI() {
    // Points are freed here explicitly and not left to the end of the drive state, which shared
    // ownership could delay.
    std::lock_guard lock(drive_->m);
    drive_->ReleaseAll();
}

bool TrafficCarAI::initialized() const { return drive_->initialized.load(); }
bool TrafficCarAI::aiEnabled() const { return drive_->enabled.load(); }
bool TrafficCarAI::paused() const { return drive_->paused.load(); }
uint64_t TrafficCarAI::movingSteps() const { return drive_->movingSteps.load(); }

TrafficPose TrafficCarAI::pose() const {
    std::lock_guard lock(drive_->m);
    return drive_->pose;
}

PointRef TrafficCarAI::currentPoint() const {
    std::lock_guard lock(drive_->m);
    if (drive_->count == 0) return {};
    // The cursor is clamped to the last held point, so a cursor of 5 with 3 points held reads
    // index 2.
    const auto& e = drive_->At(std::min(drive_->cursor, drive_->count - 1));
    return {e.lane, e.point};
}

size_t TrafficCarAI::reservedCount() const {
    std::lock_guard lock(drive_->m);
    return drive_->count;
}

void TrafficCarAI::ReservedPointsSnapshot(std::vector<PointRef>& out) const {
    std::lock_guard lock(drive_->m);
    out.clear();
    for (uint32_t i = 0; i < drive_->count; ++i)
        out.push_back({drive_->At(i).lane, drive_->At(i).point});
}

namespace {
// Copies the component's tuning into the drive state (main thread, under the drive lock).
void CopyTuning(const TrafficCarAI& ai, TrafficDrive& d) {
    d.type = ai.vehicleType;
    // The floors keep half length, acceleration and braking above zero whatever the scene sets; a
    // depth of 4.5 gives a half length of 2.25.
    d.halfLength = std::max(0.1f, ai.depth * 0.5f);
    d.cruise = std::max(0.f, ai.cruiseSpeed);
    d.accel = std::max(0.1f, ai.acceleration);
    d.brake = std::max(0.1f, ai.braking);
    d.gap = std::max(0.f, ai.gap);
    // A null graph keeps the one in use. On a change the held points are released first, while the
    // drive state still refers to the graph they index. The locked weak pointer keeps a shared
    // graph alive, and is empty for a graph no shared_ptr owns.
    if (ai.allLanes && ai.allLanes != d.graph) {
        d.ReleaseAll();
        d.graph = ai.allLanes;
        d.keepGraph = ai.allLanes->weak_from_this().lock();
    }
}
}  // namespace

void TrafficCarAI::SetPointOffset(const Vec3& offset) {
    std::lock_guard lock(drive_->m);
    if (drive_->offset == offset) return;
    drive_->offset = offset;
    drive_->ComputePose();
}

void TrafficCarAI::Enable() {
    // The callback and the entity activation run before the lock is taken, so the worker is not
    // held up by them.
    if (onFreezeBodies) onFreezeBodies(false);
    entity().SetActive(true);
    std::lock_guard lock(drive_->m);
    TrafficDrive& d = *drive_;
    CopyTuning(*this, d);
    d.rng.Seed(routeSeed ? routeSeed : uint64_t(id_));
    d.PlaceNear(node().position());
    d.speed = 0;
    d.ComputePose();
    // Makes a FinishDisable still waiting in the queue out of date: one posted with generation 5
    // finds 6 and leaves the vehicle active.
    ++d.generation;
    d.paused = false;
    d.enabled = true;
}

void TrafficCarAI::Disable(bool deactivateEntity, bool immediately) {
    uint64_t generation;
    {
        std::lock_guard lock(drive_->m);
        drive_->enabled = false;
        drive_->paused = false;
        drive_->ReleaseAll();
        generation = ++drive_->generation;
    }
    // Without a worker no other thread is mid-step, so the entity work can be done at once, though
    // still only on the main thread; a call from elsewhere is posted even when immediate.
    const bool now = immediately || !multiThreading;
    if (now && MainThread::IsMainThread()) {
        FinishDisable(deactivateEntity, generation);
        return;
    }
    // The worker may be in the middle of this vehicle's step: the entity work waits for the
    // main thread's next dispatch.
    Ref<TrafficCarAI> self(this);
    // The reference is resolved when the task runs, because the component may be gone by then.
    world().Post([self, deactivateEntity, generation] {
        if (TrafficCarAI* ai = self.get()) ai->FinishDisable(deactivateEntity, generation);
    });
}

void TrafficCarAI::FinishDisable(bool deactivateEntity, uint64_t generation) {
    {
        std::lock_guard lock(drive_->m);
        if (drive_->generation != generation) return;  // enabled again meanwhile
    }
    if (onFreezeBodies) onFreezeBodies(true);
    if (deactivateEntity) entity().SetActive(false);
}

void TrafficCarAI::Pause() {
    {
        std::lock_guard lock(drive_->m);
        // A disabled vehicle stays disabled. Pausing twice passes this test and reports the full
        // brake again.
        if (!drive_->enabled && !drive_->paused) return;
        drive_->enabled = false;
        drive_->paused = true;
        drive_->speed = 0;
        drive_->pose.speed = 0;
        drive_->throttleOut = 0;
        drive_->brakeOut = 1;
        drive_->turnSin = 0;
    }
    // ApplyPose stops reporting once the vehicle is not enabled, so the full brake is passed on
    // here, after the lock is released.
    if (onAIUpdate) onAIUpdate(0.f, 1.f, 0.f, false);
}

void TrafficCarAI::Unpause() {
    std::lock_guard lock(drive_->m);
    // Disable clears the paused flag, so a late Unpause cannot restart a vehicle that was disabled
    // in between.
    if (!drive_->paused) return;
    drive_->paused = false;
    drive_->enabled = true;
}

void TrafficCarAI::TakeReservedPoints(ReservedPoints&& points) {
    std::lock_guard lock(drive_->m);
    TrafficDrive& d = *drive_;
    CopyTuning(*this, d);
    d.ReleaseAll();
    if (!d.graph) {
        Debug::LogError("lanes: " + entity().name +
                        " was handed reserved points before its lane graph; they are freed");
        if (allLanes) allLanes->Release(points);
        return;
    }
    for (const PointRef& r : points.points) {
        Lane* lane = d.graph->at(r.lane);
        if (!lane || r.point < 0 || size_t(r.point) >= lane->pointCount()) break;
        // Within a lane the points must be consecutive: after point 7 only 8 is adopted. A change
        // of lane may start at another point.
        if (d.count > 0 && d.Back().lane == r.lane && d.Back().point + 1 != r.point) break;
        if (d.count >= TrafficDrive::kCapacity - 1) break;
        auto& slot = lane->point(size_t(r.point)).reservationID;
        if (points.vehicleId != id_) {
            int32_t expected = points.vehicleId;
            // The reservation changes hands in one atomic step, so the point is never free for
            // another vehicle in between. A failed exchange leaves the slot as it was and is
            // caught by the check that follows.
            slot.compare_exchange_strong(expected, id_, std::memory_order_acq_rel);
        }
        if (slot.load(std::memory_order_acquire) != id_) break;  // not the holder's any more
        d.Push(*lane, r.point);
    }
    // Whatever could not be adopted goes back.
    for (size_t i = d.count; i < points.points.size(); ++i)
        if (Lane* lane = d.graph->at(points.points[i].lane))
            lane->ReleasePoint(size_t(points.points[i].point), points.vehicleId);
    points.points.clear();
    if (d.count > 0) {
        // The centre starts midway between the first and last held points, and the cursor on the
        // last point not beyond it. With points at 10, 12, 14, 16 and 18 the centre is 14 and the
        // cursor 2.
        d.sCenter = (d.At(0).s + d.Back().s) * 0.5;
        d.cursor = 0;
        while (d.cursor + 1 < d.count && d.At(d.cursor + 1).s <= d.sCenter) ++d.cursor;
        d.ComputePose();
    }
}

void TrafficCarAI::InitializeWaypoints(int lane, int previousWaypointForCurves,
                                       int currentWaypoint, int previousWaypoint,
                                       bool respawn) {
    std::lock_guard lock(drive_->m);
    TrafficDrive& d = *drive_;
    CopyTuning(*this, d);
    d.respawnIfUpsideDown = respawn;  // the worker may call this: the field stays the scene's
    d.initLane = lane;
    // Without points of its own the vehicle starts on the point it leaves.
    d.initPoint = std::min(previousWaypoint, currentWaypoint);
    (void)previousWaypointForCurves;
    // A mismatch is only logged; the points stay held and the start lane is recorded all the same.
    if (d.count > 0 && d.At(0).lane != lane)
        Debug::LogWarning("lanes: " + entity().name + " holds points of lane " +
                          std::to_string(d.At(0).lane) + " but starts on lane " +
                          std::to_string(lane));
    d.nextLane = d.pendingExit = -1;
    d.initialized = true;
}

void TrafficCarAI::ResetRoute() {
    std::lock_guard lock(drive_->m);
    drive_->ReleaseAll();
    // Also drops the start lane InitializeWaypoints recorded; the enabled and initialized flags
    // stay as they are.
    drive_->initLane = -1;
}

void TrafficCarAI::SetObstacleAhead(bool blocked) {
    drive_->obstacle.store(blocked, std::memory_order_relaxed);
}

void TrafficCarAI::FixedStep() { FixedStep(Clock::kFixedDeltaTime); }

void TrafficCarAI::FixedStep(float dt) {
    // Tested without the lock so a parked vehicle costs little, then again under it, since Disable
    // or Pause may have come in between.
    if (!drive_->enabled.load(std::memory_order_acquire)) return;
    std::lock_guard lock(drive_->m);
    if (!drive_->enabled.load(std::memory_order_relaxed)) return;
    drive_->Step(dt);
}

void TrafficCarAI::Awake() {
    std::lock_guard lock(drive_->m);
    CopyTuning(*this, *drive_);
}

void TrafficCarAI::Start() { mover_ = GetComponent<SimpleVehicle>(); }

void TrafficCarAI::FixedUpdate() {
    if (!multiThreading && drive_->enabled.load(std::memory_order_relaxed))
        FixedStep(Clock::kFixedDeltaTime);
    // Runs for a disabled or paused vehicle too, so a pose changed by SetPointOffset still reaches
    // the node.
    ApplyPose();
}

void TrafficCarAI::ApplyPose() {
    TrafficPose p;
    float steering, brake, throttle;
    bool drove;
    {
        std::lock_guard lock(drive_->m);
        if (!drive_->hasPose) return;
        p = drive_->pose;
        // Steering is worked out only when a listener will receive it.
        steering = onAIUpdate ? drive_->Steering() : 0.f;
        brake = drive_->brakeOut;
        throttle = drive_->throttleOut;
        drove = drive_->enabled.load(std::memory_order_relaxed);
    }
    Node& n = node();
    bool upsideDown = n.up().y < 0.f;
    if (upsideDown) {
        // Time adds up over consecutive upside-down steps, and one upright step resets it. With a
        // limit of 2 seconds the vehicle is put back on the first step whose total exceeds 2.
        upsideDownFor_ += Clock::kFixedDeltaTime;
        const float limit = upsideDownTime ? upsideDownTime() : 2.f;
        if ((respawnIfUpsideDown || drive_->respawnIfUpsideDown.load()) && upsideDownFor_ > limit) {
            // Back on its wheels where its lane says it stands.
            n.SetPositionAndRotation(p.position, p.rotation);
            // Noting the version here keeps this write from being taken below for a move made by
            // something else.
            appliedVersion_ = n.poseVersion();
            upsideDown = false;
            upsideDownFor_ = 0;
        }
    } else {
        upsideDownFor_ = 0;
    }
    const bool moved = !(p.position == applied_.position) || !(p.rotation == applied_.rotation);
    // The node is written when the pose changed or when its version shows it was moved since the
    // last write; a standing vehicle is otherwise left alone.
    if (moved || n.poseVersion() != appliedVersion_) {
        SimpleVehicle* mover = mover_.get();
        if (mover) {
            // While the mover is off the node is not touched, yet the pose still counts as
            // applied.
            if (mover->enabled()) mover->Move(p);
        } else {
            n.SetPositionAndRotation(p.position, p.rotation);
        }
        applied_ = p;
        appliedVersion_ = n.poseVersion();
    }
    if (onAIUpdate && drove) onAIUpdate(steering, brake, throttle, upsideDown);
}

float TrafficCarAI::speed() const {
    if (speedQuery) return speedQuery().z;
    std::lock_guard lock(drive_->m);
    return drive_->speed;
}

void TrafficCarAI::OnDestroy() {
    std::lock_guard lock(drive_->m);
    // Switched off before the points are freed, both under the lock, so a later FixedStep returns
    // without stepping.
    drive_->enabled = false;
    drive_->ReleaseAll();
}

}  // namespace cr
