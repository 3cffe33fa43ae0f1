/*
 * Raising `Flag` once the launch delay has passed switches on both flight and killing, while the
 * lifetime runs from waking, so the wait uses part of it up: with `DelayMove` 1, about 2 of the 3
 * seconds are left for flight.
 */
#include "combat/SpiritBombHandler.h"

#include "combat/PowerKill.h"
#include "platform/flight/Effects.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
constexpr float kLifeTime = 3.f;

Task Launch(SpiritBombHandler* self) {
    co_await Seconds(self->DelayMove);
    self->Flag = true;
    co_await Seconds(0.1);
}
}  // namespace

void SpiritBombHandler::Awake() {
    StartTask("Launch", Launch(this));
    Destroy(&entity(), kLifeTime);
}

void SpiritBombHandler::Update() {
    if (Flag) node().Translate(node().forward() * (zSpeed * Time::deltaTime()), false);
    // Not tied to `Flag`, so the effect plays during the wait too; frames with no elapsed time add
    // none.
    if (effects::Enabled() && Time::deltaTime() > 0) effects::Play(EffectKind::SpiritBomb, node().position(), -node().forward());
}

void SpiritBombHandler::OnTriggerEnter(Collider& other) {
    if (Flag && powers::InMask(other.entity().layer(), Explodelayer))
        powers::KillByPower(other, powers::PlayerAttacker());
}

}  // namespace cr
