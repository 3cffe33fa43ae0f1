// The three super powers in the shipped open world, started from their buttons by a finger:
// the player comes back alive, the view comes back to the camera, and the zoom and the sniper
// scope work after them.
#include <gtest/gtest.h>

#include <string>

#include "ConsoleHelpers.h"

namespace {

using cr::test::CentreOf;
using cr::test::Outcome;
using PowersConsole = cr::test::ConsoleTest;  // the open world on seed 3

TEST_F(PowersConsole, AfterEachPowerThePlayerIsBackAndZoomAndScopeWork) {
    // The zoom button shows while the sniper rifle, the gun he starts with, is in hand.
    const std::string zoom = CentreOf(Play("wait 1; state touchable"), "ZoomButton");
    ASSERT_FALSE(zoom.empty());
    for (int power = 0; power < 3; ++power) {
        SCOPED_TRACE("power " + std::to_string(power));
        Outcome r = Play("wait 1; state sniper; tap Power" + std::to_string(power) +
                         "; wait 4; state player; state sniper; state powers; touch down 1 " + zoom +
                         "; wait 0.6; state sniper; touch up 1 " + zoom + "; wait 0.6; state sniper; state log");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.find("\nerror:"), std::string::npos) << r.out;
        auto player = r.Sections("player");
        auto sniper = r.Sections("sniper");
        auto powers = r.Sections("powers");
        ASSERT_EQ(player.size(), 1u) << r.out;
        ASSERT_EQ(sniper.size(), 4u) << r.out;
        ASSERT_EQ(powers.size(), 1u) << r.out;
        EXPECT_EQ(player[0]["health"], 100.0) << "no power kills the one who uses it";
        EXPECT_EQ(player[0]["figure"], "standing");
        EXPECT_EQ(player[0]["mode"], "foot");
        EXPECT_EQ(powers[0][power], 2) << "one use taken";

        EXPECT_EQ(sniper[0]["fieldOfView"], 60.0);
        EXPECT_EQ(sniper[1]["fieldOfView"], 60.0) << "the view is back to the camera's own";
        EXPECT_TRUE(sniper[2]["zooming"].get<bool>());
        EXPECT_TRUE(sniper[2]["scoped"].get<bool>()) << "the scope works after the power";
        EXPECT_LT(sniper[2]["fieldOfView"].get<double>(), 25);
        EXPECT_FALSE(sniper[3]["scoped"].get<bool>());
        EXPECT_EQ(sniper[3]["fieldOfView"], 60.0);
        // The zoom in of the power and the zoom out after it both ended.
        const std::string log = r.Sections("log").at(0).dump();
        EXPECT_NE(log.find("exit time one"), std::string::npos) << log;
        EXPECT_NE(log.find("man flase ho gia hn "), std::string::npos) << log;
    }
}

TEST_F(PowersConsole, TheUltimateKillsAGangMemberInFrontAndSparesThePlayer) {
    // The first guard of the first stolen car stands at (250, -230); the player faces him from
    // seven units east.
    Outcome r = Play("wait 1; gang spawn stolen1/guards; teleport 257 0 -230; face 270; wait 0.2; tap Power2; "
                     "wait 4; state gang; state player");
    ASSERT_EQ(r.code, 0) << r.out;
    auto gang = r.Sections("gang");
    auto player = r.Sections("player");
    ASSERT_EQ(gang.size(), 1u) << r.out;
    ASSERT_EQ(player.size(), 1u) << r.out;
    EXPECT_EQ(gang[0]["killed"], 1);
    EXPECT_EQ(player[0]["health"], 100.0);
    EXPECT_EQ(player[0]["figure"], "standing");
}

}  // namespace
