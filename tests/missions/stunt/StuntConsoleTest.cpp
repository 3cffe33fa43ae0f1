// The stunt mission played through the console in the open world, as a player plays it: walk to
// the stunt dealer, sit through or skip the briefing, take a vehicle and drive it through the
// gates; or stay on foot and let the clock run out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

class StuntConsole : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/cityrush-stunt-console-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Runs the script in the open world; keeps every line and the state sections it printed.
    void Play(const std::string& script) {
        std::string cmd = std::string(CITYRUSH_BIN) + " --headless --seed 5 --data-dir " + dir +
                          " --scene OpenWorld -e \"" + script + "\" 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        int status = pclose(p);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        size_t at = 0;
        while (at < out.size()) {
            size_t end = out.find('\n', at);
            if (end == std::string::npos) end = out.size();
            std::string line = out.substr(at, end - at);
            if (line.rfind("{\"", 0) == 0) {
                Json j = Json::parse(line, nullptr, false);
                if (!j.is_discarded()) states.push_back(j);
            }
            at = end + 1;
        }
    }
    /// The state sections of that name, in the order they were printed.
    std::vector<Json> Sections(const std::string& name) const {
        std::vector<Json> v;
        for (const Json& j : states)
            if (j.contains(name)) v.push_back(j[name]);
        return v;
    }
    static bool Has(const Json& list, const std::string& item) {
        for (const Json& e : list)
            if (e == item) return true;
        return false;
    }

    std::string dir, out;
    std::vector<Json> states;
};

// Walks into the stunt dealer standing at (-90, 130).
const char* const kTakeMission = "teleport -90 0 126; walkto -90 131; wait 4; ";
// Stands 25 units west of a gate on an east-west road, takes a vehicle of that kind and drives
// east through it.
std::string DriveThrough(const std::string& kind, int x, int z) {
    return "teleport " + std::to_string(x - 25) + " 0 " + std::to_string(z + 2) + "; face 90; give " + kind +
           "; enter; wait 4; state player; axis Vertical 1; wait 4; axis Vertical 0; state player; state mission; ";
}
// The same in a helicopter: it lifts off to about three units and flies east under the arch.
std::string FlyThrough(int x, int z) {
    return "teleport " + std::to_string(x - 35) + " 0 " + std::to_string(z + 6) +
           "; face 90; give heli; enter; wait 5; axis \\\"Mouse Y\\\" 1; wait 0.4; axis \\\"Mouse Y\\\" 0; state player; "
           "axis Vertical 1; wait 4; axis Vertical 0; state player; state mission; ";
}

}  // namespace

