#pragma once
// The drive sources of tanks: the parked-car ride (see CarDriveSource.h) in a tank driven by
// the car physics controller, with a turret, rocket controls and a map icon. Tanks are always
// parked player vehicles: no traffic, no police, no driver of their own.
//
//   parked     kinematic; the map icon and the brake button shown, fire buttons and cursor
//              hidden, the turret (TankWheels) off;
//   taken      as the player heads for the tank: wheels on; in the home scene the vehicle
//              rockets start from this tank's firing point;
//   driven     fire buttons and cursor shown, turret on, brake button and icon hidden; the
//              rockets aim `threshold` units above a locked target;
//   abandoned  "TrafficCar" on layer 10; more than 50 units from the player it goes, inactive,
//              into the player car pool (checked once a second).
//
//   TankDriveSource       home scene "OpenWorld", logs "Tank_Entered" straight to analytics.
//   ArmedTankDriveSource  home scene "ZGameplay", no analytics.
// Both show the driving panel's leave button while driven (without it nothing on screen would
// get the player out of an armed tank).
#include <string>
#include <vector>

#include "platform/character/DriveSource.h"
#include "vehicles/DriveSourceFields.h"
#include "platform/scene/Entity.h"

namespace cr {

class Animator;
class BoxCollider;
class CarCamera;
class CarCameraConfig;
class CarController;
class Collider;
class MeshCollider;
class NavMeshObstacle;
class Rigidbody;
class SimpleVehicle;
class TankWheels;
class TrafficCarAI;

struct TankRideRules {
    const char* className;
    /// The scene in which taking the tank hands its firing point to the rockets and tags the
    /// player "CarPlayer".
    const char* homeScene;
    bool logsEntered;  // "Tank_Entered"
};

class TankDriveSourceBase : public Component, public DriveSourceFields<TankDriveSourceBase, ITankDriveSource> {
public:
    NodeRef m_DriverLocation;
    int m_AnimatorID = 0;
    bool m_UseCarCameraController = true;
    float m_EnteringDelay = 0;
    Ref<Entity> m_VehicleEntity;
    NodeRef m_VehicleNode;
    /// Every collider of the tank's subtree (taken on creation).
    std::vector<Ref<Collider>> m_IgnoreColliders;
    /// The hatch's animation controller (trigger "OpenCloseDoor").
    Ref<Animator> m_Animator;
    Ref<CarController> m_CarController;
    // Traffic parts: present for the shape of the ride, a tank never uses them.
    Ref<SimpleVehicle> m_SimpleCar;
    Ref<TrafficCarAI> m_TrafficAI;
    Ref<BoxCollider> m_SensorBoxCollider;
    Ref<MeshCollider> m_MeshCollider;
    Ref<NavMeshObstacle> m_NaveMeshObstacle;
    Ref<Entity> trafficCarObject;
    Ref<CarCamera> m_Camera;
    Ref<Entity> m_Character;
    bool m_AutoFocus = true;
    NodeRef trafficDriverLocation;
    bool m_OpenedDoor = false;
    static int s_OpenCloseDoorParameter;
    NodeRef reservedPos;
    Ref<Rigidbody> rigid;
    Ref<CarCameraConfig> cameraConfig;
    Ref<Entity> tDriver;
    /// Shown while the tank stands idle.
    Ref<Entity> idleCollider;
    std::string activeScene;
    NodeRef enterLocation;
    /// The turret and tracks, enabled only while the tank is driven.
    Ref<TankWheels> tankWheels;
    /// The aiming cross-hair, shown while driven.
    Ref<Entity> cursor;
    /// Where the tank's rockets start.
    NodeRef firingPoint;
    /// Aiming height offset handed to the rockets, units above a locked target.
    float threshold = 1;
    Ref<Entity> tankIcon;
    Ref<Entity> fireButton;
    Ref<Entity> fireButton2;
    Ref<Entity> brakeButton;

    void GoingForVehicle(Entity* character) override;
    void EnterVehicle(Entity* character) override;
    void EnteredVehicle(Entity* character) override;
    void ExitVehicle(Entity* character) override;
    void ExitedVehicle(Entity* character) override;

    void EnableWheelCollider();
    void EnableDisableVehicle(bool enable);
    void DisableCarController();
    /// The hatch: flips the door flag, plays the open or close clip, fires the trigger.
    void OpenCloseDoor();
    Task CheckDistance();
    void ReservePoint(Node* point);
    void DeReservedPos();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const TankRideRules& rules() const { return rules_; }

protected:
    explicit TankDriveSourceBase(const TankRideRules& rules) : rules_(rules) {}

private:
    void SetControls(bool driving);
    TankRideRules rules_;
};

class TankDriveSource final : public TankDriveSourceBase {
public:
    TankDriveSource();
};

class ArmedTankDriveSource final : public TankDriveSourceBase {
public:
    ArmedTankDriveSource();
};

}  // namespace cr
