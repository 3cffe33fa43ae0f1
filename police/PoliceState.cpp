#include "police/PoliceState.h"

#include <string>

#include "core/Busted.h"
#include "core/MGameController.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "police/MPoliceController.h"

namespace cr {

namespace {
// Looked up in the current world rather than through MGameController::Instance: the console
// also asks in other scenes, after the open world's controller is gone.
MGameController* OpenWorldController() {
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
        if (auto* police = e->GetComponent<MPoliceController>()) s.stars = police->activeStar;
    }
    s.cars = gc->policeCarCount;
    s.killed = gc->normalPeopleKilled;
    s.busting = gc->isBusting;
    if (Busted* bar = Busted::Instace)
        if (ui::Image* fill = bar->bustedBar.get()) s.bustedFill = fill->fillAmount();
    return s;
}

bool CheatKills(int n) {
    MGameController* gc = OpenWorldController();
    if (!gc) {
        Debug::LogError("police: cheat kills needs the open world (no gameplay controller)");
        return false;
    }
    if (n < 1 || n > kMaxCheatKills) {
        Debug::LogError("police: cheat kills takes a count from 1 to " +
                        std::to_string(kMaxCheatKills) + ", not " + std::to_string(n));
        return false;
    }
    for (int i = 0; i < n; ++i) gc->StartTimer();
    return true;
}

}  // namespace cr
