#pragma once
// The second drive source of helicopters and jetpacks: as JetPackDriveSource, with these
// differences. Switched off, it gives its spawn point back only after 10 seconds and stands
// upright (rotation reset). Entering does not touch the exit button and stops the flight
// camera's easing; leaving puts the craft on layer 10 and turns the player to the craft's heading
// 0.25 s after he is out. A scripted craft (IsEnterHelicopterEvent) raises EnterHelicopterEvent
// and ExitHelicopterEvent. Its crashes are written to the error log.
#include <string>
#include <vector>

#include "platform/character/DriveSource.h"
#include "vehicles/DriveSourceFields.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"

namespace cr {

class AudioSource;
class BoxCollider;
class Collider;
class DroneController;
class FlightCamera;
class Health;
class Rigidbody;

class JetDriveSource : public Component, public DriveSourceFields<JetDriveSource, IJetDriveSource> {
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
    /// A scripted craft raises its two events when the player gets in and when he has left.
    bool IsEnterHelicopterEvent = false;
    Event EnterHelicopterEvent;
    Event ExitHelicopterEvent;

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
    /// Stops the flight camera's easing (its movement vector to zero).
    void LoadCameraReset();
    /// Turns the player on foot to the craft's heading.
    void ResetCh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace cr
