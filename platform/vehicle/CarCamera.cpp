/*
 * Places a camera behind and above a target car and aims it to hold the car at a chosen screen
 * height. Setting a target fits a distance and height to its body and marks the camera unplaced,
 * so the next late update jumps straight to the goal and later ones ease towards it. The followed
 * heading and the player's orbit are eased separately and summed for the yaw. Without a target the
 * camera stays where it is.
 */
#include "platform/vehicle/CarCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Entity.h"
#include "platform/time/Time.h"
#include "platform/vehicle/CameraRig.h"
#include "platform/vehicle/CarController.h"

namespace cr {

namespace {

// Length and height of a car's body from its box colliders (wheels and triggers left out),
// in the car's own axes so the answer does not depend on where the car is heading.
bool BodySize(const CarController& car, float& length, float& height) {
    length = height = 0;
    Vec3 scale = car.node().lossyScale();
    for (BoxCollider* box : car.entity().GetComponentsInChildren<BoxCollider>(true)) {
        if (box->isTrigger()) continue;
        Vec3 s = Scale(box->size(), box->node().lossyScale());
        length = std::max(length, s.z);
        height = std::max(height, s.y);
    }
    // No solid box gave a length, so assume a body 4 long and 1.5 high, times the car's scale.
    if (length <= 0) {
        length = 4.f * scale.z;
        height = 1.5f * scale.y;
        return false;
    }
    return true;
}

}  // namespace

CarController* CarCamera::target() const { return target_.get(); }

void CarCamera::SetTarget(CarController* car) {
    target_ = car;
    placed_ = false;
    orbit_ = 0;
    if (car) {
        float len, h;
        BodySize(*car, len, h);
        // The fallback body at scale 1 gives 4 * 1.35 + 1 = 6.4 back and 1.5 * 1.2 + 0.6 = 2.4 up;
        // the minimums keep small cars from pulling the view in too close.
        autoDistance_ = std::max(4.5f, len * 1.35f + 1.f);
        autoHeight_ = std::max(1.6f, h * 1.2f + 0.6f);
    }
}

float CarCamera::currentDistance() const {
    CarController* car = target_.get();
    if (!car) return distance;
    if (auto* cfg = car->entity().GetComponent<CarCameraConfig>(); cfg && cfg->enabled()) return cfg->distance;
    if (autoFocus) return autoDistance_;
    return distance;
}

float CarCamera::currentHeight() const {
    CarController* car = target_.get();
    if (!car) return height;
    if (auto* cfg = car->entity().GetComponent<CarCameraConfig>(); cfg && cfg->enabled()) return cfg->height;
    if (autoFocus) return autoHeight_;
    return height;
}

Quat CarCamera::ViewFrom(const Vec3& pos, const Vec3& look) const {
    Quat at = Quat::LookRotation(look - pos);
    const Camera* cam = entity().GetComponent<Camera>();
    float halfFov = 0.5f * (cam ? cam->fieldOfView : 60.f) * kDeg2Rad;
    // A point at screen height s (0 bottom, 1 top) is tan(half fov) * (2s - 1) off the centre.
    float raise = std::atan(std::tan(halfFov) * (1.f - 2.f * mathf::Clamp01(carScreenHeight))) * kRad2Deg;
    // Multiplying on the right pitches about the view's own sideways axis. At 60 degrees and a
    // share of 1/3, raise is atan(0.577 * 0.333), about 10.9 degrees.
    return at * Quat::Euler(-raise, 0, 0);
}

void CarCamera::SnapToTarget() {
    CarController* car = target_.get();
    if (!car) return;
    heading_ = camera_rig::HeadingOf(car->node(), heading_);
    placed_ = false;
    // Speed left from earlier easing would otherwise drag the camera off its new spot.
    velocity_ = {};
    const Node& cn = car->node();
    Quat yaw = Quat::Euler(0, heading(), 0);
    Vec3 pos = cn.position() - yaw * Vec3::Forward() * currentDistance() + Vec3::Up() * currentHeight();
    Vec3 look = cn.position() + Vec3::Up() * lookHeight;
    node().SetPositionAndRotation(pos, ViewFrom(pos, look));
    placed_ = true;
}

void CarCamera::LateUpdate() {
    CarController* car = target_.get();
    if (!car) return;
    float dt = Time::deltaTime();
    if (!placed_) {
        SnapToTarget();
        return;
    }
    if (dt <= 0) return;
    const Node& cn = car->node();

    // Follow the car's heading, eased so a quick swerve does not whip the view around.
    float carHeading = camera_rig::HeadingOf(cn, heading_);
    // The shortest turn is taken: from 350 to 10 is +20, of which 0.12 damping closes 2.4 degrees
    // in 1/60 s.
    heading_ += mathf::DeltaAngle(heading_, carHeading) * camera_rig::Damping(headingDamping, dt);
    heading_ = mathf::Repeat(heading_, 360.f);

    float drag = orbitAxis.empty() ? 0.f : Input::GetAxis(orbitAxis);
    if (std::fabs(drag) > 0.01f) {
        // Wrapping to -180..180 makes the return take the short way: 170 + 20 becomes -170.
        orbit_ = mathf::Repeat(orbit_ + drag * orbitSensitivity * dt * 60.f + 180.f, 360.f) - 180.f;
        sinceOrbit_ = 0;
    } else {
        sinceOrbit_ += dt;
        if (orbitReturnDelay >= 0 && sinceOrbit_ > orbitReturnDelay)
            orbit_ -= orbit_ * camera_rig::Damping(0.08f, dt);
    }

    Quat yaw = Quat::Euler(0, heading(), 0);
    Vec3 goal = cn.position() - yaw * Vec3::Forward() * currentDistance() + Vec3::Up() * currentHeight();
    Vec3 pos = camera_rig::SmoothDamp(node().position(), goal, velocity_, positionSmoothTime, dt);
    Vec3 look = cn.position() + Vec3::Up() * lookHeight;
    // Aim from the eased position, not the goal, so the car stays framed while the camera lags.
    node().SetPositionAndRotation(pos, ViewFrom(pos, look));
}

}  // namespace cr
