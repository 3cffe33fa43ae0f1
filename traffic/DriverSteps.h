#pragma once
// The steps the car and bike traffic drivers share once the player has thrown them out: the
// animation triggers, finding a sidewalk point to get away to, and going back to the driver
// pool when they have gone. Private to traffic/: included by the two drivers' .cpp files only.
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"

namespace cr::traffic_driver {

/// Navigation area mask of the sidewalks the drivers get away on.
inline constexpr int kSidewalkAreaMask = 1;

inline void SetTrigger(Entity& e, const char* trigger) {
    if (auto* anim = e.GetComponent<Animator>()) anim->SetTrigger(trigger);
}

/// The sidewalk point nearest `probe` within `radius`, or the origin when there is none.
inline Vec3 SidewalkNear(const Vec3& probe, float radius) {
    NavMeshHit hit;
    if (NavMesh::SamplePosition(probe, hit, radius, kSidewalkAreaMask)) return hit.position;
    return {};
}

/// The driver is put away: agent and capsule off, his body gone, his animation back to the
/// seated "Driver", the entity inactive and the component off, under `pool` when there is one.
inline void BackToPool(Component& driver, NavMeshAgent* agent, Ref<Rigidbody>& rigid, Node* pool) {
    if (agent) agent->SetEnabled(false);
    if (auto* capsule = driver.GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (Rigidbody* body = rigid.get()) Destroy(body);
    rigid.reset();
    SetTrigger(driver.entity(), "Driver");
    driver.entity().SetActive(false);
    driver.SetEnabled(false);
    if (pool) driver.node().SetParent(pool, true);
}

}  // namespace cr::traffic_driver
