/*
 * Turns named keys, controller buttons and sticks into game input through constant tables. Key and
 * GamepadButton normalise the name and pass it to Press, which updates held_, runs one-shot
 * actions through Run on the way down, and calls Apply to recompute axes and buttons. GamepadAxis
 * stores the stick value and goes through Apply too, while FrameBegin moves sliders for as long as
 * their keys are held. Apply writes to InputSystem under the Keyboard or Gamepad source, so the
 * game sees the result after that system's next latch.
 */
#include "platform/input/KeyBindings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/input/HudPress.h"
#include "platform/input/Input.h"

namespace cr {

namespace {
using K = BoundAction::Kind;

// Value stays 0 here and in Hud because neither kind reads it.
constexpr BoundAction Btn(std::string_view n) { return {K::Button, n, 0}; }
constexpr BoundAction Ax(std::string_view n, float v) { return {K::Axis, n, v}; }
constexpr BoundAction Hud(std::string_view n) { return {K::Hud, n, 0}; }

// Esc (and a controller's start): the dialog in front closes, else the game pauses; in the menu
// a popup closes, else the quit dialog opens.
constexpr std::string_view kBack =
    "HelpOverlay/Close|ExitDialog/NoButton|SettingsPanel/Close|RewardedPanel/Close|CoinsAdded/Close|"
    "CheatsDialog/CloseDialog|PauseDialog/ResumeGam|ModeSelection/GoBack|PauseButton|QuitButton";
// Enter: go on (skip the briefing, the next menu step).
constexpr std::string_view kConfirm =
    "SkipButton|StartTutorial|FinishTutorial|PlayButton|SelectTommy|SelectMegan|SelectCharacter";
// The tank's rocket button, or the armed craft's.
constexpr std::string_view kRockets = "FireButton2|RocketButton";
constexpr std::string_view kAltitude = "AltitudeSlider";

// A key may have several rows and all of them take effect: Space holds both "jump" and "handbrake"
// and also moves the altitude slider. Keep spaces out of the key names, since KeyName strips them
// from its argument but not from the table.
constexpr std::array kKeys{
    KeyBinding{"W", Ax("Vertical", 1)},
    KeyBinding{"Up", Ax("Vertical", 1)},
    KeyBinding{"S", Ax("Vertical", -1)},
    KeyBinding{"Down", Ax("Vertical", -1)},
    KeyBinding{"A", Ax("Horizontal", -1)},
    KeyBinding{"Left", Ax("Horizontal", -1)},
    KeyBinding{"D", Ax("Horizontal", 1)},
    KeyBinding{"Right", Ax("Horizontal", 1)},
    KeyBinding{"Space", Btn("jump")},
    KeyBinding{"Space", Btn("handbrake")},
    KeyBinding{"Space", {K::Slider, kAltitude, 0.8f}},
    KeyBinding{"C", {K::Slider, kAltitude, -0.8f}},
    KeyBinding{"LeftCtrl", {K::Slider, kAltitude, -0.8f}},
    KeyBinding{"E", Btn("action")},
    KeyBinding{"F", Btn("fire")},
    KeyBinding{"Z", Btn("zoom")},
    KeyBinding{"LeftShift", Btn("boost")},
    KeyBinding{"RightShift", Btn("boost")},
    KeyBinding{"H", Hud("HornButton")},
    KeyBinding{"Q", Hud("GunButton")},
    KeyBinding{"Tab", Hud("GunButton")},
    KeyBinding{"1", Hud("Power0")},
    KeyBinding{"2", Hud("Power1")},
    KeyBinding{"3", Hud("Power2")},
    KeyBinding{"R", Hud(kRockets)},
    KeyBinding{"G", Hud("CheatsButton")},
    KeyBinding{"Period", Hud("RadioNext")},
    KeyBinding{"Comma", Hud("RadioPrevious")},
    KeyBinding{"M", Hud("RadioPause")},
    KeyBinding{"Minus", Hud("RadioVolumeDown")},
    KeyBinding{"Equals", Hud("RadioVolumeUp")},
    KeyBinding{"Escape", Hud(kBack)},
    KeyBinding{"Backspace", Hud(kBack)},
    KeyBinding{"Return", Hud(kConfirm)},
    KeyBinding{"F1", {K::Help, "HelpOverlay", 0}},
};

// Names must be in lower case: GamepadButton lowers its argument and then compares exactly. The
// same goes for the axis table below.
constexpr std::array kPadButtons{
    KeyBinding{"a", Btn("jump")},
    KeyBinding{"a", Btn("handbrake")},
    KeyBinding{"a", {K::Slider, kAltitude, 0.8f}},
    KeyBinding{"b", Btn("boost")},
    KeyBinding{"b", {K::Slider, kAltitude, -0.8f}},
    KeyBinding{"y", Btn("action")},
    KeyBinding{"x", Hud("HornButton")},
    KeyBinding{"leftshoulder", Hud("GunButton")},
    KeyBinding{"rightshoulder", Hud(kRockets)},
    KeyBinding{"dpleft", Hud("Power0")},
    KeyBinding{"dpup", Hud("Power1")},
    KeyBinding{"dpright", Hud("Power2")},
    KeyBinding{"dpdown", Hud("RadioNext")},
    KeyBinding{"start", Hud(kBack)},
    KeyBinding{"guide", Hud(kBack)},
    KeyBinding{"back", {K::Help, "HelpOverlay", 0}},
    KeyBinding{"leftstick", Hud(kConfirm)},
};

// Sticks give the axes (the controller's y grows downwards); triggers hold buttons.
constexpr std::array kPadAxes{
    KeyBinding{"leftx", Ax("Horizontal", 1)},
    KeyBinding{"lefty", Ax("Vertical", -1)},
    KeyBinding{"rightx", Ax("Mouse X", 0.6f)},
    KeyBinding{"righty", Ax("Mouse Y", -0.6f)},
    KeyBinding{"righttrigger", Btn("fire")},
    KeyBinding{"lefttrigger", Btn("zoom")},
};

// Written by hand and not derived from the tables above, so a changed binding needs its line
// changed here as well.
constexpr std::array kHelp{
    HelpLine{"W A S D, arrows / left stick", "walk, drive (S brakes, reverses)"},
    HelpLine{"mouse / right stick", "look around"},
    HelpLine{"mouse buttons, F Z / RT LT", "fire, zoom"},
    HelpLine{"Space / A", "jump, handbrake, fly up"},
    HelpLine{"C, Ctrl / B", "fly down"},
    HelpLine{"E / Y", "enter or leave a vehicle"},
    HelpLine{"Shift / B", "nitro"},
    HelpLine{"H / X", "horn"},
    HelpLine{"Q, Tab / LB", "change gun"},
    HelpLine{"1 2 3 / d-pad", "super powers"},
    HelpLine{"R / RB", "rockets"},
    HelpLine{", . M - = / d-pad down", "radio: back, next, pause, volume"},
    HelpLine{"G", "rewards"},
    HelpLine{"Enter, Esc / Start", "go on; pause, back"},
    HelpLine{"F1 / Back", "this help"},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool SameName(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// Compares exactly, unlike SameName, so the caller has to lower the name first.
bool InTable(std::span<const KeyBinding> table, std::string_view name) {
    return std::any_of(table.begin(), table.end(), [&](const KeyBinding& b) { return b.key == name; });
}
}  // namespace

namespace KeyBindings {
// These spans view constants with static storage, so callers may keep them.
std::span<const KeyBinding> Keys() { return kKeys; }
std::span<const KeyBinding> GamepadButtons() { return kPadButtons; }
std::span<const KeyBinding> GamepadAxes() { return kPadAxes; }
std::span<const HelpLine> Help() { return kHelp; }

std::string HelpText() {
    std::string out;
    for (const HelpLine& h : kHelp) {
        out += h.keys;
        out += "  ";
        out += h.what;
        out += '\n';
    }
    return out;
}

std::string KeyName(std::string_view anyName) {
    static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
        {".", "Period"}, {",", "Comma"}, {"-", "Minus"}, {"=", "Equals"},
        {"Esc", "Escape"}, {"Enter", "Return"}, {"Shift", "LeftShift"}, {"Ctrl", "LeftCtrl"},
    };
    std::string compact;
    for (char c : anyName)
        if (c != ' ') compact += c;
    // Aliases come first, and their results are returned without a look in kKeys, so each
    // right-hand name must match a table key letter for letter. "shift" becomes "LeftShift" here,
    // while "Right Shift" falls through to the table as "RightShift".
    for (auto [from, to] : kAliases)
        if (SameName(compact, from)) return std::string(to);
    for (const KeyBinding& b : kKeys)
        if (SameName(compact, b.key)) return std::string(b.key);
    return {};
}

bool IsGamepadButton(std::string_view name) { return InTable(kPadButtons, name); }
bool IsGamepadAxis(std::string_view name) { return InTable(kPadAxes, name); }
}  // namespace KeyBindings

// The device is part of the identity, so equal names on the keyboard and the controller are held
// separately.
bool BoundControls::IsHeld(std::string_view name, bool gamepad) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const Held& h) { return h.gamepad == gamepad && h.name == name; });
}

