/*
 * Carries out orders to the player's character: move, turn, walk, take or leave a vehicle, and
 * report state. Each acting command first gets the locomotion through LocomotionOf, which logs a
 * failure under the command's name, then checks its arguments and any running ride before changing
 * anything. A ride in progress is ended by Teleport, refused by Face, WalkTo and EnterNearest, and
 * required by Exit. Describe only reads.
 */
#include "platform/character/PlayerCommands.h"

#include <cmath>

#include "platform/character/CharacterLocomotion.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/Health.h"
#include "platform/character/ThirdPersonCamera.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace cr {

namespace {
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

CharacterLocomotion* LocomotionOf(Entity* character, const char* command) {
    auto* loco = character ? character->GetComponent<CharacterLocomotion>() : nullptr;
    if (!loco) Debug::LogError(std::string("character: ") + command + ": there is no player character");
    return loco;
}

// Cameras that follow another character are left alone; without a current world there is nothing
// to snap.
void SnapCameras(Entity* character) {
    World* w = World::Current();
    if (!w) return;
    for (auto* cam : w->FindObjectsOfType<ThirdPersonCamera>())
        if (cam->character.get() == character) cam->Snap();
}

const char* PhaseName(RidePhase p) {
    switch (p) {
        case RidePhase::None: return "none";
        case RidePhase::Approaching: return "approaching";
        case RidePhase::Entering: return "entering";
        case RidePhase::Seated: return "seated";
        case RidePhase::Exiting: return "exiting";
    }
    return "none";
}
}  // namespace

namespace PlayerCommands {

Entity* FindPlayer() {
    World* w = World::Current();
    if (!w) return nullptr;
    // The tag order is a priority: an entity tagged Player wins over one tagged CarPlayer, and a
    // tagged entity without CharacterLocomotion is passed over.
    for (const char* tag : {"Player", "CarPlayer"})
        for (Entity* e : w->FindAllWithTag(tag))
            if (e->GetComponent<CharacterLocomotion>()) return e;
    return nullptr;
}

bool Teleport(Entity* character, const Vec3& position) {
    auto* loco = LocomotionOf(character, "teleport");
    if (!loco) return false;
    if (!Finite(position)) {
        Debug::LogError("character: teleport: the position must be finite");
        return false;
    }
    // Ending the ride comes after the position check, so a refused teleport leaves it running, and
    // before the move, since a seated character is held at the driver's seat.
    if (auto* ride = DriveAbilities::Current(character)) ride->StopRide();
    loco->SetPosition(position);
    SnapCameras(character);
    return true;
}

bool Face(Entity* character, float yawDegrees) {
    auto* loco = LocomotionOf(character, "face");
    if (!loco) return false;
    if (!std::isfinite(yawDegrees)) {
        Debug::LogError("character: face: the yaw must be finite");
        return false;
    }
    // A ride counts from its first phase, so this refuses even while he is still walking to the
    // door.
    if (DriveAbilities::Current(character)) {
        Debug::LogError("character: face: the player is in a vehicle");
        return false;
    }
    loco->SetYaw(yawDegrees);
    if (World* w = World::Current())
        for (auto* cam : w->FindObjectsOfType<ThirdPersonCamera>())
            if (cam->character.get() == character) {
                // The camera takes the new yaw but keeps its pitch, then snaps so that the view
                // turns with him in one step.
                cam->SetYawPitch(yawDegrees, cam->pitch());
                cam->Snap();
            }
    return true;
}

bool WalkTo(Entity* character, float x, float z) {
    auto* loco = LocomotionOf(character, "walkto");
    if (!loco) return false;
    if (!std::isfinite(x) || !std::isfinite(z)) {
        Debug::LogError("character: walkto: the point must be finite");
        return false;
    }
    if (DriveAbilities::Current(character)) {
        Debug::LogError("character: walkto: the player is in a vehicle");
        return false;
    }
    // The height of the point: the walkable surface nearest to the player's height there.
    Vec3 at{x, character->node().position().y, z};
    NavMeshHit hit;
    // With no walkable surface found within 10 units the point keeps the player's own height: from
    // y = 2, a target of x = 30, z = 40 stays (30, 2, 40).
    if (NavMesh::SamplePosition(at, hit, 10.f, NavMesh::AllAreas)) at = hit.position;
    return loco->WalkTo(at, true);
}

bool EnterNearest(Entity* character, float radius) {
    if (!LocomotionOf(character, "enter")) return false;
    if (DriveAbilities::Current(character)) {
        Debug::LogError("character: enter: the player is already in or going for a vehicle");
        return false;
    }
    // A negative radius makes each ability search within its own reach.
    if (!DriveAbilities::StartNearest(character, radius)) {
        Debug::LogError("character: enter: no vehicle within " +
                        std::to_string(static_cast<int>(radius)) + " units");
        return false;
    }
    return true;
}

bool Exit(Entity* character) {
    if (!LocomotionOf(character, "exit")) return false;
    DriveAbilityBase* ride = DriveAbilities::Current(character);
    if (!ride) {
        Debug::LogError("character: exit: the player is not in a vehicle");
        return false;
    }
    // RequestExit also returns false during the exit animation, so a second exit order cuts that
    // animation short.
    if (!ride->RequestExit()) ride->StopRide();  // not seated yet: the ride ends here
    return true;
}

std::optional<PlayerDescription> Describe(Entity* character) {
    if (!character) return std::nullopt;
    PlayerDescription d;
    d.name = character->name;
    d.position = character->node().position();
    d.tag = character->tag;
    if (auto* h = character->GetComponent<Health>()) {
        d.health = h->value();
        d.alive = h->IsAlive();
    }
    if (auto* loco = character->GetComponent<CharacterLocomotion>())
        d.walk = CharacterLocomotion::WalkResultName(loco->walkResult());
    DriveAbilityBase* ride = DriveAbilities::Current(character);
    d.ride = PhaseName(ride ? ride->phase() : RidePhase::None);
    // While approaching he is still on foot, so mode and vehicle keep their defaults and only the
    // ride text tells of the vehicle he is going for.
    if (ride && ride->phase() != RidePhase::Approaching) {
        switch (ride->kind()) {
            case RideKind::Car:
            case RideKind::Tank: d.mode = "car"; break;
            case RideKind::Bike: d.mode = "bike"; break;
            case RideKind::Jet:
            case RideKind::Heli: d.mode = "flying"; break;
        }
        if (Entity* v = ride->vehicle()) {
            // Traffic and parked vehicles are built as the child "Body" of the entity that
            // names them.
            Node* named = &v->node();
            while (named->entity().name == "Body" && named->parent()) named = named->parent();
            // A vehicle entity "Body" under "Taxi" is reported as Taxi; a "Body" without a parent
            // keeps its own name, as the climb stops there.
            d.vehicle = named->entity().name;
        }
    }
    return d;
}

}  // namespace PlayerCommands
}  // namespace cr
