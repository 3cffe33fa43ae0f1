// The open world's population as the binary shows it: the walkers on the sidewalks round the
// player in `state pedestrians`, the governor thinning the traffic on a slow device, and the
// player's walk getting round what stands in its way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ConsoleRun.h"

namespace {
using cr::test::Outcome;
using OpenWorldLife = cr::test::ConsoleTest;

TEST_F(OpenWorldLife, WalkersFillTheSidewalksRoundThePlayerWhereverHeGoes) {
    Outcome r = Play("wait 5; state pedestrians; teleport 70 0 170; wait 15; state pedestrians; state player");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> seen = r.Sections("pedestrians");
    ASSERT_EQ(seen.size(), 2u) << r.out;
    for (const nlohmann::json& p : seen) {
        SCOPED_TRACE(p.dump());
        EXPECT_GE(p["slots"].get<int>(), 30);
        EXPECT_EQ(p["onSidewalk"].get<int>() + p["far"].get<int>(), p["slots"].get<int>());
        EXPECT_GE(p["onSidewalk"].get<int>(), 25);
        ASSERT_TRUE(p["nearest"].is_object());
        EXPECT_LT(p["nearest"]["distance"].get<float>(), 170.f);  // the walkers' outer radius
    }
}

TEST_F(OpenWorldLife, ASlowDeviceThinsTheTrafficAndAFastOneKeepsIt) {
    struct Case {
        int fps;
        int amountAt16, amountAt21;
    };
    for (const Case tc : {Case{20, 10, 7}, Case{40, 50, 50}}) {
        SCOPED_TRACE(tc.fps);
        Outcome r = Game("--seed 3 --fps " + std::to_string(tc.fps) +
                         " --scene OpenWorld -e \"wait 16; state traffic; wait 5; state traffic\"");
        EXPECT_EQ(r.code, 0) << r.out;
        std::vector<nlohmann::json> t = r.Sections("traffic");
        ASSERT_EQ(t.size(), 2u) << r.out;
        EXPECT_EQ(t[0]["amount"], tc.amountAt16);
        EXPECT_EQ(t[1]["amount"], tc.amountAt21);
    }
}

// The car's sensor hears the player in its way (and nothing of the traffic round it): standing
// in front of its bumper he holds it where it is; beside it, out of its sensor, it drives off.
TEST_F(OpenWorldLife, ATrafficCarStopsForThePlayerInItsWayAndDrivesPastHimBeside) {
    struct Case {
        const char* where;
        bool held;
    };
    for (const Case tc : {Case{" ahead", true}, Case{"", false}}) {
        SCOPED_TRACE(tc.held ? "in its way" : "beside it");
        Outcome r = Play(std::string("wait 3; teleportnear trafficcar") + tc.where +
                         "; wait 0.5; state traffic; wait 2; state traffic");
        ASSERT_EQ(r.code, 0) << r.out;
        std::vector<nlohmann::json> t = r.Sections("traffic");
        ASSERT_EQ(t.size(), 2u) << r.out;
        ASSERT_TRUE(t[0]["nearest"].is_object() && t[1]["nearest"].is_object()) << r.out;
        const float before = t[0]["nearest"]["distance"].get<float>();
        const float after = t[1]["nearest"]["distance"].get<float>();
        std::vector<float> a = t[0]["nearest"]["position"], b = t[1]["nearest"]["position"];
        const float moved = std::hypot(a[0] - b[0], a[2] - b[2]);
        if (tc.held) {
            EXPECT_LT(before, 4.5f) << r.out;
            EXPECT_LT(moved, 0.1f) << "it stands still before him: " << r.out;
        } else {
            EXPECT_GT(moved + std::fabs(after - before), 5.f) << "it drives off: " << r.out;
        }
    }
}

TEST_F(OpenWorldLife, AWalkStepsRoundACarPutInItsWayAndArrives) {
    // The car stands across the line of the walk, 4 units ahead, the moment the walk begins.
    Outcome r = Play("wait 1; teleport 70 0 -70; face 0; walkto 82 -70; give car; wait 1; state player; wait 12; "
                     "state player");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> p = r.Sections("player");
    ASSERT_EQ(p.size(), 2u) << r.out;
    EXPECT_EQ(p[0]["walk"], "walking");
    EXPECT_EQ(p[1]["walk"], "arrived") << r.out;
    EXPECT_NEAR(p[1]["position"][0].get<float>(), 82.f, 0.6f);
    EXPECT_NEAR(p[1]["position"][2].get<float>(), -70.f, 0.6f);
}

TEST_F(OpenWorldLife, TheCityIsHeardOnFootWithSirensWhileWantedAndGivesWayToTheRadio) {
    Outcome r = Play("wait 3; state audio; cheat kills 3; wait 15; state police; state audio; give car; enter; wait 5; "
                     "state audio; tap RadioClose; wait 3; state audio");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> audio = r.Sections("audio"), police = r.Sections("police");
    ASSERT_EQ(audio.size(), 4u) << r.out;
    ASSERT_EQ(police.size(), 1u) << r.out;
    ASSERT_EQ(police[0]["active"], true) << r.out;
    auto heard = [](const nlohmann::json& a, const std::string& clip) {
        return cr::test::Has(a["heard"], clip);
    };
    EXPECT_TRUE(heard(audio[0], "CityHumLoop")) << audio[0].dump();
    EXPECT_FALSE(heard(audio[0], "DistantSirenLoop")) << audio[0].dump();
    EXPECT_TRUE(heard(audio[1], "CityHumLoop")) << audio[1].dump();
    EXPECT_TRUE(heard(audio[1], "DistantSirenLoop")) << audio[1].dump();
    EXPECT_FALSE(heard(audio[2], "CityHumLoop")) << "the radio plays instead: " << audio[2].dump();
    EXPECT_TRUE(heard(audio[3], "CityHumLoop")) << "radio closed: " << audio[3].dump();
}

}  // namespace
