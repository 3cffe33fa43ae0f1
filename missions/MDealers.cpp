/*
 * Starts missions from the city's dealers and shows or hides all dealers together. The registry
 * turns a failed or abandoned mission into onDelearsActivate, and each enabled dealer listens to
 * that event and its counterpart. The dealer logic is written once as templates over the dealer
 * type, and a macro binds them to the three classes. A player entering a trigger passes through
 * DealerEntry, a 2 s wait, DealerStartCutScene and ActivateMission. Stored progress picks the
 * mission and decides whether a dealer still has anything to offer.
 */
#include "missions/MDealers.h"

#include "core/MGameController.h"
#include "missions/MDeadDialog.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/pathmover/PathMover.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/physics/Colliders.h"
#include "platform/storage/StoredSettings.h"

namespace cr {

MDealers* MDealers::Instance = nullptr;
Event MDealers::onDelearsActivate;
Event MDealers::onDelearsDeActivate;
MCarStollenDealer* MCarStollenDealer::Instance = nullptr;
MCarStuntsDealer* MCarStuntsDealer::Instance = nullptr;
MOfficersDealer* MOfficersDealer::Instance = nullptr;

// The key is the kind name plus "Mission", so "MCarStuntsDealer" reads "MCarStuntsDealerMission".
// Renaming a kind would lose its progress.
int DealerProgress(const std::string& kind) { return StoredSettings::GetInt(kind + "Mission"); }

// A path on the mission entity itself wins over one on its children. The cut-scene asks for it
// before ActivateMission switches the mission on.
WaypointPath* MissionCameraPath(Entity& mission) {
    if (auto* p = mission.GetComponent<WaypointPath>()) return p;
    return mission.GetComponentInChildren<WaypointPath>(true);
}

// ------------------------------------------------------------------------------ registry

void MDealers::Awake() { Instance = this; }

// The registry listens to the three ways a mission ends without being passed. It follows its
// own activity, so switching it off and on again keeps it listening exactly once.
void MDealers::OnEnable() {
    MOutOfTimeDialog::OnMissionFailed.Add(this, &MDealers::ActivateDealers);
    MDeadDialog::OnMissionFailed.Add(this, &MDealers::ActivateDealers);
    MPauseDialog::OnMissionRestart.Add(this, &MDealers::ActivateDealers);
}

void MDealers::OnDisable() {
    MOutOfTimeDialog::OnMissionFailed.Remove(this, &MDealers::ActivateDealers);
    MDeadDialog::OnMissionFailed.Remove(this, &MDealers::ActivateDealers);
    MPauseDialog::OnMissionRestart.Remove(this, &MDealers::ActivateDealers);
}

void MDealers::OnDestroy() {
    // Clears the pointer only if it still names this object, so a registry that woke up later
    // keeps its place.
    if (Instance == this) Instance = nullptr;
}

void MDealers::ActivateDealers() { onDelearsActivate.Raise(); }
void MDealers::DeActivateDealers() { onDelearsDeActivate.Raise(); }

// ------------------------------------------------------------------------------ dealers
// The three kinds behave alike; only their kind name and mission type differ.

namespace {

template <class D>
bool Exhausted(const D& d) {
    // With three missions the valid indexes are 0 to 2, so progress 3 means exhausted. A dealer
    // with an empty list is exhausted from the start.
    return DealerProgress(D::kKind) >= static_cast<int>(d.missions.size());
}

template <class D>
void Offer(D& d, bool offered) {
    // Marker, trigger and visual change together, and each may be absent. The dealer's own entity
    // stays on: switching it off would run OnDisable and drop the subscription that brings the
    // dealer back.
    if (MinimapMarker* m = d.marker.get()) {
        m->SetActive(offered);
        if (offered) m->Show();
        else m->Hide();
    }
    if (BoxCollider* box = d.boxCollider.get()) box->SetEnabled(offered);
    if (Entity* v = d.visual.get()) v->SetActive(offered);
}

template <class D>
void DealerEnable(D& d) {
    // Must be set before Offer, which reads the marker. Enabling only ever hides an exhausted
    // dealer; one with missions left keeps the state it had.
    d.marker = d.entity().template GetComponent<MinimapMarker>();
    MDealers::onDelearsActivate.Add(&d, &D::OnDealersActiveDone);
    MDealers::onDelearsDeActivate.Add(&d, &D::OnDealersDeActiveDone);
    if (Exhausted(d)) Offer(d, false);
}

template <class D>
void DealerDisable(D& d) {
    MDealers::onDelearsActivate.Remove(&d, &D::OnDealersActiveDone);
    MDealers::onDelearsDeActivate.Remove(&d, &D::OnDealersDeActiveDone);
}

/// The mission entity at the stored index, or null (with a log line) when there is none.
template <class D>
Entity* NextMission(const D& d) {
    int index = DealerProgress(D::kKind);
    // The range is checked before the slot is read, and a slot within range can still be empty.
    if (index < 0 || index >= static_cast<int>(d.missions.size()) || !d.missions[index]) {
        Debug::LogWarning(std::string("missions: ") + D::kKind + " has no mission " + std::to_string(index));
        return nullptr;
    }
    return d.missions[index].get();
}

template <class D>
void DealerEntry(D& d, Collider& other) {
    if (other.entity().tag != "Player") return;
    // A player who steps out and back in while the cut-scene is coming starts it only once.
    if (d.IsInvoking("DeActivatePlayer")) return;
    // An entity that is already on means this mission is running, so entering again must not
    // restart it.
    if (Entity* m = NextMission(d); !m || m->activeSelf()) return;
    MGameController* gc = MGameController::Instance;
    if (!gc) return;
    // MParkingPoint compares this value with the stolen-car kind before it accepts an arrival.
    gc->currentActiveMisson = D::kKind;
    Debug::Log("Player Entered");
    d.currentMission = NextMission(d);
    gc->MissionBlendAnimation();
    // The name must match the one given to IsInvoking above, or the guard against a second start
    // stops working.
    d.Invoke("DeActivatePlayer", 2.f, [&d] { d.DeActivatePlayer(); });
}

template <class D>
void DealerStartCutScene(D& d, bool activateCameraTwice) {
    MGameController* gc = MGameController::Instance;
    if (!gc) return;
    // The order matters: controls go off first, the mover gets its path before the camera comes
    // on, and it starts only once the camera is active. A missing camera, mover or path costs only
    // the flight, as the mission is still activated at the end.
    gc->DisableOrEnablePlayer(false);
    if (Entity* cam = gc->objectCamera.get()) {
        auto* mover = cam->GetComponent<PathMover>();
        WaypointPath* path = d.currentMission ? MissionCameraPath(*d.currentMission) : nullptr;
        if (mover && path) mover->SetPath(path);
        cam->SetActive(true);
        if (mover && path) mover->Start();
        if (activateCameraTwice) cam->SetActive(true);
    }
    d.ActivateMission();
}

template <class D>
void DealerActivateMission(D& d) {
    // Reads the stored index again instead of using currentMission, so progress at this moment
    // decides which entity comes on.
    if (Entity* m = NextMission(d)) m->SetActive(true);
}

template <class D>
void DealersOff(D& d) {
    // Besides hiding the dealer, this switches off the cut-scene camera, so one event ends the
    // offer and the flight.
    Offer(d, false);
    if (MGameController* gc = MGameController::Instance)
        if (Entity* cam = gc->objectCamera.get()) cam->SetActive(false);
}

template <class D>
void DealersOn(D& d) {
    // Progress is read afresh on each event, so a dealer whose last mission has just been recorded
    // as passed stays hidden.
    if (!Exhausted(d)) Offer(d, true);
}

template <class D>
void DealerDestroy(D& d) {
    if (D::Instance == &d) D::Instance = nullptr;
}

}  // namespace

// Supplies the member functions that the component callbacks and event subscriptions need. A
// further kind must declare these methods along with Instance, kKind, missions, currentMission,
// boxCollider, visual and marker, since the templates use them by name.
#define CR_DEALER_COMMON(D, TWICE)                                                   \
    void D::Awake() { Instance = this; }                                             \
    void D::OnEnable() { DealerEnable(*this); }                                      \
    void D::OnDisable() { DealerDisable(*this); }                                    \
    void D::OnDestroy() { DealerDestroy(*this); }                                    \
    void D::OnTriggerEnter(Collider& other) { DealerEntry(*this, other); }           \
    void D::ActivateMission() { DealerActivateMission(*this); }                      \
    void D::DeActivatePlayer() { DealerStartCutScene(*this, TWICE); }                \
    void D::OnDealersActiveDone() { DealersOn(*this); }                              \
    void D::OnDealersDeActiveDone() { DealersOff(*this); }

CR_DEALER_COMMON(MCarStollenDealer, false)
CR_DEALER_COMMON(MCarStuntsDealer, false)
CR_DEALER_COMMON(MOfficersDealer, true)
#undef CR_DEALER_COMMON

void MCarStollenDealer::UpdateMissionProgress() {
    // Does nothing until DealerEntry has chosen a mission.
    if (Entity* m = currentMission.get()) m->SendMessage("SpawnParkPoint");
}

}  // namespace cr
