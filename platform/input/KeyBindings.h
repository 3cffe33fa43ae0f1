#pragma once
// What every key of the keyboard and every button of a game controller does, as one table that
// the window (SDL scancodes and controller buttons, turned into these names) and the console
// (`key NAME down|up`, `gamepad BUTTON down|up`) feed alike.
//
// A key does one or more of:
//   - hold an input button ("jump", "fire", "boost", ...) while it is down;
//   - hold an input axis at +1 or -1 while it is down (two keys on one axis add up, so A and D
//     together give 0);
//   - press a HUD button the way a finger would, once when the key goes down: at the centre of
//     the button as it is drawn, and only while it is visible, on screen and on top there (the
//     horn, the gun change, the powers, the pause button, the radio). A target "A|B" presses the
//     first of those that can be pressed (Esc closes the dialog in front, else pauses);
//   - move a slider (the flight panel's altitude) while it is down;
//   - toggle the keys' help overlay ("HelpOverlay").
// Key names are case-blind: "W", "Space", "LeftShift", "Escape", "F1", "Period", ...
// Controller names are SDL's: "a", "b", "x", "y", "start", "back", "leftshoulder",
// "dpup", ...; its sticks and triggers are the axes "leftx", "lefty", "rightx", "righty",
// "lefttrigger", "righttrigger" from -1 to 1.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/World.h"

namespace cr {

struct BoundAction {
    enum class Kind { Button, Axis, Hud, Slider, Help };
    Kind kind;
    /// The input button or axis, the HUD button(s) ("Name", "Dialog/Button", "A|B") or the
    /// slider's entity name.
    std::string_view target;
    /// Axis: the value while held. Slider: the share of its range per second.
    float value = 0;
};

struct KeyBinding {
    std::string_view key;
    BoundAction action;
};

/// One line of the help overlay: the keys and what they do ("W A S D / arrows", "walk, drive").
struct HelpLine {
    std::string_view keys;
    std::string_view what;
};

namespace KeyBindings {
std::span<const KeyBinding> Keys();
std::span<const KeyBinding> GamepadButtons();
/// The controller's sticks and triggers: axis name -> what it drives (an input axis scaled by
/// `value`, or an input button held past half way).
std::span<const KeyBinding> GamepadAxes();
std::span<const HelpLine> Help();
/// The whole help as text, one line per entry ("Esc  pause, back").
std::string HelpText();
/// A key name as this table writes it ("left shift" -> "LeftShift"), or "" when unknown. SDL's
/// scancode names are understood ("Left Shift", ".", "Escape").
std::string KeyName(std::string_view anyName);
bool IsGamepadButton(std::string_view name);
bool IsGamepadAxis(std::string_view name);
}  // namespace KeyBindings

/// The held keys and controller buttons of one world (World::System<BoundControls>()), turned
/// into input (the Keyboard and Gamepad sources) through the tables above.
class BoundControls : public EngineSystem {
public:
    explicit BoundControls(World& world) : world_(world) {}

    /// False for a key the table does not know. A key that is already down is not pressed again
    /// (keyboard repeat presses no HUD button twice).
    bool Key(std::string_view name, bool down);
    bool GamepadButton(std::string_view name, bool down);
    /// -1..1 (triggers 0..1); false for an unknown axis or a value that is not finite.
    bool GamepadAxis(std::string_view name, float value);
    /// Lets go of every key and controller button (focus lost, the console opened).
    void ReleaseAll();
    /// A finger touched the screen: the player plays by touch now, not with keys.
    void TouchUsed() { keysInUse_ = false; }
    /// The player has pressed a key or a controller button since the last touch.
    bool keysInUse() const { return keysInUse_; }

    /// The game view takes the mouse (hidden pointer, moves look around, left button fires):
    /// the keys are in use and the gameplay controls are up with no dialog in front.
    bool WantsPointerCapture() const;
    /// The HUD buttons a key press would press last (for `state input`), newest last.
    const std::vector<std::string>& pressed() const { return pressed_; }
    std::vector<std::string> heldKeys() const;

    void FrameBegin() override;
    void SceneUnloaded() override { pressed_.clear(); }

private:
    struct Held {
        std::string name;
        bool gamepad;
    };
    bool Press(std::span<const KeyBinding> table, std::string_view name, bool gamepad, bool down);
    void Apply(std::span<const KeyBinding> table, bool gamepad);
    bool IsHeld(std::string_view name, bool gamepad) const;
    void Run(const BoundAction& a);

    World& world_;
    std::vector<Held> held_;
    std::vector<std::pair<std::string, float>> gamepadAxes_;
    std::vector<std::string> pressed_;
    bool keysInUse_ = false;
};

}  // namespace cr
