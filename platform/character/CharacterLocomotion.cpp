/*
 * Moves a kinematic character by sweeping spheres through the physics scene and placing the node
 * itself. Update reads input and feeds the Animator; FixedUpdate turns the move input or the walk
 * path into a wanted velocity, steers toward it and calls Move, which slides sideways first and
 * then rises or looks for ground. A walk order passes from WalkTo through PlanWalk to FollowPath,
 * with Detour stepping in when progress stops; they share path_, pathIndex_ and the detour
 * counters. mode_ gates all of this: a seated character is not moved here, and a dead one takes no
 * steering but still falls.
 */
#include "platform/character/CharacterLocomotion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/animation/Animator.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/character/internal/Sweep.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
constexpr float kSkin = 0.02f;           // kept between the capsule and what it touches
constexpr float kCornerReached = 0.35f;  // a path corner counts as reached this close
constexpr float kStuckTime = 1.5f;       // seconds without progress before a corner is skipped
constexpr float kFallLimit = 200.f;      // below the last ground by this much: put back

Vec3 Horizontal(const Vec3& v) { return {v.x, 0, v.z}; }
// Height is left out, so a path corner counts as reached even when the mesh lies above or below
// the real floor.
float HorizontalDistance(const Vec3& a, const Vec3& b) { return Horizontal(a - b).Length(); }
}  // namespace

// --- Set-up ---

void CharacterLocomotion::Awake() {
    if (!GetComponent<Rigidbody>()) entity().AddComponent<Rigidbody>();
    if (auto* body = GetComponent<Rigidbody>()) {
        // Position and gravity are worked out in FixedUpdate; a body simulated by the physics
        // engine as well would be moved twice.
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }
    // A default capsule is added only when the entity brings no collider. Its centre sits at half
    // the height because the node's position is the feet.
    if (entity().GetComponentsInChildren<Collider>(true).empty()) {
        auto* capsule = entity().AddComponent<CapsuleCollider>();
        capsule->SetRadius(radius);
        capsule->SetHeight(height);
        capsule->SetCenter({0, height * 0.5f, 0});
    }
    RefreshColliders();
    CharacterEvents::Register(&entity(), "OnDeath", this, &CharacterLocomotion::OnDied);
    CharacterEvents::Register(&entity(), "OnRespawn", this, &CharacterLocomotion::OnRevived);
    lastSafePosition_ = node().position();
}

// Collected again so that colliders added since Awake also count as the character's own.
void CharacterLocomotion::Start() { RefreshColliders(); }

void CharacterLocomotion::OnDestroy() {
    CharacterEvents::Unregister(&entity(), "OnDeath", this, &CharacterLocomotion::OnDied);
    CharacterEvents::Unregister(&entity(), "OnRespawn", this, &CharacterLocomotion::OnRevived);
}

void CharacterLocomotion::RefreshColliders() {
    colliders_.clear();
    for (Collider* c : entity().GetComponentsInChildren<Collider>(true)) colliders_.push_back(c);
}

Health* CharacterLocomotion::health() const { return GetComponent<Health>(); }

// --- Ignored colliders ---

void CharacterLocomotion::AddIgnoredColliders(const std::vector<Ref<Collider>>& list) {
    // Entries are kept once and not counted: a collider added twice is solid again after a single
    // removal.
    for (auto& r : list)
        if (r && !IsIgnored(r.get())) ignored_.push_back(r);
}

void CharacterLocomotion::RemoveIgnoredColliders(const std::vector<Ref<Collider>>& list) {
    for (auto& r : list) {
        Collider* c = r.get();
        // Also clears out references whose collider has been destroyed.
        std::erase_if(ignored_, [c](const Ref<Collider>& x) { return !x || x.get() == c; });
    }
}

bool CharacterLocomotion::IsIgnored(const Collider* c) const {
    for (auto& r : ignored_)
        if (r.get() == c) return true;
    return false;
}

