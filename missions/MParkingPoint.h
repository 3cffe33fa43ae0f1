#pragma once
// The goal of a stolen-car mission: a trigger the player drives into. Any car or tank counts,
// not only the stolen one; walking in on foot does nothing.
#include "platform/scene/Entity.h"

namespace cr {

class MParkingPoint : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace cr
