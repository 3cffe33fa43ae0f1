// Every kind of ride in the assembled open world, taken and left as a touch player does it: a
// finger on the on-foot ENTER button, then on the ride's own leave button, one ride after the
// other and in two orders (a ride must not lose a button that a later ride needs). After each
// step exactly one way in (on foot) or one way out (riding) is on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ConsoleRun.h"

namespace {

using cr::test::Outcome;
using Json = nlohmann::json;

// The buttons that take the player into a vehicle, and those that take him out of one.
const std::set<std::string> kWaysIn = {"ActionButton"};
const std::set<std::string> kWaysOut = {"ExitButton", "FlyExitButton"};
// The rocket buttons of armed rides.
const std::set<std::string> kFire = {"FireButton", "RocketButton"};

struct Ride {
    const char* kind;
    const char* setup;    // puts the player on foot within reach of the vehicle
    const char* mode;     // `state player` mode while riding
    const char* wayOut;   // the leave button the ride shows
    const char* after;    // what the ride leaves to clear up ("" for nothing)
    const char* fire;     // the rocket button the ride shows ("" for an unarmed one)
};

// The vehicles where the city has them (their spawn points, the plaza), or put down by hand.
const Ride kCar{"car", "teleport 75 0 -100; face 0; give car; wait 0.5", "car", "ExitButton", "", ""};
const Ride kTrafficCar{"traffic car", "teleportnear trafficcar", "car", "ExitButton", "", ""};
const Ride kParkedCar{"parked car", "teleport 96 0 -58.5", "car", "ExitButton", "", ""};
// A police car stops and lets its officer out once it is near the player on foot; one star
// sends one car. Escaped (far away), the chase ends and takes its cars away.
const Ride kPoliceCar{"police car", "teleport 336 0 -210; cheat kills 3; wait 40; teleportnear policecar", "car",
                      "ExitButton", "teleport 450 0 450; wait 14", ""};
const Ride kBike{"bike", "teleport 75 0 -100; face 0; give bike; wait 0.5", "bike", "ExitButton", "", ""};
const Ride kTrafficBike{"traffic bike", "teleportnear trafficbike", "bike", "ExitButton", "", ""};
const Ride kMotorcycle{"motorcycle", "teleport 108 0 -126.5", "bike", "ExitButton", "", ""};
const Ride kTank{"tank", "teleport 146 0 -88", "car", "ExitButton", "", "FireButton"};
const Ride kArmedTank{"armed tank", "teleport 171.5 0 -112", "car", "ExitButton", "", "FireButton"};
const Ride kHeli{"helicopter", "teleport 27 0 -30", "flying", "FlyExitButton", "", "RocketButton"};
const Ride kJet{"jet", "teleport 170 0 -34", "flying", "FlyExitButton", "", "RocketButton"};
const Ride kJetPack{"jetpack", "teleport -171.5 0 170", "flying", "FlyExitButton", "", "RocketButton"};

// Seconds a player waits for the door and the seat, and to be out again.
constexpr double kEnterWait = 3;
constexpr double kLeaveWait = 2;
// The in-game ad countdown covers the HUD from 90 s of play for 5 s (its check runs once a
// second); a ride does not straddle it.
constexpr double kAdFrom = 89.5, kAdUntil = 97.5;

double Waits(const std::string& script) {
    double total = 0;
    std::istringstream words(script);
    std::string w;
    while (words >> w)
        if (w == "wait") {
            double s = 0;
            words >> s;
            total += s;
        }
    return total;
}

struct Plan {
    std::string script;
    std::vector<const Ride*> rides;
};

Plan Script(const std::vector<const Ride*>& rides) {
    Plan p;
    p.rides = rides;
    std::ostringstream s;
    s << "ad fill off; wait 1";
    double at = 1;
    for (const Ride* r : rides) {
        const std::string ride = std::string(r->setup) + "; state touchable; tap ActionButton; wait " +
                                 std::to_string(kEnterWait) + "; state player; state touchable; tap " + r->wayOut +
                                 "; wait " + std::to_string(kLeaveWait) + "; state player; state touchable";
        const double takes = Waits(ride) + Waits(r->after);
        if (at < kAdUntil && at + takes > kAdFrom) {
            s << "; wait " << (kAdUntil - at);
            at = kAdUntil;
        }
        s << "; " << ride;
        if (*r->after) s << "; " << r->after;
        at += takes;
    }
    p.script = s.str();
    return p;
}

std::vector<std::string> Names(const Json& touchable, const std::set<std::string>& among) {
    std::vector<std::string> out;
    for (const Json& b : touchable)
        if (among.count(b["name"].get<std::string>())) out.push_back(b["name"]);
    return out;
}

class Rides : public cr::test::ConsoleTest {
protected:
    void RideInTurn(const std::vector<const Ride*>& rides) {
        Plan plan = Script(rides);
        Outcome r = Play(plan.script);
        ASSERT_EQ(r.code, 0) << r.out;
        for (const std::string& line : r.lines) EXPECT_NE(line.rfind("error:", 0), 0u) << line;
        std::vector<Json> player = r.Sections("player"), touchable = r.Sections("touchable");
        ASSERT_EQ(player.size(), 2 * rides.size()) << r.out;
        ASSERT_EQ(touchable.size(), 3 * rides.size()) << r.out;
        using V = std::vector<std::string>;
        for (size_t i = 0; i < rides.size(); ++i) {
            const Ride& ride = *rides[i];
            SCOPED_TRACE(std::string("ride ") + std::to_string(i + 1) + ": " + ride.kind);
            const Json &before = touchable[3 * i], &riding = touchable[3 * i + 1], &after = touchable[3 * i + 2];
            EXPECT_EQ(Names(before, kWaysIn), V{"ActionButton"}) << before;
            EXPECT_TRUE(Names(before, kWaysOut).empty()) << before;
            EXPECT_EQ(player[2 * i]["mode"], ride.mode) << player[2 * i];
            EXPECT_FALSE(player[2 * i]["vehicle"].is_null()) << player[2 * i];
            EXPECT_EQ(Names(riding, kWaysOut), V{ride.wayOut}) << riding;
            EXPECT_TRUE(Names(riding, kWaysIn).empty()) << riding;
            EXPECT_EQ(Names(riding, kFire), *ride.fire ? V{ride.fire} : V{}) << riding;
            EXPECT_EQ(player[2 * i + 1]["mode"], "foot") << player[2 * i + 1];
            EXPECT_EQ(player[2 * i + 1]["tag"], "Player") << player[2 * i + 1];
            EXPECT_EQ(Names(after, kWaysIn), V{"ActionButton"}) << after;
            EXPECT_TRUE(Names(after, kWaysOut).empty()) << after;
        }
    }
};

}  // namespace

