#pragma once
// The steps the two full flying drive sources (JetPackDriveSource, JetDriveSource) share word for
// word, written once over the source type as the car sources do in CarDriveSteps.h. Private to
// vehicles/: included by the flying sources' .cpp files only.
#include <cmath>
#include <string>

#include "core/MGameController.h"
#include "core/MGameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/Health.h"
#include "platform/flight/FlightCamera.h"
#include "platform/log/Debug.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "vehicles/CarDriveSteps.h"
#include "vehicles/DroneController.h"

namespace cr::flying_drive {

using car_drive::Gc;
using car_drive::SetActive;
using car_drive::SetOn;

/// Units per second (the body's speed just before the contact): above kRiderCrashSpeed a crash
/// kills craft and rider, above kCraftCrashSpeed the craft.
constexpr float kRiderCrashSpeed = 12.f;
constexpr float kCraftCrashSpeed = 7.f;
/// Seconds between two far-craft checks.
constexpr float kFarCheckPeriod = 2.f;

/// Takes what the scene left unset from the craft itself.
template <class S>
void CacheOnCreation(S& s, const char* className) {
    Entity& e = s.entity();
    s.m_VehicleEntity = &e;
    s.m_VehicleNode = &e.node();
    s.m_IgnoreColliders = car_drive::SubtreeColliders(e);
    if (!s.rigid) s.rigid = e.template GetComponent<Rigidbody>();
    if (!s.health) s.health = e.template GetComponent<Health>();
    s.m_DroneController = e.template GetComponent<DroneController>();
    if (!s.m_DroneController) {
        Debug::LogError(std::string("vehicles: ") + className + " on " + e.name +
                        " must be attached to a vehicle carrying the flight controller (DroneController)");
        return;
    }
    s.EnableDisableVehicle(false);
    if (s.isJetPack) {
        s.m_DroneController->ignoreMask = s.ignoreMask;
        Entity* init = s.world().CreateEntity(e.name + " start");
        init->node().SetPositionAndRotation(e.node().position(), e.node().rotation());
        s.jetPackInitPosition = init;
    }
}

template <class S>
void GoingForVehicle(S& s, Entity* character) {
    if (!JetDriveAbility::isvalid) return;
    JetDriveAbility::isvalid = false;
    if (MGameController* gc = Gc()) gc->firePoint = s.firePoint;
    car_drive::TagPlayer(character, "CarPlayer");
}

template <class S>
void EnterVehicle(S& s, Entity* character) {
    if (!s.isJetPack) SetActive(s.heliBlade, true);
    s.groundTag = s.entity().tag;
    s.groundLayer = s.entity().layer();
    s.entity().tag = "Player";
    s.entity().SetLayer(car_drive::kDrivenLayer);
    if (MGameController* gc = Gc()) gc->threshold = s.threshold;
    car_drive::IgnoreCharacter(s.m_IgnoreColliders, character, true);
}

/// Shows the jetpack's rider: made from "<character>JetDriver" on the first flight, at the
/// first child of the seat, then reused.
template <class S>
void ShowRider(S& s) {
    if (Entity* rider = s.player.get()) {
        rider->SetActive(true);
        return;
    }
    const std::string name = MGameManager::Instance().playerName + "JetDriver";
    const Template* t = TemplateStore::Load(name);
    if (!t) return;
    Node* seat = s.m_DriverLocation.get();
    Node* at = seat && seat->childCount() > 0 ? seat->GetChild(0) : seat ? seat : &s.node();
    Entity* rider = s.world().Instantiate(t, at->position(), at->rotation());
    if (!rider) return;
    rider->node().SetParent(&s.node(), true);
    s.player = rider;
}

/// EnteredVehicle's step 3.
template <class S>
void TakeControls(S& s, Entity* character) {
    s.m_Character = character;
    s.EnableDisableVehicle(true);
    SetOn(s.flyingAudioSource, true);
    if (MGameController* gc = Gc()) {
        gc->isPlayerFlying = true;
        gc->CurrentActiveCamera();
    }
}

template <class S>
void EnableDisableVehicle(S& s, bool enable) {
    DroneController* drone = s.m_DroneController.get();
    if (!drone) return;
    if (enable)
        if (MGameController* gc = Gc()) s.m_Camera = gc->droneCamera;
    drone->SetEnabled(enable);
    FlightCamera* camera = s.m_Camera.get();
    if (!s.m_UseCarCameraController || !camera) return;
    if (Entity* character = s.m_Character.get())
        if (auto* loco = character->GetComponent<CharacterLocomotion>())
            if (Entity* look = loco->lookSource.get()) look->SetActive(!enable);
    camera->SetTarget(enable ? drone : nullptr);
    camera->distance = s.cameraDistance;
    camera->height = s.cameraHeight;
    camera->angle = s.cameraAngle;
    camera->entity().SetActive(enable);
}

template <class S>
void ExitVehicle(S& s) {
    if (!s.isJetPack) SetActive(s.heliBlade, false);
    s.EnableDisableVehicle(false);
    SetOn(s.flyingAudioSource, false);
    if (MGameController* gc = Gc()) {
        gc->isPlayerFlying = false;
        gc->CurrentActiveCamera();
    }
    s.m_Character.reset();
    SetActive(s.player, false);
}

template <class S>
void ExitedVehicle(S& s, Entity* character) {
    car_drive::IgnoreCharacter(s.m_IgnoreColliders, character, false);
    // Back to the ground: the player is a walker again and the craft what it was before.
    car_drive::TagPlayer(character, "Player");
    if (s.entity().CompareTag("Player")) s.entity().tag = s.groundTag;
    if (s.entity().layer() == car_drive::kDrivenLayer) s.entity().SetLayer(s.groundLayer);
    if (s.entity().activeInHierarchy()) s.StartTask("CheckDistance", s.CheckDistance());
    JetDriveAbility::isvalid = true;
    if (!s.isJetPack)
        if (Health* h = s.health.get()) h->playerCharacter = nullptr;
}

/// One far-craft check after its wait: true while the player is near (the check goes on).
template <class S>
bool ParkIfFar(S& s) {
    if (car_drive::PlayerWithinRecycleDistance(s.node())) return true;
    Debug::Log("Far Dist");
    if (s.isJetPack) {
        if (Rigidbody* body = s.rigid.get()) body->SetKinematic(true);
        if (Entity* init = s.jetPackInitPosition.get())
            s.node().SetPositionAndRotation(init->node().position(), init->node().rotation());
    } else {
        s.entity().SetActive(false);
        MGameController* gc = Gc();
        if (Node* pool = gc ? gc->heliPool.get() : nullptr) s.node().SetParent(pool, true);
    }
    return false;
}

/// The other side of a contact is the player on foot (his node tree, or tagged "CarPlayer").
bool IsPlayerSide(const Collision& c);

template <class S>
void KillCraft(S& s) {
    if (Health* h = s.health.get()) h->Kill(s.node().position(), Vec3{}, &s.entity());
}

/// The crash rule; `lines` writes the two error lines of the jet variant (or none).
template <class S>
void Crash(S& s, const Collision& c, bool lines) {
    if (s.isJetPack) return;
    const float speed = s.speedBeforeStep;
    if (Entity* rider = s.m_Character.get(); rider && speed > kRiderCrashSpeed) {
        s.StopTask("CheckDistance");
        if (lines) Debug::LogError("Death Player Heli 01 ");
        KillCraft(s);
        if (Health* h = rider->GetComponent<Health>()) h->Kill(s.node().position(), Vec3{}, &s.entity());
    }
    if (IsPlayerSide(c)) return;
    if (speed > kCraftCrashSpeed) {
        if (lines) Debug::LogError("Death Player Heli 02 ");
        KillCraft(s);
    }
}

/// The craft's speed as the physics step begins (after the step a crash has already stopped it).
template <class S>
void RecordSpeed(S& s) {
    Rigidbody* body = s.rigid.get();
    s.speedBeforeStep = body && !body->isKinematic() ? body->velocity().Length() : 0.f;
}

/// Turns the player on foot to the craft's heading (pitch and roll zero).
void FaceCraftHeading(const Node& craft);

}  // namespace cr::flying_drive
