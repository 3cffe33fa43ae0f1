#pragma once
// Carried by civilians: a hit by the player's vehicle faster than `killSpeed` kills the
// civilian, with the vehicle as the attacker, so running someone over counts as the player's kill.
#include "platform/scene/Component.h"

namespace cr {

class RunOver : public Component {
public:
    /// Speed of the vehicle against the civilian, units per second, from which a hit kills.
    float killSpeed = 6.f;
    void OnCollisionEnter(const Collision& c) override;
};

}  // namespace cr