TEST_F(StuntConsole, RidingFlyingAndDrivingThroughTheThreeGatesPassesTheMission) {
    const std::string script = std::string("wait 1; state mission; ") + kTakeMission +
                               "state ui; state mission; wait 1; press SkipButton; state ui; " +
                               DriveThrough("bike", -130, 230) + FlyThrough(-330, 230) +
                               DriveThrough("car", 110, 10) + "state settings; wait 3.2; state mission";
    Play(script);
    // The traffic runs on its own thread and clock, so no two runs are alike: a run in which a
    // passing car kept the player from a gate gets one more try, on a fresh install.
    if (std::vector<Json> first = Sections("mission"); first.size() == 6 && first[4]["dialogs"].empty()) {
        std::fprintf(stderr, "stunt: a gate was missed on the first try; once more\n");
        TearDown();
        SetUp();
        out.clear();
        states.clear();
        Play(script);
    }
    std::vector<Json> m = Sections("mission");
    ASSERT_EQ(m.size(), 6u) << out;
    EXPECT_TRUE(Has(m[0]["dealersOffered"], "MCarStuntsDealer")) << out;
    EXPECT_EQ(m[0]["stuntPoints"]["left"], 0);

    // The briefing: the clock runs, three gates stand, the controls wait.
    std::vector<Json> ui = Sections("ui");
    ASSERT_EQ(ui.size(), 2u);
    EXPECT_TRUE(Has(ui[0], "DialogPanel")) << out;
    EXPECT_FALSE(Has(ui[0], "PlayerControls")) << out;
    EXPECT_EQ(m[1]["current"], "MCarStuntsDealer");
    EXPECT_TRUE(m[1]["timerRunning"].get<bool>());
    EXPECT_EQ(m[1]["stuntPoints"], Json::parse(R"({"collected":0,"required":3,"left":3,
        "at":[[-130.0,0.0,230.0],[-330.0,0.0,230.0],[110.0,0.0,10.0]]})"));
    EXPECT_FALSE(Has(ui[1], "DialogPanel")) << "skipped: " << out;
    EXPECT_TRUE(Has(ui[1], "PlayerControls")) << out;

    // Bike, helicopter, car: a gate each.
    std::vector<Json> player = Sections("player");
    ASSERT_EQ(player.size(), 6u) << out;
    EXPECT_EQ(player[1]["mode"], "bike");
    EXPECT_EQ(player[3]["mode"], "flying");
    EXPECT_GT(player[3]["position"][1].get<double>(), 1.0) << "in the air: " << out;
    EXPECT_EQ(player[5]["mode"], "car");
    EXPECT_EQ(m[2]["stuntPoints"]["collected"], 1) << out;
    EXPECT_EQ(m[2]["stuntPoints"]["left"], 2) << out;
    EXPECT_TRUE(m[2]["dealersOffered"].empty());
    EXPECT_EQ(m[3]["stuntPoints"]["collected"], 2) << out;
    EXPECT_TRUE(Has(m[4]["dialogs"], "MissionPassed")) << out;
    EXPECT_EQ(m[4]["current"], "");
    EXPECT_FALSE(m[4]["timerRunning"].get<bool>());
    EXPECT_EQ(m[4]["stuntPoints"]["collected"], 0) << "the pass resets the shared counters";
    Json settings = Sections("settings").at(0);
    EXPECT_EQ(settings["TotalMissionDone"], 1) << out;
    EXPECT_EQ(settings["MCarStuntsDealerMission"], 1) << out;
    // The banner closes and the dealer offers his next mission.
    EXPECT_TRUE(m[5]["dialogs"].empty()) << out;
    EXPECT_TRUE(Has(m[5]["dealersOffered"], "MCarStuntsDealer")) << out;
}

TEST_F(StuntConsole, OnFootAGateStaysAndRunningOutOfTimeTakesThemAll) {
    Play(std::string("wait 1; ") + kTakeMission + "wait 6; teleport -137 0 237.4; walkto -121 237.4; wait 5; "
         "state player; state mission; wait 80; state mission; press OutOfTimeDialog/CloseDialog; wait 1.5; "
         "state mission; state settings");
    std::vector<Json> m = Sections("mission");
    ASSERT_EQ(m.size(), 3u) << out;
    Json player = Sections("player").at(0);
    EXPECT_EQ(player["mode"], "foot");
    EXPECT_GT(player["position"][0].get<double>(), -125.0) << "walked through the gate: " << out;
    EXPECT_EQ(m[0]["stuntPoints"]["collected"], 0) << out;
    EXPECT_EQ(m[0]["stuntPoints"]["left"], 3) << out;
    EXPECT_TRUE(Has(m[1]["dialogs"], "OutOfTimeDialog")) << out;
    EXPECT_EQ(m[1]["timer"], "00:01");
    EXPECT_EQ(m[1]["stuntPoints"]["left"], 3) << "the gates wait for the player's choice";
    EXPECT_EQ(m[2]["stuntPoints"]["left"], 0) << out;
    EXPECT_TRUE(m[2]["stuntPoints"]["at"].empty());
    EXPECT_TRUE(Has(m[2]["dealersOffered"], "MCarStuntsDealer")) << out;
    EXPECT_EQ(m[2]["current"], "MCarStuntsDealer") << "a failure keeps the kind name";
    EXPECT_FALSE(Sections("settings").at(0).contains("TotalMissionDone")) << out;
}
