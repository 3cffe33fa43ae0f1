// Console command that puts gang members on a city patrol route; the `gang` state section.
#include <string>

#include "app/GameApp.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/gang/GangScene.h"

namespace cr {

// Puts gang members on a named city route and reports the gang's current counts and positions. The
// spawn command checks its arguments, then the city, then the route, and changes the world only
// after all three pass. Both callbacks keep a reference to the world, which must outlive them.
void RegisterGangCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.Register("gang", "gang spawn ROUTE [N]", [&w](const Console::Args& a) {
        if (a.size() < 3 || a.size() > 4 || a[1] != "spawn") return std::string("expected spawn ROUTE [N]");
        long n = 1;
        // Without a fourth argument n stays 1; the range is tested only after a successful parse.
        if (a.size() == 4 && (!ParseLong(a[3], n) || n < 1 || n > 50))
            return std::string("N must be a whole number from 1 to 50");
        City* city = FindCity(w);
        if (!city) return std::string("no city in this scene");
        auto it = city->routes.find(a[2]);
        Entity* route = it == city->routes.end() ? nullptr : it->second.get();
        // A route listed with a null entity is treated like an unknown name, and the list below
        // leaves it out too.
        if (!route) {
            std::string known;
            for (auto& [name, r] : city->routes)
                if (r) known += (known.empty() ? "" : ", ") + name;
            return "unknown route \"" + a[2] + "\" (routes: " + known + ")";
        }
        // An empty result from the spawn is the only sign of failure.
        if (SpawnGangOnRoute(w, *route, static_cast<int>(n)).empty())
            return "route \"" + a[2] + "\" has no waypoints";
        return std::string();
    });

    c.RegisterState("gang", [&w] {
        GangStateInfo g = GangState(w);
        Json at = Json::array();
        for (const Vec3& p : g.at) at.push_back({Rounded(p.x, 2), Rounded(p.y, 2), Rounded(p.z, 2)});
        return Json{{"members", g.members}, {"attacking", g.attacking}, {"chasing", g.chasing},
                    {"reloading", g.reloading}, {"killed", g.killed}, {"at", at}};
    });
}

}  // namespace cr
