/*
 * Runs a car's ride with the take-over placed at the door: GoingForVehicle only holds a traffic
 * car, and EnterVehicle releases the hold, calls LetsGO to pull the car out of traffic and then
 * boards the player. The flag boarded, set in EnterVehicle and cleared in ExitedVehicle, lets the
 * leaving calls skip a ride that never reached the door. Steps shared with other car sources live
 * in car_drive functions that take this object. After a ride CheckDistance watches the car, except
 * for scripted ones.
 */
#include "vehicles/CarControllerDriveSource.h"

#include <cmath>

#include "vehicles/CarDriveSteps.h"

namespace cr {

using namespace car_drive;

int CarControllerDriveSource::s_OpenCloseDoorParameter = AnimatorStringToHash("OpenCloseDoor");

void CarControllerDriveSource::Awake() {
    CacheOnCreation(*this, "CarControllerDriveSource");
}

void CarControllerDriveSource::OnEnable() {
    ResetTrafficCar();
}

// The spawn point is given back after a delay, and a police car keeps its reservation.
void CarControllerDriveSource::OnDisable() {
    if (reservedPos && !isPoliceCar)
        Invoke("DeReservedPos", kDeReserveDelay, [this] { DeReservedPos(); });
}

void CarControllerDriveSource::ResetTrafficCar() {
    car_drive::ResetTrafficCar(*this);
}

// --- The ride ---

void CarControllerDriveSource::GoingForVehicle(Entity*) {
    if (isTrafficCar) HoldForPlayer(m_TrafficAI.get(), entity(), true);
}

// Takes the car out of traffic and readies it for driving. A car that is not in traffic only needs
// the parts outside the isTrafficCar block: watch stopped, obstacle on, body unfrozen, wheels on.
void CarControllerDriveSource::LetsGO() {
    StopTask("CheckDistance");
    if (activeScene == "ZGameplay") TagPlayer(nullptr, "CarPlayer");
    SetOn(m_NaveMeshObstacle, true);
    if (Rigidbody* body = rigid.get()) body->SetConstraints(FreezeNone);
    if (isTrafficCar) {
        Debug::Log(std::string("is tarfficCar ") + (isTrafficCar ? "True" : "False"));
        TrafficCarAI* ai = m_TrafficAI.get();
        if (ai) ai->ResetRoute();
        // Writing null empties the car's spawner slot.
        WriteTrafficSlot(entity(), nullptr);
        SetOn(m_SimpleCar, false);
        SetOn(m_TrafficAI, false);
        if (ai) {
            ai->Disable(false, false);
            // Stepped by the traffic worker, the AI finishes switching off on the main thread's
            // next dispatch and freezes the body again: a player seated by then (a ride without
            // an enter animation) gets his drivable body back right after.
            if (ai->multiThreading) {
                // The callback runs later, when the car may be gone, so it holds a Ref and checks
                // it again. It also tests m_Character: if the player is not seated yet, nothing is
                // done here and EnteredVehicle clears the kinematic flag itself.
                Ref<CarControllerDriveSource> self(this);
                world().Post([self] {
                    CarControllerDriveSource* s = self.get();
                    if (s && s->m_Character && s->rigid) s->rigid->SetKinematic(false);
                });
            }
        }
        // Set a second time because the AI has been switched off since the first call, and the
        // body must end up unfrozen whatever that did.
        if (Rigidbody* body = rigid.get()) body->SetConstraints(FreezeNone);
        // The sensor box serves the AI alone, so it gives way to the collider used while driving.
        SetOn(m_SensorBoxCollider, false);
        SetOn(m_MeshCollider, true);
        SetActive(trafficCarObject, false);
        SetOn(m_Animator, true);
    }
    EnableWheelCollider();
}

void CarControllerDriveSource::EnterVehicle(Entity* character) {
    if (isTrafficCar) HoldForPlayer(m_TrafficAI.get(), entity(), false);
    // Set before the take-over, so that from here on ExitVehicle and ExitedVehicle do their full
    // work.
    boarded = true;
    LetsGO();
    BoardVehicle(*this, character);
    if (MGameController* gc = Gc()) SetActive(gc->ActionButton, true);
    LogAnalytics("EnterInCar");
}

void CarControllerDriveSource::EnteredVehicle(Entity* character) {
    MGameController* gc = Gc();
    if (gc) {
        gc->isPlayerInCar = true;
        SetActive(gc->radio, true);
        SetActive(gc->boostButton, m_CarController && m_CarController->useNOS);
        gc->CurrentActiveCamera();
        // The driving panel's way out (whatever the last ride left it at).
        SetActive(gc->carbikeexitbtn, true);
    }
    SetOn(m_NaveMeshObstacle, false);
    if (Rigidbody* body = rigid.get()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
    // From now on the step posted by LetsGO counts the player as seated; ExitVehicle clears the
    // field, after which that step leaves the body alone.
    m_Character = character;
    EnableDisableVehicle(true);
    // A car marked for the stolen-car mission answers this message.
    if (gc && gc->currentActiveMisson == "MCarStollenDealer")
        entity().SendMessage("UpdateStolenCar");
    // The traffic driver has left by now, so the seat is marked empty; a police car keeps its
    // reference.
    if (isTrafficCar) tDriver.reset();
}

// Leaves boarded set, because ExitedVehicle still has to see it to finish the ride.
void CarControllerDriveSource::ExitVehicle(Entity*) {
    if (!boarded) return;
    if (MGameController* gc = Gc()) {
        SetActive(gc->radio, false);
        gc->isPlayerInCar = false;
        if (Entity* figure = gc->CarDrive.get()) {
            figure->SetActive(false);
            // Detaches the shared seated figure, so it does not stay a child of a car that may be
            // recycled or pooled.
            figure->node().SetParent(nullptr, true);
        }
        gc->CurrentActiveCamera();
    }
    EnableDisableVehicle(false);
    m_Character.reset();
    // The action button is the on-foot panel's way in, and the player is on foot again.
    if (MGameController* gc = Gc()) SetActive(gc->ActionButton, true);
    LogAnalytics("ExitFromCar");
}

void CarControllerDriveSource::ExitedVehicle(Entity* character) {
    // The player turned back before the door: only the hold from GoingForVehicle needs lifting.
    if (!boarded) {
        if (isTrafficCar) HoldForPlayer(m_TrafficAI.get(), entity(), false);
        return;
    }
    boarded = false;
    Debug::Log("Exited Vehicle");
    if (!IsEnterVehicleEvent) entity().tag = "TrafficCar";
    entity().SetLayer(kLeftLayer);
    TagPlayer(character, "Player");
    LeaveVehicle(*this, character);
    StartTask("CheckDistance", CheckDistance());
    Invoke("ResetCh", kResetCharacterDelay, [this] { ResetCh(); });
    // Raised last, when tag, layer and player are already back in their after-ride state for the
    // listeners.
    if (IsEnterVehicleEvent) ExitVehicleEvent.Raise();
}

// --- Operations ---

void CarControllerDriveSource::EnableDisableVehicle(bool enable) {
    car_drive::EnableDisableVehicle(*this, enable);
}

void CarControllerDriveSource::DisableCarController() {
    SetOn(m_CarController, false);
}

void CarControllerDriveSource::OpenCloseDoor() {
    car_drive::OpenCloseDoor(*this);
}

void CarControllerDriveSource::EnableWheelCollider() {
    SetWheels(m_CarController.get(), true);
}

void CarControllerDriveSource::AddToTrafficSpawner() {
    car_drive::AddToTrafficSpawner(*this);
}

Task CarControllerDriveSource::CheckDistance() {
    // A scripted car ends the task at once, so starting it from ExitedVehicle is harmless.
    if (IsEnterVehicleEvent) co_return;
    co_await Seconds(1);
    if (RecycleIfAbandoned(*this)) StartTask("CheckDistance", CheckDistance());
}

// Turns the player upright to the car's heading. Only the ground part of the forward vector
// counts: forward (1, 0, 0) gives atan2(1, 0) = 90 degrees, (0, 0, 1) gives 0.
void CarControllerDriveSource::ResetCh() {
    MGameController* gc = Gc();
    Node* player = gc ? gc->player.get() : nullptr;
    if (!player) return;
    Vec3 f = node().forward();
    // A car standing on its nose or tail has almost no ground direction; below a squared length of
    // 1e-8 the yaw falls back to 0.
    float yaw = (f.x * f.x + f.z * f.z) > 1e-8f ? std::atan2(f.x, f.z) * kRad2Deg : 0.f;
    if (auto* loco = player->entity().GetComponent<CharacterLocomotion>())
        loco->SetYaw(yaw);
    else
        player->SetRotation(Quat::Euler(0, yaw, 0));
}

void CarControllerDriveSource::ReservePoint(Node* point) {
    car_drive::ReservePoint(*this, point);
}

void CarControllerDriveSource::DeReservedPos() {
    car_drive::DeReservedPos(*this);
}

}  // namespace cr
