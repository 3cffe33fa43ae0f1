// The HUD as a finger meets it, in the assembled open world: `tap` touches a button where it is
// drawn, through the touch controls, and refuses what a finger could not press.
#include <gtest/gtest.h>

#include <string>

#include "support/ConsoleRun.h"

namespace {
using cr::test::Outcome;
using Touch = cr::test::ConsoleTest;

// Compares whole names, so "ExitButton" is found but a path such as "CarControls/ExitButton" is
// not. An empty section gives false.
bool Lists(const nlohmann::json& touchable, const std::string& name) {
    for (const nlohmann::json& t : touchable)
        if (t["name"] == name) return true;
    return false;
}

TEST_F(Touch, TapPressesWhatIsDrawnAndADialogCoversTheHudUnderIt) {
    // The two `touchable` sections stand on either side of the tap on PauseButton, so index 0 is
    // the open HUD and index 1 the HUD under the dialog. The last three taps must each fail for a
    // reason of their own: covered, not shown, unknown.
    Outcome r = Play("wait 1; state touchable; tap PauseButton; state ui; state touchable; tap FireButton; "
                     "tap CarControls/ExitButton; tap Nobody");
    // A refused tap prints an error but leaves the exit code at 0, so the refusals are looked for
    // in the output.
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> touchable = r.Sections("touchable");
    ASSERT_EQ(touchable.size(), 2u) << r.out;
    for (const char* name : {"ActionButton", "FireButton", "GunButton", "PauseButton", "Power0"})
        EXPECT_TRUE(Lists(touchable[0], name)) << name << ": " << r.out;
    EXPECT_FALSE(Lists(touchable[0], "ExitButton")) << "on foot nothing leaves a vehicle: " << r.out;
    std::vector<nlohmann::json> ui = r.Sections("ui");
    ASSERT_EQ(ui.size(), 1u);
    EXPECT_TRUE(cr::test::Has(ui[0], "PauseDialog")) << r.out;
    EXPECT_FALSE(Lists(touchable[1], "FireButton")) << "the pause dialog is over it: " << r.out;
    EXPECT_NE(r.out.find("error: tap: \"FireButton\" is covered by"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: tap: \"CarControls/ExitButton\" is not shown"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: tap: no button named \"Nobody\""), std::string::npos) << r.out;
}

TEST_F(Touch, TheStickWalksAndLettingGoStops) {
    // Player sections: 0 before the push, 1 after 1.5 s of it, 2 half a second after release, 3
    // one second later. The last two commands are out of range on purpose: 2 is past the stick's
    // limit of 1, and 5000 is past the screen's width of 1280.
    Outcome r = Play("wait 1; state player; stick 0 1; wait 1.5; state player; stick release; wait 0.5; "
                     "state player; wait 1; state player; stick 2 0; touch down 1 5000 5");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> p = r.Sections("player");
    ASSERT_EQ(p.size(), 4u) << r.out;
    // Distance over the ground between two player sections; height, index 1, is left out so that
    // settling on the ground does not count as walking.
    auto moved = [&](int a, int b) {
        double dx = p[b]["position"][0].get<double>() - p[a]["position"][0].get<double>();
        double dz = p[b]["position"][2].get<double>() - p[a]["position"][2].get<double>();
        return std::sqrt(dx * dx + dz * dz);
    };
    EXPECT_GT(moved(0, 1), 3.0) << r.out;
    // Measured from section 2, not 1, so the half second he may take to come to rest is not held
    // against him.
    EXPECT_LT(moved(2, 3), 0.2) << "let go, he stands: " << r.out;
    EXPECT_NE(r.out.find("error: stick: X and Y must be from -1 to 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: touch: the point is off the 1280x720 screen"), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST_F(Touch, HeldZoomLooksThroughTheScopeAndTheButtonGoesWithTheSniper) {
    // Sniper section 0 follows the one-second hold, 1 comes two frames later, and 2 follows the
    // change of gun. Section 1 is only counted.
    Outcome r = Play("wait 1; state touchable; tap ZoomButton 1; state sniper; frames 2; state sniper; "
                     "tap GunButton; ad close; wait 0.5; state sniper; state touchable");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> touchable = r.Sections("touchable"), sniper = r.Sections("sniper");
    ASSERT_EQ(touchable.size(), 2u) << r.out;
    ASSERT_EQ(sniper.size(), 3u) << r.out;
    EXPECT_TRUE(Lists(touchable[0], "ZoomButton")) << "the player starts with the sniper: " << r.out;
    // Printed as the finger comes up: the view is still narrow from the second it was held.
    EXPECT_TRUE(sniper[0]["equipped"].get<bool>()) << r.out;
    EXPECT_LT(sniper[0]["fieldOfView"].get<double>(), 40.0) << "a second's hold zooms in: " << r.out;
    EXPECT_FALSE(sniper[2]["equipped"].get<bool>()) << r.out;
    EXPECT_FALSE(Lists(touchable[1], "ZoomButton")) << "no scope without the sniper: " << r.out;
}

}  // namespace
