/*
 * Both wreck components differ only in how they treat a missing audio manager and where their
 * lifetime comes from; the push, the timed removal and the two effects run in the shared Blow.
 */
#include "traffic/MDestroyedCars.h"

#include "frontend/MAudioManager.h"
#include "platform/flight/Effects.h"
#include "platform/log/Debug.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/Template.h"

namespace cr {

void wreck_detail::Blow(Entity& wreck, float force, float lifetime) {
    if (Rigidbody* rb = wreck.GetComponent<Rigidbody>()) {
        // An upward force away from the centre also spins the wreck, so it tumbles instead of
        // rising flat.
        Vec3 at = wreck.node().position();
        at.x += float(Random::Range(-20, 20));
        at.z += float(Random::Range(-20, 20));
        rb->AddForceAtPosition(Vec3{0, force, 0}, at);
    }
    // The removal waits for lifetime, so the wreck can still be read and passed to the smoke
    // effect below.
    Destroy(&wreck, lifetime);
    Vec3 at = wreck.node().position();
    effects::Play(EffectKind::Explosion, at + Vec3::Up());
    effects::Play(EffectKind::WreckSmoke, at + Vec3::Up() * 1.4f, Vec3::Up(), &wreck);
}

void MDestroyedCars::OnEnable() {
    if (MAudioManager::Instance)
        MAudioManager::Instance->PlayCarExplosionClip();
    else
        Debug::LogError("traffic: a car wreck needs the audio manager for its explosion; it burns silently");
    wreck_detail::Blow(entity(), force, kDestroyTime);
}

void ZDestroyedCars::OnEnable() {
    if (MAudioManager::Instance) MAudioManager::Instance->PlayCarExplosionClip();
    wreck_detail::Blow(entity(), force, DestroyTime);
}

}  // namespace cr
