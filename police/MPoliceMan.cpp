/*
 * Takes a police officer from leaving his car to his death or his return to the pool. PoliceDriver
 * switches the component on, so OnEnable restores ammunition, health, agent and capsule and picks
 * the player as target. Each frame Update either walks him closer or, within range, turns him and
 * hands over to Shoot, whose last round starts Reload. Two flags gate this: dead_ halts Update
 * altogether, isReloading only holds his fire. The end of the chase reaches him through
 * onPoliceDActivate, to which he is subscribed only while enabled.
 */
#include "police/MPoliceMan.h"

#include <cmath>

#include "core/MGameController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/Health.h"
#include "platform/flight/Effects.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
// The officer walks again toward a player who has moved this far from where he was heading.
constexpr float kRepathDistance = 1;

// True for the root itself and for whatever hangs below it, so a shot starting at the muzzle can
// pass through the officer's own colliders.
bool IsPartOf(const Entity& e, const Node& root) {
    return &e.node() == &root || e.node().IsChildOf(&root);
}
}  // namespace

// Prepares a fresh officer and one reused from the pool alike, so what an earlier chase may have
// left changed is set again here: magazine, flags, health, agent and capsule. Both subscriptions
// made at the end are undone in OnDisable and must stay paired with it.
void MPoliceMan::OnEnable() {
    node().SetParent(nullptr, true);
    bulletCount = magazineSize;
    // A reload cut short when he last left play must not hold his fire for good.
    isReloading = false;
    dead_ = false;
    if (MGameController* gc = MGameController::Instance) {
        target = gc->player;
        if (Entity* t = target.entity()) Debug::Log(t->name);
    }
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(true);
    if (auto* capsule = entity().GetComponent<CapsuleCollider>()) capsule->SetEnabled(true);
    if (auto* health = entity().GetComponent<Health>()) health->Reset();
    CharacterEvents::Register(&entity(), "OnDeath", this, &MPoliceMan::OnOfficerDeath);
    MGameController::onPoliceDActivate.Add(this, &MPoliceMan::OnChaseEnded);
}

void MPoliceMan::OnDisable() {
    CharacterEvents::Unregister(&entity(), "OnDeath", this, &MPoliceMan::OnOfficerDeath);
    MGameController::onPoliceDActivate.Remove(this, &MPoliceMan::OnChaseEnded);
    StopTask("Reload");
    isReloading = false;
}

// The new place is applied by UpdateSpawnPosition one second later, which gives the "Exit"
// animation time to play; until then p only stores it.
void MPoliceMan::PoliceDriver(Vec3 position) {
    node().SetParent(nullptr, true);
    SetEnabled(true);
    p = position;
    if (Animator* a = anim.get()) a->SetTrigger("Exit");
    Invoke("UpdateSpawnPosition", 1, [this] { UpdateSpawnPosition(); });
}

void MPoliceMan::UpdateSpawnPosition() { node().SetPosition(p); }

void MPoliceMan::SetMoving(bool walk) {
    if (Animator* a = anim.get()) {
        a->SetBool("Walk", walk);
        a->SetBool("Shoot", !walk);
    }
    if (NavMeshAgent* a = agent.get()) a->isStopped = !walk;
}

// Distance is measured in 3D, so height counts toward the 30 units: a player 24 away on the ground
// and 18 up is exactly 30 away and already in range.
void MPoliceMan::Update() {
    if (dead_) return;
    Node* t = target.get();
    if (!t) return;
    const Vec3 at = node().position();
    const Vec3 goal = t->position();
    if (Distance(at, goal) > kShootDistance) {
        SetMoving(true);
        if (NavMeshAgent* a = agent.get()) {
            // Planning a path is not free: ask again only when he has none or the player moved.
            bool idle = !a->hasPath() && !a->pathPending();
            // A pending path counts as busy; without that test a new request would go out every
            // frame while the first is still being planned.
            if (idle || Distance(heading_, goal) > kRepathDistance) {
                a->SetDestination(goal);
                heading_ = goal;
            }
        }
        return;
    }
    // In range: he stands and faces the player (upright, whatever the height difference).
    if (NavMeshAgent* a = agent.get()) a->isStopped = true;
    Vec3 flat{goal.x, at.y, goal.z};
    // With the player straight above or below, the flattened point coincides with the officer and
    // gives no direction to face, so he keeps his last rotation.
    if (Distance(flat, at) > 1e-3f) node().LookAt(flat);
    if (!isReloading) Shoot();
}

