/*
 * Answers console queries about the chase and feeds it simulated kills. PoliceState and PoliceCars
 * build a fresh snapshot from live objects on each call and keep nothing, while CheatKills is the
 * one function here that changes the game. The snapshot functions fall back to defaults when an
 * object is absent.
 */
#include "police/PoliceState.h"

#include <string>

#include "core/Busted.h"
#include "core/MGameController.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/AIDriver.h"
#include "police/MPoliceCar.h"
#include "police/MPoliceController.h"

namespace cr {

namespace {
// Looked up in the current world rather than through MGameController::Instance: the console
// also asks in other scenes, after the open world's controller is gone.
MGameController* OpenWorldController() {
    // The true argument is needed to find the controller even while its entity is inactive.
    World* w = World::Current();
    return w ? w->FindObjectOfType<MGameController>(true) : nullptr;
}
}  // namespace

PoliceStateInfo PoliceState() {
    PoliceStateInfo s;
    MGameController* gc = OpenWorldController();
    if (!gc) return s;
    if (Entity* e = gc->policeController.get(); e && e->activeInHierarchy()) {
        s.active = true;
        // Read only during a chase: activeStar starts at 1, so reading it at other times would
        // show a star for a player nobody is after.
        if (auto* police = e->GetComponent<MPoliceController>()) s.stars = police->activeStar;
    }
    s.cars = gc->policeCarCount;
    s.killed = gc->normalPeopleKilled;
    s.busting = gc->isBusting;
    if (Busted* bar = Busted::Instace)
        if (ui::Image* fill = bar->bustedBar.get()) s.bustedFill = fill->fillAmount();
    return s;
}

std::vector<PoliceCarInfo> PoliceCars() {
    std::vector<PoliceCarInfo> out;
    World* w = World::Current();
    if (!w) return out;
    for (MPoliceCar* car : w->FindObjectsOfType<MPoliceCar>()) {
        if (!car->enabled()) continue;
        PoliceCarInfo c;
        c.name = car->entity().name;
        c.position = car->node().position();
        if (Rigidbody* body = car->rigid.get()) c.speed = body->velocity().Length();
        // The order decides: a car that is activated reads "chasing" even if stopping() is also
        // true.
        c.state = car->isActivated ? "chasing" : car->stopping() ? "stopped" : "starting";
        if (AIDriver* ai = car->aiCarController.get()) {
            c.ai = ai->isActiveAndEnabled() ? AIDriverStateName(ai->state()) : "off";
            if (Node* t = ai->currentTarget()) {
                c.target = t->entity().name;
                c.targetDistance = Distance(t->position(), c.position);
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

bool CheatKills(int n) {
    MGameController* gc = OpenWorldController();
    if (!gc) {
        Debug::LogError("police: cheat kills needs the open world (no gameplay controller)");
        return false;
    }
    // Checked before the first StartTimer call, so a refused count leaves the game untouched.
    if (n < 1 || n > kMaxCheatKills) {
        Debug::LogError("police: cheat kills takes a count from 1 to " +
                        std::to_string(kMaxCheatKills) + ", not " + std::to_string(n));
        return false;
    }
    for (int i = 0; i < n; ++i) gc->StartTimer();
    return true;
}

}  // namespace cr
