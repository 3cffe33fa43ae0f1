#include "scenes/figures/FigurePose.h"

#include <algorithm>
#include <cmath>

#include "platform/time/Time.h"

namespace cr {
namespace {

constexpr float kWalkSpeed = 1.4f;
constexpr float kRunSpeed = 3.5f;  // the locomotion's walk-to-run speed
// Faster than this between two frames is a teleport, not a stride.
constexpr float kMaxStrideSpeed = 20.f;
constexpr float kFallSeconds = 0.5f;
// How far a lying body rises so that its back rests on the ground, at scale 1.
constexpr float kHalfDepth = 0.14f;

void Bend(Node* n, float xDeg, float zDeg = 0) {
    if (n) n->SetLocalRotation(Quat::Euler(xDeg, 0, zDeg));
}

}  // namespace

const char* FigurePose::PoseName(Pose p) {
    switch (p) {
        case Pose::Idle: return "idle";
        case Pose::Walk: return "walk";
        case Pose::Run: return "run";
        case Pose::Air: return "air";
        case Pose::Seated: return "seated";
        case Pose::Holding: return "holding";
        case Pose::Dead: return "dead";
    }
    return "idle";
}

void FigurePose::OnEnable() {
    hasLast_ = false;
    settled_ = false;
    speed_ = 0;
    lookedUp_ = false;
}

void FigurePose::LookUp() {
    lookedUp_ = true;
    health_ = GetComponent<Health>();
    animator_ = GetComponent<Animator>();
    Animator* a = animator_.get();
    hasDead_ = a && a->HasParameter("Dead");
    hasGrounded_ = a && a->HasParameter("Grounded");
    Node* parts[5] = {torso.get(), head.get(), armL.get(), armR.get(), legL.get()};
    for (int i = 0; i < 5; ++i)
        if (parts[i]) base_[i] = parts[i]->localPosition() - Vec3{0, 0, lifted_};
    // Starting dead (a body from the pool) lies at once.
    lying_ = Dead() ? 1.f : 0.f;
}

bool FigurePose::Dead() const {
    if (Health* h = health_.get(); h && !h->IsAlive()) return true;
    Animator* a = animator_.get();
    return hasDead_ && a && a->GetBool("Dead");
}

bool FigurePose::Seated() const {
    if (alwaysSeated) return true;
    Animator* a = animator_.get();
    if (!a) return false;
    const std::string& state = a->GetCurrentStateName(0);
    return std::find(seatedStates.begin(), seatedStates.end(), state) != seatedStates.end();
}

bool FigurePose::Grounded() const {
    Animator* a = animator_.get();
    return !hasGrounded_ || !a || a->GetBool("Grounded");
}

Entity* FigurePose::Held() const {
    for (const Ref<Entity>& e : held)
        if (Entity* g = e.get(); g && g->activeInHierarchy()) return g;
    return nullptr;
}

void FigurePose::Reach(Node* arm, Node* fore, const Vec3& target) {
    if (!arm || !arm->parent()) return;
    Vec3 dir = arm->parent()->InverseTransformPoint(target) - arm->localPosition();
    if (dir.Length() < 1e-4f) return;
    arm->SetLocalRotation(Quat::FromTo(Vec3{0, -1, 0}, dir.Normalized()));
    if (fore) fore->SetLocalRotation(Quat{});
}

void FigurePose::Lift(float up) {
    if (up == lifted_) return;
    lifted_ = up;
    Node* parts[5] = {torso.get(), head.get(), armL.get(), armR.get(), legL.get()};
    for (int i = 0; i < 5; ++i)
        if (parts[i]) parts[i]->SetLocalPosition(base_[i] + Vec3{0, 0, up});
    // The right leg mirrors the left one.
    if (Node* r = legR.get()) r->SetLocalPosition(Vec3{-base_[4].x, base_[4].y, base_[4].z + up});
}

void FigurePose::LateUpdate() {
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    if (!shown()) {
        hasLast_ = false;
        return;
    }
    if (!lookedUp_) LookUp();

    const bool dead = Dead();
    const bool seated = !dead && Seated();
    if (seated) {
        // A seated figure has no stride (the car carries him): he gets out standing, and the
        // drivers of a city's traffic never have their place in the world worked out for it.
        hasLast_ = false;
        speed_ = 0;
    } else {
        // The stride: the distance the root covered on the ground this frame.
        const Vec3 at = node().position();
        float moved = 0;
        if (hasLast_) {
            moved = std::hypot(at.x - last_.x, at.z - last_.z);
            if (moved > kMaxStrideSpeed * dt) moved = 0;
        }
        last_ = at;
        hasLast_ = true;
        speed_ += (moved / dt - speed_) * std::min(1.f, dt * 10.f);
        const float stride = (1.1f + 0.35f * speed_) * scale;
        phase_ = std::fmod(phase_ + moved * 2.f * kPi / stride, 2.f * kPi);
    }
    lying_ = mathf::MoveTowards(lying_, dead ? 1.f : 0.f, dt / (dead ? kFallSeconds : 0.1f));
    seat_ = seated ? 1.f : 0.f;
    Entity* gun = dead ? nullptr : Held();

    // A figure holding still (seated, carried, standing, lying) keeps the pose it has: most
    // people in view are drivers in their seats, and they cost nothing more.
    const bool still = dead ? lying_ >= 1 : seated || !walks || (speed_ < 0.02f && Grounded());
    const bool same = still && settled_ && gun == lastGun_ && seated == wasSeated_ && dead == wasDead_;
    settled_ = still;
    lastGun_ = gun;
    wasSeated_ = seated;
    wasDead_ = dead;
    if (same) return;

    if (Node* f = figure.get()) {
        // Falling backwards: fast at the end, as a body that tips over.
        const float ease = lying_ * lying_;
        if (turnsFigure && (lying_ > 0 || laidDown_))
            f->SetLocalRotation(Slerp(Quat{}, Quat::Euler(fallPitch, 0, 0), ease));
        laidDown_ = lying_ > 0;
        if (seatedDrop != 0) {
            Vec3 p = f->localPosition();
            p.y = -seatedDrop * seat_;
            f->SetLocalPosition(p);
        }
    }
    // Lying, the side that faces up is the back (+z turned up) or the front.
    Lift((fallPitch < 0 ? 1.f : -1.f) * kHalfDepth * scale * lying_ * lying_);

    const float walkAmp = std::min(speed_ / kWalkSpeed, 1.f) * 28.f +
                          mathf::Clamp01((speed_ - kWalkSpeed) / (6.f - kWalkSpeed)) * 22.f;
    const float s = std::sin(phase_), c = std::cos(phase_);
    if (dead) {
        pose_ = Pose::Dead;
        Bend(legL.get(), 0, -8);
        Bend(legR.get(), 0, 8);
        Bend(shinL.get(), 0);
        Bend(shinR.get(), 0);
        Bend(armL.get(), 0, -75);
        Bend(armR.get(), 0, 75);
        Bend(foreL.get(), 0);
        Bend(foreR.get(), 0);
        return;
    }
    if (seated) {
        pose_ = Pose::Seated;
        Bend(legL.get(), seatedThigh, -4);
        Bend(legR.get(), seatedThigh, 4);
        Bend(shinL.get(), seatedShin);
        Bend(shinR.get(), seatedShin);
    } else if (!walks) {
        pose_ = Pose::Idle;
        Bend(legL.get(), -12);
        Bend(legR.get(), -6);
        Bend(shinL.get(), 20);
        Bend(shinR.get(), 12);
    } else if (!Grounded()) {
        pose_ = Pose::Air;
        Bend(legL.get(), -40);
        Bend(legR.get(), -10);
        Bend(shinL.get(), 70);
        Bend(shinR.get(), 40);
    } else {
        pose_ = speed_ < 0.1f ? Pose::Idle : speed_ < kRunSpeed ? Pose::Walk : Pose::Run;
        // A forward swing is a negative turn about x; the knee bends as the leg comes through.
        Bend(legL.get(), -walkAmp * s);
        Bend(legR.get(), walkAmp * s);
        Bend(shinL.get(), walkAmp * 1.2f * std::max(0.f, c));
        Bend(shinR.get(), walkAmp * 1.2f * std::max(0.f, -c));
    }

    if (gun) {
        if (pose_ == Pose::Idle) pose_ = Pose::Holding;
        // Both hands on the grip, a little behind the gun's middle.
        const Vec3 grip = gun->node().position() - gun->node().forward() * (0.08f * scale);
        Reach(armR.get(), foreR.get(), grip);
        Reach(armL.get(), foreL.get(), grip + gun->node().forward() * (0.12f * scale));
    } else if (seated) {
        // Hands on the wheel.
        Bend(armL.get(), -55, 6);
        Bend(armR.get(), -55, -6);
        Bend(foreL.get(), -30);
        Bend(foreR.get(), -30);
    } else {
        const float swing = walkAmp * 0.8f * s;
        Bend(armL.get(), swing, -5);
        Bend(armR.get(), -swing, 5);
        Bend(foreL.get(), -10 - walkAmp * 0.5f);
        Bend(foreR.get(), -10 - walkAmp * 0.5f);
    }
}

Vec3 FigurePose::Foot(bool left) const {
    Node* shin = (left ? shinL : shinR).get();
    return shin ? shin->TransformPoint(Vec3{0, -0.5f, 0.05f} * scale) : node().position();
}

Vec3 FigurePose::Hand(bool left) const {
    Node* fore = (left ? foreL : foreR).get();
    return fore ? fore->TransformPoint(Vec3{0, -0.3f, 0} * scale) : node().position();
}

FigurePose* AddFigurePose(Entity& root, const BodyParts& body, float scale) {
    auto* pose = root.AddComponent<FigurePose>();
    pose->figure = body.figure ? &body.figure->node() : nullptr;
    auto ref = [](Entity* e) { return e ? NodeRef(&e->node()) : NodeRef(); };
    pose->torso = ref(body.torso);
    pose->head = ref(body.head);
    pose->armL = ref(body.armL);
    pose->armR = ref(body.armR);
    pose->foreL = ref(body.foreL);
    pose->foreR = ref(body.foreR);
    pose->legL = ref(body.legL);
    pose->legR = ref(body.legR);
    pose->shinL = ref(body.shinL);
    pose->shinR = ref(body.shinR);
    if (body.torso) pose->visibleWhen = body.torso->GetComponent<MeshRenderer>();
    pose->scale = scale;
    return pose;
}

}  // namespace cr