// Called once per frame in range and fires only when enough time has gathered. The excess is
// dropped: with shootDelay 1 and frames of 0.3 s the shot comes at 1.2 s and counting restarts
// from 0. Time out of range or reloading adds nothing, but what had gathered before is kept.
void MPoliceMan::Shoot() {
    tempDelay += Time::deltaTime();
    if (!(tempDelay > shootDelay)) return;
    tempDelay = 0;
    if (Entity* flash = muzzleFlash.get()) flash->SetActive(true);
    SetMoving(false);
    if (AudioSource* source = audioSource.get(); source && shootClip) source->PlayOneShot(shootClip);
    CharacterEvents::Raise(&entity(), "OnWeaponFired");

    const float s = spreadFactor;
    direction = node().forward() + Vec3{Random::Range(-s, s), Random::Range(-s, s), Random::Range(-s, s)};
    const Vec3 from = shootPoint ? shootPoint->position() : node().position() + Vec3{0, 1.4f, 0};
    // The first thing on the line that is not the officer himself takes the shot; triggers
    // (sensors, spawn points) stop nothing.
    const RaycastHit* shot = nullptr;
    const std::vector<RaycastHit> hits =
        Physics::RaycastAll(from, direction, kShotRange, Physics::kAllLayers, QueryTriggerInteraction::Ignore);
    for (const RaycastHit& hit : hits) {
        Entity& hitEntity = hit.entity();
        if (IsPartOf(hitEntity, node())) continue;
        shot = &hit;
        if (hitEntity.CompareTag("Player"))
            if (Health* health = hitEntity.GetComponentInParent<Health>())
                health->Damage(damage, hit.point, direction.Normalized(), &entity());
        // One obstacle ends the shot even when it takes no damage, so a wall in front of the
        // player shields him.
        break;
    }
    if (effects::Enabled()) {
        const Vec3 along = direction.Normalized();
        effects::PlayShot(from, along, shot ? shot->point : from + along * kShotRange, shot != nullptr,
                          shot && shot->entity().GetComponentInParent<Health>(), shot ? shot->normal : Vec3::Up());
    }

    bulletCount -= 1;
    if (bulletCount <= 0) {
        if (Entity* flash = muzzleFlash.get()) flash->SetActive(false);
        if (AudioSource* source = audioSource.get(); source && reloadClip) source->PlayOneShot(reloadClip);
        StartTask("Reload", Reload());
    }
}

// The magazine is refilled only after the wait, so a reload stopped midway leaves it empty;
// OnEnable fills it on the next activation.
Task MPoliceMan::Reload() {
    isReloading = true;
    co_await Seconds(reloadTime);
    isReloading = false;
    bulletCount = magazineSize;
}

// Stopping the agent and the reload keeps the body from walking or firing during the delay before
// removal.
void MPoliceMan::OnOfficerDeath(Vec3, Vec3, Entity*) {
    dead_ = true;
    StopTask("Reload");
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
    if (Animator* a = anim.get()) {
        a->SetBool("Walk", false);
        a->SetBool("Shoot", false);
    }
    if (Entity* flash = muzzleFlash.get()) flash->SetActive(false);
    // He falls where he stood.
    node().SetRotation(node().rotation() * Quat::Euler(-90, 0, 0));
    Destroy(&entity(), kBodyRemoveDelay);
}

// A body still waiting for removal must not enter the pool, so a dead officer is destroyed at
// once. For the others, switching the component off also runs OnDisable, which drops the
// subscriptions and any reload.
void MPoliceMan::OnChaseEnded() {
    MGameController* gc = MGameController::Instance;
    Node* pool = gc ? gc->policeDriverPool.get() : nullptr;
    if (!pool || dead_) {
        Destroy(&entity());
        return;
    }
    // Back to the pool as a seated driver is kept: component, agent and capsule off.
    SetEnabled(false);
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(false);
    if (auto* capsule = entity().GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (Animator* a = anim.get()) a->Rebind();
    if (Entity* flash = muzzleFlash.get()) flash->SetActive(false);
    entity().SetActive(false);
    node().SetParent(pool, false);
    node().SetLocalPositionAndRotation({}, {});
}

// Seated and pooled officers drop out because their component is off, and bodies awaiting removal
// because of dead_.
int MPoliceMan::OnFootCount() {
    World* w = World::Current();
    if (!w) return 0;
    int n = 0;
    for (MPoliceMan* officer : w->FindObjectsOfType<MPoliceMan>())
        if (officer->isActiveAndEnabled() && !officer->dead_) ++n;
    return n;
}

}  // namespace cr