bool BoundControls::Key(std::string_view anyName, bool down) {
    std::string name = KeyBindings::KeyName(anyName);
    if (name.empty()) return false;
    return Press(kKeys, name, false, down);
}

bool BoundControls::GamepadButton(std::string_view name, bool down) {
    std::string n = Lower(name);
    if (!KeyBindings::IsGamepadButton(n)) return false;
    return Press(kPadButtons, n, true, down);
}

bool BoundControls::Press(std::span<const KeyBinding> table, std::string_view name, bool gamepad,
                          bool down) {
    bool was = IsHeld(name, gamepad);
    // A repeated down or a stray up changes nothing, yet it still returns true because the name is
    // known.
    if (down == was) return true;
    if (down) {
        // Must be recorded before Apply, which works out the outputs from held_.
        held_.push_back({std::string(name), gamepad});
        keysInUse_ = true;
    } else {
        std::erase_if(held_, [&](const Held& h) { return h.gamepad == gamepad && h.name == name; });
    }
    // One-shot actions run only on the way down; letting go undoes just the axes and buttons,
    // through Apply.
    if (down)
        for (const KeyBinding& b : table)
            if (b.key == name) Run(b.action);
    Apply(table, gamepad);
    return true;
}

// Handles only the one-shot kinds. Axis and Button belong to Apply, and Slider to FrameBegin.
void BoundControls::Run(const BoundAction& a) {
    if (a.kind == K::Hud) {
        if (std::string hit = PressHudButton(world_, a.target); !hit.empty()) {
            pressed_.push_back(hit);
            // Keeps the newest 20 names by dropping the oldest.
            if (pressed_.size() > 20) pressed_.erase(pressed_.begin());
        }
    } else if (a.kind == K::Help) {
        ToggleHelpOverlay(world_, a.target);
    }
}

