/*
 * Plays out a driver's exit from a taken car as one chain of delayed steps. Enabling the component
 * detaches him and starts the ActivateMe task, which waits, switches on his colliders and agent,
 * waits again, gives him a body and a destination, and schedules DisableMe. That last call hands
 * the agent and the body left by the task to BackToPool.
 */
#include "traffic/MTrafficDriver.h"

#include "core/MGameController.h"
#include "frontend/MAudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "traffic/DriverSteps.h"

namespace cr {

namespace {
constexpr double kScreamAfter = 1;      // seconds after the take
constexpr double kWalkAfterScream = 2;  // seconds after the scream
constexpr float kWalkRadius = 50;
constexpr float kWalkSpeed = 1;
constexpr float kPoolAfterWalk = 10;
}  // namespace

using namespace traffic_driver;

void MTrafficDriver::OnEnable() {
    // Detached before anything else, so the car no longer carries him while he gets out.
    node().SetParent(nullptr, true);
    SetTrigger(entity(), "Exit");
    StartTask("ActivateMe", ActivateMe());
}

Task MTrafficDriver::ActivateMe() {
    co_await Seconds(kScreamAfter);
    if (MAudioManager* audio = MAudioManager::Instance) {
        if (isMaleGender)
            audio->PlayMenDieAudio();
        else
            audio->PlayWomenDieAudio();
    }
    for (auto& c : colliders)
        if (Collider* p = c.get()) p->SetEnabled(true);
    if (NavMeshAgent* a = agent.get()) a->SetEnabled(true);

    co_await Seconds(kWalkAfterScream);
    if (!GetComponent<Rigidbody>())
        if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(true);
    Rigidbody* body = entity().AddComponent<Rigidbody>();
    // The navigation agent walks him; the body keeps him standing among the cars.
    body->SetConstraints(FreezeRotation);
    rigid = body;
    dest = RandomNavmeshLocation(kWalkRadius);
    if (NavMeshAgent* a = agent.get()) {
        a->speed = kWalkSpeed;
        a->SetDestination(dest);
    }
    Invoke("DisableMe", kPoolAfterWalk, [this] { DisableMe(); });
}

// Nothing is drawn at random here: the centre lies `radius` to his left, so with 50 the search
// area just reaches back to where he stands.
Vec3 MTrafficDriver::RandomNavmeshLocation(float radius) {
    return SidewalkNear(node().position() - node().right() * radius, radius);
}

void MTrafficDriver::DisableMe() {
    for (auto& c : colliders)
        if (Collider* p = c.get()) p->SetEnabled(false);
    // Without a game controller the pool passed on is null.
    MGameController* gc = MGameController::Instance;
    BackToPool(*this, agent.get(), rigid, gc ? gc->trafficDriverPool.get() : nullptr);
}

}  // namespace cr
