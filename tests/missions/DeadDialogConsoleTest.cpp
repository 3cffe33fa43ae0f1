// Dying in the shipped open world and every way on from the death screen, pressed by a finger:
// the body lies on the ground without its gun while the screen shows, and each button leads
// back to play, with the controls there, full health and a player who walks.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/ConsoleRun.h"

namespace {

using cr::test::Has;
using cr::test::Outcome;
using DeadDialogConsole = cr::test::ConsoleTest;  // the open world on seed 3

// Walks forward for a second and reports where that took him.
const std::string kPlayOn = "state scene; state ui; state touchable; state player; axis Vertical 1; wait 1; "
                            "axis Vertical 0; state player";

TEST_F(DeadDialogConsole, EveryButtonOfTheDeathScreenLeadsBackToPlay) {
    struct Case {
        const char* name;
        std::string before;  // what he does before he dies
        std::string button;  // then, from the death screen to play
        bool atStart;        // he plays on from his start point (70, -70)
    };
    // Dying 1 s into the game finds no interstitial loaded yet; from 5 s on the interstitial
    // comes with the death screen (its close button shows after its 5 s countdown, the game
    // standing still meanwhile) and the revive's video is there.
    const std::string revive = "wait 4; tap AdClose; wait 1; tap DeadDialog/RefillHealth; wait 0.5; ad finish; wait 2; ";
    const Case cases[] = {
        {"give up", "wait 1; teleport 100 0 -100; ", "tap DeadDialog/CloseDialog; wait 1; ", true},
        {"give up in a car", "wait 1; give car; enter; wait 4; ", "wait 4; tap AdClose; wait 1; tap DeadDialog/CloseDialog; wait 1; ",
         true},
        {"give up after a death in the air", "wait 1; give heli; enter; wait 5; axis \\\"Mouse Y\\\" 1; wait 0.5; "
         "axis \\\"Mouse Y\\\" 0; ", "wait 4; tap AdClose; wait 1; tap DeadDialog/CloseDialog; wait 1; ", true},
        {"revive", "wait 6; teleport 100 0 -100; ", revive, false},
        {"revive after a death in the air", "wait 6; give heli; enter; wait 5; ", revive, false},
        {"restart", "wait 1; teleport 100 0 -100; ", "tap DeadDialog/Restart; wait 3; ", true},
        {"menu, then play", "settings set Tutorial 1; wait 1; teleport 100 0 -100; ",
         "tap DeadDialog/GoHome; wait 3; tap SelectCharacter; wait 1; tap PlayButton; wait 8; ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Play(c.before + "cheat die; wait 0.5; state player; state ui; wait 1; " + c.button + kPlayOn);
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.find("\nerror:"), std::string::npos) << r.out;
        auto player = r.Sections("player");
        auto ui = r.Sections("ui");
        auto touchable = r.Sections("touchable");
        ASSERT_EQ(player.size(), 3u) << r.out;
        ASSERT_EQ(ui.size(), 2u) << r.out;
        ASSERT_EQ(touchable.size(), 1u) << r.out;

        // Dead: down on the ground, his gun gone from his hands, the death screen up.
        EXPECT_EQ(player[0]["health"], 0.0);
        EXPECT_EQ(player[0]["figure"], "lying") << r.out;
        EXPECT_TRUE(player[0]["gun"].is_null()) << r.out;
        EXPECT_EQ(player[0]["mode"], "foot") << "a death takes him out of the vehicle";
        EXPECT_TRUE(Has(ui[0], "DeadDialog")) << r.out;

        // Playing on.
        EXPECT_EQ(r.Sections("scene").at(0), "OpenWorld");
        EXPECT_FALSE(Has(ui[1], "DeadDialog")) << r.out;
        EXPECT_TRUE(Has(ui[1], "PlayerControls")) << r.out;
        bool action = false;
        for (const nlohmann::json& b : touchable[0]) action = action || b["name"] == "ActionButton";
        EXPECT_TRUE(action) << "the on-foot controls are under his fingers again: " << r.out;
        EXPECT_EQ(player[1]["health"], 100.0);
        EXPECT_EQ(player[1]["figure"], "standing");
        EXPECT_FALSE(player[1]["gun"].is_null()) << "his gun is back in his hands";
        const nlohmann::json start = nlohmann::json::parse("[70.0, 0.0, -70.0]");
        EXPECT_EQ(player[1]["position"] == start, c.atStart) << "at his start point, or revived where he fell: " << r.out;
        EXPECT_NE(player[2]["position"], player[1]["position"]) << "and he walks: " << r.out;
    }
}

}  // namespace

namespace {

// "WASTED" lands as a moment: the word comes in large and settles to its size within a second,
// the title bar opening behind it, and its sting is heard although the death screen silences
// the rest of the game.
TEST_F(DeadDialogConsole, WastedLandsWithItsStingThroughTheSilence) {
    Outcome r = Play("ad fill off; wait 1.5; cheat die; frames 2; drawn DeadDialog; state audio; wait 1.2; "
                     "drawn DeadDialog; state audio");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<nlohmann::json> drawn = r.Sections("drawn"), audio = r.Sections("audio");
    ASSERT_EQ(drawn.size(), 2u) << r.out;
    ASSERT_EQ(audio.size(), 2u) << r.out;
    auto rect = [](const nlohmann::json& d, const char* name) {
        for (const nlohmann::json& e : d)
            if (e["name"] == name) return e["rect"];
        return nlohmann::json();
    };
    const nlohmann::json earlyTitle = rect(drawn[0], "Title"), lateTitle = rect(drawn[1], "Title");
    const nlohmann::json earlyBar = rect(drawn[0], "TitleBar"), lateBar = rect(drawn[1], "TitleBar");
    ASSERT_FALSE(earlyTitle.is_null() || lateTitle.is_null() || earlyBar.is_null() || lateBar.is_null()) << r.out;
    EXPECT_GT(earlyTitle[3].get<float>(), lateTitle[3].get<float>() * 1.5f) << "WASTED did not come in large";
    EXPECT_LT(earlyBar[2].get<float>(), lateBar[2].get<float>() * 0.5f) << "the title bar did not open";
    for (const nlohmann::json& a : audio) EXPECT_TRUE(Has(a["heard"], "Wasted")) << a.dump();
    EXPECT_GT(audio[0]["peak"].get<float>(), 0.05f) << "the sting is silent: " << audio[0].dump();
    // Settled: the word at its size, the bar across the box.
    const nlohmann::json box = rect(drawn[1], "Box");
    ASSERT_FALSE(box.is_null());
    EXPECT_NEAR(lateBar[2].get<float>(), box[2].get<float>(), 1.f);
}

}  // namespace
