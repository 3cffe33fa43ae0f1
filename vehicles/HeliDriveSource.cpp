/*
 * Runs a helicopter flight in phases: the approach retags player and craft, entering sets the
 * craft's colliders to ignore him, and the entered step turns on controller, camera, sound and
 * rider. The two exit steps undo this, the switches first, then collisions, tags and layer.
 * EnableDisableVehicle is the switch for both directions and finds the character through
 * m_Character. After the exit, CheckDistance polls until the player is far and then moves the
 * craft to the marker made in Awake.
 */
#include "vehicles/HeliDriveSource.h"

#include "vehicles/FlyingDriveSteps.h"

namespace cr {

using namespace flying_drive;

namespace {
constexpr float kHeliFarCheckPeriod = 1.f;
}

template <class Self>
void BasicHeliDriveSource<Self>::Awake() {
    Entity& e = entity();
    m_VehicleEntity = &e;
    m_VehicleNode = &e.node();
    Entity* init = world().CreateEntity(e.name + " start");
    jetPackInitPosition = init;
    m_IgnoreColliders = car_drive::SubtreeColliders(e);
    m_DroneController = e.GetComponent<DroneController>();
    if (!m_DroneController) {
        Debug::LogError("vehicles: helicopter drive source on " + e.name +
                        " must be attached to a vehicle carrying the flight controller (DroneController)");
        return;
    }
    // Taken before the call below, which switches this camera off along with the controller.
    if (MGameController* gc = Gc()) m_Camera = gc->droneCamera;
    EnableDisableVehicle(false);
    init->node().SetPositionAndRotation(e.node().position(), e.node().rotation());
}

template <class Self>
void BasicHeliDriveSource<Self>::OnDisable() { DeReservedPos(); }

template <class Self>
void BasicHeliDriveSource<Self>::GoingForVehicle(Entity* character) {
    car_drive::TagPlayer(character, "CarPlayer");
    // Tag and layer are saved before they are overwritten; the other way round, ExitedVehicle
    // would restore the flight values.
    groundTag = entity().tag;
    groundLayer = entity().layer();
    entity().tag = "Player";
    entity().SetLayer(car_drive::kDrivenLayer);
}

template <class Self>
void BasicHeliDriveSource<Self>::EnterVehicle(Entity* character) {
    car_drive::IgnoreCharacter(m_IgnoreColliders, character, true);
}

template <class Self>
void BasicHeliDriveSource<Self>::EnteredVehicle(Entity* character) {
    // Must be set before the switch below, which turns off the look source of this character.
    m_Character = character;
    EnableDisableVehicle(true);
    SetOn(flyingAudioSource, true);
    if (MGameController* gc = Gc()) {
        gc->isPlayerFlying = true;
        gc->CurrentActiveCamera();
    }
    ShowRider(*this);
}

template <class Self>
void BasicHeliDriveSource<Self>::EnableDisableVehicle(bool enable) {
    DroneController* drone = m_DroneController.get();
    if (!drone) return;
    drone->SetEnabled(enable);
    FlightCamera* camera = m_Camera.get();
    if (!m_UseCarCameraController || !camera) return;
    // The character's own look source and the flight camera are switched in opposite directions,
    // so the view passes from one to the other.
    if (Entity* character = m_Character.get())
        if (auto* loco = character->GetComponent<CharacterLocomotion>())
            if (Entity* look = loco->lookSource.get()) look->SetActive(!enable);
    camera->SetTarget(enable ? drone : nullptr);
    camera->entity().SetActive(enable);
}

template <class Self>
void BasicHeliDriveSource<Self>::ExitVehicle(Entity*) {
    EnableDisableVehicle(false);
    SetOn(flyingAudioSource, false);
    if (MGameController* gc = Gc()) {
        gc->isPlayerFlying = false;
        gc->CurrentActiveCamera();
    }
    // Cleared only after EnableDisableVehicle(false), which still needs the character to turn his
    // look source back on.
    m_Character.reset();
    SetActive(player, false);
}

template <class Self>
void BasicHeliDriveSource<Self>::ExitedVehicle(Entity* character) {
    car_drive::IgnoreCharacter(m_IgnoreColliders, character, false);
    car_drive::TagPlayer(character, "Player");
    // Tag and layer are each restored only if they still hold the flight value, so a change made
    // by other code in the meantime survives.
    if (entity().CompareTag("Player")) entity().tag = groundTag;
    if (entity().layer() == car_drive::kDrivenLayer) entity().SetLayer(groundLayer);
    if (entity().activeInHierarchy()) StartTask("CheckDistance", CheckDistance());
}

template <class Self>
Task BasicHeliDriveSource<Self>::CheckDistance() {
    // Each run waits once and checks once. A near player starts the next run; a far one ends the
    // chain, and the next ExitedVehicle begins a new one.
    co_await Seconds(kHeliFarCheckPeriod);
    if (car_drive::PlayerWithinRecycleDistance(node())) {
        StartTask("CheckDistance", CheckDistance());
        co_return;
    }
    Debug::Log("Far Dist");
    if (Entity* init = jetPackInitPosition.get())
        node().SetPositionAndRotation(init->node().position(), init->node().rotation());
}

template <class Self>
void BasicHeliDriveSource<Self>::ReservePoint(Node* point) { car_drive::ReservePoint(*this, point); }

template <class Self>
void BasicHeliDriveSource<Self>::DeReservedPos() {
    if (reservedPos) car_drive::DeReservedPos(*this);
}

// The member bodies live in this .cpp, so both versions declared extern in the header must be
// instantiated here.
template class BasicHeliDriveSource<HeliDriveSource>;
template class BasicHeliDriveSource<HelicopterDriveSource>;

}  // namespace cr
