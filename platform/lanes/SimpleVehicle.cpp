#include "platform/lanes/SimpleVehicle.h"

#include "platform/lanes/TrafficCarAI.h"
#include "platform/time/Time.h"

namespace cr {

void SimpleVehicle::OnEnable() {
    hasLast_ = false;
    wheelBase_.clear();  // the player may have steered the wheels meanwhile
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
            // Each wheel keeps the turn and tilt it had when the vehicle set off; the wheels of
            // a vehicle mostly share them, so one rotation serves them all.
            if (wheelBase_.size() != wheels.size()) {
                wheelBase_.clear();
                for (auto& w : wheels) {
                    const Entity* e = w.get();
                    const Vec3 euler = e ? e->node().localEulerAngles() : Vec3{};
                    wheelBase_.push_back({euler.y, euler.z});
                }
            }
            Vec2 lastBase{};
            Quat spin{};
            bool haveSpin = false;
            for (size_t i = 0; i < wheels.size(); ++i)
                if (Entity* e = wheels[i].get()) {
                    const Vec2 base = wheelBase_[i];
                    if (!haveSpin || !(base == lastBase)) {
                        spin = Quat::Euler(wheelAngle_, base.x, base.y);
                        lastBase = base;
                        haveSpin = true;
                    }
                    e->node().SetLocalRotation(spin);
                }
        }
    }
    n.SetPositionAndRotation(pose.position, pose.rotation);
    last_ = pose.position;
    hasLast_ = true;
}

}  // namespace cr
