// Console commands for the keys, the game controller, the screen and the layout check: the
// keys go through the same table the window uses, so a script presses what a player presses.
#include "app/GameApp.h"
#include "platform/graphics/Camera.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/LayoutCheck.h"

namespace cr {

void RegisterControlsCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.Register("key", "key NAME down|up", [&w](const Console::Args& a) {
        if (a.size() != 3 || (a[2] != "down" && a[2] != "up"))
            return std::string("expected a key name and down or up");
        if (!w.System<BoundControls>().Key(a[1], a[2] == "down"))
            return "no key \"" + a[1] + "\" (the keys are in `keys`)";
        return std::string();
    });
    c.Register("gamepad", "gamepad BUTTON down|up, gamepad AXIS VALUE", [&w](const Console::Args& a) {
        if (a.size() != 3) return std::string("expected a button and down or up, or an axis and a value");
        auto& controls = w.System<BoundControls>();
        if (KeyBindings::IsGamepadAxis(a[1])) {
            double v;
            if (!ParseDouble(a[2], v) || v < -1 || v > 1) return std::string("axis value must be from -1 to 1");
            controls.GamepadAxis(a[1], float(v));
            return std::string();
        }
        if (a[2] != "down" && a[2] != "up") return std::string("expected down or up");
        if (!controls.GamepadButton(a[1], a[2] == "down")) return "no controller button \"" + a[1] + "\"";
        return std::string();
    });
    c.Register("keys", "keys", [&c](const Console::Args& a) {
        if (a.size() != 1) return std::string("takes no arguments");
        for (const HelpLine& h : KeyBindings::Help()) c.Print(std::string(h.keys) + "  " + std::string(h.what));
        return std::string();
    });
    c.Register("screen", "screen W H [LEFT RIGHT BOTTOM TOP]", [](const Console::Args& a) {
        if (a.size() != 3 && a.size() != 7) return std::string("expected a width and a height, then optionally four safe-area insets");
        long v[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 1; i < a.size(); ++i)
            if (!ParseLong(a[i], v[i - 1]) || v[i - 1] < 0 || v[i - 1] > 16384) return "bad number \"" + a[i] + "\"";
        if (v[0] < 320 || v[1] < 240) return std::string("the screen is at least 320x240");
        Screen::SetSize(int(v[0]), int(v[1]));
        Screen::SetSafeInsets({int(v[2]), int(v[3]), int(v[4]), int(v[5])});
        return std::string();
    });
    c.Register("layout", "layout check", [&w, &c](const Console::Args& a) {
        if (a.size() != 2 || a[1] != "check") return std::string("expected `layout check`");
        auto problems = ui::CheckLayout(w);
        for (const std::string& p : problems) c.Print("layout: " + p);
        std::string size = std::to_string(Screen::width()) + "x" + std::to_string(Screen::height());
        if (!problems.empty()) return std::to_string(problems.size()) + " problems at " + size;
        c.Print("layout: ok at " + size);
        return std::string();
    });
    c.RegisterState("input", [&w] {
        auto& controls = w.System<BoundControls>();
        return Json{{"keysInUse", controls.keysInUse()},
                    {"pointerCaptured", controls.WantsPointerCapture()},
                    {"held", controls.heldKeys()},
                    {"pressed", controls.pressed()}};
    });
}

}  // namespace cr
