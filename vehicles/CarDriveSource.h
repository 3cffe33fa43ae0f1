#pragma once
// The drive source of parked player cars (and of police cars): the same ride as
// CarControllerDriveSource with a few differences.
//   - The take-over runs in GoingForVehicle, as soon as the player heads for the car, and asks
//     nothing of the rigid body's constraints or of the traffic AI beyond switching it off.
//   - A parked car stands kinematic while idle; entering makes it a dynamic body again.
//   - EnterVehicle and ExitVehicle leave the action button and the analytics alone; the leave
//     button (the gameplay controller's carbikeexitbtn) shows while the car is driven.
//   - Leaving switches every wheel off, always tags the car "TrafficCar" and does not turn the
//     player upright afterwards. There is no scripted-vehicle variant.
//   - A car taken off its spawn point gives the point back as soon as it is switched off.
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
class TrafficCarAI;

class CarDriveSource : public Component, public DriveSourceFields<CarDriveSource, IDriveSource> {
public:
    NodeRef m_DriverLocation;
    int m_AnimatorID = 0;
    bool m_UseCarCameraController = true;
    float m_EnteringDelay = 0;
    Ref<Entity> m_VehicleEntity;
    NodeRef m_VehicleNode;
    std::vector<Ref<Collider>> m_IgnoreColliders;
    Ref<Animator> m_Animator;
    Ref<CarController> m_CarController;
    Ref<SimpleVehicle> m_SimpleCar;
    Ref<TrafficCarAI> m_TrafficAI;
    Ref<BoxCollider> m_SensorBoxCollider;
    /// The driven body collider of a traffic car. A mesh collider is static or kinematic only
    /// (the physics layer refuses it below a dynamic body), so a car meant to be driven should
    /// carry its body as primitives; this stays none then.
    Ref<MeshCollider> m_MeshCollider;
    Ref<NavMeshObstacle> m_NaveMeshObstacle;
    Ref<Entity> trafficCarObject;
    Ref<CarCamera> m_Camera;
    Ref<Entity> m_Character;
    bool m_AutoFocus = true;
    NodeRef trafficDriverLocation;
    bool m_OpenedDoor = false;
    static int s_OpenCloseDoorParameter;
    bool isTrafficCar = true;
    bool isPoliceCar = false;
    NodeRef reservedPos;
    Ref<Rigidbody> rigid;
    Ref<CarCameraConfig> cameraConfig;
    Ref<Entity> tDriver;
    Ref<Entity> idleCollider;
    std::string activeScene;
    NodeRef enterLocation;

    /// Where the car sits on its traffic carrier (the parent entity its traffic AI moves along
    /// the lanes, when the AI is not on the car itself): the car goes back there when recycled.
    Vec3 carrierLocalPosition{};
    Quat carrierLocalRotation{};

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

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cr