TEST_F(Rides, EveryKindInTurnThroughTheHudAlone) {
    RideInTurn({&kCar, &kTrafficCar, &kParkedCar, &kBike, &kTrafficBike, &kMotorcycle, &kTank, &kArmedTank, &kHeli,
                &kJet, &kJetPack, &kPoliceCar});
}

TEST_F(Rides, EveryKindInAnotherOrderThroughTheHudAlone) {
    // Traffic rides after the parked ones that hide the leave button when they end, the armed
    // tank early, the police car first.
    RideInTurn({&kPoliceCar, &kArmedTank, &kTrafficBike, &kJetPack, &kTank, &kTrafficCar, &kHeli, &kMotorcycle,
                &kBike, &kJet, &kParkedCar, &kCar});
}

// --- The faults a touch player met, each as he met it ---

namespace {

bool Lists(const Json& touchable, const std::string& name) {
    for (const Json& b : touchable)
        if (b["name"] == name) return true;
    return false;
}

double HorizontalDistance(const Json& position, double x, double z) {
    return std::hypot(position[0].get<double>() - x, position[2].get<double>() - z);
}

}  // namespace

TEST_F(Rides, AnEntryPointBehindTheVehicleIsReachedRoundItNotAfterTenSeconds) {
    // West of the armed tank (it faces south, its named door is on the east side), and a car
    // put down with its named door against a house wall (x = -21).
    Outcome r = Play("wait 1; teleport 164 0 -112; tap ActionButton; wait 2.5; state player; tap ExitButton; wait 2; "
                     "teleport -16 0 -110; face 180; give car; wait 0.5; tap ActionButton; wait 3; state player; "
                     "tap ExitButton; wait 2; state player; state touchable");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<Json> player = r.Sections("player");
    ASSERT_EQ(player.size(), 3u) << r.out;
    EXPECT_EQ(player[0]["vehicle"], "ArmedTank") << player[0];
    EXPECT_EQ(player[1]["vehicle"], "PlayerCar") << player[1];
    EXPECT_EQ(player[2]["mode"], "foot") << player[2];
    EXPECT_GT(player[2]["position"][0].get<double>(), -20.5) << "out on the free side: " << player[2];
    EXPECT_TRUE(Lists(r.Sections("touchable").at(0), "ActionButton")) << r.out;
}