// True for what must not block: nothing at all, ignored colliders and the character's own, which
// an overlap test around the body would otherwise report.
bool CharacterLocomotion::Passes(const Collider* c) const {
    if (!c) return true;
    if (IsIgnored(c)) return true;
    for (auto& r : colliders_)
        if (r.get() == c) return true;
    return false;
}

// --- Steering ---

float CharacterLocomotion::speed() const { return Horizontal(velocity_).Length(); }

void CharacterLocomotion::SetMoveInput(const Vec3& worldDirection) {
    // The length is kept, because WantedVelocity picks walking or running by it.
    moveInput_ = Horizontal(worldDirection);
}

// Just a request; the next FixedUpdate with time to advance uses or drops it.
void CharacterLocomotion::Jump() { jumpRequested_ = true; }

bool CharacterLocomotion::WalkTo(const Vec3& target, bool run, float stopDistance,
                                 bool straightIfOffMesh) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        Debug::LogError("character: " + entity().name + " cannot walk to a point that is not finite");
        return false;
    }
    // PlanWalk replaces the path only when it succeeds, so a refused order leaves an earlier walk
    // running.
    if (!PlanWalk(target, straightIfOffMesh, false)) return false;
    walkTarget_ = target;
    pathRun_ = run;
    // The minimum keeps a stop distance of zero reachable, as a moving body rarely lands exactly
    // on a point.
    pathStopDistance_ = std::max(0.05f, stopDistance);
    arrived_ = false;
    stuckTime_ = 0;
    detours_ = 0;
    detourTime_ = 0;
    walkResult_ = WalkResult::Walking;
    return true;
}

// Fills path_ with the corners still ahead. With no mesh within 5 units of the character the path
// is one straight leg; with none near the target, `straightIfOffMesh` chooses between that leg and
// failure. `quiet` suppresses the error line.
bool CharacterLocomotion::PlanWalk(const Vec3& target, bool straightIfOffMesh, bool quiet) {
    Vec3 from = node().position();
    std::vector<Vec3> corners;
    NavMeshHit self, goal;
    bool onMesh = NavMesh::SamplePosition(from, self, 5.f, NavMesh::AllAreas);
    if (onMesh && !NavMesh::SamplePosition(target, goal, 5.f, NavMesh::AllAreas)) {
        if (!straightIfOffMesh) {
            if (!quiet) {
                char where[96];
                std::snprintf(where, sizeof where, "(%.1f, %.1f, %.1f)", target.x, target.y, target.z);
                Debug::LogError(std::string("character: no walkable point within 5 units of ") + where);
            }
            return false;
        }
        onMesh = false;
    }
    if (onMesh) {
        NavMeshPath path;
        if (NavMesh::CalculatePath(self.position, goal.position, NavMesh::AllAreas, path) &&
            path.corners.size() >= 2)
            corners.assign(path.corners.begin() + 1, path.corners.end());
        else
            corners.push_back(goal.position);
        // The mesh sits a little off the real ground; the last stretch goes to the real target
        // when it is close to the mesh point.
        if (Distance(goal.position, target) < 1.f) corners.back() = target;
    } else {
        corners.push_back(target);  // no mesh here: straight there, sliding along what is in the way
    }
    path_ = std::move(corners);
    pathIndex_ = 0;
    return true;
}

