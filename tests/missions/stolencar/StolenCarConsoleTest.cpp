// The stolen-car mission in the open world, played through the console as a player would: the
// dealer, the briefing and its skip button, the marked car, the parking point across town, the
// banner and the stored progress; and the clock running out with the player at the wheel.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

using Json = nlohmann::json;

namespace {

using cr::test::Has;
using cr::test::Outcome;

// The open world's first stolen-car mission: the dealer, the car's spot, its parking point.
constexpr const char* kDealer = "teleport 30 0 -108";
constexpr const char* kBesideTheCar = "teleport 306 0 -233";
constexpr const char* kIntoTheParkingPoint = "teleportcar 10 0 430";
// The mission comes on 2 s after the dealer is entered, and its skip button 2 s after that.
constexpr const char* kSkipWhenItShows = "wait 4.2; press SkipButton";

class StolenCarConsole : public cr::test::ConsoleTest {
protected:
    StolenCarConsole() : ConsoleTest(/*seed=*/5) {}
};

}  // namespace

TEST_F(StolenCarConsole, TheCarDrivenToTheParkingPointPassesTheMissionAndTheDealerMovesOn) {
    Outcome r = Play(std::string("wait 1; state mission; ") + kDealer + "; wait 2.5; state mission; " +
                      kSkipWhenItShows + "; state mission; state ui; " + kBesideTheCar +
                      "; wait 0.5; enter; wait 4; state player; state mission; " + kIntoTheParkingPoint +
                      "; wait 0.5; state mission; settings get TotalMissionDone; "
                      "settings get MCarStollenDealerMission; wait 3.5; state mission; "
                      "exit; wait 3; enter; wait 4; state player; state mission; state gang; " +
                      kDealer + "; wait 2.5; state mission; state gang");
    ASSERT_EQ(r.code, 0) << r.out;
    auto mission = r.Sections("mission");
    auto player = r.Sections("player");
    auto gang = r.Sections("gang");
    ASSERT_EQ(mission.size(), 8u) << r.out;
    ASSERT_EQ(gang.size(), 2u) << r.out;
    ASSERT_EQ(player.size(), 2u) << r.out;

    // Before: every dealer offered, nothing in the world.
    EXPECT_TRUE(Has(mission[0]["dealersOffered"], "MCarStollenDealer")) << mission[0];
    EXPECT_EQ(mission[0]["stolenCars"], 0);
    EXPECT_TRUE(mission[0]["parkingPoint"].is_null());
    // The mission has come on: its clock runs, the car to steal stands with its indicator.
    EXPECT_EQ(mission[1]["current"], "MCarStollenDealer");
    EXPECT_TRUE(mission[1]["timerRunning"]);
    EXPECT_EQ(mission[1]["timer"].get<std::string>().substr(0, 3), "02:") << mission[1];
    EXPECT_EQ(mission[1]["stolenCars"], 1);
    EXPECT_EQ(mission[1]["indicators"], 1);
    EXPECT_EQ(mission[1]["indicatorsShown"], 0) << "the briefing hides the controls and their indicators";
    EXPECT_TRUE(mission[1]["parkingPoint"].is_null()) << "no parking point before the car is taken";
    // Skipped: the dealers hide, the controls are back.
    EXPECT_TRUE(mission[2]["dealersOffered"].empty()) << mission[2];
    Json ui = r.Sections("ui").at(0);
    EXPECT_TRUE(Has(ui, "PlayerControls")) << ui;
    EXPECT_FALSE(Has(ui, "DialogPanel")) << ui;
    // At the wheel of the marked car: the parking point waits across town.
    EXPECT_EQ(player[0]["mode"], "car") << player[0];
    EXPECT_EQ(player[0]["vehicle"], "StolenSportsCar(Clone)") << player[0];
    EXPECT_EQ(mission[3]["parkingPoint"], Json::array({10.0, 0.0, 430.0})) << mission[3];
    EXPECT_EQ(mission[3]["indicators"], 1);
    EXPECT_EQ(mission[3]["indicatorsShown"], 1) << "the parking point's indicator shows while driving";
    // Driven in: passed, the banner, the progress stored, the car stays.
    EXPECT_TRUE(Has(mission[4]["dialogs"], "MissionPassed")) << mission[4];
    EXPECT_EQ(mission[4]["current"], "");
    EXPECT_FALSE(mission[4]["timerRunning"]);
    EXPECT_TRUE(mission[4]["parkingPoint"].is_null());
    EXPECT_EQ(mission[4]["stolenCars"], 1);
    EXPECT_NE(r.out.find("TotalMissionDone = 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("MCarStollenDealerMission = 1"), std::string::npos) << r.out;
    // The banner closes and the dealers come back, the stolen-car dealer with his next mission.
    EXPECT_TRUE(Has(mission[5]["dealersOffered"], "MCarStollenDealer")) << mission[5];
    EXPECT_TRUE(mission[5]["dialogs"].empty());
    // Getting into the delivered car again, with no mission running, places nothing.
    EXPECT_EQ(player[1]["vehicle"], "StolenSportsCar(Clone)") << player[1];
    EXPECT_TRUE(mission[6]["parkingPoint"].is_null()) << mission[6];
    EXPECT_EQ(mission[6]["current"], "");

    // The dealer's next mission: another car with its own guards, on a longer clock; the first
    // mission's guards stay on their street. (The delivered car, left far behind, has gone back
    // like any parked car.)
    EXPECT_EQ(mission[7]["current"], "MCarStollenDealer");
    EXPECT_EQ(mission[7]["stolenCars"], 1) << mission[7];
    EXPECT_EQ(mission[7]["indicators"], 1) << mission[7];
    EXPECT_EQ(mission[7]["timer"].get<std::string>().substr(0, 3), "02:") << mission[7];
    EXPECT_GT(mission[7]["timer"].get<std::string>(), "02:50") << mission[7];
    EXPECT_EQ(gang[1]["members"].get<int>(), gang[0]["members"].get<int>() + 2) << gang[0] << gang[1];
}

TEST_F(StolenCarConsole, TheClockRunningOutTakesTheCarFromUnderThePlayerAndTheMissionIsOfferedAgain) {
    // No ad fills: the interstitial that comes every 90 s would hold the clock until closed.
    Outcome r = Play(std::string("ad fill off; teleportcar 1 2; teleportcar 1 0 1; ") + kDealer + "; " + kSkipWhenItShows + "; " + kBesideTheCar +
                      "; wait 0.5; enter; wait 4; state player; wait 150; state mission; "
                      "press OutOfTimeDialog/CloseDialog; wait 1.5; state mission; state player; state ui; "
                      "settings get TotalMissionDone; " +
                      kDealer + "; wait 2.5; state mission");
    ASSERT_EQ(r.code, 0) << r.out;
    auto mission = r.Sections("mission");
    auto player = r.Sections("player");
    ASSERT_EQ(mission.size(), 3u) << r.out;
    EXPECT_NE(r.out.find("error: teleportcar: expected three numbers and an optional yaw"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: teleportcar: the player is not seated in a vehicle"), std::string::npos) << r.out;
    ASSERT_EQ(player.size(), 2u) << r.out;
    EXPECT_EQ(player[0]["vehicle"], "StolenSportsCar(Clone)") << player[0];
    EXPECT_TRUE(Has(mission[0]["dialogs"], "OutOfTimeDialog")) << mission[0];
    EXPECT_EQ(mission[0]["timer"], "00:01");
    EXPECT_FALSE(mission[0]["parkingPoint"].is_null());

    // Given up: the car and the parking point go, the dealers return, nothing is recorded.
    EXPECT_EQ(mission[1]["stolenCars"], 0) << mission[1];
    EXPECT_TRUE(mission[1]["parkingPoint"].is_null());
    EXPECT_EQ(mission[1]["indicators"], 0);
    EXPECT_TRUE(Has(mission[1]["dealersOffered"], "MCarStollenDealer")) << mission[1];
    EXPECT_NE(r.out.find("TotalMissionDone is not set"), std::string::npos) << r.out;
    // The player was at the wheel: he is put out of it, on foot, as himself.
    EXPECT_EQ(player[1]["mode"], "foot") << player[1];
    EXPECT_EQ(player[1]["tag"], "Player") << player[1];
    Json ui = r.Sections("ui").at(0);
    EXPECT_TRUE(Has(ui, "PlayerControls")) << ui;
    EXPECT_FALSE(Has(ui, "CarControls")) << ui;
    // The dealer offers the same mission again, from its start.
    EXPECT_EQ(mission[2]["current"], "MCarStollenDealer");
    EXPECT_EQ(mission[2]["stolenCars"], 1);
    EXPECT_TRUE(mission[2]["timerRunning"]);
    EXPECT_EQ(mission[2]["timer"].get<std::string>().substr(0, 3), "02:") << mission[2];
}
