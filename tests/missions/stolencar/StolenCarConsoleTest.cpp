// The stolen-car mission in the open world, played through the console as a player would: the
// dealer, the briefing and its skip button, the marked car, the parking point across town, the
// banner and the stored progress; and the clock running out with the player at the wheel.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The open world's first stolen-car mission: the dealer, the car's spot, its parking point.
constexpr const char* kDealer = "teleport 30 0 -108";
constexpr const char* kBesideTheCar = "teleport 306 0 -233";
constexpr const char* kIntoTheParkingPoint = "teleportcar 10 0 430";
// The mission comes on 2 s after the dealer is entered, and its skip button 2 s after that.
constexpr const char* kSkipWhenItShows = "wait 4.2; press SkipButton";

class StolenCarConsole : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/cityrush-stolencar-console-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the open world with `script`; returns the output lines.
    std::vector<std::string> Play(const std::string& script) {
        std::string cmd = std::string(CITYRUSH_BIN) + " --headless --seed 5 --data-dir " + dir +
                          " --scene OpenWorld -e \"" + script + "\" 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        code = pclose(p);
        all = out;
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    /// The `state SECTION` lines printed, in order, parsed.
    static std::vector<Json> States(const std::vector<std::string>& lines, const std::string& section) {
        std::vector<Json> out;
        const std::string head = "{\"" + section + "\":";
        for (const std::string& l : lines)
            if (l.rfind(head, 0) == 0) out.push_back(Json::parse(l)[section]);
        return out;
    }
    static bool Has(const Json& list, const std::string& name) {
        for (const Json& e : list)
            if (e == name) return true;
        return false;
    }
    std::string dir;
    std::string all;
    int code = 0;
};

}  // namespace

TEST_F(StolenCarConsole, TheCarDrivenToTheParkingPointPassesTheMissionAndTheDealerMovesOn) {
    auto lines = Play(std::string("wait 1; state mission; ") + kDealer + "; wait 2.5; state mission; " +
                      kSkipWhenItShows + "; state mission; state ui; " + kBesideTheCar +
                      "; wait 0.5; enter; wait 4; state player; state mission; " + kIntoTheParkingPoint +
                      "; wait 0.5; state mission; settings get TotalMissionDone; "
                      "settings get MCarStollenDealerMission; wait 3.5; state mission; "
                      "exit; wait 3; enter; wait 4; state player; state mission; state gang; " +
                      kDealer + "; wait 2.5; state mission; state gang");
    ASSERT_EQ(WEXITSTATUS(code), 0) << all;
    auto mission = States(lines, "mission");
    auto player = States(lines, "player");
    auto gang = States(lines, "gang");
    ASSERT_EQ(mission.size(), 8u) << all;
    ASSERT_EQ(gang.size(), 2u) << all;
    ASSERT_EQ(player.size(), 2u) << all;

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
    Json ui = States(lines, "ui").at(0);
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
    EXPECT_NE(all.find("TotalMissionDone = 1"), std::string::npos) << all;
    EXPECT_NE(all.find("MCarStollenDealerMission = 1"), std::string::npos) << all;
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
    auto lines = Play(std::string("teleportcar 1 2; teleportcar 1 0 1; ") + kDealer + "; " + kSkipWhenItShows + "; " + kBesideTheCar +
                      "; wait 0.5; enter; wait 4; state player; wait 150; state mission; "
                      "press OutOfTimeDialog/CloseDialog; wait 1.5; state mission; state player; state ui; "
                      "settings get TotalMissionDone; " +
                      kDealer + "; wait 2.5; state mission");
    ASSERT_EQ(WEXITSTATUS(code), 0) << all;
    auto mission = States(lines, "mission");
    auto player = States(lines, "player");
    ASSERT_EQ(mission.size(), 3u) << all;
    EXPECT_NE(all.find("error: teleportcar: expected three numbers and an optional yaw"), std::string::npos) << all;
    EXPECT_NE(all.find("error: teleportcar: the player is not seated in a vehicle"), std::string::npos) << all;
    ASSERT_EQ(player.size(), 2u) << all;
    EXPECT_EQ(player[0]["vehicle"], "StolenSportsCar(Clone)") << player[0];
    EXPECT_TRUE(Has(mission[0]["dialogs"], "OutOfTimeDialog")) << mission[0];
    EXPECT_EQ(mission[0]["timer"], "00:01");
    EXPECT_FALSE(mission[0]["parkingPoint"].is_null());

    // Given up: the car and the parking point go, the dealers return, nothing is recorded.
    EXPECT_EQ(mission[1]["stolenCars"], 0) << mission[1];
    EXPECT_TRUE(mission[1]["parkingPoint"].is_null());
    EXPECT_EQ(mission[1]["indicators"], 0);
    EXPECT_TRUE(Has(mission[1]["dealersOffered"], "MCarStollenDealer")) << mission[1];
    EXPECT_NE(all.find("TotalMissionDone is not set"), std::string::npos) << all;
    // The player was at the wheel: he is put out of it, on foot, as himself.
    EXPECT_EQ(player[1]["mode"], "foot") << player[1];
    EXPECT_EQ(player[1]["tag"], "Player") << player[1];
    Json ui = States(lines, "ui").at(0);
    EXPECT_TRUE(Has(ui, "PlayerControls")) << ui;
    EXPECT_FALSE(Has(ui, "CarControls")) << ui;
    // The dealer offers the same mission again, from its start.
    EXPECT_EQ(mission[2]["current"], "MCarStollenDealer");
    EXPECT_EQ(mission[2]["stolenCars"], 1);
    EXPECT_TRUE(mission[2]["timerRunning"]);
    EXPECT_EQ(mission[2]["timer"].get<std::string>().substr(0, 3), "02:") << mission[2];
}
