// The wheels: one suspension ray per wheel and step, then spring, damper and tyre impulses on
// the body, worked out before the step so Bullet integrates them with everything else.
//
// The tyre cancels the sideways slide of its contact point and passes on drive and brake,
// all within a friction ellipse of frictionSlip × load. Wheels are worked one after another,
// each seeing the velocity the ones before it left (like a constraint solver's sweep).
#include <algorithm>
#include <cmath>

#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/Impl.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace physics_detail {
namespace {

struct WheelWork {
    ColliderSlot* slot = nullptr;
    WheelCollider* wheel = nullptr;
    bool grounded = false;
    btTransform pose;  // the wheel node's pose (centre offset applied)
    Vec3 up, top, contact, normal;
    float reach = 0;  // ray length: travel + radius
    float load = 0;
    BodySlot* groundBody = nullptr;  // a dynamic body under the wheel
    // Tyre work, in world axes.
    Vec3 forward, side;
    btVector3 rel{0, 0, 0}, relSide{0, 0, 0};
    float massLong = 0, massSide = 0, drive = 0, brakeCap = 0, capLong = 0, capSide = 0;
    float brake = 0, appliedLong = 0, appliedSide = 0, slip = 0;
    float sideCompliance = -1;  // (m/s) per N·s of sideways give; < 0: no sideways grip
};

/// Mass the body shows to an impulse along `dir` at `rel` from its centre of mass.
float EffectiveMass(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
    btVector3 c = rel.cross(dir);
    float inv = b.getInvMass() + c.dot(b.getInvInertiaTensorWorld() * c);
    return inv > 1e-12f ? 1.f / inv : 0.f;
}

btVector3 PointVelocity(const btRigidBody& b, const btVector3& worldPoint) {
    return b.getVelocityInLocalPoint(worldPoint - b.getCenterOfMassPosition());
}

/// Rolling speed of a wheel's contact point before the tyres act.
float v0Long(const btRigidBody& b, const WheelWork& ww) {
    btVector3 cp = ToBt(ww.contact);
    btVector3 v = PointVelocity(b, cp);
    if (ww.groundBody) v -= PointVelocity(*ww.groundBody->body, cp);
    return v.dot(ToBt(ww.forward));
}

}  // namespace

