#include "platform/character/DriveAbility.h"

#include "platform/graphics/MeshRenderer.h"

#include "platform/animation/Animator.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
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

float SmoothStep01(float t) {
    t = mathf::Clamp01(t);
    return t * t * (3.f - 2.f * t);
}

float HorizontalDistance(const Vec3& a, const Vec3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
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

Vec3 DriveAbilityBase::EntryPoint() const {
    Entity* v = vehicle_.get();
    if (!v) return node().position();
    if (Node* start = v->node().Find("AbilityStartLocation")) return start->position();
    Node* seat = source_ ? DriverLocationOf(source_.get()) : nullptr;
    Vec3 base = seat ? seat->position() : v->node().position();
    Vec3 p = base - v->node().right() * kSideEntryOffset;
    p.y = v->node().position().y;
    return p;
}

Task DriveAbilityBase::Ride() {
    Entity* me = &entity();
    CallGoing(source_.get(), me);
    goingCalled_ = true;
    if (phase_ != RidePhase::Approaching) co_return;  // stopped from inside the call

    // Walk to the door.
    auto* loco = GetComponent<CharacterLocomotion>();
    Vec3 entry = EntryPoint();
    if (loco) loco->WalkTo(entry, true, kEntryTolerance * 0.5f, true);
    double giveUp = Time::time() + approachTimeout;
    double nextPlan = Time::time() + kReplanInterval;
    while (vehicle_ && source_ && HorizontalDistance(node().position(), entry) > kEntryTolerance &&
           Time::time() < giveUp) {
        co_await NextFrame();
        Vec3 now = EntryPoint();
        // The vehicle moved, or the walk ended short of the door: walk again (not every frame).
        if (loco && Time::time() >= nextPlan &&
            (Distance(now, entry) > 0.5f || !loco->isWalking())) {
            entry = now;
            loco->WalkTo(entry, true, kEntryTolerance * 0.5f, true);
            nextPlan = Time::time() + kReplanInterval;
        }
    }
    if (!vehicle_ || !source_) {
        StopRide();
        co_return;
    }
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

    // Get out.
    phase_ = RidePhase::Exiting;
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
}

void DriveAbilityBase::StopRide() {
    if (phase_ == RidePhase::None) return;
    if (IsTaskRunning("Ride")) StopTask("Ride");
    Entity* me = &entity();
    Component* source = source_.get();
    // Torn down with the scene (or the vehicle going away): nobody to tell.
    if (me->destroyed() || !vehicle_ || vehicle_->destroyed()) source = nullptr;
    Vec3 out = vehicle_ ? EntryPoint() : node().position();
    bool owesExit = goingCalled_ && !exitCalled_;
    bool owesExited = goingCalled_ && !exitedCalled_;
    exitCalled_ = exitedCalled_ = true;
    if (owesExit && source) CallExit(source, me);
    FinishOnFoot(out, !me->destroyed());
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