namespace {
// What one table (and the controller's sticks) makes of the held keys: every name it drives, so
// that a key let go releases what it held.
struct Sums {
    std::vector<std::pair<std::string_view, float>> axes;
    std::vector<std::pair<std::string_view, bool>> buttons;
    // Adds an entry even for a value of 0, so that Apply writes that 0 and the axis returns to
    // rest. Values add up: A gives -1 and D gives +1, which makes 0.
    void Axis(std::string_view name, float v) {
        auto it = std::find_if(axes.begin(), axes.end(), [&](auto& p) { return p.first == name; });
        if (it == axes.end()) it = axes.insert(axes.end(), {name, 0.f});
        it->second += v;
    }
    // Any held key is enough: with both shifts down, releasing one keeps "boost" held.
    void Button(std::string_view name, bool held) {
        auto it = std::find_if(buttons.begin(), buttons.end(), [&](auto& p) { return p.first == name; });
        if (it == buttons.end()) it = buttons.insert(buttons.end(), {name, false});
        it->second = it->second || held;
    }
};
}  // namespace

// Recomputes every axis and button the table names, not just those of the key that changed. That
// way a release cannot cut off an output which another held key still drives.
void BoundControls::Apply(std::span<const KeyBinding> table, bool gamepad) {
    Sums sums;
    for (const KeyBinding& b : table) {
        bool held = IsHeld(b.key, gamepad);
        if (b.action.kind == K::Axis) sums.Axis(b.action.target, held ? b.action.value : 0.f);
        if (b.action.kind == K::Button) sums.Button(b.action.target, held);
    }
    // The sticks and triggers share the controller's source with its buttons.
    if (gamepad)
        for (const auto& [axis, value] : gamepadAxes_)
            for (const KeyBinding& b : kPadAxes) {
                if (b.key != axis) continue;
                // The table's value scales the stick: "lefty" at -0.8 times -1 gives "Vertical"
                // 0.8. A trigger becomes a button and must be past 0.5, so exactly 0.5 does not
                // hold it.
                if (b.action.kind == K::Axis) sums.Axis(b.action.target, value * b.action.value);
                else sums.Button(b.action.target, value > 0.5f);
            }
    InputSystem& input = world_.System<InputSystem>();
    const InputSource source = gamepad ? InputSource::Gamepad : InputSource::Keyboard;
    // Sums may leave the range: W and Up together make 2, which is cut to 1.
    for (auto& [name, v] : sums.axes) input.SetAxis(source, name, std::clamp(v, -1.f, 1.f));
    for (auto& [name, held] : sums.buttons) input.SetButton(source, name, held);
}

