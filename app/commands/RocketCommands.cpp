// The `rockets` state section: what the armed vehicles' rockets did, and what the launcher of
// the vehicle the player drives has locked on to.
#include "app/GameApp.h"
#include "combat/FireRocket.h"
#include "combat/ProjectileMoveScript.h"
#include "combat/RocketPools.h"
#include "platform/scene/World.h"

namespace cr {

// Adds the `rockets` section to the console's state. It is built afresh on each query: the running
// counts come from rockets::Counts(), while the launcher and the rockets in flight are found by
// scanning the world for active components. The callback holds the world by reference, so the
// world must live as long as the callback can be called.
void RegisterRocketCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.RegisterState("rockets", [&w] {
        const rockets::Tally& t = rockets::Counts();
        Json launcher(nullptr);
        auto describe = [](Entity& vehicle, const char* kind, Entity* locked) {
            return Json{{"vehicle", vehicle.name}, {"kind", kind}, {"locked", locked ? Json(locked->name) : Json(nullptr)}};
        };
        // Neither scan stops at a match, so the last active launcher wins, and an active
        // FireRocket replaces a FireTankRocket found before it.
        for (FireTankRocket* f : w.FindObjectsOfType<FireTankRocket>())
            if (f->isActiveAndEnabled()) launcher = describe(f->entity(), "turret", f->lockedTarget.get());
        for (FireRocket* f : w.FindObjectsOfType<FireRocket>())
            if (f->isActiveAndEnabled()) launcher = describe(f->entity(), "crosshair", f->lockedTarget.get());
        int flying = 0;
        for (ProjectileMoveScript* p : w.FindObjectsOfType<ProjectileMoveScript>())
            if (p->isActiveAndEnabled()) ++flying;
        Json last(nullptr);
        // Until something has exploded, lastHit stays null instead of showing an empty name and
        // position.
        if (t.exploded > 0)
            last = Json{{"name", t.lastHit},
                        {"tag", t.lastHitTag},
                        {"at", {Rounded(t.lastHitAt.x, 2), Rounded(t.lastHitAt.y, 2), Rounded(t.lastHitAt.z, 2)}}};
        return Json{{"fired", t.fired}, {"flying", flying},     {"exploded", t.exploded}, {"expired", t.expired},
                    {"kills", t.kills}, {"lastHit", last}, {"launcher", launcher}};
    });
}

}  // namespace cr
