/*
 * Keeps a camera behind and above a target node by easing its heading, position and roll.
 * SetTarget clears placed_, so the next LateUpdate with a live target calls SnapToTarget, which
 * places the camera at once and drops the velocity and roll left from before. Later updates ease
 * on from that pose.
 */
#include "platform/vehicle/BikeCamera.h"

#include "platform/time/Time.h"
#include "platform/vehicle/BikeController.h"
#include "platform/vehicle/CameraRig.h"

namespace cr {

void BikeCamera::SnapToTarget() {
    Node* bike = target_.get();
    if (!bike) return;
    heading_ = camera_rig::HeadingOf(*bike, heading_);
    velocity_ = {};
    roll_ = 0;
    Quat yaw = Quat::Euler(0, heading_, 0);
    Vec3 pos = bike->position() - yaw * Vec3::Forward() * distance + Vec3::Up() * height;
    Vec3 look = bike->position() + Vec3::Up() * lookHeight;
    node().SetPositionAndRotation(pos, Quat::LookRotation(look - pos));
    placed_ = true;
}

void BikeCamera::LateUpdate() {
    Node* bike = target_.get();
    if (!bike) return;
    if (!placed_) {
        SnapToTarget();
        return;
    }
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    float h = camera_rig::HeadingOf(*bike, heading_);
    // DeltaAngle takes the short way round, so going from 350 to 10 degrees turns 20 forward, not
    // 340 back; Repeat keeps the sum within one turn.
    heading_ = mathf::Repeat(heading_ + mathf::DeltaAngle(heading_, h) * camera_rig::Damping(headingDamping, dt), 360.f);
    float lean = 0;
    if (auto* c = bike->entity().GetComponent<BikeController>()) lean = c->leanAngle();
    roll_ += (lean * leanFollow - roll_) * camera_rig::Damping(0.1f, dt);

    Quat yaw = Quat::Euler(0, heading_, 0);
    Vec3 goal = bike->position() - yaw * Vec3::Forward() * distance + Vec3::Up() * height;
    Vec3 pos = camera_rig::SmoothDamp(node().position(), goal, velocity_, positionSmoothTime, dt);
    Vec3 look = bike->position() + Vec3::Up() * lookHeight;
    Quat rot = Quat::LookRotation(look - pos) * Quat::Euler(0, 0, -roll_);
    node().SetPositionAndRotation(pos, rot);
}

}  // namespace cr
