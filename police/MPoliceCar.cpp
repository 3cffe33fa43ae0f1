#include "police/MPoliceCar.h"

#include "core/MGameController.h"
#include "platform/animation/Animator.h"
#include "platform/log/Debug.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarController.h"
#include "police/MPoliceMan.h"
#include "vehicles/CarDriveSource.h"

namespace cr {

namespace {
// Readers of the player mode test car, bike, flying in that order; none set is on foot.
bool PlayerOnFoot(const MGameController& gc) {
    return !gc.isPlayerInCar && !gc.isPlayerOnBike && !gc.isPlayerFlying;
}

// The frame in which some police car last busted the player. Every car writes the busted flag
// every frame; a car far from him must not clear, in the same frame, what a close one has just
// set (which of them runs last is an accident of creation order). Close cars all write the same
// value: it depends on his speed only.
struct BustMark {
    Handle gameController;
    uint64_t frame = ~uint64_t{0};
};
BustMark lastBust;

void WriteBusting(MGameController& gc, bool busting) {
    const uint64_t frame = Time::frameCount();
    if (busting) {
        lastBust = {gc.handle(), frame};
        gc.Busting(true);
        return;
    }
    if (lastBust.gameController == gc.handle() && lastBust.frame == frame) return;
    gc.Busting(false);
}
}  // namespace

void MPoliceCar::OnEnable() {
    rigid = entity().GetComponent<Rigidbody>();
    MGameController::onPoliceActivate.Add(this, &MPoliceCar::OnPoliceActivated);
    MGameController::onPoliceDActivate.Add(this, &MPoliceCar::OnPoliceDeActivated);
    FetchPlayerBody();
    // The drive source has seated the officer by now (its own activation comes first).
    if (CarDriveSource* source = carDriveSource.get())
        if (Entity* driver = source->tDriver.get()) {
            officer_ = driver->GetComponent<MPoliceMan>();
            officerOut_ = false;
        }
    if (!isActivated) Invoke("OnPoliceActivated", kActivationDelay, [this] { OnPoliceActivated(); });
    StopTask("PlayerWatch");
    StartTask("PlayerWatch", PlayerWatch());
}

void MPoliceCar::OnDisable() {
    MGameController::onPoliceActivate.Remove(this, &MPoliceCar::OnPoliceActivated);
    MGameController::onPoliceDActivate.Remove(this, &MPoliceCar::OnPoliceDeActivated);
    StopTask("PlayerWatch");
}

void MPoliceCar::FetchPlayerBody() {
    MGameController* gc = MGameController::Instance;
    if (!gc) return;
    if (gc->isPlayerInCar) {
        if (CarCamera* cam = gc->carCamera.get())
            if (CarController* car = cam->target()) playerBody = car->rigidbody();
    } else if (gc->isPlayerOnBike) {
        if (BikeCamera* cam = gc->bikeCamera.get())
            if (Node* bike = cam->target()) playerBody = bike->entity().GetComponentInParent<Rigidbody>();
    }
}

bool MPoliceCar::CarriesPlayer() const {
    // A driven vehicle is tagged "Player" from the moment the player starts getting in.
    return entity().CompareTag("Player");
}

void MPoliceCar::Update() {
    MGameController* gc = MGameController::Instance;
    if (!gc || !gc->player) return;

    // The player took the car before the officer got out: the drive source has put the officer
    // out of his seat when the door opened; from here he fights on foot.
    if (MPoliceMan* officer = officer_.get(); officer && !officerOut_ && carDriveSource &&
                                              !carDriveSource->tDriver)
        LetOfficerOut(*officer);

    // Busting, only while the player drives a car or rides a bike.
    if (!gc->isPlayerInCar && !gc->isPlayerOnBike) return;
    if (CarriesPlayer()) return;
    float d = Distance(node().position(), gc->player->position());
    if (d < kBustingDistance) {
        // The vehicle he drives now: he may have changed vehicles since this car appeared.
        FetchPlayerBody();
        Rigidbody* body = playerBody.get();
        if (!body) return;
        WriteBusting(*gc, body->velocity().Length() < kBustingSpeed);
    } else {
        WriteBusting(*gc, false);
    }
}

Task MPoliceCar::PlayerWatch() {
    co_await Seconds(kWatchPeriod);
    MGameController* gc = MGameController::Instance;
    if (gc && gc->player && PlayerOnFoot(*gc) &&
        Distance(node().position(), gc->player->position()) < kStopDistance) {
        Debug::Log("Called");
        OnPoliceDeActivated();
        co_return;
    }
    StartTask("PlayerWatch", PlayerWatch());
}

void MPoliceCar::OnPoliceActivated() {
    // Taken by the player before the chase began: it is his car now.
    if (CarriesPlayer()) return;
    isActivated = true;
    stopping_ = false;
    Debug::Log("P    " + entity().name);
    entity().SetLayer(kChasingLayer);
    if (CarDriveSource* source = carDriveSource.get()) {
        if (Rigidbody* body = source->rigid.get()) body->SetKinematic(false);
    }
    if (CarController* car = carPhysicsController.get()) car->externalController = true;
    if (CarDriveSource* source = carDriveSource.get()) source->SetEnabled(false);
    if (CarController* car = carPhysicsController.get()) {
        car->SetEnabled(true);
        car->activeControl = true;
        // No drive torque without a running engine.
        car->StartEngine();
    }
    if (AIDriver* ai = aiCarController.get()) ai->SetEnabled(true);
    if (Entity* parts = policeObjects.get()) parts->SetActive(true);
}

void MPoliceCar::OnPoliceDeActivated() {
    // Once per chase: the end of the chase must not stop a car that already stopped, perhaps
    // with the player at its wheel.
    if (stopping_) return;
    stopping_ = true;
    isActivated = false;
    // A car stopped before its chase began does not start it afterwards.
    CancelInvoke("OnPoliceActivated");
    StopTask("PlayerWatch");
    Debug::Log("D    " + entity().name);

    if (CarController* car = carPhysicsController.get()) car->externalController = false;
    if (AIDriver* ai = aiCarController.get()) ai->SetEnabled(false);
    if (CarController* car = carPhysicsController.get()) car->KillEngine();
    Invoke("DisableCarController", 2, [this] { DisableCarController(); });

    if (CarDriveSource* source = carDriveSource.get()) source->SetEnabled(true);
    if (Entity* parts = policeObjects.get()) parts->SetActive(false);
    if (Animator* a = anim.get()) a->SetTrigger("PoliceOpen");
    Invoke("GetOutFromCar", 1, [this] { GetOutFromCar(); });
}

void MPoliceCar::DisableCarController() {
    // The player may have got in meanwhile; then the controller is his.
    if (CarriesPlayer()) return;
    if (CarController* car = carPhysicsController.get()) car->SetEnabled(false);
}

void MPoliceCar::GetOutFromCar() {
    if (CarDriveSource* source = carDriveSource.get()) {
        if (Entity* driver = source->tDriver.get()) {
            if (MPoliceMan* officer = driver->GetComponent<MPoliceMan>()) LetOfficerOut(*officer);
            source->tDriver = nullptr;
        }
    }
    Invoke("ChangeLayer", 2, [this] { ChangeLayer(); });
}

void MPoliceCar::LetOfficerOut(MPoliceMan& officer) {
    officerOut_ = true;
    Vec3 at = spawnPoint ? spawnPoint->position() : officer.node().position();
    officer.PoliceDriver(at);
}

void MPoliceCar::ChangeLayer() {
    // A car the player is in keeps the layer of his vehicle.
    if (!CarriesPlayer()) entity().SetLayer(kStoppedLayer);
    SetEnabled(false);
}

int MPoliceCar::ChasingCount() {
    World* w = World::Current();
    if (!w) return 0;
    int n = 0;
    for (MPoliceCar* car : w->FindObjectsOfType<MPoliceCar>())
        if (car->isActivated && car->enabled()) ++n;
    return n;
}

}  // namespace cr
