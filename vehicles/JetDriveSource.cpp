/*
 * Forwards most of a flight to the shared flying steps and adds its own camera reset, exit layer,
 * delayed turn of the player and events. FixedUpdate records the speed that OnCollisionEnter later
 * judges. After an exit, CheckDistance repeats until the player is far; a helicopter is then
 * deactivated, which leads into OnDisable, while a jetpack returns to its starting pose.
 */
#include "vehicles/JetDriveSource.h"

#include "vehicles/FlyingDriveSteps.h"

namespace cr {

using namespace flying_drive;

void JetDriveSource::Awake() { flying_drive::CacheOnCreation(*this, "JetDriveSource"); }

void JetDriveSource::OnEnable() {
    if (!isJetPack)
        if (Health* h = health.get()) h->Reset();
}

void JetDriveSource::OnDisable() {
    if (reservedPos) Invoke("DeReservedPos", car_drive::kDeReserveDelay, [this] { DeReservedPos(); });
    if (!isJetPack) {
        if (Health* h = health.get()) h->Reset();
        if (Rigidbody* body = rigid.get()) {
            body->SetVelocity({});
            body->SetKinematic(true);
        }
    }
    node().SetRotation(Quat{});
}

void JetDriveSource::GoingForVehicle(Entity* character) { flying_drive::GoingForVehicle(*this, character); }

void JetDriveSource::EnterVehicle(Entity* character) { flying_drive::EnterVehicle(*this, character); }

void JetDriveSource::EnteredVehicle(Entity* character) {
    ++mycounter;
    Debug::Log("is going for jetpack" + std::to_string(mycounter));
    TakeControls(*this, character);
    if (isJetPack) ShowRider(*this);
    else if (Health* h = health.get(); h && character) h->playerCharacter = &character->node();
    // Has to follow TakeControls, which is where m_Camera is taken from the gameplay controller.
    LoadCameraReset();
    if (IsEnterHelicopterEvent) EnterHelicopterEvent.Raise();
}

void JetDriveSource::ExitVehicle(Entity*) {
    flying_drive::ExitVehicle(*this);
    // The shared ExitedVehicle step restores groundLayer only to a craft still on the driven
    // layer, so the layer set here comes first.
    entity().SetLayer(car_drive::kLeftLayer);
}

void JetDriveSource::ExitedVehicle(Entity* character) {
    flying_drive::ExitedVehicle(*this, character);
    Invoke("ResetCh", car_drive::kResetCharacterDelay, [this] { ResetCh(); });
    if (IsEnterHelicopterEvent) ExitHelicopterEvent.Raise();
}

void JetDriveSource::EnableDisableVehicle(bool enable) { flying_drive::EnableDisableVehicle(*this, enable); }

void JetDriveSource::LoadCameraReset() {
    if (FlightCamera* camera = m_Camera.get()) camera->movement = Vec3{};
}

void JetDriveSource::ResetCh() { FaceCraftHeading(node()); }

Task JetDriveSource::CheckDistance() {
    co_await Seconds(kFarCheckPeriod);
    if (ParkIfFar(*this)) StartTask("CheckDistance", CheckDistance());
}

void JetDriveSource::FixedUpdate() { RecordSpeed(*this); }

// At a recorded speed of 8, hitting anything but the player kills the helicopter alone (above 7,
// not above 12); at 13 its rider dies too. Jetpacks are exempt.
void JetDriveSource::OnCollisionEnter(const Collision& c) { Crash(*this, c, true); }

void JetDriveSource::ReservePoint(Node* point) { car_drive::ReservePoint(*this, point); }

void JetDriveSource::DeReservedPos() {
    // Tested again because the point may have been given back during the delay set in OnDisable.
    if (reservedPos) car_drive::DeReservedPos(*this);
}

}  // namespace cr