void Impl::StepWheels(float dt) {
    static thread_local std::vector<WheelWork> work;
    static thread_local std::vector<Candidate> candidates;
    const btVector3 g = dynamics.getGravity();
    for (auto& bp : bodies) {
        BodySlot& b = *bp;
        if (!b.inBulletWorld || b.wheels.empty()) continue;
        btRigidBody* body = b.body.get();
        // A sleeping car stays asleep (its wheels keep what they last saw) until driven.
        if (!b.kinematic && !body->isActive()) {
            bool driven = false;
            for (ColliderSlot* s : b.wheels) driven |= static_cast<WheelCollider*>(s->collider)->motorTorque != 0;
            if (!driven) continue;
            body->activate(true);
        }
        const float sprungMass = b.rb->mass() / float(b.wheels.size());

        // Where the wheels' rays go, and what they might meet: one broadphase walk per car.
        work.clear();
        btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mx = -mn;
        uint32_t masks = 0;
        for (ColliderSlot* s : b.wheels) {
            auto* w = static_cast<WheelCollider*>(s->collider);
            WheelWork ww;
            ww.slot = s;
            ww.wheel = w;
            // The wheel's place on the car, kept in the body's frame: no node math per step.
            ww.pose = body->getWorldTransform() * s->rel;
            ww.up = FromBt(ww.pose.getBasis().getColumn(1));
            ww.top = FromBt(ww.pose.getOrigin());
            ww.reach = std::max(0.f, w->suspensionDistance) + std::max(0.01f, w->radius);
            for (const Vec3& p : {ww.top, ww.top - ww.up * ww.reach}) {
                mn.setMin(ToBt(p));
                mx.setMax(ToBt(p));
            }
            masks |= Row(s->layer);
            work.push_back(ww);
        }
        GatherCandidates(mn, mx, masks, &b, candidates);

        // Suspension: cast, compress, push up.
        for (WheelWork& ww : work) {
            ColliderSlot* s = ww.slot;
            WheelCollider* w = ww.wheel;
            Vec3 top = ww.top;
            float travel = std::max(0.f, w->suspensionDistance);
            float radius = std::max(0.01f, w->radius);
            RayFilter f;
            f.mask = Row(s->layer);
            f.triggers = false;
            f.skipBody = &b;
            f.ignoredBy = s->ignoreCount > 0 ? s : nullptr;
            RaycastHit hit;
            ColliderSlot* ground = nullptr;
            ww.grounded = RayAgainst(candidates, top, -ww.up, ww.reach, f, hit, &ground);
            w->grounded_ = ww.grounded;
            if (!ww.grounded) {
                w->compression_ = 0;
                w->hit_ = {};
                continue;
            }
            ww.contact = hit.point;
            ww.normal = hit.normal;
            if (ground->owner && !ground->owner->kinematic) ww.groundBody = ground->owner;
            float x = std::clamp(travel + radius - hit.distance, 0.f, travel);
            w->compression_ = x;
            float force = 0;
            if (!b.kinematic) {
                btVector3 cp = ToBt(hit.point);
                btVector3 v = PointVelocity(*body, cp);
                if (ww.groundBody) v -= PointVelocity(*ww.groundBody->body, cp);
                btVector3 up = ToBt(ww.up);
                float closing = -v.dot(up);  // > 0 while the suspension compresses
                float target = (1.f - std::clamp(w->suspensionSpring.targetPosition, 0.f, 1.f)) * travel;
                float weight = sprungMass * std::max(0.f, -g.dot(up));
                force = std::max(0.f, weight + w->suspensionSpring.spring * (x - target) +
                                          w->suspensionSpring.damper * closing);
                btVector3 j = up * (force * dt);
                btVector3 rel = cp - body->getCenterOfMassPosition();
                // Bottomed out and still closing: the bump stop takes the rest of the speed.
                if (hit.distance < radius && closing > 0) j += up * (closing * EffectiveMass(*body, rel, up));
                body->applyImpulse(j, rel);
                if (ww.groundBody) {
                    btRigidBody* gb = ww.groundBody->body.get();
                    gb->applyImpulse(-j, cp - gb->getCenterOfMassPosition());
                    gb->activate(true);
                }
            }
            ww.load = force;
            WheelHit& h = w->hit_;
            h.point = hit.point;
            h.normal = hit.normal;
            h.force = force;
            h.collider = hit.collider;
            h.forwardSlip = h.sidewaysSlip = 0;
        }

        // Tyres: grip sideways, drive and brake along.
        for (WheelWork& ww : work) {
            WheelCollider& w = *ww.wheel;
            float radius = std::max(0.01f, w.radius);
            if (!ww.grounded) {
                // In the air the wheel spins up under the motor and down under the brake.
                float inertia = std::max(0.05f, 0.5f * std::max(w.mass, 0.1f) * radius * radius);
                float& om = w.angularVelocity_;
                om += w.motorTorque / inertia * dt;
                float slow = (std::max(0.f, w.brakeTorque) / inertia + 0.5f) * dt;
                om = std::fabs(om) <= slow ? 0.f : om - std::copysign(slow, om);
                continue;
            }
            Vec3 steered = Quat::AngleAxis(w.steerAngle, Vec3::Up()) * Vec3::Forward();
            Vec3 fwd = FromBt(ww.pose.getBasis() * ToBt(steered));
            Vec3 fwdG = (fwd - ww.normal * Dot(fwd, ww.normal)).Normalized();
            if (fwdG.SqrLength() < 0.5f) {  // wheel standing on its side: no grip
                ww.grounded = false;
                continue;
            }
            ww.forward = fwdG;
            ww.side = Cross(ww.normal, fwdG);
            w.hit_.forwardDir = ww.forward;
            w.hit_.sidewaysDir = ww.side;
            btVector3 cp = ToBt(ww.contact);
            btVector3 up = ToBt(ww.up);
            ww.rel = cp - body->getCenterOfMassPosition();
            // Sideways push applied nearer the centre of mass: less of it rolls the body.
            ww.relSide = ww.rel - up * (ww.rel.dot(up) * (1.f - std::clamp(w.rollInfluence, 0.f, 1.f)));
            ww.massLong = EffectiveMass(*body, ww.rel, ToBt(ww.forward));
            ww.massSide = EffectiveMass(*body, ww.relSide, ToBt(ww.side));
            ww.drive = w.motorTorque / radius * dt;
            ww.brakeCap = (std::max(0.f, w.brakeTorque) / radius +
                           std::max(0.f, w.rollingResistance) * ww.load) * dt;
            float grip = std::max(0.f, w.frictionSlip) * ww.load * dt;
            ww.capLong = grip * std::max(0.f, w.forwardFriction.stiffness);
            ww.capSide = grip * std::max(0.f, w.sidewaysFriction.stiffness);
            // Sideways the tyre acts like a damper whose force would reach full grip at the peak
            // slip angle: stiff enough to hold a line, soft enough that wheels pointing a few
            // degrees apart (no Ackermann) scrub instead of locking the car. Its stiffness comes
            // from the wheel's share of the weight, not the load of the moment, so that braking
            // (load moving forward) does not make the rear light and the car spin; the load of
            // the moment still sets how much grip there is.
            float peak = std::max(0.5f, w.peakSlipAngle) * kDeg2Rad;
            float vRef = std::max(std::fabs(v0Long(*body, ww)), 0.5f);
            float share = sprungMass * std::max(0.f, -g.dot(up));
            float damping = std::max(0.f, w.frictionSlip) * std::max(0.f, w.sidewaysFriction.stiffness) *
                            share / peak / vRef;  // N per m/s of sideways slide
            ww.sideCompliance = damping > 1e-6f ? 1.f / (damping * dt) : -1.f;
        }
        if (!b.kinematic) {
            // A few sweeps with accumulated impulses, so that no wheel's turn in the order
            // matters (a single sweep pulls the car toward the first wheel).
            constexpr int kSweeps = 4;
            for (int sweep = 0; sweep < kSweeps; ++sweep)
                for (WheelWork& ww : work) {
                    if (!ww.grounded) continue;
                    btVector3 cp = ToBt(ww.contact);
                    btVector3 v = PointVelocity(*body, cp);
                    if (ww.groundBody) v -= PointVelocity(*ww.groundBody->body, cp);
                    float vLong = v.dot(ToBt(ww.forward)), vSide = v.dot(ToBt(ww.side));
                    float brake = std::clamp(ww.brake - vLong * ww.massLong, -ww.brakeCap, ww.brakeCap);
                    float jLong = ww.drive + brake;
                    // Soft constraint (accumulated): settles where the damper force balances.
                    float jSide = 0;
                    if (ww.sideCompliance >= 0 && ww.massSide > 0)
                        jSide = ww.appliedSide - (vSide + ww.sideCompliance * ww.appliedSide) /
                                                     (1.f / ww.massSide + ww.sideCompliance);
                    float ql = ww.capLong > 1e-9f ? jLong / ww.capLong : (jLong != 0 ? 1e9f : 0.f);
                    float qs = ww.capSide > 1e-9f ? jSide / ww.capSide : (jSide != 0 ? 1e9f : 0.f);
                    float over = ql * ql + qs * qs;
                    float k = over > 1.f ? 1.f / std::sqrt(over) : 1.f;
                    jLong *= k;
                    jSide *= k;
                    ww.brake = brake;
                    ww.slip = 1.f - k;
                    btVector3 dl = ToBt(ww.forward) * (jLong - ww.appliedLong);
                    btVector3 ds = ToBt(ww.side) * (jSide - ww.appliedSide);
                    ww.appliedLong = jLong;
                    ww.appliedSide = jSide;
                    body->applyImpulse(dl, ww.rel);
                    body->applyImpulse(ds, ww.relSide);
                    if (ww.groundBody) {
                        btRigidBody* gb = ww.groundBody->body.get();
                        gb->applyImpulse(-(dl + ds), cp - gb->getCenterOfMassPosition());
                    }
                }
        }
        for (WheelWork& ww : work) {
            if (!ww.grounded) continue;
            WheelCollider& w = *ww.wheel;
            w.hit_.forwardSlip = w.hit_.sidewaysSlip = ww.slip;
            btVector3 cp = ToBt(ww.contact);
            btVector3 v = PointVelocity(*body, cp);
            if (ww.groundBody) v -= PointVelocity(*ww.groundBody->body, cp);
            w.angularVelocity_ = v.dot(ToBt(ww.forward)) / std::max(0.01f, w.radius);
        }
        for (WheelWork& ww : work) {
            WheelCollider& w = *ww.wheel;
            w.rotationAngle_ += double(w.angularVelocity_) * dt * kRad2Deg;
            w.rpm_ = w.angularVelocity_ * 60.f / (2.f * kPi);
        }
    }
}

}  // namespace physics_detail

// ---------------------------------------------------------------- WheelCollider

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Node& n = node();
    Quat q = n.rotation();
    float drop = std::max(0.f, suspensionDistance) - (grounded_ ? compression_ : 0.f);
    position = n.TransformPoint(center()) - (q * Vec3::Up()) * drop;
    rotation = q * Quat::AngleAxis(steerAngle, Vec3::Up()) *
               Quat::AngleAxis(float(std::fmod(rotationAngle_, 360.0)), Vec3::Right());
}

Bounds WheelCollider::LocalBounds() const {
    return {center() - Vec3{0, suspensionDistance, 0}, {radius, radius, radius}};
}

}  // namespace cr
