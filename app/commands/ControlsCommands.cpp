// Console commands for the keys, the game controller, the screen and the layout check: the
// keys go through the same table the window uses, so a script presses what a player presses.
#include <algorithm>
#include <cmath>

#include "app/GameApp.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/MouseControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/LayoutCheck.h"

namespace cr {

// Lets a script feed input to the game and read back what came of it. The key, controller and
// mouse commands check their words and then call BoundControls or MouseControls in the world, and
// the `input` section reports the state those hold. The `camera` section and the layout command
// examine the view and the screen instead. A handler answers with an empty string on success and
// with the complaint otherwise. Handlers keep references to the world and the console after this
// function returns, so both must outlive their use.
void RegisterControlsCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.Register("key", "key NAME down|up", [&w](const Console::Args& a) {
        // The command's own name is a[0], so three words mean two arguments. The count is tested
        // first, which keeps a[2] from being read past the end.
        if (a.size() != 3 || (a[2] != "down" && a[2] != "up"))
            return std::string("expected a key name and down or up");
        if (!w.System<BoundControls>().Key(a[1], a[2] == "down"))
            return "no key \"" + a[1] + "\" (the keys are in `keys`)";
        return std::string();
    });
    c.Register("gamepad", "gamepad BUTTON down|up, gamepad AXIS VALUE", [&w](const Console::Args& a) {
        if (a.size() != 3) return std::string("expected a button and down or up, or an axis and a value");
        auto& controls = w.System<BoundControls>();
        // The name decides how the third word is read: an axis takes a number, a button takes down
        // or up. An axis name followed by `down` is therefore refused as a bad value and never
        // tried as a button.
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
    // The mouse as the window feeds it: a finger on the HUD (a drag on the left half walks), or
    // the look and the fire button while the game view has it.
    c.Register("mouse", "mouse down|up left|right X Y, mouse move X Y",
               [&w, last = Vec2{}](const Console::Args& a) mutable {
        auto& mouse = w.System<MouseControls>();
        // Reads two words starting at i, so the caller must have checked the count: i is 2 for a
        // move and 3 for a press, where the button's name comes first.
        auto point = [&](size_t i, Vec2& p) {
            double x, y;
            if (!ParseDouble(a[i], x) || !ParseDouble(a[i + 1], y)) return false;
            p = {float(x), float(y)};
            // Checked after the narrowing to float, because a number such as 1e39 is finite as a
            // double but too large for a float.
            return std::isfinite(p.x) && std::isfinite(p.y);
        };
        Vec2 p;
        if (a.size() == 4 && a[1] == "move") {
            if (!point(2, p)) return std::string("expected screen pixels X Y");
            // The step is measured from the last accepted point, which starts at (0, 0). After
            // `mouse down left 100 200`, `mouse move 130 190` passes a step of (30, -10).
            mouse.Move(p, p - last);
        } else if (a.size() == 5 && (a[1] == "down" || a[1] == "up") && (a[2] == "left" || a[2] == "right")) {
            if (!point(3, p)) return std::string("expected screen pixels X Y");
            mouse.Press(a[2] == "left" ? MouseControls::Button::Left : MouseControls::Button::Right,
                        a[1] == "down", p);
        } else {
            return std::string("expected down|up left|right X Y, or move X Y");
        }
        // Reached only when the command was accepted, so a refused one leaves the point alone.
        // Presses and releases move it too.
        last = p;
        return std::string();
    });
    c.Register("touchscreen", "touchscreen on|off", [](const Console::Args& a) {
        if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) return std::string("expected on or off");
        Input::SetTouchScreen(a[1] == "on");
        return std::string();
    });
    c.Register("keys", "keys", [&c](const Console::Args& a) {
        if (a.size() != 1) return std::string("takes no arguments");
        for (const HelpLine& h : KeyBindings::Help()) c.Print(std::string(h.keys) + "  " + std::string(h.what));
        return std::string();
    });
    c.Register("screen", "screen W H [LEFT RIGHT BOTTOM TOP]", [&app](const Console::Args& a) {
        if (!app.options().headless) return std::string("a window keeps the size it has");
        if (a.size() != 3 && a.size() != 7) return std::string("expected a width and a height, then optionally four safe-area insets");
        long v[6] = {0, 0, 0, 0, 0, 0};
        // Word i lands in v[i - 1], and the counts allowed above keep that within the six slots.
        // The upper bound also keeps the casts to int below in range.
        for (size_t i = 1; i < a.size(); ++i)
            if (!ParseLong(a[i], v[i - 1]) || v[i - 1] < 0 || v[i - 1] > 16384) return "bad number \"" + a[i] + "\"";
        if (v[0] < 320 || v[1] < 240) return std::string("the screen is at least 320x240");
        Screen::SetSize(int(v[0]), int(v[1]));
        // Insets that were not given are zero here, so a plain `screen 1280 720` also clears those
        // set by an earlier command.
        Screen::SetSafeInsets({int(v[2]), int(v[3]), int(v[4]), int(v[5])});
        return std::string();
    });
    c.Register("layout", "layout check", [&w, &c](const Console::Args& a) {
        if (a.size() != 2 || a[1] != "check") return std::string("expected `layout check`");
        auto problems = ui::CheckLayout(w);
        for (const std::string& p : problems) c.Print("layout: " + p);
        std::string size = std::to_string(Screen::width()) + "x" + std::to_string(Screen::height());
        // The non-empty answer makes the command fail, after the problems have been printed one
        // per line.
        if (!problems.empty()) return std::to_string(problems.size()) + " problems at " + size;
        c.Print("layout: ok at " + size);
        return std::string();
    });
    // The camera drawn with, and what solid it is inside of (nothing, unless a camera is
    // pushed into a wall or a tree).
    c.RegisterState("camera", [] {
        Camera* cam = Camera::Active();
        if (!cam) return Json(nullptr);
        Vec3 p = cam->node().position();
        Json inside = Json::array();
        // A small sphere stands in for the camera's point, so a solid within 0.1 of it counts as
        // well. Triggers are skipped because they are not solid.
        for (Collider* col : Physics::OverlapSphere(p, 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Ignore))
            inside.push_back(col->entity().name);
        // What the screen's centre (the aim point) falls on first, and where on the screen the
        // player (or the vehicle he drives, which then carries the "Player" tag) is drawn.
        Json aimAt = nullptr;
        RaycastHit hit;
        // Stays null when nothing solid lies within 200 units straight ahead.
        if (Physics::Raycast(p, cam->node().forward(), hit, 200.f, Physics::kAllLayers, QueryTriggerInteraction::Ignore))
            aimAt = hit.entity().name;
        Json player = nullptr;
        if (Entity* e = World::Current() ? World::Current()->FindWithTag("Player") : nullptr) {
            Vec3 s = cam->WorldToScreenPoint(e->node().position() + Vec3::Up());
            // A point behind the camera has no positive z and leaves `player` null. Otherwise the
            // pixels become fractions of the screen: at 1280x720, (640, 180) gives 0.5 and 0.25. A
            // fraction below 0 or above 1 is off the screen.
            if (s.z > 0) player = {s.x / float(Screen::width()), s.y / float(Screen::height())};
        }
        return Json{{"name", cam->entity().name}, {"position", {p.x, p.y, p.z}}, {"inside", inside},
                    {"aimAt", aimAt}, {"player", player}};
    });
    c.RegisterState("input", [&w] {
        auto& controls = w.System<BoundControls>();
        return Json{{"keysInUse", controls.keysInUse()},
                    {"pointerCaptured", w.System<MouseControls>().captured()},
                    {"touchScreen", Input::touchScreen()},
                    {"buttons", w.System<InputSystem>().HeldButtons()},
                    {"axes", [&w] {
                         // Starts as an empty object so that, with no axis moved, the section
                         // shows {} and not null; axes at exactly zero are left out below.
                         Json axes = Json::object();
                         std::vector<std::pair<std::string, float>> sorted(w.System<InputSystem>().Axes().begin(),
                                                                           w.System<InputSystem>().Axes().end());
                         std::sort(sorted.begin(), sorted.end());
                         for (auto& [name, v] : sorted)
                             if (v != 0) axes[name] = v;
                         return axes;
                     }()},
                    {"held", controls.heldKeys()},
                    {"pressed", controls.pressed()}};
    });
}

}  // namespace cr
