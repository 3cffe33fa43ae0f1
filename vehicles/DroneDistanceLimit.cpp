/*
 * Compares the craft's distance from its starting point with the limit each frame and, beyond it,
 * has the flight controller reset the craft before the bursts play.
 */
#include "vehicles/DroneDistanceLimit.h"

#include "platform/flight/ParticleBurst.h"
#include "platform/scene/Entity.h"
#include "vehicles/DroneController.h"

namespace cr {

void TeleportEffect::PlayBurst() {
    for (const Ref<ParticleBurst>& ref : effects)
        if (ParticleBurst* p = ref.get(); p && !p->isPlaying()) p->Play();
    for (const Ref<ParticleBurst>& ref : effects)
        if (ParticleBurst* p = ref.get(); p && p->isPlaying()) p->Stop();
}

void DroneDistanceLimit::Start() {
    startPosition = node().position();
    droneScript = entity().GetComponent<DroneController>();
}

void DroneDistanceLimit::Update() {
    // The limit itself still counts as inside: with the default 100, a distance of 100 returns
    // here and 100.5 resets.
    if (Distance(node().position(), startPosition) <= distanceLimit) return;
    if (DroneController* drone = droneScript.get()) drone->ResetDronePosition();
    if (TeleportEffect* effect = teleportScript.get()) effect->PlayBurst();
}

}  // namespace cr
