#include "platform/character/DriveAbility.h"

#include "platform/graphics/MeshRenderer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/animation/Animator.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"

namespace cr {

bool BikeDriveAbility::isvalid = true;
bool JetDriveAbility::isvalid = true;

namespace {
// Without an "AbilityStartLocation", the character gets in from this far to the left of the seat.
constexpr float kSideEntryOffset = 1.5f;
// Close enough to the entry point to start the enter animation (horizontal distance).
constexpr float kEntryTolerance = 0.6f;
// Seconds between two new walks toward a door that moved or could not be reached.
constexpr double kReplanInterval = 0.5;
// A corner of the way round the vehicle counts as passed this close (horizontal distance).
constexpr float kCornerTolerance = 0.5f;
// Walking no closer than this counts as no progress toward the door.
constexpr float kProgressStep = 0.25f;
// The way round keeps this far off the vehicle's body, at most (less where a door is nearer).
constexpr float kBodyClearance = 0.6f;
// What stands at a door: two spheres of this radius, this high above the door point.
constexpr float kDoorProbeRadius = 0.3f;
constexpr float kDoorProbeHeights[] = {0.6f, 1.2f};
// The ground under a door is looked for this far above and below the door point.
constexpr float kDoorProbeDrop = 1.5f;

float SmoothStep01(float t) {
    t = mathf::Clamp01(t);
    return t * t * (3.f - 2.f * t);
}

float HorizontalDistance(const Vec3& a, const Vec3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Whether the segment a-b (x, z) runs through the inside of the box [x0, x1] x [z0, z1].
bool SegmentCrossesBox(const Vec3& a, const Vec3& b, float x0, float x1, float z0, float z1) {
    float t0 = 0, t1 = 1;
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float p[4] = {-dx, dx, -dz, dz};
    const float q[4] = {a.x - x0, x1 - a.x, a.z - z0, z1 - a.z};
    for (int i = 0; i < 4; ++i) {
        if (std::abs(p[i]) < 1e-6f) {
            if (q[i] <= 0) return false;
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 >= t1) return false;
    }
    return t1 - t0 > 1e-4f;
}

float RouteLength(const Vec3& from, const std::vector<Vec3>& route) {
    float length = 0;
    Vec3 at = from;
    for (const Vec3& p : route) {
        length += HorizontalDistance(at, p);
        at = p;
    }
    return length;
}

Quat YawOnly(const Quat& q) {
    Vec3 f = q * Vec3::Forward();
    f.y = 0;
    if (f.SqrLength() < 1e-8f) return Quat{};
    return Quat::LookRotation(f.Normalized());
}

void SetAnimatorTrigger(Entity& e, const char* trigger, int vehicleId) {
    auto* anim = e.GetComponent<Animator>();
    if (!anim) return;
    if (anim->HasParameter("VehicleID")) anim->SetInteger("VehicleID", vehicleId);
    if (anim->HasParameter(trigger)) anim->SetTrigger(trigger);
}

void SetAnimatorDriving(Entity& e, bool driving) {
    auto* anim = e.GetComponent<Animator>();
    if (anim && anim->HasParameter("Driving")) anim->SetBool("Driving", driving);
}
}  // namespace

// --- Start ---

void DriveAbilityBase::Awake() {
    if (!listening_) {
        CharacterEvents::Register(&entity(), "OnDeath", this, &DriveAbilityBase::OnOwnerDied);
        listening_ = true;
    }
}

Entity* DriveAbilityBase::FindNearestVehicle(float radius, float* distance) {
    Entity* best = nullptr;
    float bestDistance = radius;
    Vec3 me = node().position();
    for (Entity* v : Candidates()) {
        if (v == &entity() || v->node().IsChildOf(&node())) continue;
        float d = Distance(me, v->node().position());
        if (Component* s = SourceComponentOf(v))
            if (Node* seat = DriverLocationOf(s)) d = std::min(d, Distance(me, seat->position()));
        if (d <= bestDistance) {
            bestDistance = d;
            best = v;
        }
    }
    if (!best) OnStartCheckFoundNothing();
    if (distance) *distance = bestDistance;
    return best;
}

bool DriveAbilityBase::StartRide(Entity* vehicle) {
    if (phase_ != RidePhase::None || !isActiveAndEnabled()) return false;
    if (auto* h = GetComponent<Health>(); h && !h->IsAlive()) return false;
    Component* source = SourceComponentOf(vehicle);
    if (!source) {
        Debug::LogWarning("character: " + (vehicle ? vehicle->name : std::string("null")) +
                          " has no drive source this ability can take");
        return false;
    }
    vehicle_ = vehicle;
    source_ = source;
    goingCalled_ = exitCalled_ = exitedCalled_ = exitRequested_ = false;
    phase_ = RidePhase::Approaching;
    if (!StartTask("Ride", Ride())) {
        phase_ = RidePhase::None;
        vehicle_.reset();
        source_.reset();
        return false;
    }
    return true;
}

bool DriveAbilityBase::RequestExit() {
    if (phase_ != RidePhase::Seated) return false;
    exitRequested_ = true;
    return true;
}

// --- The ride ---

std::vector<Vec3> DriveAbilityBase::LocalDoors() const {
    Entity* v = vehicle_.get();
    if (!v) return {};
    Node& vn = v->node();
    Vec3 door;
    if (Node* start = vn.Find("AbilityStartLocation")) {
        door = vn.InverseTransformPoint(start->position());
    } else {
        Node* seat = source_ ? DriverLocationOf(source_.get()) : nullptr;
        Vec3 base = seat ? seat->position() : vn.position();
        Vec3 p = base - vn.right() * kSideEntryOffset;
        p.y = vn.position().y;
        door = vn.InverseTransformPoint(p);
    }
    Vec3 mirror = door;
    mirror.x = -door.x;
    if (std::abs(door.x) < 0.05f) return {door};
    return {door, mirror};
}

Vec3 DriveAbilityBase::EntryPoint() const {
    Entity* v = vehicle_.get();
    if (!v) return node().position();
    if (hasDoor_) return v->node().TransformPoint(door_);
    std::vector<Vec3> doors = LocalDoors();
    return doors.empty() ? v->node().position() : v->node().TransformPoint(doors[0]);
}

bool DriveAbilityBase::DoorFree(const Vec3& door) const {
    Entity* v = vehicle_.get();
    const Node* parent = v ? v->node().parent() : nullptr;
    // The character himself, the vehicle, and the carrier it rides on in traffic.
    auto ours = [&](const Collider& c) {
        const Node& n = c.entity().node();
        return n.IsChildOf(&node()) || (v && (n.IsChildOf(&v->node()) || (parent && &n == parent)));
    };
    // Probed from the ground at the door: a door point of a tilted vehicle, or one on a kerb,
    // may lie a little below or above it.
    float base = door.y;
    for (const RaycastHit& hit : Physics::RaycastAll(door + Vec3{0, kDoorProbeDrop, 0}, Vec3{0, -1, 0},
                                                     2 * kDoorProbeDrop, Physics::kAllLayers,
                                                     QueryTriggerInteraction::Ignore))
        if (hit.collider && !ours(*hit.collider)) {
            base = hit.point.y;
            break;
        }
    for (float h : kDoorProbeHeights)
        for (Collider* c : Physics::OverlapSphere(Vec3{door.x, base + h, door.z}, kDoorProbeRadius,
                                                  Physics::kAllLayers, QueryTriggerInteraction::Ignore))
            if (!ours(*c)) return false;
    return true;
}

std::vector<Vec3> DriveAbilityBase::Route(const Vec3& from, const Vec3& door) const {
    Entity* v = vehicle_.get();
    if (!v) return {door};
    // The body in the vehicle's frame: every solid collider of the vehicle (the seated
    // driver's too, which sits inside it).
    Node& vn = v->node();
    bool any = false;
    Vec3 mn{}, mx{};
    for (Collider* c : v->GetComponentsInChildren<Collider>()) {
        if (!c->enabled() || c->isTrigger() || c->kind() == Collider::Kind::Wheel ||
            c->kind() == Collider::Kind::Plane)
            continue;
        Bounds b = c->bounds();
        for (int i = 0; i < 8; ++i) {
            Vec3 corner{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                        i & 4 ? b.max().z : b.min().z};
            Vec3 l = vn.InverseTransformPoint(corner);
            if (!any) {
                mn = mx = l;
                any = true;
            }
            mn = {std::min(mn.x, l.x), std::min(mn.y, l.y), std::min(mn.z, l.z)};
            mx = {std::max(mx.x, l.x), std::max(mx.y, l.y), std::max(mx.z, l.z)};
        }
    }
    if (!any) return {door};
    // Keep off the body, but never so far that the door itself is inside the way round.
    const float doorGap = std::max(door.x - mx.x, mn.x - door.x);
    const float m = mathf::Clamp(doorGap - 0.05f, 0.1f, kBodyClearance);
    const float x0 = mn.x - m, x1 = mx.x + m, z0 = mn.z - m, z1 = mx.z + m;
    if (!SegmentCrossesBox(from, door, x0, x1, z0, z1)) return {door};
    // Round the front or the back, whichever is the shorter walk.
    const float front = std::abs(from.z - z1) + std::abs(door.z - z1);
    const float back = std::abs(from.z - z0) + std::abs(door.z - z0);
    const float end = front <= back ? z1 : z0;
    const float centre = (mn.x + mx.x) * 0.5f;
    Vec3 doorCorner{door.x < centre ? x0 : x1, door.y, end};
    std::vector<Vec3> route;
    if (SegmentCrossesBox(from, doorCorner, x0, x1, z0, z1))
        route.push_back({from.x < centre ? x0 : x1, door.y, end});
    route.push_back(doorCorner);
    route.push_back(door);
    return route;
}

std::vector<Vec3> DriveAbilityBase::FreeDoors() const {
    Entity* v = vehicle_.get();
    if (!v) return {};
    const Vec3 from = v->node().InverseTransformPoint(node().position());
    std::vector<std::pair<float, Vec3>> free;
    for (const Vec3& d : LocalDoors())
        if (DoorFree(v->node().TransformPoint(d))) free.emplace_back(RouteLength(from, Route(from, d)), d);
    std::stable_sort(free.begin(), free.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Vec3> out;
    for (auto& [length, d] : free) out.push_back(d);
    return out;
}

Task DriveAbilityBase::Approach(std::vector<Vec3> doors, bool* reached) {
    *reached = false;
    auto* loco = GetComponent<CharacterLocomotion>();
    const double giveUp = Time::time() + approachTimeout;
    for (const Vec3& door : doors) {
        if (!vehicle_ || !source_) co_return;
        std::vector<Vec3> route = Route(vehicle_->node().InverseTransformPoint(node().position()), door);
        size_t leg = 0;
        float best = std::numeric_limits<float>::infinity();
        double lastProgress = Time::time();
        double nextPlan = 0;
        Vec3 planned{};
        while (true) {
            if (!vehicle_ || !source_) co_return;
            Node& vn = vehicle_->node();
            const Vec3 me = node().position();
            if (HorizontalDistance(me, vn.TransformPoint(door)) <= kEntryTolerance) {
                door_ = door;
                hasDoor_ = true;
                *reached = true;
                co_return;
            }
            if (Time::time() >= giveUp) co_return;
            Vec3 target = vn.TransformPoint(route[leg]);
            if (leg + 1 < route.size() && HorizontalDistance(me, target) <= kCornerTolerance) {
                target = vn.TransformPoint(route[++leg]);
                nextPlan = 0;
            }
            // What is left to walk: to this corner, then along the rest of the way.
            float left = HorizontalDistance(me, target);
            for (size_t i = leg + 1; i < route.size(); ++i) left += HorizontalDistance(route[i - 1], route[i]);
            if (left < best - kProgressStep) {
                best = left;
                lastProgress = Time::time();
            } else if (Time::time() - lastProgress > stuckTimeout) {
                break;  // something stands in the way of this door
            }
            // A new walk when the last one ended short, or the vehicle moved (not every frame).
            if (loco && Time::time() >= nextPlan && (!loco->isWalking() || Distance(target, planned) > 0.5f)) {
                const bool last = leg + 1 == route.size();
                loco->WalkTo(target, true, last ? kEntryTolerance * 0.5f : kCornerTolerance * 0.5f, true);
                planned = target;
                nextPlan = Time::time() + kReplanInterval;
            }
            co_await NextFrame();
        }
    }
}

Task DriveAbilityBase::Ride() {
    Entity* me = &entity();
    CallGoing(source_.get(), me);
    goingCalled_ = true;
    if (phase_ != RidePhase::Approaching) co_return;  // stopped from inside the call

    // Walk to a free door; none, or none reached: the ride ends where he stands.
    hasDoor_ = false;
    bool reached = false;
    std::vector<Vec3> doors = FreeDoors();
    co_await Approach(doors, &reached);
    if (phase_ != RidePhase::Approaching) co_return;
    if (!vehicle_ || !source_ || !reached) {
        StopRide();
        co_return;
    }
    auto* loco = GetComponent<CharacterLocomotion>();
    if (loco) {
        loco->CancelWalk();
        loco->SetSeated(true);
    }

    // Get in.
    phase_ = RidePhase::Entering;
    CallEnter(source_.get(), me);
    if (phase_ != RidePhase::Entering) co_return;
    SetAnimatorTrigger(*me, "EnterVehicle", AnimatorIDOf(source_.get()));
    co_await Animate(true);
    if (phase_ != RidePhase::Entering) co_return;
    phase_ = RidePhase::Seated;
    ShowFigure(false);  // the vehicle shows its own seated figure
    KeepSeated();
    SetAnimatorDriving(*me, true);
    CallEntered(source_.get(), me);
    if (phase_ != RidePhase::Seated) co_return;

    // Drive until the player asks to leave.
    auto leave = [this] { return exitRequested_ || !vehicle_ || !source_; };
    co_await Until(leave);
    if (!vehicle_ || !source_) {
        StopRide();
        co_return;
    }

    // Get out, by the ride's door or, when something stands there now, by the other.
    phase_ = RidePhase::Exiting;
    if (Entity* v = vehicle_.get(); v && hasDoor_ && !DoorFree(v->node().TransformPoint(door_)))
        for (const Vec3& d : LocalDoors())
            if (DoorFree(v->node().TransformPoint(d))) {
                door_ = d;
                break;
            }
    ShowFigure(true);
    exitCalled_ = true;
    CallExit(source_.get(), me);
    if (phase_ != RidePhase::Exiting) co_return;
    SetAnimatorDriving(*me, false);
    SetAnimatorTrigger(*me, "ExitVehicle", AnimatorIDOf(source_.get()));
    co_await Animate(false);
    if (phase_ != RidePhase::Exiting) co_return;
    Vec3 out = EntryPoint();
    exitedCalled_ = true;
    Component* source = source_.get();
    FinishOnFoot(out, true);
    if (source) CallExited(source, me);
}

Task DriveAbilityBase::Animate(bool entering) {
    float duration = entering ? enterDuration : exitDuration;
    float t = 0;
    bool opened = false, closed = false;
    while (true) {
        if (!vehicle_ || !source_) co_return;
        float n = duration > 0 ? t / duration : 1.f;
        if (duration > 0 && raiseDoorEvents) {
            if (!opened && n >= doorOpenAt) {
                opened = true;
                CharacterEvents::Raise(&entity(), "OnAnimatorOpenCloseDoor");
            }
            if (!closed && n >= doorCloseAt) {
                closed = true;
                CharacterEvents::Raise(&entity(), "OnAnimatorOpenCloseDoor");
            }
        }
        Node* seat = DriverLocationOf(source_.get());
        Vec3 seatPos = seat ? seat->position() : vehicle_->node().position();
        Quat seatRot = YawOnly(seat ? seat->rotation() : vehicle_->node().rotation());
        Vec3 door = EntryPoint();
        float s = SmoothStep01(n);
        Vec3 p = entering ? Lerp(door, seatPos, s) : Lerp(seatPos, door, s);
        node().SetPositionAndRotation(p, seatRot);
        if (n >= 1.f) co_return;
        co_await NextFrame();
        t += Time::deltaTime();
    }
}

void DriveAbilityBase::KeepSeated() {
    Component* s = source_.get();
    Node* seat = s ? DriverLocationOf(s) : nullptr;
    if (seat) node().SetPositionAndRotation(seat->position(), seat->rotation());
}

void DriveAbilityBase::ShowFigure(bool show) {
    for (MeshRenderer* m : entity().GetComponentsInChildren<MeshRenderer>(true)) m->visible = show;
}

void DriveAbilityBase::FinishOnFoot(const Vec3& at, bool place) {
    if (phase_ == RidePhase::Seated) ShowFigure(true);
    phase_ = RidePhase::None;
    SetAnimatorDriving(entity(), false);
    Quat upright = YawOnly(node().rotation());
    auto* loco = GetComponent<CharacterLocomotion>();
    if (loco) loco->SetSeated(false);
    if (place && loco) {
        loco->SetPosition(at, true);
        loco->SetRotation(upright);
    } else if (place) {
        node().SetPositionAndRotation(at, upright);
    }
    vehicle_.reset();
    source_.reset();
    hasDoor_ = false;
}

void DriveAbilityBase::StopRide() {
    if (phase_ == RidePhase::None) return;
    if (IsTaskRunning("Ride")) StopTask("Ride");
    Entity* me = &entity();
    Component* source = source_.get();
    // Torn down with the scene (or the vehicle going away): nobody to tell.
    if (me->destroyed() || !vehicle_ || vehicle_->destroyed()) source = nullptr;
    // Stopped on his way to the door, he stays where he is.
    const bool approaching = phase_ == RidePhase::Approaching;
    Vec3 out = vehicle_ && !approaching ? EntryPoint() : node().position();
    if (approaching)
        if (auto* loco = GetComponent<CharacterLocomotion>()) loco->CancelWalk();
    bool owesExit = goingCalled_ && !exitCalled_;
    bool owesExited = goingCalled_ && !exitedCalled_;
    exitCalled_ = exitedCalled_ = true;
    if (owesExit && source) CallExit(source, me);
    FinishOnFoot(out, !me->destroyed() && !approaching);
    if (owesExited && source) CallExited(source, me);
}

// --- Frame ---

void DriveAbilityBase::HandleInput() {
    auto* loco = GetComponent<CharacterLocomotion>();
    if (!loco || !loco->useInput || !Input::GetButtonDown("action")) return;
    // One drive ability per character answers the button for all of them.
    if (GetComponent<DriveAbilityBase>() != this) return;
    if (DriveAbilityBase* riding = DriveAbilities::Current(&entity())) {
        riding->RequestExit();
        return;
    }
    DriveAbilities::StartNearest(&entity());
}

void DriveAbilityBase::Update() { HandleInput(); }

void DriveAbilityBase::LateUpdate() {
    if (phase_ == RidePhase::Seated) KeepSeated();
}

void DriveAbilityBase::OnDisable() { StopRide(); }

void DriveAbilityBase::OnDestroy() {
    StopRide();
    CharacterEvents::Unregister(&entity(), "OnDeath", this, &DriveAbilityBase::OnOwnerDied);
}

void DriveAbilityBase::OnOwnerDied() { StopRide(); }

// --- Across abilities ---

namespace DriveAbilities {
DriveAbilityBase* Current(Entity* character) {
    if (!character) return nullptr;
    for (auto* a : character->GetComponents<DriveAbilityBase>())
        if (a->isRiding()) return a;
    return nullptr;
}

bool StartNearest(Entity* character, float radius) {
    if (!character || Current(character)) return false;
    DriveAbilityBase* bestAbility = nullptr;
    Entity* bestVehicle = nullptr;
    float bestDistance = 0;
    for (auto* a : character->GetComponents<DriveAbilityBase>()) {
        if (!a->isActiveAndEnabled()) continue;
        float d = 0;
        Entity* v = a->FindNearestVehicle(radius < 0 ? a->reach : radius, &d);
        if (!v) continue;
        if (!bestVehicle || d < bestDistance) {
            bestAbility = a;
            bestVehicle = v;
            bestDistance = d;
        }
    }
    return bestAbility && bestAbility->StartRide(bestVehicle);
}
}  // namespace DriveAbilities

}  // namespace cr
