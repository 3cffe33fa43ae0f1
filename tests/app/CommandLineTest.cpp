// The game driven as a player or a script would: the cityrush binary, headless, with a
// temporary data directory.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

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

TEST_F(CommandLine, ALoadPastAPausedDialogStartsTheNextSceneRunning) {
    // The pause dialog stops time and sound; `load` jumps past its RESUME. A scale set on purpose
    // is kept.
    Outcome r = Game("--scene OpenWorld -e \"wait 2; tap PauseButton; frames 200; state time; "
                     "load MainMenu; wait 1; state time; timescale 2; load OpenWorld; wait 1; state time\"");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> t = r.Sections("time");
    ASSERT_EQ(t.size(), 3u) << r.out;
    EXPECT_EQ(t[0]["timeScale"], 0.0) << r.out;
    EXPECT_EQ(t[1]["timeScale"], 1.0) << r.out;
    EXPECT_GT(t[1]["volume"].get<double>(), 0.0) << r.out;
    EXPECT_EQ(t[2]["timeScale"], 2.0) << r.out;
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
    // The route to the getaway alone: the whole playthrough (the tour, the city's rides and
    // the missions after it) takes about 1000 s of game time, too long for a test under the
    // sanitizers; scripts/demo-seeds.sh plays it whole on 40 seeds.
    Outcome r = Game("--demo --demo-route --seconds 150");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("demo: 10 of 10 stages"), std::string::npos) << r.out;
    // One status line a second: game time, simulated speed, mode, vehicle and the chase. The
    // game stands still under the full-screen ads until the demo closes them, and the run ends
    // once the getaway is made.
    double last = -1;
    for (const std::string& line : r.lines)
        if (line.rfind("demo  ", 0) == 0) std::sscanf(line.c_str(), "demo %lfs", &last);
    EXPECT_GE(last, 30.0) << r.out;
    EXPECT_LE(last, 150.0) << r.out;
    EXPECT_NE(r.out.find("car  PoliceCar"), std::string::npos) << r.out;

    Outcome shortRun = Game("--demo --demo-route --seconds 3");
    EXPECT_EQ(shortRun.code, 1);
    EXPECT_NE(shortRun.out.find("demo: 1 of 10 stages; missing: walk to a traffic car, take it"), std::string::npos)
        << shortRun.out;
    // Without --demo-route every stage of the tour is asked for too.
    Outcome whole = Game("--demo --seconds 3");
    EXPECT_EQ(whole.code, 1);
    EXPECT_NE(whole.out.find("demo: 1 of 36 stages; missing: walk to a traffic car"), std::string::npos) << whole.out;
    EXPECT_NE(whole.out.find("ride the reward jetpack, a rocket, ride the parked car, ride the motorcycle, ride the "
                             "armed tank, rockets from the armed tank, ride the jet, ride a traffic bike, mission: the "
                             "stolen car delivered, mission: the stunt gates, mission: the officers, die and revive"),
              std::string::npos)
        << whole.out;
}

// Bytes that are no UTF-8 reach `state` through a stored setting; the value persists, so every
// later run on that data folder prints it too. Each prints a JSON line (ReadOutput fails a test
// on a state line that is not JSON) and the run goes on.
TEST_F(CommandLine, BytesThatAreNoTextPrintInTheStateAndTheGameGoesOn) {
    fs::create_directories(dir);
    const std::string script = dir + "/bytes.txt";
    {
        std::ofstream f(script, std::ios::binary);
        f << "settings set name \"a\xe2\x82\"\nsettings set \"k\xff\" 5\nstate settings\n";
    }
    Outcome w = Game("--scene OpenWorld --exec " + script);
    EXPECT_EQ(w.code, 0) << w.out;
    Outcome r = Game("--scene OpenWorld -e \"state settings; state\"");
    EXPECT_EQ(r.code, 0) << r.out;
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    EXPECT_EQ(r.states[0]["settings"]["name"], "a\xef\xbf\xbd") << "the broken character prints as U+FFFD";
    EXPECT_EQ(r.states[0]["settings"]["k\xef\xbf\xbd"], 5);
}

TEST_F(CommandLine, CommandLineInputsThatCannotBeUsedAreRefused) {
    fs::create_directories(dir + "/a-folder");
    for (const std::string& script : {std::string("/dev/zero"), dir + "/a-folder"}) {
        SCOPED_TRACE(script);
        Outcome r = Game("--scene OpenWorld --exec " + script);
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("error: --exec: cannot read \"" + script + "\""), std::string::npos) << r.out;
    }
    // An empty folder name would mean the player's own save folder (here a stand-in for it).
    const std::string home = dir + "/home";
    const std::string cmd = "XDG_DATA_HOME=" + home + " HOME=" + home + " " + CITYRUSH_BIN +
                            " --headless --data-dir '' --scene OpenWorld -e 'settings set coins 1' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_NE(out.find("error: --data-dir:"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(home + "/cityrush")) << "nothing written to the player's folder";
}

