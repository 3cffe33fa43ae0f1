/*
 * Carries a bike through creation, activation, a player's ride and its return to traffic; one base
 * class does the work, and the two subclasses differ in the rule table they pass to it. A ride
 * arrives as GoingForVehicle, EnterVehicle, EnteredVehicle, ExitVehicle and ExitedVehicle, and the
 * flags takenOver and boarded record how far it got, so the leaving calls know what there is to
 * undo. BikeDriveAbility::isvalid is shared by all bikes: one take-over blocks the next until some
 * bike's ExitVehicle runs. After the ride a timed task watches the bike until RecycleIfAbandoned
 * ends the watch.
 */
#include "vehicles/BikeDriveSources.h"

#include "platform/analytics/Analytics.h"
#include "platform/character/DriveAbility.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/vehicle/BikeController.h"
#include "traffic/MBikeTrafficDriver.h"
#include "vehicles/CarDriveSteps.h"
#include "vehicles/GroundDriveSteps.h"

namespace cr {

using namespace car_drive;

int BikeDriveSourceBase::s_OpenCloseDoorParameter = AnimatorStringToHash("OpenCloseDoor");

// The values follow the field order of BikeRideRules. The flags are all bool, so a field added or
// moved there shifts their meaning without a compile error. Here true lands on usesActionButton,
// boostAndGravity and straightensPlayer.
MotobikeDriveSource::MotobikeDriveSource()
    : BikeDriveSourceBase({"MotobikeDriveSource", false, false, true, false, true, true, false}) {}

// The exact complement of the table above: true lands on takeOverOnApproach, parkedKinematic,
// usesExitButton and releasesPointAtOnce.
MotorcycleDriveSource::MotorcycleDriveSource()
    : BikeDriveSourceBase({"MotorcycleDriveSource", true, true, false, true, false, false, true}) {}

void BikeDriveSourceBase::Awake() {
    Entity& e = entity();
    rigid = e.GetComponent<Rigidbody>();
    m_VehicleEntity = &e;
    m_VehicleNode = &e.node();
    if (!m_BikeController) m_BikeController = e.GetComponent<BikeController>();
    m_NaveMeshObstacle = e.GetComponent<NavMeshObstacle>();
    if (isTrafficCar) {
        m_TrafficAI = OnVehicleOrCarrier<TrafficCarAI>(e);
        m_SimpleCar = OnVehicleOrCarrier<SimpleVehicle>(e);
        if (m_MeshCollider) m_MeshCollider = e.GetComponent<BoxCollider>();
        // The pose is saved only when the traffic AI sits on the direct parent. With the AI on the
        // bike itself there is no separate carrier and the fields keep their defaults.
        if (Node* parent = e.node().parent(); parent && m_TrafficAI && &m_TrafficAI->entity() == &parent->entity()) {
            carrierLocalPosition = e.node().localPosition();
            carrierLocalRotation = e.node().localRotation();
        }
    }
    m_IgnoreColliders = SubtreeColliders(e);
    // Without a controller the rest of the set-up is skipped and m_Camera stays as it was.
    // EnableDisableVehicle checks for the missing controller again before it touches engine or
    // camera.
    if (!m_BikeController) {
        Debug::LogError(std::string("vehicles: ") + rules_.className + " on " + e.name +
                        " must be attached to a vehicle carrying the bike controller (BikeController)");
        return;
    }
    if (MGameController* gc = Gc()) m_Camera = gc->bikeCamera;
}

// Fills an empty seat and does nothing when a rider is already there or the bike is a parked one.
// Because OnEnable calls it, a bike whose rider got off in OpenCloseDoor gets a new one at its
// next activation.
void BikeDriveSourceBase::SeatRider() {
    MGameController* gc = Gc();
    if (!gc || tDriver || (!isTrafficCar && !isPoliceCar)) return;
    Node* pool = gc->bikeTrafficDriverPool.get();
    const std::vector<const Template*>* templates = &gc->bikeDrivers;
    // The traffic pool is the default, so a bike with both flags set gets a traffic rider; police
    // riders are for bikes that are police only.
    if (!isTrafficCar) {
        Debug::Log("Driver of Police Car");
        pool = gc->policeDriverPool.get();
        templates = &gc->policeDrivers;
    }
    Node* seat = trafficDriverLocation ? trafficDriverLocation.get() : &node();
    tDriver = SeatDriver(entity(), seat, pool, *templates);
}

void BikeDriveSourceBase::OnEnable() {
    SeatRider();
    if (Rigidbody* body = rigid.get()) {
        body->SetConstraints(FreezeRotationZ);
        // EnteredVehicle clears the kinematic flag again; without that the bike could not be moved
        // by physics under the player.
        if (rules_.parkedKinematic && !isTrafficCar && !isPoliceCar) body->SetKinematic(true);
    }
    if (auto* health = GetComponent<Health>()) health->Reset();
}

void BikeDriveSourceBase::OnDisable() {
    if (!reservedPos || isPoliceCar) return;
    if (rules_.releasesPointAtOnce) DeReservedPos();
    else Invoke("DeReservedPos", kDeReserveDelay, [this] { DeReservedPos(); });
}

// --- The ride ---

void BikeDriveSourceBase::TakeOver(Entity* character) {
    // When the guard refuses, takenOver stays false and nothing below runs, yet EnterVehicle
    // carries on with boarded set. ExitedVehicle therefore tests both flags.
    if (!BikeDriveAbility::isvalid) return;
    BikeDriveAbility::isvalid = false;
    Debug::Log("isvalid===False");
    Debug::Log("Going For Bike");
    takenOver = true;
    // Stops the watch left running by an earlier ride, so the bike cannot be recycled while the
    // player is using it. ExitedVehicle starts it again.
    StopTask("CheckDistance");
    TagPlayer(character, "CarPlayer");
    SetOn(m_NaveMeshObstacle, true);
    if (isTrafficCar) LeaveTraffic(*this);
    ground_drive::SetBikeWheels(m_BikeController.get(), true);
}

// With takeOverOnApproach the bike is taken here. Otherwise a traffic bike is just held, and the
// hold is lifted either in EnterVehicle or, if the player never boards, in ExitedVehicle.
void BikeDriveSourceBase::GoingForVehicle(Entity* character) {
    if (rules_.takeOverOnApproach) TakeOver(character);
    else if (isTrafficCar) HoldForPlayer(m_TrafficAI.get(), entity(), true);
}

void BikeDriveSourceBase::EnterVehicle(Entity* character) {
    boarded = true;
    if (!rules_.takeOverOnApproach) {
        // Lifts the hold from GoingForVehicle before TakeOver pulls the bike out of traffic, so
        // the AI is not left waiting when it is used again.
        if (isTrafficCar) HoldForPlayer(m_TrafficAI.get(), entity(), false);
        TakeOver(character);
    }
    if (BikeController* bike = m_BikeController.get()) SetActive(bike->player, true);
    entity().tag = "Player";
    entity().SetLayer(kDrivenLayer);
    MGameController* gc = Gc();
    if (isPoliceCar)
        if (Entity* pc = gc ? gc->policeController.get() : nullptr)
            if (auto* police = pc->GetComponent<MPoliceController>()) police->RemoveFromList(&entity());
    OpenCloseDoor();
    IgnoreCharacter(m_IgnoreColliders, character, true);
    if (rules_.usesActionButton) {
        if (gc) SetActive(gc->ActionButton, true);
        LogAnalytics("EnterInBike");
    } else {
        Analytics::LogEvent("BIKE_ENTERED");
    }
}

// Switching on the rider's MBikeTrafficDriver starts his getting off. The reference is dropped
// even if that component is missing, which frees the seat for SeatRider.
void BikeDriveSourceBase::OpenCloseDoor() {
    if (!isTrafficCar) return;
    if (Entity* rider = tDriver.get()) {
        if (auto* r = rider->GetComponent<MBikeTrafficDriver>()) r->SetEnabled(true);
        else Debug::LogWarning("vehicles: bike rider " + rider->name + " has no MBikeTrafficDriver to get off with");
        tDriver.reset();
    }
}

void BikeDriveSourceBase::EnteredVehicle(Entity* character) {
    MGameController* gc = Gc();
    if (gc) {
        gc->isPlayerOnBike = true;
        SetActive(gc->radio, true);
        if (rules_.boostAndGravity) SetActive(gc->boostButton, m_BikeController && m_BikeController->useNOS);
        gc->CurrentActiveCamera();
        SetActive(gc->carbikeexitbtn, true);
    }
    SetOn(m_NaveMeshObstacle, false);
    if (Rigidbody* body = rigid.get()) {
        body->SetKinematic(false);
        if (rules_.boostAndGravity) body->SetUseGravity(true);
    }
    // Must be set before EnableDisableVehicle, which finds the character's look source through
    // m_Character.
    m_Character = character;
    EnableDisableVehicle(true);
    if (gc && gc->currentActiveMisson == "MCarStollenDealer") entity().SendMessage("UpdateStolenCar");
}

void BikeDriveSourceBase::ExitVehicle(Entity*) {
    // Comes before the boarded test on purpose of order: a motorcycle taken on approach has
    // cleared the guard, and if the player turns back, this call must still set it or no other
    // bike could be taken over.
    BikeDriveAbility::isvalid = true;
    Debug::Log("isvalid===True");
    if (!boarded) return;
    MGameController* gc = Gc();
    if (gc) {
        SetActive(gc->radio, false);
        gc->isPlayerOnBike = false;
        gc->CurrentActiveCamera();
    }
    // The character is released only after this call, because it switches his look source back on
    // through m_Character.
    EnableDisableVehicle(false);
    m_Character.reset();
    if (rules_.usesActionButton) {
        // The action button is the on-foot panel's way in, and the player is on foot again.
        if (gc) SetActive(gc->ActionButton, true);
        LogAnalytics("ExitFromBike");
    }
}

void BikeDriveSourceBase::ExitedVehicle(Entity* character) {
    // Three outcomes: neither flag set means the bike was at most held, so the hold is lifted and
    // it drives on; takenOver alone means it already left traffic and needs the full clean-up
    // below; boarded means a normal end of ride.
    if (!takenOver && !boarded) {
        if (isTrafficCar) HoldForPlayer(m_TrafficAI.get(), entity(), false);
        return;
    }
    takenOver = boarded = false;
    Debug::Log("Exited Vehicle");
    entity().tag = "TrafficCar";
    entity().SetLayer(kLeftLayer);
    TagPlayer(character, "Player");
    if (rules_.usesExitButton)
        if (MGameController* gc = Gc()) SetActive(gc->carbikeexitbtn, false);
    IgnoreCharacter(m_IgnoreColliders, character, false);
    StartTask("CheckDistance", CheckDistance());
    if (rules_.straightensPlayer) Invoke("ResetCh", kResetCharacterDelay, [this] { Straighten(); });
}

void BikeDriveSourceBase::Straighten() { ground_drive::TurnPlayerToHeading(node()); }

// --- Operations ---

void BikeDriveSourceBase::EnableDisableVehicle(bool enable) {
    MGameController* gc = Gc();
    if (gc) {
        SetActive(gc->playerController, !enable);
        SetActive(gc->carController, enable);
    }
    // A switch-off may still be pending from the last exit. If the player gets back on within that
    // delay, it would otherwise disable the controller in the middle of the new ride.
    CancelInvoke("DisableCarController");
    BikeController* bike = m_BikeController.get();
    if (!bike) return;
    if (enable) {
        bike->activeControl = true;
        bike->SetEnabled(true);
    } else {
        bike->StopEngine();
        // The skid sound plays only when the player leaves a bike still moving faster than
        // kFrictionClipSpeed.
        if (Rigidbody* body = rigid.get(); body && body->velocity().Length() > kFrictionClipSpeed)
            if (MAudioManager* audio = MAudioManager::Instance) audio->PlayExitCarFrictionClip();
        // The engine stops now but the controller stays enabled for the delay;
        // DisableCarController finishes the job.
        Invoke("DisableCarController", kDisableControllerDelay, [this] { DisableCarController(); });
    }
    BikeCamera* camera = m_Camera.get();
    if (!m_UseCarCameraController || !camera) return;
    if (Entity* character = m_Character.get())
        if (auto* loco = character->GetComponent<CharacterLocomotion>())
            SetActive(loco->lookSource, !enable);
    camera->SetTarget(&bike->node());
    camera->entity().SetActive(enable);
}

void BikeDriveSourceBase::DisableCarController() { SetOn(m_BikeController, false); }

// Reverses the take-over: AI, sensor and slot come back, ridden collider and wheels go off. The
// carrier is moved away and switched off last, when the bike is fully restored.
void BikeDriveSourceBase::AddToTrafficSpawner() {
    if (Rigidbody* body = rigid.get()) body->SetKinematic(false);
    SetOn(m_NaveMeshObstacle, false);
    SetOn(m_SimpleCar, true);
    SetOn(m_TrafficAI, true);
    WriteTrafficSlot(entity(), m_TrafficAI.get());
    SetActive(trafficCarObject, true);
    SetOn(m_SensorBoxCollider, true);
    SetOn(m_MeshCollider, false);
    ground_drive::SetBikeWheels(m_BikeController.get(), false);
    Entity& carrier = TrafficEntity(*this);
    // Needed only when the AI moves a separate carrier: the ride can leave the bike anywhere, so
    // it is put back in the pose saved by Awake.
    if (&carrier != &entity()) node().SetLocalPositionAndRotation(carrierLocalPosition, carrierLocalRotation);
    carrier.node().SetPosition(kUnusedPosition);
    carrier.SetActive(false);
}

// Waits first, then looks once. A true result from RecycleIfAbandoned starts a new task under the
// same name, so StopTask("CheckDistance") can end the watch at any round; false ends it.
Task BikeDriveSourceBase::CheckDistance() {
    co_await Seconds(1);
    if (RecycleIfAbandoned(*this)) StartTask("CheckDistance", CheckDistance());
}

void BikeDriveSourceBase::ReservePoint(Node* point) { car_drive::ReservePoint(*this, point); }

void BikeDriveSourceBase::DeReservedPos() { car_drive::DeReservedPos(*this); }

}  // namespace cr
