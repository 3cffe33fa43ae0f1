#pragma once
// The drive sources of bikes and motorcycles: the car ride (see CarControllerDriveSource.h) on
// two wheels, driven by the bike physics controller and followed by the bike camera.
//
// Like cars, bikes come as traffic bikes (with a rider), police bikes and parked bikes. The
// take-over (the bike leaves its traffic slot, its sensor goes off, its wheels go on) is guarded
// by the bike drive ability's process-wide `isvalid`: the take-over needs it set and clears it,
// leaving any bike sets it again. A take-over refused by the guard does nothing; the rest of the
// ride still runs.
//
//   MotobikeDriveSource     take-over at the seat (EnterVehicle, its LetsGo), action button,
//                           "EnterInBike" / "ExitFromBike", the player straightened after
//                           leaving, a spawn point given back 10 s after being switched off.
//   MotorcycleDriveSource   take-over as the player heads for the bike (GoingForVehicle), a
//                           parked motorcycle stands kinematic until the player is seated, the
//                           leave button while ridden, "BIKE_ENTERED" straight to analytics, the
//                           spawn point given back at once.
// Both freeze the frame's roll (rotation about z) on every activation, and both show the driving
// panel's leave button while ridden. A traffic bike the player heads for stops and waits for
// him; it drives on if he does not get on after all.
//
// The rider is handed over in OpenCloseDoor (a bike has no door): his MBikeTrafficDriver gets
// him off and away. No per-frame work; an abandoned bike is looked at once a second and is
// recycled (traffic) or pooled (parked, police) once the player is more than 50 units away.
#include <string>
#include <vector>

#include "platform/character/DriveSource.h"
#include "vehicles/DriveSourceFields.h"
#include "platform/scene/Entity.h"

namespace cr {

class Animator;
class BikeCamera;
class BikeController;
class BoxCollider;
class Collider;
class NavMeshObstacle;
class Rigidbody;
class SimpleVehicle;
class TrafficCarAI;

/// What one bike source does differently from the other at each step.
struct BikeRideRules {
    const char* className;
    bool takeOverOnApproach;   // in GoingForVehicle (else at the start of EnterVehicle)
    bool parkedKinematic;      // a parked bike stands kinematic until the player is seated
    bool usesActionButton;     // shown from EnterVehicle on, "EnterInBike" / "ExitFromBike"
    bool usesExitButton;       // carbikeexitbtn hidden again once the player is off
    bool boostAndGravity;      // EnteredVehicle shows the boost button and turns gravity on
    bool straightensPlayer;    // ResetCh 0.25 s after leaving
    bool releasesPointAtOnce;  // else 10 s after being switched off
};

class BikeDriveSourceBase : public Component, public DriveSourceFields<BikeDriveSourceBase, IBikeDriveSource> {
public:
    NodeRef m_DriverLocation;
    int m_AnimatorID = 0;
    /// Entering and leaving switch the bike camera.
    bool m_UseCarCameraController = true;
    float m_EnteringDelay = 0;
    Ref<Entity> m_VehicleEntity;
    NodeRef m_VehicleNode;
    /// Every collider of the bike's subtree (taken on creation): the seated rider passes
    /// through them.
    std::vector<Ref<Collider>> m_IgnoreColliders;
    Ref<Animator> m_Animator;
    /// The bike physics controller; found on the bike on creation when not set.
    Ref<BikeController> m_BikeController;
    Ref<SimpleVehicle> m_SimpleCar;
    Ref<TrafficCarAI> m_TrafficAI;
    /// The traffic AI's obstacle sensor (set with the bike) and the body collider used while
    /// the player rides (the first box collider on the bike).
    Ref<BoxCollider> m_SensorBoxCollider;
    Ref<BoxCollider> m_MeshCollider;
    /// On from the take-over until the player is seated: the rider walks around the bike.
    Ref<NavMeshObstacle> m_NaveMeshObstacle;
    /// Shown only while the bike is in traffic.
    Ref<Entity> trafficCarObject;
    Ref<BikeCamera> m_Camera;
    Ref<Entity> m_Character;
    bool m_AutoFocus = true;
    /// The traffic or police rider's seat.
    NodeRef trafficDriverLocation;
    bool m_OpenedDoor = false;
    static int s_OpenCloseDoorParameter;
    bool isTrafficCar = true;
    bool isPoliceCar = false;
    /// The spawn point a vehicle spawner placed this bike on, or none.
    NodeRef reservedPos;
    Ref<Rigidbody> rigid;
    /// The seated traffic or police rider, or none.
    Ref<Entity> tDriver;

    /// Where the bike sits on its traffic carrier (the entity the lane AI moves), restored
    /// when the bike goes back into traffic.
    Vec3 carrierLocalPosition{};
    Quat carrierLocalRotation{};
    /// The take-over ran (the bike left traffic for the player), and EnterVehicle ran, until
    /// the player has left: a ride stopped on the way to the bike leaves alone what it did not
    /// take (a bike still in traffic is not recycled, nothing is logged).
    bool takenOver = false;
    bool boarded = false;

    void GoingForVehicle(Entity* character) override;
    void EnterVehicle(Entity* character) override;
    void EnteredVehicle(Entity* character) override;
    void ExitVehicle(Entity* character) override;
    void ExitedVehicle(Entity* character) override;

    /// The rider hand-over: a traffic bike's rider gets off and runs away.
    void OpenCloseDoor();
    void EnableDisableVehicle(bool enable);
    void DisableCarController();
    void AddToTrafficSpawner();
    Task CheckDistance();
    void ReservePoint(Node* point);
    void DeReservedPos();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const BikeRideRules& rules() const { return rules_; }

protected:
    explicit BikeDriveSourceBase(const BikeRideRules& rules) : rules_(rules) {}
    /// The guarded take-over (see above).
    void TakeOver(Entity* character);
    void Straighten();

private:
    void SeatRider();
    BikeRideRules rules_;
};

class MotobikeDriveSource final : public BikeDriveSourceBase {
public:
    MotobikeDriveSource();
    /// The take-over, run at the start of EnterVehicle.
    void LetsGo(Entity* character = nullptr) { TakeOver(character); }
    /// Turns the player to the bike's heading (0.25 s after he got off).
    void ResetCh() { Straighten(); }
};

class MotorcycleDriveSource final : public BikeDriveSourceBase {
public:
    MotorcycleDriveSource();
};

}  // namespace cr
