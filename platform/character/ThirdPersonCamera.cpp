/*
 * Drives an orbiting camera from two angles, yaw and pitch, and rebuilds its place from the
 * character's position at each move. LateUpdate places the camera first and eases the field of
 * view afterwards, so the scope test in Follow sees the value left by the previous frame. Snap
 * reverses that order and finishes the ease at once.
 */
#include "platform/character/ThirdPersonCamera.h"

#include <algorithm>

#include "platform/character/CharacterLocomotion.h"
#include "platform/character/internal/Sweep.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/time/Time.h"

namespace cr {

bool ThirdPersonCamera::fieldOfViewSwitch = true;

namespace {
constexpr float kWallGap = 0.05f;  // kept between the camera sphere and a wall
}

Camera* ThirdPersonCamera::camera() const { return GetComponent<Camera>(); }

void ThirdPersonCamera::Awake() {
    easeFrom_ = easeTarget_ = fieldOfView;
    Vec3 f = node().forward();
    // Starts from the heading the entity was placed with: a forward of +x gives 90 degrees, +z
    // gives 0. Pitch keeps its own starting value.
    yaw_ = std::atan2(f.x, f.z) * kRad2Deg;
}

void ThirdPersonCamera::SetYawPitch(float yawDegrees, float pitchDegrees) {
    yaw_ = mathf::Repeat(yawDegrees, 360.f);
    pitch_ = mathf::Clamp(pitchDegrees, minPitch, maxPitch);
}

bool ThirdPersonCamera::scoped() const {
    const Camera* cam = camera();
    // Tests the eased view, not the button. Going from 60 to 15 in 0.25 s, the view passes below
    // 25 after about 0.17 s, and the camera moves to the eye then.
    return isSniperActive && cam && cam->fieldOfView < scopeFieldOfView;
}

void ThirdPersonCamera::Snap() {
    // The field of view first: it decides whether the camera sits at the eye.
    if (Camera* cam = camera(); cam && fieldOfViewSwitch) {
        EaseFieldOfView(0);
        cam->fieldOfView = easeTarget_;
        easeFrom_ = easeTarget_;
        // Marks the ease as finished, so the next frame stays on the target.
        easeTime_ = fieldOfViewDamping;
    }
    Follow(0);
}

void ThirdPersonCamera::LateUpdate() {
    float dt = Time::deltaTime();
    Follow(dt);
    if (fieldOfViewSwitch) EaseFieldOfView(dt);
}

void ThirdPersonCamera::Follow(float dt) {
    Entity* ch = character.get();
    if (!ch) return;
    if (useInput && dt > 0) {
        yaw_ = mathf::Repeat(yaw_ + Input::GetAxis("Mouse X") * lookSpeed * dt, 360.f);
        pitch_ = mathf::Clamp(pitch_ - Input::GetAxis("Mouse Y") * lookSpeed * dt, minPitch,
                              maxPitch);
    }
    Quat rot = Quat::Euler(pitch_, yaw_, 0);
    Vec3 pivot = ch->node().position() + Vec3::Up() * pivotHeight;
    Node* chNode = &ch->node();
    // His own colliders, and those he passes through (the vehicle he is getting into or sits in).
    const CharacterLocomotion* loco = ch->GetComponent<CharacterLocomotion>();
    auto own = [chNode, loco](const Collider* c) {
        return c && (&c->node() == chNode || c->node().IsChildOf(chNode) || (loco && loco->IsIgnored(c)));
    };
    // The farthest clear point from `from` toward `to`.
    auto clear = [&](const Vec3& from, const Vec3& to) {
        Vec3 d = to - from;
        float length = d.Length();
        if (length < 1e-4f) return to;
        Vec3 dir = d / length;
        float hitDist;
        Vec3 normal;
        // A wall met at 2 m puts the camera at 1.95 m. The clamp stops a hit nearer than the gap
        // from pushing it back behind the start.
        if (sweep::Cast(own, from, collisionRadius, dir, length, collisionMask, hitDist, normal))
            return from + dir * std::max(0.f, hitDist - kWallGap);
        return to;
    };
    Vec3 pos;
    if (scoped()) {
        pos = clear(pivot, pivot + rot * Vec3{0, 0, scopeForward});
    } else {
        Vec3 shoulder = clear(pivot, pivot + rot * Vec3{shoulderOffset, 0, 0});
        pos = clear(shoulder, shoulder + rot * Vec3{0, 0, -distance});
    }
    node().SetPositionAndRotation(pos, rot);
}

void ThirdPersonCamera::EaseFieldOfView(float dt) {
    Camera* cam = camera();
    if (!cam) return;
    bool zooming = useInput && Input::GetButton("zoom");
    float target = zooming ? (isSniperActive ? sniperZoom : zoomFieldOfView) : fieldOfView;
    // A new target restarts the ease from the current view, so releasing zoom halfway from 60 to
    // 40 returns from 50 without a jump. The very first call starts on its target.
    if (!easeStarted_ || target != easeTarget_) {
        easeFrom_ = easeStarted_ ? cam->fieldOfView : target;
        easeTarget_ = target;
        easeTime_ = 0;
        easeStarted_ = true;
    }
    easeTime_ += dt;
    float t = fieldOfViewDamping > 0 ? mathf::Clamp01(easeTime_ / fieldOfViewDamping) : 1.f;
    float s = t * t * (3.f - 2.f * t);
    cam->fieldOfView = mathf::LerpUnclamped(easeFrom_, easeTarget_, s);
}

}  // namespace cr
