// The game driven as a player or a script would: the cityrush binary, headless, with a
// temporary data directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ConsoleRun.h"

namespace fs = std::filesystem;

namespace {
using cr::test::Outcome;
using CommandLine = cr::test::ConsoleTest;
}  // namespace

TEST_F(CommandLine, SameSeedAndScriptGiveTheSameState) {
    // The traffic too: headless, its worker keeps the frame loop's time, not the wall clock's,
    // so it has driven the same streets, respawned the same cars, however busy the machine.
    const std::string args =
        "--seed 7 --scene OpenWorld -e \"axis Vertical 1; wait 1.5; frames 10; state scene; state time; "
        "state player; state city; state police; state ads; state ui; state traffic; wait 20; state traffic; state player; state police\"";
    Game(args);  // the first run may bake the city's navigation cache; it logs that
    Outcome a = Game(args), b = Game(args);
    EXPECT_EQ(a.code, 0) << a.out;
    EXPECT_NE(a.out.find("{\"scene\":\"OpenWorld\"}"), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out);
    // And it drives in game time: the nearest car is another, or elsewhere, 20 s later.
    std::vector<nlohmann::json> traffic = a.Sections("traffic");
    ASSERT_EQ(traffic.size(), 2u) << a.out;
    const nlohmann::json& later = traffic[1];
    EXPECT_GE(later["onRoad"].get<int>(), 45) << a.out;
    EXPECT_NE(traffic[0]["nearest"], later["nearest"]) << a.out;
}

TEST_F(CommandLine, BadCommandsReportAndGoOnUnlessStrict) {
    expectedErrors = {"scenes: no scene named \"Nowhere\""};
    Outcome r = Game("--scene OpenWorld -e \"wiat 1; timescale fast; state scene\"");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("error: wiat: unknown command"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: timescale:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"scene\":\"OpenWorld\"}"), std::string::npos) << r.out;

    Outcome s = Game("--strict --scene OpenWorld -e \"wiat 1; state scene\"");
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(s.out.find("\"scene\""), std::string::npos) << s.out;

    EXPECT_EQ(Game("--scene Nowhere").code, 2);
    EXPECT_NE(Game("--exec /nonexistent/script.txt").code, 0);
}

TEST_F(CommandLine, SettingsAreDurableAcrossRuns) {
    Outcome w = Game("--scene OpenWorld -e \"settings set coins 1500; settings set volume 0.5; settings set name Tommy\"");
    EXPECT_EQ(w.code, 0) << w.out;
    Outcome r = Game("--scene OpenWorld -e \"settings get coins; settings get volume; settings get name; settings get nothing; state settings; state coins\"");
    EXPECT_NE(r.out.find("coins = 1500"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("volume = 0.5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("name = Tommy"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nothing is not set"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"coins\":1500"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"coins\":1500}"), std::string::npos) << "the coins section: " << r.out;
}

TEST_F(CommandLine, DamagedSettingsFileIsSetAsideAndTheGameStarts) {
    expectedErrors = {"settings.db is damaged"};
    fs::create_directories(dir);
    {
        std::ofstream f(dir + "/settings.db", std::ios::binary);
        f << std::string(4096, '\x5a');
    }
    Outcome r = Game("--scene OpenWorld -e \"settings get coins; settings set coins 3; settings get coins\"");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("coins is not set"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("coins = 3"), std::string::npos) << r.out;
    bool setAside = false;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("damaged") != std::string::npos) setAside = true;
    EXPECT_TRUE(setAside);
}

TEST_F(CommandLine, TimeScaleAndSecondsLimit) {
    Outcome r = Game("--scene OpenWorld --seconds 2 -e \"timescale 0.5; wait 1; state time\"");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"game\":0.5"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"real\":1"), std::string::npos) << r.out;
    Outcome v = Game("--version");
    EXPECT_NE(v.out.find("cityrush "), std::string::npos);
}