// Called by FixedUpdate when a walk has stalled. It either skips a corner close to the goal, gives
// up as Blocked, or picks a direction and a time for a step aside, which FollowPath then steers
// by.
void CharacterLocomotion::Detour() {
    stuckTime_ = 0;
    const Vec3 feet = node().position();
    // Pressed against what stands at the goal itself (a car's door, a wall): as near as it
    // goes. The corner is skipped as before; the last one ends the walk, and whoever sent it
    // (the drive ability looking for a free door) decides what next.
    if (HorizontalDistance(feet, walkTarget_) < kNearGoal) {
        detourTime_ = 0;
        // Running out of corners here ends as Cancelled, so the caller can tell it from Blocked
        // and Arrived.
        if (++pathIndex_ >= path_.size()) CancelWalk();
        return;
    }
    // The tries count until the walk gets well past where the first of them began.
    const float left = HorizontalDistance(feet, walkTarget_);
    // Remembers the distance left at the first try; FixedUpdate resets the count once the walk is
    // more than 2 units nearer than this.
    if (detours_ == 0) detourFrom_ = left;
    if (++detours_ > kMaxDetours) {
        char buf[160];
        std::snprintf(buf, sizeof buf, " stopped walking to (%.1f, %.1f): the way is blocked at (%.1f, %.1f)",
                      walkTarget_.x, walkTarget_.z, feet.x, feet.z);
        Debug::LogWarning("character: " + entity().name + buf);
        path_.clear();
        pathIndex_ = 0;
        detourTime_ = 0;
        // Set directly, since CancelWalk would report Cancelled.
        walkResult_ = WalkResult::Blocked;
        return;
    }
    // Aside, a little forward: left first, then right, then farther each second try.
    Vec3 ahead = pathIndex_ < path_.size() ? Horizontal(path_[pathIndex_] - feet) : node().forward();
    ahead = Horizontal(ahead).Normalized();
    // Standing right on the corner gives no direction, so the way the character faces is used.
    if (ahead.SqrLength() < 0.5f) ahead = Horizontal(node().forward()).Normalized();
    // The cross product points right, as in ViewRelative; odd tries turn it to the left.
    const Vec3 side = Cross(Vec3::Up(), ahead) * (detours_ % 2 == 1 ? -1.f : 1.f);
    detourDir_ = (side + ahead * 0.25f).Normalized();
    const float speed = std::max(pathRun_ ? runSpeed : walkSpeed, 0.5f);
    // Integer division pairs the tries: 1 and 2 go 1 m, 3 and 4 go 2.5 m. At a speed of 2 the
    // first lasts 0.5 s. The floor of 0.5 on the speed avoids dividing by zero.
    detourTime_ = (1.f + 1.5f * float((detours_ - 1) / 2)) / speed;  // 1, 2.5, 4 m
}

const char* CharacterLocomotion::WalkResultName(WalkResult r) {
    switch (r) {
        case WalkResult::Walking: return "walking";
        case WalkResult::Arrived: return "arrived";
        case WalkResult::Blocked: return "blocked";
        case WalkResult::Cancelled: return "cancelled";
        case WalkResult::None: break;
    }
    return "none";
}

void CharacterLocomotion::CancelWalk() {
    // With no walk under way the last result stays, so cancelling after an arrival still reads
    // Arrived.
    if (!path_.empty()) walkResult_ = WalkResult::Cancelled;
    path_.clear();
    pathIndex_ = 0;
    detourTime_ = 0;
}

// Teleports without sweeping and leaves a walk order in force. Snapping looks from above the given
// point to 2 units below it, and keeps the given height if it finds nothing.
void CharacterLocomotion::SetPosition(const Vec3& position, bool snapToGround) {
    Vec3 p = position;
    if (snapToGround) {
        Vec3 ground, normal;
        Vec3 probeFeet = p + Vec3::Up() * 2.f;
        if (ProbeGround(probeFeet, 4.f, ground, normal)) p.y = ground.y;
    }
    node().SetPosition(p);
    velocity_ = {};
    // The next Move has to find the ground afresh.
    grounded_ = false;
    // Without this, a teleport more than kFallLimit downward would look like falling out of the
    // world and be undone.
    lastSafePosition_ = p;
}

void CharacterLocomotion::SetRotation(const Quat& rotation) { node().SetRotation(rotation); }

void CharacterLocomotion::SetYaw(float degrees) { node().SetRotation(Quat::Euler(0, degrees, 0)); }

