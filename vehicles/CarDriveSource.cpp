/*
 * Runs a car's ride with the take-over placed at the approach: GoingForVehicle already pulls the
 * car out of traffic and turns its wheels on, so EnterVehicle only boards the player.
 * EnteredVehicle hands over radio, panel, camera and controls, ExitVehicle takes them back, and
 * ExitedVehicle retags the car and starts the CheckDistance watch. No flag records how far a ride
 * got, so the leaving calls do their full work each time they are called. The heavier steps are
 * car_drive functions shared with other car sources.
 */
#include "vehicles/CarDriveSource.h"

#include "platform/physics/MeshCollider.h"
#include "platform/physics/WheelCollider.h"
#include "vehicles/CarDriveSteps.h"

namespace cr {

using namespace car_drive;

int CarDriveSource::s_OpenCloseDoorParameter = AnimatorStringToHash("OpenCloseDoor");

void CarDriveSource::Awake() {
    CacheOnCreation(*this, "CarDriveSource");
}

void CarDriveSource::OnEnable() {
    ResetTrafficCar();
    // A parked car stands still until the player gets in.
    if (!isTrafficCar && !isPoliceCar)
        if (Rigidbody* body = rigid.get()) body->SetKinematic(true);
}

// The spawn point is free again as soon as the car is switched off, with no delay; a police car
// keeps its reservation.
void CarDriveSource::OnDisable() {
    if (reservedPos && !isPoliceCar) DeReservedPos();
}

void CarDriveSource::ResetTrafficCar() {
    car_drive::ResetTrafficCar(*this);
}

// --- The ride ---

// The take-over happens as soon as the player heads for the car.
void CarDriveSource::GoingForVehicle(Entity* character) {
    // An earlier ride may have left the watch running; it must not recycle the car while the
    // player is on his way.
    StopTask("CheckDistance");
    // The player gets the "CarPlayer" tag only in this scene, but ExitedVehicle calls TagPlayer
    // with "Player" in any scene.
    if (activeScene == "OpenWorld") TagPlayer(character, "CarPlayer");
    SetOn(m_NaveMeshObstacle, true);
    if (isTrafficCar) {
        Debug::Log(std::string("is tarfficCar ") + (isTrafficCar ? "True" : "False"));
        LeaveTraffic(*this);
        SetOn(m_Animator, true);
    }
    // Outside the traffic block because parked and police cars need their wheels too. ExitVehicle
    // turns them off again.
    EnableWheelCollider();
}

void CarDriveSource::EnterVehicle(Entity* character) {
    BoardVehicle(*this, character);
}

void CarDriveSource::EnteredVehicle(Entity* character) {
    MGameController* gc = Gc();
    if (gc) {
        gc->isPlayerInCar = true;
        SetActive(gc->radio, true);
        SetActive(gc->boostButton, m_CarController && m_CarController->useNOS);
        gc->CurrentActiveCamera();
        SetActive(gc->carbikeexitbtn, true);
    }
    SetOn(m_NaveMeshObstacle, false);
    // Undoes the standstill OnEnable gave a parked car; the controls are switched on only after
    // this.
    if (Rigidbody* body = rigid.get()) body->SetKinematic(false);
    // Set before the controls are switched on, and cleared in ExitVehicle only after they are off,
    // so both switches happen with the character known.
    m_Character = character;
    EnableDisableVehicle(true);
    if (gc && gc->currentActiveMisson == "MCarStollenDealer")
        entity().SendMessage("UpdateStolenCar");
    // Empties the seat of a traffic car; a police car keeps its driver reference.
    if (isTrafficCar) tDriver.reset();
}

void CarDriveSource::ExitVehicle(Entity*) {
    // The wheels go off at once, ahead of the controls, and come back at the next approach.
    SetWheels(m_CarController.get(), false);
    if (MGameController* gc = Gc()) {
        SetActive(gc->radio, false);
        gc->isPlayerInCar = false;
        if (Entity* figure = gc->CarDrive.get()) {
            figure->SetActive(false);
            figure->node().SetParent(nullptr, true);
        }
        gc->CurrentActiveCamera();
    }
    EnableDisableVehicle(false);
    m_Character.reset();
}

void CarDriveSource::ExitedVehicle(Entity* character) {
    Debug::Log("Exited Vehicle");
    // Parked and police cars get this tag as well, whatever isTrafficCar says.
    entity().tag = "TrafficCar";
    entity().SetLayer(kLeftLayer);
    TagPlayer(character, "Player");
    if (MGameController* gc = Gc()) SetActive(gc->carbikeexitbtn, false);
    LeaveVehicle(*this, character);
    StartTask("CheckDistance", CheckDistance());
}

// --- Operations ---

void CarDriveSource::EnableDisableVehicle(bool enable) {
    car_drive::EnableDisableVehicle(*this, enable);
}

void CarDriveSource::DisableCarController() {
    SetOn(m_CarController, false);
}

void CarDriveSource::OpenCloseDoor() {
    car_drive::OpenCloseDoor(*this);
}

void CarDriveSource::EnableWheelCollider() {
    SetWheels(m_CarController.get(), true);
}

void CarDriveSource::AddToTrafficSpawner() {
    car_drive::AddToTrafficSpawner(*this);
}

// One look per task, a second after it starts. While RecycleIfAbandoned returns true a new task of
// the same name follows, which keeps the watch stoppable by the next GoingForVehicle.
Task CarDriveSource::CheckDistance() {
    co_await Seconds(1);
    if (RecycleIfAbandoned(*this)) StartTask("CheckDistance", CheckDistance());
}

void CarDriveSource::ReservePoint(Node* point) {
    car_drive::ReservePoint(*this, point);
}

void CarDriveSource::DeReservedPos() {
    car_drive::DeReservedPos(*this);
}

}  // namespace cr
