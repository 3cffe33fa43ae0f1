#pragma once
// Carried by every civilian (traffic drivers, pedestrians): when the civilian's Health dies
// ("OnDeath") and the attacker is the player, on foot or in his vehicle, it reports one killed
// civilian to the gameplay controller (StartTimer). One report per life: a civilian taken back
// to its pool and revived (Health::Reset, or activated again) may report again.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

class Entity;

class CivilianKillReporter : public Component {
public:
    /// True once this life's death has been reported.
    bool reported = false;

    void OnEnable() override;
    void OnDisable() override;

    /// The attacker is the player: his character, or the vehicle he drives (tag "Player" or
    /// layer 11), or anything below either of them (a gun, a rocket launcher).
    static bool IsPlayerAttacker(const Entity* attacker);

    /// The layer of a vehicle with the player in it.
    static constexpr int kPlayerVehicleLayer = 11;

private:
    void OnCivilianDeath(Vec3 position, Vec3 force, Entity* attacker);
    void OnCivilianRespawn();
};

}  // namespace cr
