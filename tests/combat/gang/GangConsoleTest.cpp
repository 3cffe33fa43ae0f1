// Gang members in the shipped city, driven through the console as a tester would: put them on
// a route, walk into their view, hide behind a building, come back.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

namespace {

using cr::test::Outcome;
using GangConsole = cr::test::ConsoleTest;  // the open world on seed 3

// The first guard of the first stolen car stands on a plaza with a block of houses to its
// south-west; the road behind that block is out of his sight.
constexpr const char* kGuardRoute = "stolen1/guards";
constexpr const char* kInView = "teleport 265 0 -228";
constexpr const char* kBehindHouses = "teleport 210 0 -255";
constexpr const char* kFarAway = "teleport 0 0 0";

TEST_F(GangConsole, SpawnedMembersPatrolAndBadInputGetsOneLine) {
    Outcome r = Play(std::string("state gang; gang spawn nowhere; gang spawn patrol1 0; gang spawn patrol1 two; "
                                 "gang; gang spawn patrol1; gang spawn officers1/route0 3; wait 3; state gang"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("error: gang: unknown route \"nowhere\" (routes: officers1/route0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: gang: N must be a whole number from 1 to 50"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: gang: expected spawn ROUTE [N]"), std::string::npos) << r.out;
    auto g = r.Sections("gang");
    ASSERT_EQ(g.size(), 2u) << r.out;
    EXPECT_EQ(g[0], nlohmann::json::parse(R"({"members":0,"attacking":0,"chasing":0,"reloading":0,"killed":0,"at":[]})"));
    EXPECT_EQ(g[1]["members"], 4);
    EXPECT_EQ(g[1]["attacking"], 0);
}

TEST_F(GangConsole, SeenHeIsShotHiddenHeIsChasedAndFoundAgainHeIsShotAgain) {
    Outcome r = Play(std::string("gang spawn ") + kGuardRoute + "; wait 0.3; " + kInView +
                     "; wait 0.5; state gang; wait 2.5; state gang; state player; " + kBehindHouses +
                     "; wait 0.5; state gang; " + kInView + "; wait 2.5; state gang; state player");
    EXPECT_EQ(r.code, 0) << r.out;
    auto g = r.Sections("gang");
    auto p = r.Sections("player");
    ASSERT_EQ(g.size(), 4u) << r.out;
    ASSERT_EQ(p.size(), 2u) << r.out;
    EXPECT_EQ(g[0]["attacking"], 0) << "aiming for a second first";
    EXPECT_EQ(g[1]["attacking"], 1);
    EXPECT_LT(p[0]["health"].get<double>(), 100) << "shots hurt";
    EXPECT_EQ(g[2]["attacking"], 0);
    EXPECT_EQ(g[2]["chasing"], 1) << "behind the houses he runs after the player";
    EXPECT_EQ(g[3]["chasing"], 0);
    EXPECT_EQ(g[3]["attacking"], 1) << "back in view he shoots again";
    EXPECT_LT(p[1]["health"].get<double>(), p[0]["health"].get<double>());
}

TEST_F(GangConsole, GoneForTenSecondsHeGoesBackToPatrol) {
    Outcome r = Play(std::string("gang spawn ") + kGuardRoute + "; wait 0.3; " + kInView + "; wait 2; " +
                     kBehindHouses + "; wait 0.5; " + kFarAway + "; wait 9; state gang; wait 1.5; state gang");
    EXPECT_EQ(r.code, 0) << r.out;
    auto g = r.Sections("gang");
    ASSERT_EQ(g.size(), 2u) << r.out;
    EXPECT_EQ(g[0]["chasing"], 1);
    EXPECT_EQ(g[1]["chasing"], 0);
    EXPECT_EQ(g[1]["attacking"], 0);
    EXPECT_EQ(g[1]["members"], 1);
}

TEST_F(GangConsole, ClosingTheMissionFromThePauseMenuTakesTheMembersAway) {
    // The player stands where he is: closing the mission does not load the scene again.
    Outcome r = Play("teleport 30 0 -30; gang spawn patrol2 2; wait 1; state; press PauseButton; frames 2; "
                     "press PauseDialog/CloseDialog; wait 1.5; state gang; state player");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("\nerror:"), std::string::npos) << r.out;
    auto g = r.Sections("gang");
    auto p = r.Sections("player");
    ASSERT_EQ(g.size(), 1u) << r.out;
    ASSERT_EQ(p.size(), 1u) << r.out;
    EXPECT_EQ(g[0]["members"], 0);
    EXPECT_EQ(p[0]["position"], nlohmann::json::parse("[30.0, 0.0, -30.0]"));
    // The full state, printed before, lists the gang right after the police.
    const size_t police = r.out.find("\"police\":"), gang = r.out.find("\"gang\":{\"members\":2");
    ASSERT_NE(gang, std::string::npos) << r.out;
    EXPECT_LT(police, gang);
    const size_t mission = r.out.find("\"mission\":");
    if (mission != std::string::npos) {
        EXPECT_LT(gang, mission);
    }
}

}  // namespace