bool BoundControls::GamepadAxis(std::string_view name, float value) {
    std::string n = Lower(name);
    if (!KeyBindings::IsGamepadAxis(n) || !std::isfinite(value)) return false;
    value = std::clamp(value, -1.f, 1.f);
    // A small dead zone: a stick at rest is never quite at 0.
    if (std::fabs(value) < 0.15f) value = 0;
    auto it = std::find_if(gamepadAxes_.begin(), gamepadAxes_.end(), [&](auto& p) { return p.first == n; });
    if (it == gamepadAxes_.end()) {
        // An axis with no entry has driven nothing, so there is nothing to bring back to rest.
        if (value == 0) return true;
        gamepadAxes_.push_back({n, value});
    } else {
        // A return to 0 is stored rather than erased. The button table has no axis rows, so Apply
        // reaches a stick's output only through its entry here; without it, the last value would
        // stay in InputSystem.
        it->second = value;
    }
    // Only a value beyond the dead zone counts as use, so a resting stick does not take over from
    // touch.
    if (value != 0) keysInUse_ = true;
    // The axes apply through the button table's pass, which adds them in.
    Apply(kPadButtons, true);
    return true;
}

// Both lists are emptied first, so that Apply finds nothing held and releases the outputs its
// tables name.
void BoundControls::ReleaseAll() {
    held_.clear();
    gamepadAxes_.clear();
    Apply(kKeys, false);
    Apply(kPadButtons, true);
    // Still needed after Apply: with gamepadAxes_ empty, Apply no longer visits what the sticks
    // and triggers drove, and ClearSource brings those to rest.
    world_.System<InputSystem>().ClearSource(InputSource::Keyboard);
    world_.System<InputSystem>().ClearSource(InputSource::Gamepad);
}

std::vector<std::string> BoundControls::heldKeys() const {
    std::vector<std::string> out;
    // In the order they were pressed; controller buttons get the prefix to tell them from keys.
    for (const Held& h : held_) out.push_back(h.gamepad ? "gamepad " + h.name : h.name);
    return out;
}

void BoundControls::FrameBegin() {
    // Held slider keys move their slider by their share of its range per second (real time,
    // so a paused game's panel does not drift when it comes back).
    float dt = float(world_.clock().unscaledDeltaTime());
    // With no time passed there is no movement to make.
    if (dt <= 0) return;
    for (const Held& h : held_) {
        auto table = h.gamepad ? std::span<const KeyBinding>(kPadButtons) : std::span<const KeyBinding>(kKeys);
        // Scaling by dt makes the speed independent of the frame rate: a value of 0.8 over 0.02 s
        // moves the slider by 0.016 of its range. Opposite keys held together, such as Space and
        // C, cancel out.
        for (const KeyBinding& b : table)
            if (b.key == h.name && b.action.kind == K::Slider) NudgeSlider(world_, b.action.target, b.action.value * dt);
    }
}

bool BoundControls::WantsPointerCapture() const {
    // The flag is tested first, so the search through the entities is skipped while the player
    // uses touch.
    return keysInUse_ && GameplayInFront(world_);
}

}  // namespace cr
