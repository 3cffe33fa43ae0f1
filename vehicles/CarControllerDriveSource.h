#pragma once
// The drive source of traffic cars (and of police cars and scripted cars that share the
// template): what happens to a car when the player takes it, drives it and leaves it.
//
// A ride, as the car drive ability calls it:
//   GoingForVehicle  a traffic car stops and waits (the take-over waits until the player
//                    reaches the door);
//   EnterVehicle     the take-over: the car leaves the traffic system (its spawner slot is
//                    emptied, its traffic AI stopped), switches to its driven colliders and
//                    wheels, is tagged "Player" on layer 11 and throws its driver out;
//   EnteredVehicle   the player mode flag, radio, driving panel, seated figure, engine, camera;
//   ExitVehicle      the reverse, engine off (the controller itself goes off 2 s later);
//   ExitedVehicle    tagged "TrafficCar" on layer 10; the recycling check starts.
// A ride stopped before EnterVehicle takes nothing: the car drives on, nothing is logged.
// An abandoned traffic car goes back to its spawner slot once the player is more than 50 units
// away (checked once a second); a parked or police car goes into the player car pool. A
// scripted vehicle (IsEnterVehicleEvent) keeps its tag, raises ExitVehicleEvent when left and
// is never recycled.
//
// No per-frame work: the recycling check is a timed task, the rest runs on the ride's calls.
#include <string>
#include <vector>

#include "platform/character/DriveSource.h"
#include "vehicles/DriveSourceFields.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Event.h"

namespace cr {

class Animator;
class BoxCollider;
class CarCamera;
class CarCameraConfig;
class CarController;
class Collider;
class NavMeshObstacle;
class Rigidbody;
class SimpleVehicle;
class TrafficCarAI;

class CarControllerDriveSource : public Component,
                                 public DriveSourceFields<CarControllerDriveSource, IDriveSource> {
public:
    NodeRef m_DriverLocation;
    int m_AnimatorID = 0;
    /// Entering and leaving switch the car camera.
    bool m_UseCarCameraController = true;
    float m_EnteringDelay = 0;
    Ref<Entity> m_VehicleEntity;
    NodeRef m_VehicleNode;
    /// Vehicle colliders the seated character passes through. A traffic car keeps the scene's
    /// list; any other car takes every collider of its subtree on creation.
    std::vector<Ref<Collider>> m_IgnoreColliders;
    Ref<Animator> m_Animator;
    Ref<CarController> m_CarController;
    Ref<SimpleVehicle> m_SimpleCar;
    Ref<TrafficCarAI> m_TrafficAI;
    /// The traffic AI's obstacle sensor (a trigger box) and the body collider used while the
    /// player drives; both found on the car's own entity.
    Ref<BoxCollider> m_SensorBoxCollider;
    Ref<Collider> m_MeshCollider;
    /// On from the take-over until the player is seated: the ejected driver walks around it.
    Ref<NavMeshObstacle> m_NaveMeshObstacle;
    /// Shown only while the car is in traffic.
    Ref<Entity> trafficCarObject;
    Ref<CarCamera> m_Camera;
    Ref<Entity> m_Character;
    /// The car camera's auto-focus, kept while the player is not driving.
    bool m_AutoFocus = true;
    NodeRef trafficDriverLocation;
    bool m_OpenedDoor = false;
    /// Id of the door animation's trigger "OpenCloseDoor".
    static int s_OpenCloseDoorParameter;
    bool isTrafficCar = true;
    bool isPoliceCar = false;
    /// The spawn point a vehicle spawner placed this car on, or none.
    NodeRef reservedPos;
    Ref<Rigidbody> rigid;
    Ref<CarCameraConfig> cameraConfig;
    /// The seated traffic or police driver, or none.
    Ref<Entity> tDriver;
    /// Shown while a parked or police car stands idle.
    Ref<Entity> idleCollider;
    std::string activeScene;
    /// Where the player's seated figure (the gameplay controller's CarDrive) sits.
    NodeRef enterLocation;
    bool IsEnterVehicleEvent = false;
    Event ExitVehicleEvent;

    /// Where the car sits on its traffic carrier (the parent entity its traffic AI moves along
    /// the lanes, when the AI is not on the car itself): the car goes back there when recycled.
    Vec3 carrierLocalPosition{};
    Quat carrierLocalRotation{};
    /// From the take-over (EnterVehicle) until the player has left: a ride stopped on the way
    /// to the door took nothing, so its ExitVehicle and ExitedVehicle leave the car as it is.
    bool boarded = false;

    // The drive-source contract.
    void EnterVehicle(Entity* character) override;
    void EnteredVehicle(Entity* character) override;
    void ExitVehicle(Entity* character) override;
    void ExitedVehicle(Entity* character) override;
    void GoingForVehicle(Entity* character) override;

    void ReservePoint(Node* point);
    void DeReservedPos();
    Task CheckDistance();
    void AddToTrafficSpawner();
    void EnableDisableVehicle(bool enable);
    void DisableCarController();
    void OpenCloseDoor();
    void EnableWheelCollider();
    void ResetTrafficCar();
    void LetsGO();
    void ResetCh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cr