float CharacterLocomotion::yaw() const {
    Vec3 f = node().forward();
    // Zero faces +Z and 90 faces +X; Repeat brings the negative half of atan2 round, so -90
    // becomes 270.
    return mathf::Repeat(std::atan2(f.x, f.z) * kRad2Deg, 360.f);
}

// Drops the walk, speed and pending jump both when sitting down and when getting up. The mode
// checks keep a dead character dead in either case.
void CharacterLocomotion::SetSeated(bool seated) {
    CancelWalk();
    velocity_ = {};
    moveInput_ = {};
    jumpRequested_ = false;
    if (seated) {
        if (mode_ == CharacterMode::OnFoot) mode_ = CharacterMode::Seated;
    } else if (mode_ == CharacterMode::Seated) {
        mode_ = CharacterMode::OnFoot;
        grounded_ = false;
    }
}

void CharacterLocomotion::OnDied() {
    mode_ = CharacterMode::Dead;
    CancelWalk();
    // Sideways motion and any upward speed end at once, while a fall in progress keeps its speed.
    velocity_ = {0, std::min(velocity_.y, 0.f), 0};
}

void CharacterLocomotion::OnRevived() {
    // The check matters because a respawn event may reach a character that is not dead, for
    // instance a seated one.
    if (mode_ == CharacterMode::Dead) mode_ = CharacterMode::OnFoot;
}

// --- Frame ---

Vec3 CharacterLocomotion::ViewRelative(float h, float v) const {
    const Node* view = nullptr;
    // The look source comes first, then the active camera; with neither, input follows the world
    // axes.
    if (Entity* e = lookSource.get()) view = &e->node();
    else if (Camera* cam = Camera::Active()) view = &cam->node();
    Vec3 forward = view ? Horizontal(view->forward()).Normalized() : Vec3::Forward();
    if (forward.SqrLength() < 0.5f) forward = Vec3::Forward();  // looking straight down
    Vec3 right = Cross(Vec3::Up(), forward);
    return right * h + forward * v;
}

