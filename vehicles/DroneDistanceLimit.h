#pragma once
// Keeps a craft on a leash: farther than `distanceLimit` from where it stood on its first frame,
// it is put back there at rest and the teleport flash plays. Checked every frame, so a craft
// that stays out of reach is put back every frame.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace cr {

class DroneController;
class ParticleBurst;

/// The teleport flash: a few particle bursts played together.
class TeleportEffect : public Component {
public:
    std::vector<Ref<ParticleBurst>> effects;
    /// One burst: every effect that is not playing starts, then every one that is stops
    /// emitting (particles already thrown live on).
    void PlayBurst();
};

class DroneDistanceLimit : public Component {
public:
    Vec3 startPosition{};
    Ref<DroneController> droneScript;
    Ref<TeleportEffect> teleportScript;
    float distanceLimit = 100;

    void Start() override;
    void Update() override;
};

}  // namespace cr
