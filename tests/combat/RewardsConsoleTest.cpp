// The reward dialog in the shipped open world, as a player uses it: a finger opens it, picks a
// reward, the rewarded video is watched to its end, and the vehicle dropped beside him is
// ridden (or the powers gained are there).
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

namespace {

using cr::test::Outcome;
using RewardsConsole = cr::test::ConsoleTest;  // the open world on seed 3

// On the open plaza, away from the parked vehicles, so that `enter` can only find the drop.
const std::string kPick = "wait 1; teleport 40 0 -150; state powers; tap CheatsButton; frames 2; tap CheatsDialog/";
const std::string kWatch = "; wait 0.5; state ads; ad finish; wait 2; state ui; ";

TEST_F(RewardsConsole, EveryVehicleTheDialogDropsCanBeRidden) {
    struct Case {
        const char* button;
        const char* vehicle;  // the name of the drop the player rides
        const char* mode;
    };
    const Case cases[] = {
        {"Car", "CheatCar", "car"},       {"Bike", "CheatBike", "bike"},         {"Tank", "CheatTank", "car"},
        {"Heli", "CheatHeli", "flying"}, {"JetPack", "CheatJetPack", "flying"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Outcome r = Play(kPick + c.button + kWatch + "enter; wait 5; state player; axis Vertical 1; " +
                         "axis \\\"Mouse Y\\\" 1; wait 1; state player; state powers");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.find("\nerror:"), std::string::npos) << r.out;
        auto ads = r.Sections("ads");
        auto ui = r.Sections("ui");
        auto player = r.Sections("player");
        auto powers = r.Sections("powers");
        ASSERT_EQ(ads.size(), 1u) << r.out;
        ASSERT_EQ(player.size(), 2u) << r.out;
        ASSERT_EQ(powers.size(), 2u) << r.out;
        EXPECT_EQ(ads[0]["showing"], "rewarded");
        EXPECT_FALSE(cr::test::Has(ui.at(0), "CheatsDialog")) << "the dialog closed";
        const std::string rides = player[0]["vehicle"].is_null() ? "" : player[0]["vehicle"].get<std::string>();
        EXPECT_EQ(rides.rfind(c.vehicle, 0), 0u) << "he rides the drop: " << r.out;
        EXPECT_EQ(player[0]["mode"], c.mode);
        EXPECT_NE(player[1]["position"], player[0]["position"]) << "and it goes: " << r.out;
        // The video was the dialog's: the power chosen last keeps all its uses.
        EXPECT_EQ(powers[1], powers[0]);
    }
}

TEST_F(RewardsConsole, ThePowersRewardAddsAUseOfEachAndNoVideoTakesAUseAway) {
    // Power 1 is the one chosen last (2 uses left). The dialog's powers reward gives each one
    // more; then the player dies and watches the revive's video (after the interstitial the
    // death brings, closed by its button).
    Outcome r = Play("wait 6; tap Power1; wait 3; state powers; tap CheatsButton; frames 2; tap CheatsDialog/Powers" +
                     kWatch + "state powers; cheat die; wait 5.5; tap AdClose; wait 1; tap DeadDialog/RefillHealth; "
                     "wait 0.5; ad finish; wait 2; state powers; state player");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("\nerror:"), std::string::npos) << r.out;
    auto powers = r.Sections("powers");
    ASSERT_EQ(powers.size(), 3u) << r.out;
    EXPECT_EQ(powers[0], nlohmann::json::parse("[3, 2, 3]"));
    EXPECT_EQ(powers[1], nlohmann::json::parse("[4, 3, 4]")) << "one more of each, none taken back";
    EXPECT_EQ(powers[2], powers[1]) << "the revive's video leaves the power chosen last as it was";
    EXPECT_EQ(r.Sections("player").at(0)["health"], 100.0);
}

}  // namespace
