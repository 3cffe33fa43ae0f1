/*
 * Runs a thrown projectile that waits, flies along its forward axis and kills around itself. Awake
 * starts the Flight task and the countdown to destruction; Flag, shared by the task, Update and
 * the collision handler, marks the flight. A blast follows 0.15 s after launch, and a hit on a
 * matching layer sets off another and ends the projectile.
 */
#include "combat/FireBallHandler.h"

#include "combat/PowerKill.h"
#include "platform/flight/Effects.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Entity.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
constexpr float kLifeTime = 2.f;        // seconds from the throw to the end of the projectile
constexpr float kFlightBeforeBlast = 0.15f;
constexpr float kExplosionLife = 2.f;

Task Flight(FireBallHandler* self) {
    co_await Seconds(self->DelayMove);
    self->Flag = true;
    co_await Seconds(kFlightBeforeBlast);
    Node& own = self->node();
    if (Entity* fx = Instantiate(self->Explosion, own.position(), Quat{})) {
        fx->SetActive(true);
        Destroy(fx, kExplosionLife);
    }
    effects::Play(EffectKind::Explosion, own.position());
    self->SpawnExplosion(&own);
}
}  // namespace

void FireBallHandler::Awake() {
    StartTask("Flight", Flight(this));
    // Counted from Awake, so the launch delay uses part of it: a DelayMove of 0.5 leaves 1.5 s.
    Destroy(&entity(), kLifeTime);
}

void FireBallHandler::Update() {
    if (Flag) node().Translate(node().forward() * (zSpeed * Time::deltaTime()), false);
    if (effects::Enabled() && Time::deltaTime() > 0) effects::Play(EffectKind::FireBall, node().position(), -node().forward());
}

void FireBallHandler::OnCollisionEnter(const Collision& c) {
    if (!Flag || !c.collider) return;
    Entity& other = c.entity();
    // Explodelayer decides what sets off the blast, ExplosionTriggerLayers whom it kills.
    if (!powers::InMask(other.layer(), Explodelayer)) return;
    SpawnExplosion(&other.node());
    effects::Play(EffectKind::Explosion, node().position());
    // Keeps a further collision from blasting again before the entity is gone.
    Flag = false;
    Destroy(&entity());
}

void FireBallHandler::SpawnExplosion(Node* at) {
    if (at) powers::KillWithin(at->position(), radius, ExplosionTriggerLayers);
}

}  // namespace cr