TEST_F(Rides, AVehicleWithNoDoorFreeIsGivenUpAtOnceWithTheControlsBack) {
    // The car lands half inside the house: both its doors are in the wall.
    Outcome r = Play("wait 1; teleport -19 0 -110; face 180; give car; wait 0.5; tap ActionButton; frames 2; "
                     "state player; state touchable; stick 0 1; wait 1; stick release; state player; state analytics");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<Json> player = r.Sections("player");
    ASSERT_EQ(player.size(), 2u) << r.out;
    EXPECT_EQ(player[0]["mode"], "foot") << player[0];
    EXPECT_EQ(player[0]["tag"], "Player") << player[0];
    EXPECT_LT(HorizontalDistance(player[0]["position"], -19, -110), 0.1) << "not frozen at a door: " << player[0];
    EXPECT_TRUE(Lists(r.Sections("touchable").at(0), "ActionButton")) << r.out;
    EXPECT_GT(HorizontalDistance(player[1]["position"], -19, -110), 3) << "the stick walks him off: " << player[1];
    EXPECT_EQ(r.Sections("analytics").at(0), Json::array({"GamePlay_open"})) << r.out;
}

TEST_F(Rides, AnApproachCutShortTakesNothingAndLeavesTheWayIn) {
    // The traffic car or bike waits for the player on his way; he gives up before the door.
    for (const char* kind : {"trafficcar", "trafficbike"}) {
        SCOPED_TRACE(kind);
        Outcome r = Play(std::string("wait 3; teleportnear ") + kind +
                         "; tap ActionButton; frames 3; exit; wait 0.5; state player; state touchable; state traffic; "
                         "state analytics; teleportnear " + kind + "; tap ActionButton; wait 3; state player");
        ASSERT_EQ(r.code, 0) << r.out;
        std::vector<Json> player = r.Sections("player");
        ASSERT_EQ(player.size(), 2u) << r.out;
        EXPECT_EQ(player[0]["mode"], "foot") << player[0];
        EXPECT_EQ(player[0]["tag"], "Player") << player[0];
        EXPECT_TRUE(Lists(r.Sections("touchable").at(0), "ActionButton")) << r.out;
        EXPECT_EQ(r.Sections("traffic").at(0)["taken"], 0) << "it is still in traffic: " << r.out;
        EXPECT_EQ(r.Sections("analytics").at(0), Json::array({"GamePlay_open"})) << "no leaving without entering";
        EXPECT_NE(player[1]["mode"], "foot") << "and the next one is taken: " << player[1];
    }
}

TEST_F(Rides, TheParkedHelicopterIsFlownFromWhereTheConsoleWalksUpToIt) {
    Outcome r = Play("wait 1; teleport 30 0 -25; wait 0.5; enter; wait 5; state player");
    ASSERT_EQ(r.code, 0) << r.out;
    Json p = r.Sections("player").at(0);
    EXPECT_EQ(p["mode"], "flying") << p;
    EXPECT_EQ(p["tag"], "CarPlayer") << p;
    EXPECT_LT(HorizontalDistance(p["position"], 30, -30), 4) << "it stood on its pad: " << p;
}

TEST_F(Rides, GivenVehiclesAreArmedAsTheCitysAndTheirPoolsCountRight) {
    // Given craft, flown and left far behind, go into their pool without driving its counter
    // below what the city's own craft keep in play; given armed vehicles fire.
    Outcome r = Play("wait 1; state vehicles; teleport 60 0 -100; face 0; give heli; enter; wait 4; state vehicles; "
                     "state touchable; tap RocketButton; exit; wait 2; teleport 60 0 -150; give jet; enter; wait 4; "
                     "state vehicles; exit; wait 2; teleport 40 0 -80; give jetpack; enter; wait 3; exit; wait 2; "
                     "teleport 40 0 -130; give armedtank; tap ActionButton; wait 3; state vehicles; state touchable; "
                     "tap CarControls/FireButton; tap ExitButton; wait 2; teleport 400 0 400; wait 20; state vehicles");
    ASSERT_EQ(r.code, 0) << r.out;
    for (const std::string& line : r.lines) EXPECT_NE(line.rfind("error:", 0), 0u) << line;
    std::vector<Json> v = r.Sections("vehicles");
    ASSERT_EQ(v.size(), 5u) << r.out;
    EXPECT_EQ(v[1]["armed"], true) << "the given helicopter: " << v[1];
    EXPECT_EQ(v[2]["armed"], true) << "the given jet: " << v[2];
    EXPECT_EQ(v[3]["armed"], true) << "the given armed tank: " << v[3];
    std::vector<Json> touchable = r.Sections("touchable");
    EXPECT_TRUE(Lists(touchable.at(0), "RocketButton")) << touchable.at(0);
    EXPECT_TRUE(Lists(touchable.at(1), "FireButton")) << touchable.at(1);
    const Json& start = v[0];
    const Json& end = v[4];
    EXPECT_EQ(end["spawnedHeliCount"], start["spawnedHeliCount"]) << start << end;
    EXPECT_EQ(end["spawnedPlayerCars"], start["spawnedPlayerCars"]) << start << end;
    EXPECT_GE(end["spawnedJetPacks"].get<int>(), 0) << end;
    EXPECT_GE(end["heliPool"].get<int>(), start["heliPool"].get<int>() + 2) << "both given craft pooled: " << end;
}