TEST_F(CommandLine, PointsFarOutsideTheWorldAreRefused) {
    Outcome r = Play("teleport 3.4e38 0 0; give car; enter; wait 3; teleportcar 1e308 0 0; teleportcar 0 0 -1e6; state player");
    EXPECT_NE(r.out.find("error: teleport: expected three numbers, each within 100000 of 0"), std::string::npos) << r.out;
    EXPECT_EQ(r.Sections("player").size(), 1u);
    size_t refusals = 0;
    for (const auto& line : r.lines) refusals += line.rfind("error: teleportcar:", 0) == 0;
    EXPECT_EQ(refusals, 2u) << r.out;
}

// Another copy of the game (here a bare connection) holds the settings file's write lock: a
// write is refused at once, said so on the console, and --strict ends the run with 2.
TEST_F(CommandLine, AWriteTheFileRefusesIsAnErrorOnTheConsole) {
    expectedErrors = {"settings: could not save \"coins\" (database is locked)",
                      "settings: 1 changes were never saved and are lost"};
    ASSERT_EQ(Game("--scene OpenWorld -e \"settings set coins 5000\"").code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/settings.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Outcome r = Game("--scene OpenWorld -e \"state coins; settings set coins 7; state store\"");
    Outcome strict = Game("--strict --scene OpenWorld -e \"settings set coins 8; state scene\"");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_NE(r.out.find("{\"coins\":5000}"), std::string::npos) << "reading is never blocked: " << r.out;
    EXPECT_NE(r.out.find("error: settings: not saved (database is locked)"), std::string::npos) << r.out;
    auto store = r.Sections("store");
    ASSERT_EQ(store.size(), 1u) << r.out;
    EXPECT_EQ(store[0]["mode"], "readwrite");
    EXPECT_EQ(store[0]["unsaved"], 1);
    EXPECT_NE(store[0]["notice"].get<std::string>(), "");
    EXPECT_EQ(strict.code, 2) << strict.out;
    EXPECT_EQ(strict.out.find("\"scene\""), std::string::npos) << strict.out;
}

// A data folder the game may not write (a full or read-only disk at launch): the player's
// progress is read as it is, and a write says it is not saved.
TEST_F(CommandLine, AReadOnlyDataFolderIsReadNotReplacedByDefaults) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv to act as another user";
    ASSERT_EQ(Game("--scene OpenWorld -e \"settings set coins 5000\"").code, 0);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const std::string cmd = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " + std::string(CITYRUSH_BIN) +
                            " --headless --data-dir " + dir +
                            " --scene OpenWorld -e 'state coins; settings set coins 5100; state store' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    Outcome r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    pclose(p);
    cr::test::ReadOutput(r);
    EXPECT_NE(r.out.find("{\"coins\":5000}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: settings: not saved"), std::string::npos) << r.out;
    auto store = r.Sections("store");
    ASSERT_EQ(store.size(), 1u) << r.out;
    EXPECT_EQ(store[0]["mode"], "readonly");
    EXPECT_EQ(store[0]["unsaved"], 1);
}

// A city map with a fault leaves the world empty: its errors come out on the console (and end a
// strict run), not only in the in-game log.
TEST_F(CommandLine, ABrokenCityMapSaysWhatIsWrongOnTheConsole) {
    const std::string data = dir + "/data";
    fs::create_directories(data);
    std::ofstream(data + "/city.map") << "name Broken\ntile 20\ngrid\n==#\n=\nend\nstart 1 1\n";
    const std::string cmd = "CITYRUSH_DATA=" + data + " " + std::string(CITYRUSH_BIN) + " --headless --data-dir " +
                            dir + " --strict --scene OpenWorld -e 'state scene' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_NE(out.find("error: map: city: " + data + "/city.map:5:2: "), std::string::npos) << out;
}

// Vehicles put on one spot all touch one another and their cost grows with the square of their
// number: a spot that holds one already is refused, a free one a few steps on is not.
TEST_F(CommandLine, GivingAVehicleOnASpotThatHoldsOneIsRefused) {
    Outcome r = Play("wait 1; give car; give car; give car; give jetpack; give jetpack; teleport 70 0 -110; give car");
    EXPECT_EQ(r.code, 0) << r.out;
    size_t refused = 0;
    for (const auto& line : r.lines) refused += line.rfind("error: give: the spot beside the player holds a vehicle", 0) == 0;
    EXPECT_EQ(refused, 3u) << r.out;
    EXPECT_EQ(r.out.find("error: teleport"), std::string::npos) << r.out;
}
