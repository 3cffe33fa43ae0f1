// What the player sees of his figure and his car in the assembled game, read off the drawn
// parts through `state looks`: the legs swing as he walks and stand together when he stops,
// shot dead he lies on the ground, the car's wheels turn by the distance it covers and the front
// ones steer, and its brake lights light as it brakes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

namespace {

using cr::test::Outcome;
using nlohmann::json;
using Looks = cr::test::ConsoleTest;

double Gap(const json& feet) {
    return std::hypot(feet[0][0].get<double>() - feet[1][0].get<double>(),
                      feet[0][2].get<double>() - feet[1][2].get<double>());
}

std::string Repeat(const std::string& step, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += step;
    return out;
}

TEST_F(Looks, WalkingSwingsTheLegsAndStoppingPutsThemTogether) {
    Outcome r = Play("wait 1; stick 0 1; wait 1; " + Repeat("state looks; frames 5; ", 6) +
                     "stick release; wait 1.5; state looks");
    ASSERT_EQ(r.code, 0) << r.out;
    auto looks = r.Sections("looks");
    ASSERT_EQ(looks.size(), 7u) << r.out;
    double least = 1e9, most = 0;
    for (int i = 0; i < 6; ++i) {
        const json& p = looks[i]["player"];
        const std::string pose = p["pose"];
        EXPECT_TRUE(pose == "walk" || pose == "run") << p;
        least = std::min(least, Gap(p["feet"]));
        most = std::max(most, Gap(p["feet"]));
    }
    EXPECT_GT(most - least, 0.25) << "the feet pass each other as he walks";
    const json& still = looks[6]["player"];
    EXPECT_NE(still["pose"], "walk");
    EXPECT_LT(Gap(still["feet"]), 0.4) << still;
    EXPECT_LT(still["feet"][0][1].get<double>(), 0.1) << "on the ground";
}

TEST_F(Looks, ShotDeadThePlayerLiesOnTheGround) {
    // Three guards on the plaza shoot him down in under a minute; he stands still and lets them.
    // No ad fills: the dead dialog's interstitial would hold the game (and his fall) till closed.
    Outcome r = Play("ad fill off; gang spawn stolen1/guards 3; wait 0.3; teleport 265 0 -228; wait 2; state looks; "
                     "wait 55; state player; state looks");
    ASSERT_EQ(r.code, 0) << r.out;
    auto looks = r.Sections("looks");
    auto players = r.Sections("player");
    ASSERT_EQ(looks.size(), 2u) << r.out;
    ASSERT_EQ(players.size(), 1u) << r.out;
    EXPECT_GT(looks[0]["player"]["head"][1].get<double>(), 1.7) << "alive, he stands";
    ASSERT_EQ(players[0]["health"], 0.0) << players[0];
    const json& dead = looks[1]["player"];
    EXPECT_EQ(dead["pose"], "dead");
    EXPECT_EQ(dead["lying"], 1.0);
    EXPECT_LT(dead["head"][1].get<double>(), 0.4) << dead;
    for (const json& part : {dead["feet"][0], dead["feet"][1], dead["hands"][0], dead["hands"][1]})
        EXPECT_LT(part[1].get<double>(), 0.4) << dead;
}

TEST_F(Looks, TheCarsWheelsTurnByTheDistanceDrivenSteerAtTheFrontAndItsBrakeLightsLightWhenItBrakes) {
    Outcome r = Play("give car; enter; wait 1.5; axis Vertical 1; wait 1.5; " +
                     Repeat("state looks; state player; frames 1; ", 30) +
                     "axis Vertical -1; wait 0.25; state looks; axis Horizontal 1; wait 0.3; state looks");
    ASSERT_EQ(r.code, 0) << r.out;
    auto looks = r.Sections("looks");
    auto players = r.Sections("player");
    ASSERT_EQ(looks.size(), 32u) << r.out;
    ASSERT_EQ(players.size(), 30u) << r.out;
    constexpr double kRadius = 0.36, kPi = 3.14159265358979;
    double turned = 0, driven = 0;
    for (int i = 0; i < 30; ++i) {
        const json& v = looks[i]["vehicle"];
        ASSERT_TRUE(v.is_object()) << looks[i];
        EXPECT_EQ(v["brakeLights"], false) << "accelerating, the brake lights are dark";
        ASSERT_EQ(v["wheels"].size(), 4u);
        EXPECT_EQ(v["wheels"][0]["name"], "Wheel_FL");
        if (i == 0) continue;
        // The front wheel is not driven, so it rolls without spinning on the spot.
        double step = v["wheels"][0]["spin"].get<double>() - looks[i - 1]["vehicle"]["wheels"][0]["spin"].get<double>();
        step = std::remainder(step, 360.0);
        turned += step;
        const json &a = players[i - 1]["position"], &b = players[i]["position"];
        driven += std::hypot(b[0].get<double>() - a[0].get<double>(), b[2].get<double>() - a[2].get<double>());
    }
    ASSERT_GT(driven, 2) << "the car drove";
    EXPECT_NEAR(std::fabs(turned) * kPi / 180 * kRadius, driven, driven * 0.15);
    EXPECT_EQ(looks[30]["vehicle"]["brakeLights"], true) << looks[30];
    // Steering turns the front wheels only.
    const json& wheels = looks[31]["vehicle"]["wheels"];
    EXPECT_GT(std::fabs(wheels[0]["steer"].get<double>()), 5) << wheels;
    EXPECT_GT(std::fabs(wheels[1]["steer"].get<double>()), 5) << wheels;
    EXPECT_LT(std::fabs(wheels[2]["steer"].get<double>()), 0.5) << wheels;
    EXPECT_LT(std::fabs(wheels[3]["steer"].get<double>()), 0.5) << wheels;
}

}  // namespace
