// Rockets of the armed vehicles in the shipped open world, fired by a finger on the rocket
// button: at a wall met at a slant, at the ground and at a gang member, each rocket explodes
// where it meets them; the lock-on takes the gang member and nothing of the street. (The tank
// fires level from its turret: on the flat city its rockets meet walls and targets, never the
// ground.)
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

namespace {

using cr::test::Outcome;
using RocketsConsole = cr::test::ConsoleTest;  // the open world on seed 3

// Takes a vehicle of `kind` at (x, z) facing `yaw`, lifts a craft for `lift` seconds, puts the
// gang member on his post when `guard` (once the vehicle is in place, before he can walk off
// after the player), fires one rocket from its button and reports before and after.
std::string FireFrom(const std::string& kind, int x, int z, int yaw, double lift, bool guard = false) {
    const bool tank = kind == "armedtank";
    std::string s = "wait 1; teleport " + std::to_string(x) + " 0 " + std::to_string(z + 4) + "; face " +
                    std::to_string(yaw) + "; give " + kind + "; enter; wait 5; teleportcar " + std::to_string(x) +
                    " 0 " + std::to_string(z) + " " + std::to_string(yaw) + "; ";
    if (lift > 0) s += "axis \\\"Mouse Y\\\" 1; wait " + std::to_string(lift) + "; axis \\\"Mouse Y\\\" 0; ";
    if (guard) s += "gang spawn stolen1/guards; ";
    s += "wait 0.5; state player; state rockets; tap " + std::string(tank ? "FireButton" : "RocketButton") +
         "; wait 1; state rockets; state gang";
    return s;
}

TEST_F(RocketsConsole, EachArmedVehicleBlowsUpOnASlantedWallTheGroundAndAGangMember) {
    // The plaza's east side is a row of houses at x = 220 with the road before it; the first
    // guard of the first stolen car stands at (250, -230) with open ground to his east.
    const bool guard = true;
    struct Case {
        const char* name;
        std::string script;
        const char* hitTag;
        const char* hitName;  // null: any
        int kills;
    };
    const Case cases[] = {
        {"tank at a wall 45 degrees off", FireFrom("armedtank", 190, -70, 45, 0), "Untagged", "Building", 0},
        {"tank at a gang member", FireFrom("armedtank", 285, -230, 270, 0, guard), "Enemy", nullptr, 1},
        {"helicopter at a wall 45 degrees off", FireFrom("heli", 210, -70, 45, 1.2), "Untagged", "Building", 0},
        {"helicopter at the ground ahead", FireFrom("heli", 150, -70, 60, 0.6), "Untagged", "Ground", 0},
        {"helicopter at a gang member", FireFrom("heli", 290, -230, 270, 0.25, guard), "Enemy", nullptr, 1},
        {"jet at a wall 45 degrees off", FireFrom("jet", 205, -70, 45, 0.6), "Untagged", "Building", 0},
        {"jet at the ground ahead", FireFrom("jet", 150, -70, 60, 0.6), "Untagged", "Ground", 0},
        {"jet at a gang member", FireFrom("jet", 290, -230, 270, 0, guard), "Enemy", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Play(c.script);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.find("\nerror:"), std::string::npos) << r.out;
        auto player = r.Sections("player");
        auto rockets = r.Sections("rockets");
        auto gang = r.Sections("gang");
        ASSERT_EQ(player.size(), 1u) << r.out;
        ASSERT_EQ(rockets.size(), 2u) << r.out;
        ASSERT_EQ(gang.size(), 1u) << r.out;
        ASSERT_FALSE(player[0]["vehicle"].is_null()) << r.out;
        const nlohmann::json& aimed = rockets[0];
        ASSERT_FALSE(aimed["launcher"].is_null()) << "the vehicle given is armed: " << r.out;
        // The lock-on holds a gang member in front, and never a wall, a sidewalk or the ground.
        const nlohmann::json locked = c.kills > 0 ? nlohmann::json("GangMember(Clone)") : nlohmann::json(nullptr);
        EXPECT_EQ(aimed["launcher"]["locked"], locked) << r.out;

        const nlohmann::json& after = rockets[1];
        EXPECT_EQ(after["fired"], 1);
        EXPECT_EQ(after["exploded"], 1) << "it blew up where it met something: " << r.out;
        EXPECT_EQ(after["expired"], 0) << "it did not slide on and run out: " << r.out;
        EXPECT_EQ(after["flying"], 0);
        ASSERT_FALSE(after["lastHit"].is_null()) << r.out;
        EXPECT_EQ(after["lastHit"]["tag"], c.hitTag) << r.out;
        if (c.hitName) {
            EXPECT_EQ(after["lastHit"]["name"], c.hitName) << r.out;
        }
        EXPECT_EQ(after["kills"], c.kills);
        EXPECT_EQ(gang[0]["killed"], c.kills);
    }
}

}  // namespace
