#include "platform/lanes/SimpleVehicle.h"

#include "platform/lanes/TrafficCarAI.h"
#include "platform/time/Time.h"

namespace cr {

void SimpleVehicle::OnEnable() {
    hasLast_ = false;
    speed_ = 0;
    velocity_ = {};
}

void SimpleVehicle::Move(const TrafficPose& pose) {
    Node& n = node();
    if (hasLast_) {
        velocity_ = (pose.position - last_) / Clock::kFixedDeltaTime;
        const float covered = Distance(pose.position, last_);
        speed_ = covered / Clock::kFixedDeltaTime;
        if (wheelRadius > 1e-3f && covered > 0) {
            wheelAngle_ = mathf::Repeat(wheelAngle_ + covered / wheelRadius * kRad2Deg, 360.f);
            for (auto& w : wheels)
                if (Entity* e = w.get()) {
                    Vec3 euler = e->node().localEulerAngles();
                    e->node().SetLocalEulerAngles({wheelAngle_, euler.y, euler.z});
                }
        }
    }
    n.SetPositionAndRotation(pose.position, pose.rotation);
    last_ = pose.position;
    hasLast_ = true;
}

}  // namespace cr