TEST_F(CommandLine, KillsMakeThePlayerWantedAndDistanceEndsTheChase) {
    Outcome r = Game("--scene OpenWorld -e \"wait 1; cheat kills 2; wait 11; state police; "
                     "cheat kills 3; wait 11; state police; wait 6; state police; "
                     "teleport 450 0 450; wait 12; state police; cheat kills 0\"");
    EXPECT_EQ(r.code, 0) << r.out;
    // Two kills are not enough: the count is cleared after the check.
    EXPECT_NE(r.out.find("{\"police\":{\"active\":false,\"stars\":0,\"cars\":0,\"officers\":0,\"killed\":0"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"active\":true,\"stars\":1,\"cars\":1"), std::string::npos) << r.out;
    size_t last = r.out.rfind("{\"police\"");
    EXPECT_NE(r.out.find("\"active\":false,\"stars\":0,\"cars\":0", last), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: cheat: N must be from 1 to 1000"), std::string::npos);
}

TEST_F(CommandLine, PoliceCarsFacingAwayFromThePlayerOnFootTurnBackAndTheirOfficersShootHim) {
    // Standing on the street east of the police spawn point at (215, -170), the player is behind
    // the cars it sends out, beyond the houses on their right: they must turn back, come down
    // the street, stop near him and let their officers out.
    Outcome r = Game("--seed 11 --scene OpenWorld -e \"wait 2; teleport 336 0 -210; cheat kills 8; wait 16; "
                     "state police; wait 24; state police; state player\"");
    EXPECT_EQ(r.code, 0) << r.out;
    size_t first = r.out.find("{\"police\"");
    size_t last = r.out.rfind("{\"police\"");
    ASSERT_NE(first, std::string::npos) << r.out;
    ASSERT_NE(first, last) << r.out;
    // The first car is on its way, after the player.
    std::string chasing = r.out.substr(first, last - first);
    EXPECT_NE(chasing.find("\"state\":\"chasing\",\"ai\":\"chasing\",\"target\":\"Tommy(Clone)\""),
              std::string::npos)
        << chasing;
    // Later the officers are out and have hit him.
    std::string later = r.out.substr(last);
    EXPECT_EQ(later.find("\"officers\":0"), std::string::npos) << later;
    size_t at = r.out.find("\"health\":", last);
    ASSERT_NE(at, std::string::npos) << r.out;
    float health = 100;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "\"health\":%f", &health), 1) << r.out;
    EXPECT_LT(health, 100.f) << r.out;
}

TEST_F(CommandLine, PlayerWalksToAPointOfTheCityAndRefusesOneOffTheMap) {
    expectedErrors = {"no walkable point within 5 units of (2000.0, 0.0, 2000.0)"};
    Outcome r = Game("--seed 3 --scene OpenWorld -e \"wait 1; teleport 70 0 -70; walkto 30 -100; wait 25; "
                     "state player; walkto 2000 2000; teleport 1 2; face north\"");
    EXPECT_EQ(r.code, 0) << r.out;
    size_t at = r.out.find("\"position\":[");
    ASSERT_NE(at, std::string::npos) << r.out;
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "\"position\":[%f,%f,%f]", &x, &y, &z), 3) << r.out;
    EXPECT_NEAR(x, 30, 1.0);
    EXPECT_NEAR(z, -100, 1.0);
    EXPECT_NE(r.out.find("error: walkto: no walkable point there"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: teleport: expected three numbers"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: face: expected a yaw in degrees"), std::string::npos) << r.out;
}

TEST_F(CommandLine, DemoPlaysEveryStageThroughThePlayersControls) {
    Outcome r = Game("--demo --seconds 150");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("demo: 10 of 10 stages"), std::string::npos) << r.out;
    // One status line a second: game time, simulated speed, mode, vehicle and the chase.
    EXPECT_NE(r.out.find("demo  150.0s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("car  PoliceCar"), std::string::npos) << r.out;

    Outcome shortRun = Game("--demo --seconds 3");
    EXPECT_EQ(shortRun.code, 1);
    EXPECT_NE(shortRun.out.find("demo: 1 of 10 stages; missing: walk to a traffic car, take it"), std::string::npos)
        << shortRun.out;
}
