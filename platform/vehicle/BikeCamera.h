#pragma once
// The chase camera of bikes and motorcycles: like the car camera, it eases to a point behind and
// above its target's heading and looks just above it, and it banks slightly with the bike's
// lean (`leanFollow` of the lean angle). The drive source sets the target to the bike's node on
// entering and on leaving and switches the camera entity on and off.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class BikeCamera : public Component {
public:
    float distance = 4.5f;
    float height = 1.8f;
    float lookHeight = 0.9f;
    float positionSmoothTime = 0.1f;
    float headingDamping = 0.15f;
    /// Share of the bike's lean the camera rolls with, 0..1.
    float leanFollow = 0.3f;

    void SetTarget(Node* bike) {
        target_ = bike;
        placed_ = false;
    }
    Node* target() const { return target_.get(); }

    void SnapToTarget();
    void LateUpdate() override;

private:
    NodeRef target_;
    Vec3 velocity_{};
    float heading_ = 0;
    float roll_ = 0;
    bool placed_ = false;
};

}  // namespace cr
