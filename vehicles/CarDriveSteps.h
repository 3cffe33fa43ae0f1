#pragma once
// The steps the two car drive sources (CarControllerDriveSource, CarDriveSource) share word for
// word. Their fields carry the same names, so each shared step is written once, as a template
// over the source type, and each source calls it where its own order of steps needs it.
// Private to vehicles/: included by the drive sources' .cpp files only.
#include <string>
#include <vector>

#include "core/MGameController.h"
#include "frontend/MAudioManager.h"
#include "platform/animation/Animator.h"
#include "platform/character/CharacterEvents.h"
#include "platform/character/CharacterLocomotion.h"
#include "platform/character/Health.h"
#include "platform/lanes/SimpleVehicle.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/tasks/Task.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "police/MPoliceController.h"

namespace cr::car_drive {

/// Farther than this from the player (3D), an abandoned car is recycled; exactly this far stays.
constexpr float kRecycleDistance = 50.f;
/// Leaving a car whose body moves faster than this (units per second) plays the tyre squeal.
constexpr float kFrictionClipSpeed = 15.f;
/// Layers: the car with the player in it, and a car he has left.
constexpr int kDrivenLayer = 11;
constexpr int kLeftLayer = 10;
/// Where a recycled traffic car waits for its spawner to park it.
constexpr Vec3 kUnusedPosition{50000.f, 50000.f, 50000.f};
/// Seconds: the controller goes off after leaving; the character is straightened; a spawn
/// point is given back after a car is switched off.
constexpr float kDisableControllerDelay = 2.f;
constexpr float kResetCharacterDelay = 0.25f;
constexpr float kDeReserveDelay = 10.f;

inline MGameController* Gc() {
    return MGameController::Instance;
}

void SetActive(const Ref<Entity>& e, bool active);
template <class C>
void SetOn(const Ref<C>& c, bool enabled) {
    if (C* p = c.get()) p->SetEnabled(enabled);
}
/// Through the analytics entry point; skipped when there is none.
void LogAnalytics(const std::string& name);
/// Every wheel of the car: its physics wheel collider and its wheel component.
void SetWheels(CarController* car, bool enabled);
/// Every collider of the car's subtree, inactive ones included.
std::vector<Ref<Collider>> SubtreeColliders(Entity& vehicle);
/// The sensor (a trigger box) and the body collider (the first solid one) on the car itself.
BoxCollider* FindSensor(Entity& vehicle);
Collider* FindBodyCollider(Entity& vehicle, const Collider* sensor);
/// Ignores (or restores) contacts between every vehicle collider and every collider of the
/// character's locomotion, and adds the vehicle's to (or removes them from) the locomotion's
/// ignored set. Restoring removes from the set first, as the ride ends.
void IgnoreCharacter(const std::vector<Ref<Collider>>& vehicle, Entity* character, bool ignore);
/// Writes `ai` (null: empties it) into the vehicle's slot of the traffic spawner (the CarIndex on
/// the car or its carrier). False, with a log line, when the car has no slot.
bool WriteTrafficSlot(Entity& vehicle, TrafficCarAI* ai);
/// Seats a driver at `seat`: the pool's first idle driver when there is one, else a new one
/// from a template drawn at random. Null, with a log line, when there is neither.
Entity* SeatDriver(Entity& vehicle, Node* seat, Node* pool,
                   const std::vector<const Template*>& templates);
/// Hands a seated driver to his own component, which throws him out of the car.
void EjectDriver(Entity* driver);
/// The sphere collider of a spawn point, which spawner searches look for.
void SetPointCollider(Node* point, bool enabled);
/// The player is within the recycle distance of the vehicle (true without a player: nobody
/// is far from it, so nothing is recycled).
bool PlayerWithinRecycleDistance(const Node& vehicle);

/// A traffic car's lane parts (traffic AI, mover, spawner slot) sit on the car itself or on
/// its carrier, the parent entity the lane AI moves while the car is in traffic.
template <class T>
T* OnVehicleOrCarrier(Entity& vehicle) {
    if (T* t = vehicle.GetComponent<T>()) return t;
    Node* parent = vehicle.node().parent();
    return parent ? parent->entity().GetComponent<T>() : nullptr;
}

/// The entity the traffic spawner knows the car by: its traffic AI's.
template <class S>
Entity& TrafficEntity(S& s) {
    TrafficCarAI* ai = s.m_TrafficAI.get();
    return ai ? ai->entity() : s.entity();
}

template <class T>
void AssignAs(Ref<T>& ref, Collider* c) {
    ref = dynamic_cast<T*>(c);
}

template <class S>
void CacheOnCreation(S& s, const char* className) {
    Entity& e = s.entity();
    s.rigid = e.template GetComponent<Rigidbody>();
    s.m_VehicleEntity = &e;
    s.m_VehicleNode = &e.node();
    s.m_Animator = e.template GetComponent<Animator>();
    if (!s.m_CarController) s.m_CarController = e.template GetComponent<CarController>();
    s.m_NaveMeshObstacle = e.template GetComponent<NavMeshObstacle>();
    if (s.isTrafficCar) {
        s.m_TrafficAI = OnVehicleOrCarrier<TrafficCarAI>(e);
        s.m_SimpleCar = OnVehicleOrCarrier<SimpleVehicle>(e);
        if (!s.m_SensorBoxCollider) s.m_SensorBoxCollider = FindSensor(e);
        if (!s.m_SensorBoxCollider)
            if (Node* parent = e.node().parent())
                s.m_SensorBoxCollider = FindSensor(parent->entity());
        if (Node* parent = e.node().parent();
            parent && s.m_TrafficAI && &s.m_TrafficAI->entity() == &parent->entity()) {
            s.carrierLocalPosition = e.node().localPosition();
            s.carrierLocalRotation = e.node().localRotation();
        }
        // The driven body collider is the source's own type (any collider, or a mesh one).
        if (!s.m_MeshCollider)
            AssignAs(s.m_MeshCollider, FindBodyCollider(e, s.m_SensorBoxCollider.get()));
    } else {
        s.m_IgnoreColliders = SubtreeColliders(e);
    }
    if (!s.m_CarController) {
        Debug::LogError(std::string("vehicles: ") + className + " on " + e.name +
                        " must be attached to a vehicle carrying the car physics controller "
                        "(CarController)");
        return;
    }
    s.cameraConfig = e.template GetComponent<CarCameraConfig>();
    if (MGameController* gc = Gc()) s.m_Camera = gc->carCamera;
}

/// The player takes a vehicle out of traffic: its lane route and traffic slot let go, the lane
/// mover and the traffic AI off, the body collider on, the traffic stand-in and the sensor off.
/// (Car and bike sources; the car controller's source switches its AI off its own way.)
template <class S>
void LeaveTraffic(S& s) {
    if (TrafficCarAI* ai = s.m_TrafficAI.get()) ai->ResetRoute();
    WriteTrafficSlot(s.entity(), nullptr);
    SetOn(s.m_SimpleCar, false);
    SetOn(s.m_TrafficAI, false);
    SetOn(s.m_MeshCollider, true);
    SetActive(s.trafficCarObject, false);
    SetOn(s.m_SensorBoxCollider, false);
}

template <class S>
void ResetTrafficCar(S& s) {
    MGameController* gc = Gc();
    if (gc && !s.tDriver && (s.isTrafficCar || s.isPoliceCar)) {
        Node* pool = gc->trafficDriverPool.get();
        const std::vector<const Template*>* templates = &gc->drivers;
        if (!s.isTrafficCar) {
            Debug::Log("Driver of Police Car");
            pool = gc->policeDriverPool.get();
            templates = &gc->policeDrivers;
        }
        Node* seat = s.trafficDriverLocation ? s.trafficDriverLocation.get() : &s.node();
        s.tDriver = SeatDriver(s.entity(), seat, pool, *templates);
    }
    if (auto* health = s.template GetComponent<Health>()) health->Reset();
    s.activeScene = s.world().sceneName();
}

template <class S>
void EnableDisableVehicle(S& s, bool enable) {
    MGameController* gc = Gc();
    if (gc) {
        SetActive(gc->playerController, !enable);
        SetActive(gc->carController, enable);
    }
    CarController* car = s.m_CarController.get();
    Vehicles::RegisterPlayerVehicle(car, enable);
    s.CancelInvoke("DisableCarController");
    if (!car) return;

    if (enable) {
        if (Entity* figure = gc ? gc->CarDrive.get() : nullptr) {
            Node* at = s.enterLocation      ? s.enterLocation.get()
                       : s.m_DriverLocation ? s.m_DriverLocation.get()
                                            : &s.node();
            figure->node().SetParent(&s.node(), true);
            figure->node().SetPositionAndRotation(at->position(), at->rotation());
            figure->SetActive(true);
        }
        car->StartEngine();
        car->SetEnabled(true);
    } else {
        car->StopEngine();
        if (Rigidbody* body = s.rigid.get(); body && body->velocity().Length() > kFrictionClipSpeed)
            if (MAudioManager* audio = MAudioManager::Instance) audio->PlayExitCarFrictionClip();
        s.Invoke("DisableCarController", kDisableControllerDelay,
                 [self = &s] { self->DisableCarController(); });
    }

    CarCamera* camera = s.m_Camera.get();
    if (!s.m_UseCarCameraController || !camera) return;
    if (Entity* character = s.m_Character.get())
        if (auto* loco = character->GetComponent<CharacterLocomotion>())
            if (Entity* look = loco->lookSource.get()) look->SetActive(!enable);
    SetOn(s.cameraConfig, enable);
    camera->SetTarget(enable ? car : nullptr);
    if (enable) {
        camera->autoFocus = s.m_AutoFocus;
    } else {
        s.m_AutoFocus = camera->autoFocus;
        camera->autoFocus = false;
    }
    camera->entity().SetActive(enable);
}

template <class S>
void OpenCloseDoor(S& s) {
    const bool wasOpen = s.m_OpenedDoor;
    s.m_OpenedDoor = !s.m_OpenedDoor;
    if (MAudioManager* audio = MAudioManager::Instance) {
        if (wasOpen)
            audio->CloseCarDoorClip();
        else
            audio->OpenCarDoorClip();
    }
    if (Animator* doors = s.m_Animator.get()) doors->SetTrigger(S::s_OpenCloseDoorParameter);
    // A police car's officer gets out as the door opens.
    if (!s.isTrafficCar)
        if (Entity* driver = s.tDriver.get()) {
            driver->node().SetParent(nullptr, true);
            EjectDriver(driver);
            s.tDriver.reset();
        }
}

template <class S>
void AddToTrafficSpawner(S& s) {
    SetOn(s.m_NaveMeshObstacle, false);
    SetOn(s.m_SimpleCar, true);
    SetOn(s.m_TrafficAI, true);
    WriteTrafficSlot(s.entity(), s.m_TrafficAI.get());
    SetActive(s.trafficCarObject, true);
    SetOn(s.m_SensorBoxCollider, true);
    SetOn(s.m_MeshCollider, false);
    SetWheels(s.m_CarController.get(), false);
    SetOn(s.m_Animator, false);
    Entity& carrier = TrafficEntity(s);
    if (&carrier != &s.entity())  // back onto the carrier it was driven off
        s.node().SetLocalPositionAndRotation(s.carrierLocalPosition, s.carrierLocalRotation);
    carrier.node().SetPosition(kUnusedPosition);
    carrier.SetActive(false);
}

/// One pass of the recycling check, after its one-second wait: true when the car is still
/// close to the player (the check goes on), false when it has just been recycled.
template <class S>
bool RecycleIfAbandoned(S& s) {
    if (PlayerWithinRecycleDistance(s.node())) return true;
    if (s.isTrafficCar) {
        s.AddToTrafficSpawner();
    } else {
        s.entity().SetActive(false);
        MGameController* gc = Gc();
        if (Node* pool = gc ? gc->playerCarPool.get() : nullptr) s.node().SetParent(pool, true);
    }
    return false;
}

template <class S>
void ReservePoint(S& s, Node* point) {
    s.reservedPos = point;
    SetPointCollider(point, false);
}

template <class S>
void DeReservedPos(S& s) {
    SetPointCollider(s.reservedPos.get(), true);
    s.reservedPos = nullptr;
}

/// EnterVehicle's steps 2-6 (after the take-over), the same in both sources.
template <class S>
void BoardVehicle(S& s, Entity* character) {
    s.entity().tag = "Player";
    s.entity().SetLayer(kDrivenLayer);
    if (!s.isTrafficCar) {
        SetActive(s.idleCollider, false);
        Debug::Log("is not traffic car");
    } else if (Entity* driver = s.tDriver.get()) {
        EjectDriver(driver);
    }
    if (s.isPoliceCar) {
        MGameController* gc = Gc();
        if (Entity* pc = gc ? gc->policeController.get() : nullptr)
            if (auto* police = pc->GetComponent<MPoliceController>())
                police->RemoveFromList(&s.entity());
    }
    if (character)
        CharacterEvents::Register(character, "OnAnimatorOpenCloseDoor", &s, &S::OpenCloseDoor);
    IgnoreCharacter(s.m_IgnoreColliders, character, true);
}

/// ExitedVehicle's steps 2-4.
template <class S>
void LeaveVehicle(S& s, Entity* character) {
    if (character)
        CharacterEvents::Unregister(character, "OnAnimatorOpenCloseDoor", &s, &S::OpenCloseDoor);
    IgnoreCharacter(s.m_IgnoreColliders, character, false);
    if (s.m_OpenedDoor) s.OpenCloseDoor();
    if (!s.isTrafficCar) SetActive(s.idleCollider, true);
}

/// A traffic vehicle the player heads for stops where it is and waits for him (`hold`), or
/// drives on when he does not get in after all. Nothing for a vehicle without a traffic AI.
void HoldForPlayer(TrafficCarAI* ai, Entity& vehicle, bool hold);

/// Tags the player character: `character` when given, else the gameplay controller's player.
void TagPlayer(Entity* character, const char* tag);

}  // namespace cr::car_drive
