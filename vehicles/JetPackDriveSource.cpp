/*
 * Adapts one flying craft to the character's ride callbacks, handing most steps to the shared
 * flying_drive helpers and point reservation to car_drive. isJetPack picks the branch wherever the
 * two kinds of craft differ. FixedUpdate records the speed ahead of contact, so OnCollisionEnter
 * can judge a crash by it and not by the speed left after the impact.
 */
#include "vehicles/JetPackDriveSource.h"

#include "vehicles/FlyingDriveSteps.h"

namespace cr {

using namespace flying_drive;

void JetPackDriveSource::Awake() { flying_drive::CacheOnCreation(*this, "JetPackDriveSource"); }

void JetPackDriveSource::OnEnable() {
    if (!isJetPack)
        if (Health* h = health.get()) h->Reset();
}

void JetPackDriveSource::OnDisable() {
    DeReservedPos();
    // The reserved point is given back for both kinds; the health reset and the stopped, kinematic
    // body below apply to helicopters only.
    if (isJetPack) return;
    if (Health* h = health.get()) h->Reset();
    if (Rigidbody* body = rigid.get()) {
        body->SetVelocity({});
        body->SetKinematic(true);
    }
}

void JetPackDriveSource::GoingForVehicle(Entity* character) { flying_drive::GoingForVehicle(*this, character); }

void JetPackDriveSource::EnterVehicle(Entity* character) { flying_drive::EnterVehicle(*this, character); }

void JetPackDriveSource::EnteredVehicle(Entity* character) {
    ++mycounter;
    Debug::Log("is going for jetpack" + std::to_string(mycounter));
    if (MGameController* gc = Gc()) SetActive(gc->carbikeexitbtn, true);
    TakeControls(*this, character);
    if (isJetPack) ShowRider(*this);
    else if (Health* h = health.get(); h && character) h->playerCharacter = &character->node();
}

void JetPackDriveSource::ExitVehicle(Entity*) { flying_drive::ExitVehicle(*this); }

void JetPackDriveSource::ExitedVehicle(Entity* character) { flying_drive::ExitedVehicle(*this, character); }

void JetPackDriveSource::EnableDisableVehicle(bool enable) { flying_drive::EnableDisableVehicle(*this, enable); }

Task JetPackDriveSource::CheckDistance() {
    co_await Seconds(kFarCheckPeriod);
    // A true result queues the next check under the same task name; a false one ends the chain.
    if (ParkIfFar(*this)) StartTask("CheckDistance", CheckDistance());
}

void JetPackDriveSource::FixedUpdate() { RecordSpeed(*this); }

void JetPackDriveSource::OnCollisionEnter(const Collision& c) { Crash(*this, c, false); }

void JetPackDriveSource::ReservePoint(Node* point) { car_drive::ReservePoint(*this, point); }

void JetPackDriveSource::DeReservedPos() {
    // OnDisable calls this whether or not a point is held, so an empty reservation is skipped.
    if (reservedPos) car_drive::DeReservedPos(*this);
}

}  // namespace cr
