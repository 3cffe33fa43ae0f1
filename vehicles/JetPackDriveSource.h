#pragma once
// The drive source of helicopters (isJetPack false) and jetpacks (isJetPack true), taken by the
// character's jet drive ability. A ride:
//   GoingForVehicle  guarded by JetDriveAbility::isvalid (a second approach while one is under
//                    way changes nothing): the craft's fire point becomes the rockets' muzzle and
//                    the player is tagged "CarPlayer";
//   EnterVehicle     tagged "Player" on layer 11; the rider passes through the craft's colliders;
//   EnteredVehicle   the flight controller, the flight camera and the engine sound go on; a
//                    jetpack shows its rider model, a helicopter links its health to the rider;
//   ExitVehicle      the reverse;
//   ExitedVehicle    collisions back; the far-craft check starts (every 2 s): farther than 50
//                    units from the player, a jetpack goes back to where it first stood
//                    (kinematic), a helicopter into the gameplay controller's heliPool.
// A helicopter that hits something faster than 12 units per second with a rider kills both;
// faster than 7 it dies itself, rider or not (never from touching the player). Jetpacks ignore
// contacts.
//
// After a flight the player is tagged "Player" again and the craft gets back the tag and layer it
// had before it was taken, so triggers, police and gangs see the player on foot again.
#include <string>
#include <vector>

#include "platform/character/DriveSource.h"
#include "vehicles/DriveSourceFields.h"
#include "platform/scene/Entity.h"

namespace cr {

class AudioSource;
class BoxCollider;
class Collider;
class DroneController;
class FlightCamera;
class Health;
class Rigidbody;

class JetPackDriveSource : public Component, public DriveSourceFields<JetPackDriveSource, IJetDriveSource> {
public:
    NodeRef m_DriverLocation;
    int m_AnimatorID = 0;
    bool m_UseCarCameraController = true;
    float m_EnteringDelay = 0;
    Ref<Entity> m_VehicleEntity;
    NodeRef m_VehicleNode;
    /// Every collider of the craft's subtree, taken on creation.
    std::vector<Ref<Collider>> m_IgnoreColliders;
    Ref<DroneController> m_DroneController;
    /// The gameplay controller's droneCamera, taken when the craft is entered.
    Ref<FlightCamera> m_Camera;
    /// The flying character, from EnteredVehicle to the end of ExitVehicle.
    Ref<Entity> m_Character;
    bool isJetPack = false;
    /// The flight camera's follow distance, height and pitch (degrees) for this craft.
    float cameraDistance = 8, cameraHeight = 3, cameraAngle = 12;
    Ref<Rigidbody> rigid;
    Ref<Health> health;
    /// Layers the jetpack's ground probe hits (copied into the flight controller on creation).
    uint32_t ignoreMask = ~0u;
    /// Aim height offset handed to the rockets.
    float threshold = 1;
    /// The rider model of a jetpack, made on its first flight.
    Ref<Entity> player;
    /// The jetpack's flames (shown while flying), its two swivelling nozzles and the reference
    /// nodes whose angles scale the nozzles' swing.
    Ref<Entity> leftNitro, rightNitro;
    NodeRef leftNitorBall, rightNitorBall;
    NodeRef leftNitroBallRotation, rightNitroBallRotation;
    Ref<AudioSource> flyingAudioSource;
    NodeRef reservedPos;
    /// A jetpack's pose at creation, where the far-craft check puts it back.
    Ref<Entity> jetPackInitPosition;
    /// Off while flying (the flight controller switches it).
    Ref<BoxCollider> bodyCollider;
    NodeRef firePoint;
    /// The map icon (hidden while flying) and the rotor shown while a helicopter is flown.
    Ref<Entity> heliIcon;
    Ref<Entity> heliBlade;
    /// Flights so far, for the debug log.
    int mycounter = 0;

    /// What the craft was before the player took it (restored after the flight).
    std::string groundTag;
    int groundLayer = 0;
    /// The craft's speed as the last physics step began, units per second (the crash rule).
    float speedBeforeStep = 0;

    void EnterVehicle(Entity* character) override;
    void EnteredVehicle(Entity* character) override;
    void ExitVehicle(Entity* character) override;
    void ExitedVehicle(Entity* character) override;
    void GoingForVehicle(Entity* character) override;

    void ReservePoint(Node* point);
    void DeReservedPos();
    Task CheckDistance();
    void EnableDisableVehicle(bool enable);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace cr
