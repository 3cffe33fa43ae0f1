/*
 * Turns a seated rider into a runner on foot and later hands him back to a pool. OnEnable frees
 * him from the seat, picks dest and starts ActivateMe, which adds collision, physics and steering
 * and then schedules DisableMe. The move comes before the choice of dest, because the target is
 * measured from where he stands and which way he faces.
 */
#include "traffic/MBikeTrafficDriver.h"

#include "core/MGameController.h"
#include "platform/animation/Animator.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "traffic/DriverSteps.h"

namespace cr {

namespace {
constexpr float kLeftOffset = 350;
constexpr float kRunRadius = 350;
constexpr float kRunSpeed = 5;
constexpr float kPoolAfterRun = 10;
}  // namespace

using namespace traffic_driver;

void MBikeTrafficDriver::OnEnable() {
    Node* parent = node().parent();
    Debug::Log("Bike driver parent: " + (parent ? parent->entity().name : std::string("none")));
    // Under his seat, or beside it: a child of the bike the seat belongs to.
    Node* start = parent ? parent->Find("AbilityStartLocation") : nullptr;
    if (!start && parent && parent->parent())
        start = parent->parent()->Find("AbilityStartLocation");
    if (!start) {
        Debug::LogError("traffic: bike rider " + entity().name +
                        " cannot get off: his seat has no sibling \"AbilityStartLocation\"");
        return;
    }
    node().SetPosition(start->position());
    // Detached from the seat, so the bike no longer carries him along when it drives off.
    node().SetParent(nullptr, true);
    dest = RandomNavmeshLocation(kRunRadius);
    SetTrigger(entity(), "Exit");
    StartTask("ActivateMe", ActivateMe());
}

Task MBikeTrafficDriver::ActivateMe() {
    co_await Seconds(0);
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(true);
    Rigidbody* body = entity().AddComponent<Rigidbody>();
    // Without frozen rotation, contacts could tip his body over while he runs.
    body->SetConstraints(FreezeRotation);
    rigid = body;
    if (NavMeshAgent* a = agent.get()) {
        a->SetEnabled(true);
        a->speed = kRunSpeed;
        a->SetDestination(dest);
    }
    Invoke("DisableMe", kPoolAfterRun, [this] { DisableMe(); });
}

Vec3 MBikeTrafficDriver::RandomNavmeshLocation(float radius) {
    // Subtracting the right vector goes left: at the origin with right (1,0,0) the search is
    // centred on (-350,0,0).
    return SidewalkNear(node().position() - node().right() * kLeftOffset, radius);
}

void MBikeTrafficDriver::DisableMe() {
    MGameController* gc = MGameController::Instance;
    BackToPool(*this, agent.get(), rigid, gc ? gc->bikeTrafficDriverPool.get() : nullptr);
}

}  // namespace cr
