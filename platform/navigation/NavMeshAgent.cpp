/*
 * Connects an entity to the crowd of its world's NavigationSystem. The component keeps only its
 * settings, the last requested destination and a slot number; path, state and crowd position live
 * in the system's record for that slot, looked up anew on each call. OnEnable obtains the slot and
 * OnDisable gives it back, so outside that span the queries return their empty answers.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <limits>

#include "platform/navigation/NavigationSystem.h"
#include "platform/navigation/internal/SystemImpl.h"
#include "platform/scene/Entity.h"

namespace cr {

void NavMeshAgent::OnEnable() {
    system_ = &world().System<NavigationSystem>();
    slot_ = system_->AddAgent(*this);
}

// The slot is handed back before it is reset, since RemoveAgent needs the number.
void NavMeshAgent::OnDisable() {
    if (system_) system_->RemoveAgent(slot_);
    slot_ = -1;
    system_ = nullptr;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    // Stored even when the request fails, so destination() reports the last target asked for, not
    // the last one accepted.
    destination_ = target;
    return system_ && system_->impl().SetDestination(slot_, target);
}

void NavMeshAgent::ResetPath() {
    if (!system_) return;
    if (nav::AgentRec* r = system_->impl().Agent(slot_)) system_->impl().ResetPath(*r);
}

bool NavMeshAgent::hasPath() const {
    const nav::AgentRec* r = system_ ? system_->impl().Agent(slot_) : nullptr;
    return r && r->state == nav::AgentRec::State::Moving;
}

bool NavMeshAgent::pathPending() const {
    const nav::AgentRec* r = system_ ? system_->impl().Agent(slot_) : nullptr;
    return r && r->queued;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    const nav::AgentRec* r = system_ ? system_->impl().Agent(slot_) : nullptr;
    return r ? r->status : NavMeshPathStatus::Invalid;
}

float NavMeshAgent::remainingDistance() const {
    const nav::AgentRec* r = system_ ? system_->impl().Agent(slot_) : nullptr;
    return r ? system_->impl().Remaining(*r) : 0.f;
}

Vec3 NavMeshAgent::velocity() const {
    const nav::AgentRec* r = system_ ? system_->impl().Agent(slot_) : nullptr;
    // A negative crowdIndex means the record has no crowd agent, so there is no velocity to read.
    if (!r || r->crowdIndex < 0) return {};
    return nav::V(system_->impl().crowd->getAgent(r->crowdIndex)->vel);
}

bool NavMeshAgent::isOnNavMesh() const {
    const nav::AgentRec* r = system_ ? system_->impl().Agent(slot_) : nullptr;
    return r && r->crowdIndex >= 0;
}

bool NavMeshAgent::Warp(const Vec3& position) {
    return system_ && system_->impl().Warp(slot_, position, false);
}

bool NavMeshAgent::CalculatePath(const Vec3& target, NavMeshPath& path) const {
    path.Clear();
    if (!system_) return false;
    // The node sits baseOffset above the surface, so the search starts that much lower: a node at
    // y 1.2 with offset 1 starts at y 0.2. This asks the agent's own system, not that of
    // World::Current().
    return system_->CalculatePath(node().position() - Vec3{0, baseOffset, 0}, target, areaMask, path);
}

}  // namespace cr