void CharacterLocomotion::Update() {
    if (useInput && mode_ == CharacterMode::OnFoot) {
        Vec3 wanted = ViewRelative(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
        // Squared length, so the stick must pass 0.1 before it cancels a walk; slight drift does
        // not.
        if (wanted.SqrLength() > 0.01f) CancelWalk();  // the stick wins over a walk order
        // Written each frame, even when the stick is centred, so a direction given through
        // SetMoveInput does not last while useInput is on.
        moveInput_ = wanted;
        // A press is visible for one frame, and fixed steps need not match frames, so it is stored
        // until the next step.
        if (Input::GetButtonDown("jump")) jumpRequested_ = true;
    }
    FeedAnimator();
}

// Turns the path, or failing that the move input, into a horizontal velocity. A path takes
// precedence over move input.
Vec3 CharacterLocomotion::WantedVelocity() {
    Vec3 input = moveInput_;
    bool run = false;
    if (!path_.empty()) {
        input = FollowPath();
        run = pathRun_;
    }
    float m = std::min(1.f, input.Length());
    if (m < 1e-3f) return {};
    Vec3 dir = input / input.Length();
    float s;
    if (!path_.empty() || run) s = run ? runSpeed : walkSpeed;
    else s = m >= runThreshold ? runSpeed : walkSpeed * m / runThreshold;
    return dir * s;
}

Vec3 CharacterLocomotion::FollowPath() {
    Vec3 feet = node().position();
    // A loop, because several close corners can be within reach in the same step. The last corner
    // uses the caller's stop distance in place of kCornerReached.
    while (pathIndex_ < path_.size()) {
        bool last = pathIndex_ + 1 == path_.size();
        float reach = last ? pathStopDistance_ : kCornerReached;
        if (HorizontalDistance(feet, path_[pathIndex_]) > reach) break;
        ++pathIndex_;
        stuckTime_ = 0;
    }
    if (pathIndex_ >= path_.size()) {
        path_.clear();
        arrived_ = true;
        detourTime_ = 0;
        walkResult_ = WalkResult::Arrived;
        // No wanted velocity: the character brakes at its normal acceleration instead of stopping
        // dead.
        return {};
    }
    // Comes after the corner check, so a side step that happens to reach the goal still counts as
    // arrival.
    if (detourTime_ > 0) return detourDir_;
    Vec3 to = Horizontal(path_[pathIndex_] - feet);
    float d = to.Length();
    // Slow down on the last half metre so the stop lands on the point.
    float scale = pathIndex_ + 1 == path_.size() ? std::min(1.f, d / 0.5f + 0.2f) : 1.f;
    return d > 1e-4f ? to / d * scale : Vec3{};
}

void CharacterLocomotion::FixedUpdate() {
    float dt = Time::deltaTime();
    // Guards a paused clock; a zero step would show no movement and prove nothing about being
    // stuck.
    if (dt <= 0) return;
    if (mode_ == CharacterMode::Seated) {
        velocity_ = {};
        // Returns before Move, so whatever carries the seated character can place it without
        // ground snapping interfering.
        return;
    }
    Vec3 wanted = mode_ == CharacterMode::OnFoot ? WantedVelocity() : Vec3{};
    Vec3 h = Horizontal(velocity_);
    // Acceleration limits just the horizontal part; vertical speed belongs to jumping and gravity.
    h = MoveTowards(h, wanted, acceleration * dt);
    velocity_ = {h.x, velocity_.y, h.z};
    if (wanted.SqrLength() > 1e-4f) TurnToward(wanted, dt);
    if (jumpRequested_ && grounded_ && mode_ == CharacterMode::OnFoot) {
        velocity_.y = jumpSpeed;
        // Leaving the ground now lets gravity act in this same step: jumpSpeed 5, gravity 10 and
        // dt 0.02 make Move rise at 4.8.
        grounded_ = false;
        if (auto* anim = GetComponent<Animator>(); anim && anim->HasParameter("Jump"))
            anim->SetTrigger("Jump");
    }
    // Cleared even when unused, so a press in mid-air does not become a jump on landing.
    jumpRequested_ = false;
    // Standing characters gather no fall speed, so stepping off an edge starts the fall from zero.
    if (!grounded_) velocity_.y -= gravity * dt;
    Vec3 before = node().position();
    Move(dt);
    // A walk that makes no headway (pressed against someone or something) steps aside and then
    // plans the way again from where that got it.
    if (!path_.empty()) {
        if (detourTime_ > 0) {
            detourTime_ -= dt;
            // The side step is over: plan from the new place, quietly, with a straight leg allowed
            // where the mesh does not reach.
            if (detourTime_ <= 0 && !PlanWalk(walkTarget_, true, true)) path_.clear();
        }
        if (detours_ > 0 && HorizontalDistance(node().position(), walkTarget_) < detourFrom_ - 2.f) detours_ = 0;
        float moved = HorizontalDistance(before, node().position());
        // Progress means at least a fifth of walking pace: with walkSpeed 2 and dt 0.02, that is
        // 0.008 units in a step. One step that good resets the timer.
        stuckTime_ = moved < 0.2f * walkSpeed * dt ? stuckTime_ + dt : 0.f;
        // A side step that is itself blocked is given up after 0.3 seconds, so the other side gets
        // its turn soon.
        if (stuckTime_ > (detourTime_ > 0 ? 0.3f : kStuckTime)) Detour();
    }
}

void CharacterLocomotion::TurnToward(const Vec3& dir, float dt) {
    Vec3 flat = Horizontal(dir).Normalized();
    // A direction without length has no heading to turn to.
    if (flat.SqrLength() < 0.5f) return;
    Quat target = Quat::LookRotation(flat);
    node().SetRotation(RotateTowards(node().rotation(), target, turnSpeed * dt));
}

// Sideways before vertical: the slide passes over anything lower than a step, and the ground probe
// at the new place then lifts the feet onto it.
void CharacterLocomotion::Move(float dt) {
    Vec3 feet = node().position();
    bool wasGrounded = grounded_;

    feet = SlideHorizontal(feet, Horizontal(velocity_) * dt);

    if (velocity_.y > 0) {
        // Rising: stop under a ceiling.
        float rise = velocity_.y * dt;
        float hitDist;
        Vec3 normal;
        Vec3 head = feet + Vec3::Up() * (height - radius);
        if (sweep::Cast(skip_, head, radius - kSkin, Vec3::Up(), rise + kSkin, solidMask,
                                hitDist, normal)) {
            // The cast reaches a skin farther than the rise, and the same skin is taken off,
            // leaving a gap under the ceiling.
            rise = std::max(0.f, hitDist - kSkin);
            // Otherwise the character would hang under the ceiling until gravity had used up the
            // jump speed.
            velocity_.y = 0;
        }
        feet.y += rise;
        grounded_ = false;
    } else {
        float fall = -velocity_.y * dt;
        // A character that was standing looks one step farther down, so it stays on stairs and
        // slopes going down. One in the air gets no such pull: falling at 5 with dt 0.02 it looks
        // 0.12 down.
        float below = fall + (wasGrounded ? stepHeight : 0.f) + kSkin;
        Vec3 ground, normal;
        bool hit = ProbeGround(feet, below, ground, normal);
        // The upward part of a unit normal is the cosine of the slope: 1 on level floor, 0.5 at 60
        // degrees. Smaller values are steeper.
        float cosLimit = std::cos(maxSlopeAngle * kDeg2Rad);
        if (hit && normal.y >= cosLimit) {
            feet.y = ground.y;
            velocity_.y = 0;
            grounded_ = true;
        } else {
            // Too steep or nothing below: fall (never below a surface the probe found).
            float to = feet.y - fall;
            if (hit) to = std::max(to, ground.y);
            feet.y = to;
            grounded_ = false;
        }
    }

    if (grounded_) {
        // Refreshed in each grounded step, so the fall limit is measured from where the character
        // last stood.
        lastSafePosition_ = feet;
        haveSafePosition_ = true;
    } else if (haveSafePosition_ && feet.y < lastSafePosition_.y - kFallLimit) {
        Debug::LogWarning("character: " + entity().name + " fell out of the world; put back");
        feet = lastSafePosition_;
        // The fall speed gathered on the way down must not carry on at the restored place.
        velocity_ = {};
    }
    node().SetPosition(feet);
}

// Moves up to the first obstacle, then spends the remaining distance along its surface. Three
// rounds are enough for a wall and a corner; whatever is left after them is dropped.
Vec3 CharacterLocomotion::SlideHorizontal(const Vec3& from, Vec3 delta) {
    Vec3 feet = from;
    for (int i = 0; i < 3; ++i) {
        float dist = delta.Length();
        if (dist < 1e-5f) break;
        Vec3 dir = delta / dist;
        float hitDist;
        Vec3 normal;
        if (!SweepSpheres(feet, dir, dist, hitDist, normal)) {
            feet += delta;
            break;
        }
        Vec3 n = Horizontal(normal).Normalized();
        // Stop `kSkin` short of the surface measured along its normal, not along the way:
        // sliding at a shallow angle must not creep into the wall.
        float facing = n.SqrLength() > 0.5f ? std::fabs(Dot(dir, n)) : 1.f;
        // At a facing of 0.5 the stop comes 0.04 early along the way, which is 0.02 measured from
        // the wall. The lower bound of 0.05 limits this to 0.4 when nearly parallel.
        float move = std::max(0.f, hitDist - kSkin / std::max(facing, 0.05f));
        feet += dir * move;
        // A surface facing almost straight up or down offers no horizontal direction to slide
        // along.
        if (n.SqrLength() < 0.5f) break;
        Vec3 rest = delta - dir * move;
        // Takes out the part that points into the wall and keeps the part that runs along it.
        delta = rest - n * Dot(rest, n);
        Vec3 h = Horizontal(velocity_);
        float into = Dot(h, n);
        // Removes speed toward the wall and leaves speed away from it. The normal is flat here, so
        // vertical speed is untouched.
        if (into < 0) velocity_ -= n * into;
    }
    // Last line of defence: never end a move inside something we were clear of.
    if (feet != from && Overlapping(feet) && !Overlapping(from)) return from;
    return feet;
}

bool CharacterLocomotion::Overlapping(const Vec3& feet) const {
    // Slimmer than the sweep spheres by another skin, so resting against a wall does not count as
    // being inside it.
    float r = radius - 2 * kSkin;
    float low = radius + stepHeight, high = std::max(low, height - radius);
    for (float h : {low, high})
        for (Collider* c : Physics::OverlapSphere(feet + Vec3::Up() * h, r, solidMask,
                                                  QueryTriggerInteraction::Ignore))
            if (!Passes(c)) return true;
    return false;
}

bool CharacterLocomotion::SweepSpheres(const Vec3& feet, const Vec3& dir, float dist,
                                       float& hitDist, Vec3& hitNormal) const {
    // Spheres stacked from just above the step height to the head: anything lower than a step
    // is climbed by the ground probe instead of blocking.
    float r = radius - kSkin;
    float low = radius + stepHeight, high = std::max(low, height - radius);
    // Neighbouring spheres sit no more than a radius apart. With radius 0.4, stepHeight 0.3 and
    // height 1.8, they span 0.7 to 1.4 and three are used. A very short character gets two at the
    // same height.
    int count = std::max(2, static_cast<int>(std::ceil((high - low) / radius)) + 1);
    bool any = false;
    // Starts at the full reach, so the nearest hit among the spheres wins. On a miss hitNormal is
    // left unset.
    hitDist = dist + kSkin;
    for (int i = 0; i < count; ++i) {
        float hgt = low + (high - low) * static_cast<float>(i) / static_cast<float>(count - 1);
        float d;
        Vec3 n;
        if (sweep::Cast(skip_, feet + Vec3::Up() * hgt, r, dir, dist + kSkin, solidMask, d,
                                n) &&
            d < hitDist) {
            hitDist = d;
            hitNormal = n;
            any = true;
        }
    }
    return any;
}

bool CharacterLocomotion::ProbeGround(const Vec3& feet, float below, Vec3& groundPoint,
                                      Vec3& normal) const {
    float r = radius - kSkin;
    // The sphere's underside starts a step above the feet, so ground up to that height is found as
    // well as ground below.
    Vec3 origin = feet + Vec3::Up() * (stepHeight + r);
    float d;
    if (!sweep::Cast(skip_, origin, r, -Vec3::Up(), stepHeight + below, solidMask, d,
                             normal))
        return false;
    // The height is that of the sphere's underside where it stopped: with stepHeight 0.3 and a
    // travel of 0.2, the ground is 0.1 above the feet.
    groundPoint = {feet.x, origin.y - d - r, feet.z};
    return true;
}

// Each parameter is checked first, so a controller that lacks some of them still works. The Jump
// trigger is set in FixedUpdate, at the moment the jump really starts.
void CharacterLocomotion::FeedAnimator() {
    auto* anim = GetComponent<Animator>();
    if (!anim || !anim->controller()) return;
    if (anim->HasParameter("Speed")) anim->SetFloat("Speed", speed(), 0.1f, Time::deltaTime());
    if (anim->HasParameter("Grounded")) anim->SetBool("Grounded", grounded_);
    if (anim->HasParameter("Dead")) anim->SetBool("Dead", mode_ == CharacterMode::Dead);
}

}  // namespace cr
