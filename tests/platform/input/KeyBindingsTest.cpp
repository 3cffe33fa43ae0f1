// The bindings' table read as the window and the console read it: names from SDL's, keys on one
// axis adding up, a held key pressing no HUD button twice, and letting go of everything.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

TEST(KeyBindings, NamesFromSdlAndTheConsoleMeetInTheTable) {
    struct Case {
        const char* given;
        const char* name;
    };
    for (Case c : {Case{"Left Shift", "LeftShift"}, Case{"leftshift", "LeftShift"}, Case{".", "Period"},
                   Case{"Escape", "Escape"}, Case{"esc", "Escape"}, Case{"w", "W"}, Case{"Return", "Return"},
                   Case{"F1", "F1"}, Case{"Keypad 5", ""}, Case{"", ""}})
        EXPECT_EQ(KeyBindings::KeyName(c.given), c.name) << c.given;
    EXPECT_TRUE(KeyBindings::IsGamepadButton("leftshoulder"));
    EXPECT_TRUE(KeyBindings::IsGamepadAxis("righttrigger"));
    EXPECT_FALSE(KeyBindings::IsGamepadButton("righttrigger"));
    // Every entry of the help names something.
    for (const HelpLine& h : KeyBindings::Help()) EXPECT_FALSE(h.keys.empty() || h.what.empty());
}

TEST(KeyBindings, HeldKeysAddUpOnAnAxisAndLettingGoReleasesThem) {
    World world;
    auto& keys = world.System<BoundControls>();
    auto& input = world.System<InputSystem>();
    ASSERT_TRUE(keys.Key("A", true));
    ASSERT_TRUE(keys.Key("Right", true));  // against A: no turn
    ASSERT_TRUE(keys.Key("W", true));
    ASSERT_TRUE(keys.Key("Up", true));     // W and Up: still full forward
    ASSERT_TRUE(keys.Key("Space", true));
    EXPECT_TRUE(keys.keysInUse());
    input.Latch();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.f);
    EXPECT_TRUE(input.GetButton("jump"));
    EXPECT_TRUE(input.GetButton("handbrake"));
    ASSERT_TRUE(keys.Key("A", false));
    input.Latch();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.f);
    keys.ReleaseAll();
    input.Latch();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.f);
    EXPECT_FALSE(input.GetButton("jump"));
    EXPECT_TRUE(keys.heldKeys().empty());
    EXPECT_FALSE(keys.Key("NoSuchKey", true));
    keys.TouchUsed();
    EXPECT_FALSE(keys.keysInUse());
}

}  // namespace
}  // namespace cr
