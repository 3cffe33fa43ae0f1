/*
 * Runs a tank through the ride callbacks, from the approach to the abandoned tank's move into the
 * pool. The callbacks switch controls, tags, physics and colliders, while EnableDisableVehicle
 * does the shared work of both directions: panels, engine, camera and the rider's look source. It
 * reads m_Character, so entering sets that field before the call and leaving clears it after. Two
 * delayed jobs outlive a ride, the controller switch-off and the distance check, and both are
 * cancelled when the tank is taken again. TankRideRules holds what differs between the two
 * concrete tanks.
 */
#include "vehicles/TankDriveSources.h"

#include "platform/analytics/Analytics.h"
#include "platform/physics/MeshCollider.h"
#include "vehicles/CarDriveSteps.h"
#include "vehicles/TankWheels.h"

namespace cr {

using namespace car_drive;

int TankDriveSourceBase::s_OpenCloseDoorParameter = AnimatorStringToHash("OpenCloseDoor");

TankDriveSource::TankDriveSource() : TankDriveSourceBase({"TankDriveSource", "OpenWorld", true}) {}

ArmedTankDriveSource::ArmedTankDriveSource()
    : TankDriveSourceBase({"ArmedTankDriveSource", "ZGameplay", false}) {}

void TankDriveSourceBase::Awake() {
    Entity& e = entity();
    rigid = e.GetComponent<Rigidbody>();
    m_VehicleEntity = &e;
    m_VehicleNode = &e.node();
    // References already assigned are kept; the lookup on the tank's own entity only fills empty
    // ones.
    if (!m_Animator) m_Animator = e.GetComponent<Animator>();
    if (!m_CarController) m_CarController = e.GetComponent<CarController>();
    m_NaveMeshObstacle = e.GetComponent<NavMeshObstacle>();
    m_IgnoreColliders = SubtreeColliders(e);
    if (!m_CarController) {
        Debug::LogError(std::string("vehicles: ") + rules_.className + " on " + e.name +
                        " must be attached to a vehicle carrying the car physics controller "
                        "(CarController)");
        // Leaving here keeps cameraConfig and m_Camera unset; EnableDisableVehicle also stops
        // early when there is no controller.
        return;
    }
    cameraConfig = e.GetComponent<CarCameraConfig>();
    if (MGameController* gc = Gc()) m_Camera = gc->carCamera;
}

void TankDriveSourceBase::OnEnable() {
    // The body stays kinematic until EnteredVehicle releases it.
    if (Rigidbody* body = rigid.get()) body->SetKinematic(true);
    if (auto* health = GetComponent<Health>()) health->Reset();
    // Taken on every enable; GoingForVehicle compares it with the home scene to decide on the
    // firing point and the player's tag.
    activeScene = world().sceneName();
}

void TankDriveSourceBase::OnDisable() {
    if (reservedPos) DeReservedPos();
}

// --- The ride ---

void TankDriveSourceBase::GoingForVehicle(Entity* character) {
    // A check left over from the last exit could otherwise still run during the new ride and put
    // the tank into the pool.
    StopTask("CheckDistance");
    if (activeScene == rules_.homeScene) {
        if (MGameController* gc = Gc()) gc->firePoint = firingPoint;
        TagPlayer(character, "CarPlayer");
    }
    // The obstacle stays on during the approach and goes off in EnteredVehicle, just before the
    // body becomes movable.
    SetOn(m_NaveMeshObstacle, true);
    EnableWheelCollider();
}

void TankDriveSourceBase::SetControls(bool driving) {
    SetActive(brakeButton, !driving);
    SetActive(fireButton, driving);
    SetActive(fireButton2, driving);
    SetActive(tankIcon, !driving);
}

void TankDriveSourceBase::EnterVehicle(Entity* character) {
    SetControls(true);
    entity().tag = "Player";
    entity().SetLayer(kDrivenLayer);
    SetOn(tankWheels, true);
    SetActive(cursor, true);
    if (MGameController* gc = Gc()) gc->threshold = threshold;
    SetActive(idleCollider, false);
    Debug::Log("is not traffic car");
    if (character) CharacterEvents::Register(character, "OnAnimatorOpenCloseDoor", this, &TankDriveSourceBase::OpenCloseDoor);
    // ExitedVehicle undoes this with the same collider list, so the list must not change during a
    // ride.
    IgnoreCharacter(m_IgnoreColliders, character, true);
    if (rules_.logsEntered) Analytics::LogEvent("Tank_Entered");
}

void TankDriveSourceBase::EnteredVehicle(Entity* character) {
    MGameController* gc = Gc();
    if (gc) {
        gc->isPlayerInCar = true;
        SetActive(gc->radio, true);
        SetActive(gc->carbikeexitbtn, true);
        // A tank without a controller, or with useNOS off, gets the boost button hidden.
        SetActive(gc->boostButton, m_CarController && m_CarController->useNOS);
        gc->CurrentActiveCamera();
    }
    SetOn(m_NaveMeshObstacle, false);
    if (Rigidbody* body = rigid.get()) body->SetKinematic(false);
    // Must come before EnableDisableVehicle, which finds the rider's look source through this
    // field.
    m_Character = character;
    EnableDisableVehicle(true);
    if (gc && gc->currentActiveMisson == "MCarStollenDealer") entity().SendMessage("UpdateStolenCar");
}

void TankDriveSourceBase::ExitVehicle(Entity*) {
    SetControls(false);
    SetActive(cursor, false);
    SetOn(tankWheels, false);
    if (MGameController* gc = Gc()) {
        SetActive(gc->radio, false);
        gc->isPlayerInCar = false;
        gc->CurrentActiveCamera();
    }
    EnableDisableVehicle(false);
    // Cleared last, because the call above still needs the rider to switch the look source back
    // on.
    m_Character.reset();
}

void TankDriveSourceBase::ExitedVehicle(Entity* character) {
    Debug::Log("Exited Vehicle");
    entity().tag = "TrafficCar";
    if (MGameController* gc = Gc()) SetActive(gc->carbikeexitbtn, false);
    entity().SetLayer(kLeftLayer);
    TagPlayer(character, "Player");
    if (character) CharacterEvents::Unregister(character, "OnAnimatorOpenCloseDoor", this, &TankDriveSourceBase::OpenCloseDoor);
    IgnoreCharacter(m_IgnoreColliders, character, false);
    // OpenCloseDoor is a toggle, so it is called only for an open hatch; on a closed one it would
    // open it.
    if (m_OpenedDoor) OpenCloseDoor();
    SetActive(idleCollider, true);
    StartTask("CheckDistance", CheckDistance());
}

// --- Operations ---

void TankDriveSourceBase::EnableWheelCollider() { SetWheels(m_CarController.get(), true); }

void TankDriveSourceBase::EnableDisableVehicle(bool enable) {
    MGameController* gc = Gc();
    if (gc) {
        SetActive(gc->playerController, !enable);
        SetActive(gc->carController, enable);
    }
    CarController* car = m_CarController.get();
    Vehicles::RegisterPlayerVehicle(car, enable);
    // Drops a switch-off still pending from the last exit. Without this, getting back in within
    // kDisableControllerDelay would let the old timer disable the controller in mid-drive.
    CancelInvoke("DisableCarController");
    if (!car) return;
    if (enable) {
        car->StartEngine();
        car->SetEnabled(true);
    } else {
        car->StopEngine();
        // The friction clip plays only when the tank is left while moving faster than
        // kFrictionClipSpeed.
        if (Rigidbody* body = rigid.get(); body && body->velocity().Length() > kFrictionClipSpeed)
            if (MAudioManager* audio = MAudioManager::Instance) audio->PlayExitCarFrictionClip();
        // The engine stops at once, but the controller component stays enabled until the delay has
        // passed.
        Invoke("DisableCarController", kDisableControllerDelay, [this] { DisableCarController(); });
    }
    CarCamera* camera = m_Camera.get();
    if (!m_UseCarCameraController || !camera) return;
    if (Entity* character = m_Character.get())
        if (auto* loco = character->GetComponent<CharacterLocomotion>()) SetActive(loco->lookSource, !enable);
    SetOn(cameraConfig, enable);
    camera->SetTarget(enable ? car : nullptr);
    if (enable) {
        camera->autoFocus = m_AutoFocus;
    } else {
        // Keeps the camera's setting for the next ride: leaving with autoFocus false makes the
        // next entry start with false, while the first ride uses the initial true. Disabling twice
        // in a row would save the false written below.
        m_AutoFocus = camera->autoFocus;
        camera->autoFocus = false;
    }
    camera->entity().SetActive(enable);
}

void TankDriveSourceBase::DisableCarController() { SetOn(m_CarController, false); }

void TankDriveSourceBase::OpenCloseDoor() {
    const bool wasOpen = m_OpenedDoor;
    m_OpenedDoor = !m_OpenedDoor;
    if (MAudioManager* audio = MAudioManager::Instance) {
        if (wasOpen) audio->CloseCarDoorClip();
        else audio->OpenCarDoorClip();
    }
    // The flag and the sound change even when there is no animator to play the hatch movement.
    if (Animator* hatch = m_Animator.get()) hatch->SetTrigger(s_OpenCloseDoorParameter);
}

Task TankDriveSourceBase::CheckDistance() {
    co_await Seconds(1);
    if (PlayerWithinRecycleDistance(node())) {
        // Queued again under the same name, so StopTask in GoingForVehicle can end the chain.
        StartTask("CheckDistance", CheckDistance());
        co_return;
    }
    // Never back to traffic: a tank always goes into the player car pool.
    entity().SetActive(false);
    MGameController* gc = Gc();
    // With no gameplay controller or no pool, the tank is left inactive under its present parent.
    if (Node* pool = gc ? gc->playerCarPool.get() : nullptr) node().SetParent(pool, true);
}

void TankDriveSourceBase::ReservePoint(Node* point) { car_drive::ReservePoint(*this, point); }

void TankDriveSourceBase::DeReservedPos() { car_drive::DeReservedPos(*this); }

}  // namespace cr
