#include "scenes/figures/FigurePose.h"

#include <algorithm>
#include <cmath>

#include "platform/character/CharacterEvents.h"
#include "platform/scene/World.h"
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
// A gun comes up to aim in this long, and a shot's kick is over in this long.
constexpr float kRaiseSeconds = 0.15f;
constexpr float kKickSeconds = 0.12f;
// A flinch: in, then out again.
constexpr float kFlinchIn = 0.06f, kFlinchOut = 0.35f;
constexpr float kFlinchDegrees = 20.f;
// A punch: the fist goes out, stays a moment and comes back; the guard stays up after it.
constexpr float kPunchOut = 0.08f, kPunchHold = 0.13f, kPunchBack = 0.32f;
constexpr float kGuardSeconds = 1.2f;
constexpr float kPunchTwist = 28.f;
constexpr float kLunge = 0.15f;

void Bend(Node* n, float xDeg, float zDeg = 0) {
    if (n) n->SetLocalRotation(Quat::Euler(xDeg, 0, zDeg));
}

float FlinchWeight(float t) {
    if (t < kFlinchIn) return t / kFlinchIn;
    return std::max(0.f, 1.f - (t - kFlinchIn) / kFlinchOut);
}

float PunchWeight(float t) {
    if (t < kPunchOut) return t / kPunchOut;
    if (t < kPunchHold) return 1;
    return std::max(0.f, 1.f - (t - kPunchHold) / (kPunchBack - kPunchHold));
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

const char* FigurePose::ArmsName(Arms a) {
    switch (a) {
        case Arms::Swing: return "swing";
        case Arms::Wheel: return "wheel";
        case Arms::Carry: return "carry";
        case Arms::Aim: return "aim";
        case Arms::Punch: return "punch";
        case Arms::Guard: return "guard";
        case Arms::Cast: return "cast";
    }
    return "swing";
}

void FigurePose::OnEnable() {
    hasLast_ = false;
    settled_ = false;
    atRest_ = false;
    speed_ = 0;
    lookedUp_ = false;
    aim_ = kick_ = hurt_ = 0;
    sinceShot_ = sinceHit_ = sincePunch_ = 1e9f;
    CharacterEvents::Register(&entity(), "OnWeaponFired", this, &FigurePose::OnFired);
    CharacterEvents::Register(&entity(), "OnHealthDamage", this, &FigurePose::OnHurt);
    CharacterEvents::Register(&entity(), "OnPunch", this, &FigurePose::OnPunch);
}

void FigurePose::OnDisable() {
    CharacterEvents::Unregister(&entity(), "OnWeaponFired", this, &FigurePose::OnFired);
    CharacterEvents::Unregister(&entity(), "OnHealthDamage", this, &FigurePose::OnHurt);
    CharacterEvents::Unregister(&entity(), "OnPunch", this, &FigurePose::OnPunch);
}

void FigurePose::OnFired() {
    sinceShot_ = 0;
    kick_ = 1;
}

void FigurePose::OnHurt(float, Vec3 position, Vec3 force, Entity*) {
    sinceHit_ = 0;
    // Pushed along the hit's force, or else away from where it struck.
    Vec3 push = force.SqrLength() > 1e-6f ? force : node().position() - position;
    push = node().InverseTransformDirection(push);
    push.y = 0;
    push_ = push.SqrLength() > 1e-6f ? push.Normalized() : Vec3{0, 0, -1};
}

void FigurePose::OnPunch(int side) {
    sincePunch_ = 0;
    punchSide_ = side == 0 ? -1 : 1;
}

void FigurePose::LookUp() {
    lookedUp_ = true;
    health_ = GetComponent<Health>();
    animator_ = GetComponent<Animator>();
    Animator* a = animator_.get();
    hasDead_ = a && a->HasParameter("Dead");
    hasGrounded_ = a && a->HasParameter("Grounded");
    aimParams_.clear();
    if (a)
        for (const std::string& name : aimParameters)
            if (a->HasParameter(name)) aimParams_.push_back(name);
    Node* parts[5] = {torso.get(), head.get(), armL.get(), armR.get(), legL.get()};
    for (int i = 0; i < 5; ++i)
        if (parts[i]) base_[i] = parts[i]->localPosition();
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

bool FigurePose::AimWanted() const {
    if (sinceShot_ < aimHoldSeconds) return true;
    Animator* a = animator_.get();
    if (!a) return false;
    for (const std::string& name : aimParams_)
        if (a->GetBool(name)) return true;
    return false;
}

const HeldItem* FigurePose::Held() const {
    for (const HeldItem& item : held)
        if (Entity* g = item.gun.get(); g && g->activeInHierarchy()) return &item;
    return nullptr;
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
    const HeldItem* item = dead ? nullptr : Held();
    Entity* gun = item ? item->gun.get() : nullptr;

    sinceShot_ += dt;
    sinceHit_ += dt;
    sincePunch_ += dt;
    const bool upright = !dead && !seated;
    aim_ = mathf::MoveTowards(aim_, item && upright && AimWanted() ? 1.f : 0.f, dt / kRaiseSeconds);
    if (!item) aim_ = 0;
    kick_ = std::max(0.f, kick_ - dt / kKickSeconds);
    hurt_ = dead ? 0.f : FlinchWeight(sinceHit_);
    const bool fists = upright && walks && !item && sincePunch_ < kGuardSeconds;
    const float punch = fists ? PunchWeight(sincePunch_) : 0.f;
    Animator* anim = animator_.get();
    const std::string* state = anim && upright && !item ? &anim->GetCurrentStateName(0) : nullptr;
    const bool casting = state && state->rfind("Power", 0) == 0;
    const bool busy = aim_ > 0 || kick_ > 0 || hurt_ > 0 || fists || casting;

    // A figure holding still (seated, carried, standing, lying) keeps the pose it has: most
    // people in view are drivers in their seats, and they cost nothing more.
    const bool still =
        !busy && (dead ? lying_ >= 1 : seated || !walks || (speed_ < 0.02f && Grounded()));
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
        const float lunge = kLunge * scale * punch;
        if (seatedDrop != 0 || lunge > 0 || lunged_) {
            Vec3 p = f->localPosition();
            p.y = -seatedDrop * seat_;
            p.z = lunge;
            f->SetLocalPosition(p);
        }
        lunged_ = lunge > 0;
    }

    // The upper body: turned sideways to aim or behind a punch, flinching away from a hit.
    float twist = 0, bend = 0, headBend = 0, headDrop = 0;
    if (item) {
        twist = AimTwist(item->grip) * aim_;
        headBend = AimHeadBend(item->grip) * aim_;
        headDrop = AimHeadDrop(item->grip) * aim_ * scale;
    } else if (fists) {
        twist = -kPunchTwist * punchSide_ * punch;
        bend = 6 * punch;
    }
    const Quat lean = Quat::Euler(bend + kFlinchDegrees * hurt_ * push_.z, 0, -kFlinchDegrees * hurt_ * push_.x);
    const Quat body = lean * Quat::Euler(0, twist, 0);
    // Lying, the side that faces up is the back (+z turned up) or the front.
    const float up = (fallPitch < 0 ? 1.f : -1.f) * kHalfDepth * scale * lying_ * lying_;
    // Most people walk upright: their parts stay where they were built.
    const bool rest = !dead && twist == 0 && bend == 0 && hurt_ == 0 && headBend == 0 && up == 0;
    if (dead)
        PlaceParts({}, {}, {}, 0, up);
    else if (!rest || !atRest_)
        PlaceParts(body, lean, Quat::Euler(headBend - 0.5f * kFlinchDegrees * hurt_ * push_.z, 0, 0), headDrop, up);
    atRest_ = rest;

    const float walkAmp = std::min(speed_ / kWalkSpeed, 1.f) * 28.f +
                          mathf::Clamp01((speed_ - kWalkSpeed) / (6.f - kWalkSpeed)) * 22.f;
    const float s = std::sin(phase_), c = std::cos(phase_);
    if (dead) {
        pose_ = Pose::Dead;
        arms_ = Arms::Swing;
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

    if (item) {
        if (pose_ == Pose::Idle) pose_ = Pose::Holding;
        HoldGun(*item, walkAmp * 0.8f * s);
    } else if (seated) {
        // Hands on the wheel.
        arms_ = Arms::Wheel;
        Bend(armL.get(), -55, 6);
        Bend(armR.get(), -55, -6);
        Bend(foreL.get(), -30);
        Bend(foreR.get(), -30);
    } else if (fists) {
        Fists(punch);
    } else if (casting && Cast(*state, anim->GetCurrentNormalizedTime(0))) {
    } else {
        arms_ = Arms::Swing;
        const float swing = walkAmp * 0.8f * s;
        // A hit throws the arms up a little.
        const float flinch = 30 * hurt_;
        Bend(armL.get(), swing - flinch, -5 - flinch * 0.5f);
        Bend(armR.get(), -swing - flinch, 5 + flinch * 0.5f);
        Bend(foreL.get(), -10 - walkAmp * 0.5f - flinch);
        Bend(foreR.get(), -10 - walkAmp * 0.5f - flinch);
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

HeldItem AddGunModel(Entity& gun, Grip grip, float length, const Color& color) {
    Entity* model = gun.world().CreateEntity("Model", &gun.node());
    BuildGunModel(*model, grip, length, color);
    HeldItem item;
    item.gun = &gun;
    item.model = model;
    item.grip = grip;
    item.length = length;
    return item;
}

}  // namespace cr
