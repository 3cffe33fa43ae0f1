// The stunt mission played through the console in the open world, as a player plays it: walk to
// the stunt dealer, sit through or skip the briefing, take a vehicle and drive it through the
// gates; or stay on foot and let the clock run out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

namespace {

using Json = nlohmann::json;
using cr::test::Has;
using cr::test::Outcome;

class StuntConsole : public cr::test::ConsoleTest {
protected:
    StuntConsole() : ConsoleTest(/*seed=*/5) {}
};

// Walks into the stunt dealer standing at (-90, 130).
const char* const kTakeMission = "teleport -90 0 126; walkto -90 131; wait 4; ";
// Stands 25 units west of a gate on an east-west road, takes a vehicle of that kind and drives
// east through it.
std::string DriveThrough(const std::string& kind, int x, int z) {
    return "teleport " + std::to_string(x - 25) + " 0 " + std::to_string(z + 2) + "; face 90; give " + kind +
           "; enter; wait 4; state player; axis Vertical 1; wait 4; axis Vertical 0; state player; state mission; ";
}
// The same in a helicopter: it lifts off to about three units and flies east under the arch, a
// little off its middle, so that a car passing on the road is not nearer than the helicopter.
std::string FlyThrough(int x, int z) {
    return "teleport " + std::to_string(x - 35) + " 0 " + std::to_string(z + 10) +
           "; face 90; give heli; enter; wait 5; axis \\\"Mouse Y\\\" 1; wait 0.4; axis \\\"Mouse Y\\\" 0; state player; "
           "axis Vertical 1; wait 4; axis Vertical 0; state player; state mission; ";
}

}  // namespace

TEST_F(StuntConsole, RidingFlyingAndDrivingThroughTheThreeGatesPassesTheMission) {
    const std::string script = std::string("wait 1; state mission; ") + kTakeMission +
                               "state ui; state mission; wait 1; press SkipButton; state ui; " +
                               DriveThrough("bike", -130, 230) + FlyThrough(-330, 230) +
                               DriveThrough("car", 110, 10) + "state settings; wait 3.2; state mission";
    Outcome r = Play(script);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<Json> m = r.Sections("mission");
    ASSERT_EQ(m.size(), 6u) << r.out;
    EXPECT_TRUE(Has(m[0]["dealersOffered"], "MCarStuntsDealer")) << r.out;
    EXPECT_EQ(m[0]["stuntPoints"]["left"], 0);

    // The briefing: the clock runs, three gates stand, the controls wait.
    std::vector<Json> ui = r.Sections("ui");
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_TRUE(Has(ui[0], "DialogPanel")) << r.out;
    EXPECT_FALSE(Has(ui[0], "PlayerControls")) << r.out;
    EXPECT_EQ(m[1]["current"], "MCarStuntsDealer");
    EXPECT_TRUE(m[1]["timerRunning"].get<bool>());
    EXPECT_EQ(m[1]["stuntPoints"], Json::parse(R"({"collected":0,"required":3,"left":3,
        "at":[[-130.0,0.0,230.0],[-330.0,0.0,230.0],[110.0,0.0,10.0]]})"));
    EXPECT_FALSE(Has(ui[1], "DialogPanel")) << "skipped: " << r.out;
    EXPECT_TRUE(Has(ui[1], "PlayerControls")) << r.out;

    // Bike, helicopter, car: a gate each.
    std::vector<Json> player = r.Sections("player");
    ASSERT_EQ(player.size(), 6u) << r.out;
    EXPECT_EQ(player[1]["mode"], "bike");
    EXPECT_EQ(player[3]["mode"], "flying");
    EXPECT_GT(player[3]["position"][1].get<double>(), 1.0) << "in the air: " << r.out;
    EXPECT_EQ(player[5]["mode"], "car");
    EXPECT_EQ(m[2]["stuntPoints"]["collected"], 1) << r.out;
    EXPECT_EQ(m[2]["stuntPoints"]["left"], 2) << r.out;
    EXPECT_TRUE(m[2]["dealersOffered"].empty());
    EXPECT_EQ(m[3]["stuntPoints"]["collected"], 2) << r.out;
    EXPECT_TRUE(Has(m[4]["dialogs"], "MissionPassed")) << r.out;
    EXPECT_EQ(m[4]["current"], "");
    EXPECT_FALSE(m[4]["timerRunning"].get<bool>());
    EXPECT_EQ(m[4]["stuntPoints"]["collected"], 0) << "the pass resets the shared counters";
    Json settings = r.Sections("settings").at(0);
    EXPECT_EQ(settings["TotalMissionDone"], 1) << r.out;
    EXPECT_EQ(settings["MCarStuntsDealerMission"], 1) << r.out;
    // The banner closes and the dealer offers his next mission.
    EXPECT_TRUE(m[5]["dialogs"].empty()) << r.out;
    EXPECT_TRUE(Has(m[5]["dealersOffered"], "MCarStuntsDealer")) << r.out;
}

TEST_F(StuntConsole, OnFootAGateStaysAndRunningOutOfTimeTakesThemAll) {
    Outcome r = Play(std::string("wait 1; ") + kTakeMission + "wait 6; teleport -137 0 237.4; walkto -121 237.4; wait 5; "
         "state player; state mission; wait 80; state mission; press OutOfTimeDialog/CloseDialog; wait 1.5; "
         "state mission; state settings");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<Json> m = r.Sections("mission");
    ASSERT_EQ(m.size(), 3u) << r.out;
    Json player = r.Sections("player").at(0);
    EXPECT_EQ(player["mode"], "foot");
    EXPECT_GT(player["position"][0].get<double>(), -125.0) << "walked through the gate: " << r.out;
    EXPECT_EQ(m[0]["stuntPoints"]["collected"], 0) << r.out;
    EXPECT_EQ(m[0]["stuntPoints"]["left"], 3) << r.out;
    EXPECT_TRUE(Has(m[1]["dialogs"], "OutOfTimeDialog")) << r.out;
    EXPECT_EQ(m[1]["timer"], "00:01");
    EXPECT_EQ(m[1]["stuntPoints"]["left"], 3) << "the gates wait for the player's choice";
    EXPECT_EQ(m[2]["stuntPoints"]["left"], 0) << r.out;
    EXPECT_TRUE(m[2]["stuntPoints"]["at"].empty());
    EXPECT_TRUE(Has(m[2]["dealersOffered"], "MCarStuntsDealer")) << r.out;
    EXPECT_EQ(m[2]["current"], "MCarStuntsDealer") << "a failure keeps the kind name";
    EXPECT_FALSE(r.Sections("settings").at(0).contains("TotalMissionDone")) << r.out;
}
