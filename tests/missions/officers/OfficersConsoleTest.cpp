// The officer mission end to end, as a player plays it through the console: walk into the officer
// dealer, sit through (or skip) the briefing, shoot the squad with the gun cycle's pistol and the
// sniper rifle through its scope, and see the mission pass; or give it up and take it again.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

using nlohmann::json;

namespace {

using cr::test::Outcome;  // its `states`: every state line, in order
using OfficersConsole = cr::test::ConsoleTest;  // the open world on seed 3

// No ad fills: a full-screen ad (the rewarded video of every gun change, the
// interstitial every 90 s) holds the game until the player closes it, which is not what these
// scripts are about.
const std::string kNoAds = "ad fill off; ";

// Walk into the officer dealer (his place in the city) and let the cut-scene start the mission.
const std::string kTakeMission = "wait 1; teleport 170 0 -170; wait 2.5; ";
// One shot of the gun in hand at the nearest entity of that name, from where the player stands.
std::string Shoot(const std::string& at, const std::string& who, const char* hold = "frames 3") {
    return "teleport " + at + "; aim " + who + "; button fire down; " + hold + "; button fire up; ";
}

TEST_F(OfficersConsole, ThePlayerShootsFourOfTheSquadAndPassesTheMission) {
    Outcome r = Play(
        kNoAds + "state mission; " + kTakeMission + "state mission; state ui; wait 2.2; press SkipButton; wait 0.3; "
        "state mission; "
        // The pistol (one press of the gun button) for two guards, held for a few shots each.
        "press GunButton; wait 0.5; state sniper; " +
        Shoot("170 0 118", "OfficerGangMember(Clone)", "wait 2") + Shoot("-50 0 58", "OfficerGangMember(Clone)", "wait 2") +
        "state mission; "
        // Round the cycle to the sniper rifle (sets 2, 3, 4), through the scope for the rest.
        "press GunButton; press GunButton; press GunButton; wait 0.5; button zoom down; wait 0.5; state sniper; " +
        Shoot("130 0 42", "OfficerTargetStanding(Clone)") + "wait 1.5; " +
        Shoot("-50 0 178", "OfficerGangMember(Clone)") + "button zoom up; frames 2; state mission; state settings; "
        "wait 0.6; state sniper; wait 4; state mission");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_EQ(r.states.size(), 11u) << r.out;
    const json& before = r.states[0]["mission"];
    EXPECT_EQ(before["targets"]["alive"], 0);
    EXPECT_NE(before["dealersOffered"].dump().find("MOfficersDealer"), std::string::npos);

    // In the briefing: the squad of seven is out and marked, the clock runs from 03:30.
    const json& briefing = r.states[1]["mission"];
    EXPECT_EQ(briefing["current"], "MOfficersDealer");
    EXPECT_EQ(briefing["targets"]["alive"], 7);
    EXPECT_EQ(briefing["targets"]["toKill"], 4);
    EXPECT_EQ(briefing["indicators"], 7);
    EXPECT_EQ(briefing["timer"], "03:30");
    EXPECT_NE(r.states[2]["ui"].dump().find("DialogPanel"), std::string::npos);
    EXPECT_EQ(r.states[2]["ui"].dump().find("PlayerControls"), std::string::npos);

    // Briefing skipped: no dealer on offer while it runs.
    EXPECT_EQ(r.states[3]["mission"]["dealersOffered"].size(), 0u);
    EXPECT_EQ(r.states[4]["sniper"]["equipped"], false);
    EXPECT_EQ(r.states[5]["mission"]["targets"]["killed"], 2) << r.out;
    EXPECT_EQ(r.states[5]["mission"]["targets"]["alive"], 5);

    // Scoped: the sniper field of view, the rifle model hidden.
    const json& scope = r.states[6]["sniper"];
    EXPECT_EQ(scope["equipped"], true);
    EXPECT_EQ(scope["zooming"], true);
    EXPECT_EQ(scope["scoped"], true);
    EXPECT_DOUBLE_EQ(scope["fieldOfView"].get<double>(), 15.0);

    // The fourth kill passes it: banner up, progress stored, the squad and its marks gone.
    const json& passed = r.states[7]["mission"];
    EXPECT_EQ(passed["current"], "");
    EXPECT_NE(passed["dialogs"].dump().find("MissionPassed"), std::string::npos) << r.out;
    EXPECT_EQ(passed["timerRunning"], false);
    EXPECT_EQ(passed["indicators"], 0);
    EXPECT_EQ(passed["targets"]["alive"], 0);
    EXPECT_EQ(r.states[8]["settings"]["TotalMissionDone"], 1);
    EXPECT_EQ(r.states[8]["settings"]["MOfficersDealerMission"], 1);
    EXPECT_EQ(r.states[9]["sniper"]["scoped"], false);
    // The banner closes; the officer dealer has no more missions and stays away.
    const json& after = r.states[10]["mission"];
    EXPECT_EQ(after["dialogs"].size(), 0u);
    EXPECT_EQ(after["dealersOffered"].dump().find("MOfficersDealer"), std::string::npos);
}

TEST_F(OfficersConsole, GivingUpOrRunningOutOfTimeFailsItAndTheDealerOffersItAgain) {
    Outcome r = Play(
        kNoAds + kTakeMission +
        // Given up from the pause menu while the briefing is on.
        "press PauseButton; wait 1.5; press PauseDialog/CloseDialog; wait 1.5; state mission; state ui; "
        // Taken again, one kill, then the clock runs out (03:30 from the start).
        "teleport 100 0 -100; wait 0.5; " + kTakeMission + "wait 2.2; press SkipButton; " +
        Shoot("130 0 42", "OfficerTargetStanding(Clone)") + "state mission; teleport 100 0 -100; wait 210; "
        "state mission; wait 1.2; press OutOfTimeDialog/CloseDialog; wait 1.5; state mission; state settings");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_EQ(r.states.size(), 6u) << r.out;
    const json& quit = r.states[0]["mission"];
    EXPECT_EQ(quit["targets"]["alive"], 0) << "the squad goes with the mission";
    EXPECT_EQ(quit["indicators"], 0);
    EXPECT_NE(quit["dealersOffered"].dump().find("MOfficersDealer"), std::string::npos);
    EXPECT_NE(r.states[1]["ui"].dump().find("PlayerControls"), std::string::npos) << "controls back";

    EXPECT_EQ(r.states[2]["mission"]["targets"]["killed"], 1) << r.out;
    EXPECT_EQ(r.states[2]["mission"]["targets"]["alive"], 6);
    const json& late = r.states[3]["mission"];
    EXPECT_NE(late["dialogs"].dump().find("OutOfTimeDialog"), std::string::npos) << r.out;
    EXPECT_EQ(late["timer"], "00:01");
    const json& failed = r.states[4]["mission"];
    EXPECT_EQ(failed["targets"]["alive"], 0);
    EXPECT_EQ(failed["targets"]["killed"], 0) << "the count starts afresh next time";
    EXPECT_NE(failed["dealersOffered"].dump().find("MOfficersDealer"), std::string::npos);
    EXPECT_FALSE(r.states[5]["settings"].contains("TotalMissionDone"));
}

TEST_F(OfficersConsole, AimingAtNothingOrNonsenseSaysSoAndGoesOn) {
    Outcome r = Play("aim OfficerTarget(Clone); aim 1 2; aim 1 two 3; aim 0 1e40 0; aim 10 1 10; state sniper");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("error: aim: no active entity named \"OfficerTarget(Clone)\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: aim: expected X Y Z or the name of an entity"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: aim: expected three numbers or a name"), std::string::npos) << r.out;
    ASSERT_EQ(r.states.size(), 1u) << r.out;
    EXPECT_EQ(r.states[0]["sniper"]["equipped"], true) << "the player starts with the sniper rifle";
}

}  // namespace
