// Console state of the wanted level and the busted bar; the kill cheat and the player's death.
#include "app/GameApp.h"
#include "core/MGameController.h"
#include "combat/RewardedPowerHandler.h"
#include "platform/character/Health.h"
#include "platform/character/PlayerCommands.h"
#include "police/MPoliceMan.h"
#include "platform/storage/StoredSettings.h"
#include "police/PoliceState.h"
#include "scenes/missions/MissionScene.h"
#include "traffic/TrafficState.h"

namespace cr {

// Turns live game data into JSON for the console's state sections, and adds one command that
// changes the game. Each section is a callback that gathers its values when it runs, so nothing is
// cached between two looks. Several sections answer null when their source has nothing to show,
// while the cheat answers with an empty string on success and a message on failure. The mission
// section holds the app's world by reference, so the world must outlive the registered callbacks.
void RegisterGameplayCommands(GameApp& app) {
    Console& c = app.console();
    c.RegisterState("police", [] {
        if (!MGameController::Instance) return Json(nullptr);
        PoliceStateInfo p = PoliceState();
        Json list = Json::array();
        // An empty target name and a negative targetDistance go out as null, so a reader never
        // sees "" or -1.
        for (const PoliceCarInfo& c : PoliceCars())
            list.push_back({{"name", c.name},
                            {"at", {Rounded(c.position.x, 1), Rounded(c.position.y, 1), Rounded(c.position.z, 1)}},
                            {"speed", Rounded(c.speed, 1)},
                            {"state", c.state},
                            {"ai", c.ai},
                            {"target", c.target.empty() ? Json(nullptr) : Json(c.target)},
                            {"targetDistance", c.targetDistance < 0 ? Json(nullptr) : Json(Rounded(c.targetDistance, 1))}});
        return Json{{"active", p.active},
                    {"stars", p.stars},
                    {"cars", p.cars},
                    {"officers", MPoliceMan::OnFootCount()},
                    {"killed", p.killed},
                    {"busting", p.busting},
                    {"bustedFill", Rounded(p.bustedFill, 3)},
                    {"carList", std::move(list)}};
    });
    c.RegisterState("traffic", [] {
        TrafficStateInfo t = TrafficState();
        // With exceptions switched off, malformed text yields a discarded JSON value instead of
        // throwing out of the callback.
        return t.present ? Json::parse(t.ToJson(), nullptr, false) : Json(nullptr);
    });
    c.RegisterState("pedestrians", [] {
        const std::string j = PedestrianStateJson();
        return j.empty() ? Json(nullptr) : Json::parse(j, nullptr, false);
    });
    c.RegisterState("powers", [] {
        auto counts = RewardedPowerHandler::StoredCounts();
        Json j = Json::array();
        for (int n : counts) j.push_back(n);
        return j;
    });
    // The player's coin balance as stored (0 before the menu's first run gives the starting coins).
    c.RegisterState("coins", [] { return Json(StoredSettings::GetInt("coins")); });
    c.RegisterState("mission", [&w = app.world()] {
        return Json::parse(MissionStateJson(w), nullptr, false);
    });
    c.Register("cheat", "cheat kills N | cheat die", [](const Console::Args& a) {
        if (a.size() == 2 && a[1] == "die") {
            Entity* p = PlayerCommands::FindPlayer();
            Health* h = p ? p->GetComponent<Health>() : nullptr;
            // A missing player and a player without Health give the same message.
            if (!h) return std::string("no player in this scene");
            if (!h->IsAlive()) return std::string("the player is dead already");
            h->Kill(p->node().position(), Vec3::Zero(), nullptr);
            return std::string();
        }
        long n;
        // The command word counts as a[0], so "cheat kills 5" has size 3; n is unset until
        // ParseLong succeeds, and a failure returns before it is read.
        if (a.size() != 3 || a[1] != "kills" || !ParseLong(a[2], n)) return std::string("expected kills N or die");
        if (n < 1 || n > 1000) return std::string("N must be from 1 to 1000");
        return CheatKills(static_cast<int>(n)) ? std::string() : std::string("no gameplay controller here");
    });
}

}  // namespace cr
