// Console commands that hold the player's controls and press HUD buttons, the last ones as a
// finger would: at the place the button is drawn, through the touch controls.
#include <cmath>

#include "app/GameApp.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/TouchTargets.h"
#include "platform/ui/UiSystem.h"

namespace cr {
namespace {

// Finger ids of the console: apart from the window's (the mouse is 0, SDL fingers count up
// from 1), so a script and a player's hand never take each other's finger.
constexpr int kTapFinger = 1000;
constexpr int kStickFinger = 1001;

// Left, bottom, width and height, not two corners.
Json RectJson(const ui::Rect& r) {
    return {Rounded(r.min.x, 1), Rounded(r.min.y, 1), Rounded(r.width(), 1), Rounded(r.height(), 1)};
}

// Where the stick finger goes down: on the left half, low, on no UI element.
bool StickOrigin(World& w, Vec2& out) {
    const float sw = float(Screen::width()), sh = float(Screen::height());
    // Tries every x at one height before going to the next, so the order is a preference: on a
    // 1000x500 screen the first point is (200, 150), then (300, 150). No x exceeds 0.4 of the
    // width, which keeps the finger on the left half.
    for (float fy : {0.3f, 0.4f, 0.2f, 0.5f, 0.6f})
        for (float fx : {0.2f, 0.3f, 0.15f, 0.35f, 0.1f, 0.4f}) {
            Vec2 p{sw * fx, sh * fy};
            if (!ui::IsPointerOverUI(w, p)) {
                out = p;
                return true;
            }
        }
    // The caller's point is left unchanged when all thirty places are covered.
    return false;
}

}  // namespace

// The callbacks capture app, world and console by reference, so all three must outlive the
// registrations.
void RegisterInputUiCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    c.Register("axis", "axis NAME VALUE", [](const Console::Args& a) {
        double v;
        if (a.size() != 3 || !ParseDouble(a[2], v)) return std::string("expected a name and a value");
        if (v < -1 || v > 1) return std::string("value must be from -1 to 1");
        Input::SetAxis(InputSource::Console, a[1], static_cast<float>(v));
        return std::string();
    });
    c.Register("button", "button NAME down|up", [](const Console::Args& a) {
        if (a.size() != 3 || (a[2] != "down" && a[2] != "up"))
            return std::string("expected a name and down or up");
        // The check above leaves only the two words, so anything but "down" is a release.
        Input::SetButton(InputSource::Console, a[1], a[2] == "down");
        return std::string();
    });
    c.Register("press", "press NAME", [&w](const Console::Args& a) {
        if (a.size() != 2) return std::string("expected the button's entity name");
        if (!ui::PressButton(w, a[1])) return "no active button named \"" + a[1] + "\"";
        return std::string();
    });
    c.Register("tap", "tap NAME [SECONDS]", [&app, &w, &c](const Console::Args& a) {
        double seconds = 0;
        if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && (!ParseDouble(a[2], seconds) || seconds < 0 || seconds > 600)))
            return std::string("expected the button's entity name and how long to hold it (0 to 600 seconds)");
        ui::TouchTarget t;
        std::string why;
        // On failure the lookup's own explanation becomes the command's answer.
        if (!ui::FindTouchTarget(w, a[1], t, why)) return why;
        // Down for a frame (or the seconds asked), then up: the next command sees what it did.
        const int frames = std::max(1, int(std::lround(seconds / app.frameDt())));
        // At 60 frames a second, 0.5 seconds gives 30 frames; a plain tap rounds to 0 and is
        // raised to 1, so the press lasts at least one frame.
        w.System<ui::TouchControls>().Tap(w, kTapFinger, t.point, frames);
        // One frame more than the hold, so 30 held frames wait 31 and leave room for the release.
        c.WaitFrames(frames + 1);
        return std::string();
    });
    c.Register("touch", "touch down|move|up ID X Y", [&w](const Console::Args& a) {
        long id;
        double x, y;
        if (a.size() != 5 || (a[1] != "down" && a[1] != "move" && a[1] != "up") || !ParseLong(a[2], id) ||
            !ParseDouble(a[3], x) || !ParseDouble(a[4], y))
            return std::string("expected down, move or up, a finger id and a screen point X Y (pixels from the bottom-left)");
        if (id < 1 || id > 99) return std::string("finger id must be from 1 to 99");
        // The far edges are accepted: x may equal the width and y the height.
        if (x < 0 || y < 0 || x > Screen::width() || y > Screen::height())
            return "the point is off the " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " screen";
        auto& touch = w.System<ui::TouchControls>();
        Vec2 p{float(x), float(y)};
        // Ids 1 to 99 become 101 to 199, clear of the tap and stick fingers. All three actions use
        // the same shift, so a move or an up reaches the finger that the down placed.
        if (a[1] == "down") touch.PointerDown(w, int(id) + 100, p);
        else if (a[1] == "move") touch.PointerMove(w, int(id) + 100, p);
        else touch.PointerUp(w, int(id) + 100, p);
        return std::string();
    });
    // The mutable capture keeps the place where the finger went down between calls, because later
    // offsets are measured from it.
    c.Register("stick", "stick X Y | stick release", [&w, origin = Vec2{}](const Console::Args& a) mutable {
        auto& touch = w.System<ui::TouchControls>();
        if (a.size() == 2 && a[1] == "release") {
            touch.PointerUp(w, kStickFinger, {0, 0});
            return std::string();
        }
        double x, y;
        if (a.size() != 3 || !ParseDouble(a[1], x) || !ParseDouble(a[2], y))
            return std::string("expected X Y (each -1 to 1) or release");
        // Each part is limited on its own, so (1, 1) passes with a length of about 1.41; the clamp
        // below brings it back to 1.
        if (std::abs(x) > 1 || std::abs(y) > 1) return std::string("X and Y must be from -1 to 1");
        // A finger already on the stick is only moved, so repeated commands steer without lifting
        // it. After a new press the hold is checked again, and a finger the stick did not take is
        // lifted so that it does not stay down.
        if (!touch.StickHeld(kStickFinger)) {
            if (!StickOrigin(w, origin)) return std::string("no free place for the stick on the left half");
            touch.PointerDown(w, kStickFinger, origin);
            if (!touch.StickHeld(kStickFinger)) {
                touch.PointerUp(w, kStickFinger, origin);
                return std::string("the stick did not take the finger");
            }
        }
        // The offset that reads back as (x, y) through the dead zone.
        Vec2 v{float(x), float(y)};
        // The direction is kept and the length remapped from 0..1 to dead zone..1 of the radius.
        // With a radius of 100 and a dead zone of 0.2, say, (0.5, 0) gives 100 * (0.2 + 0.8 * 0.5)
        // = 60 pixels to the right. Zero length gets a zero offset, which avoids dividing by it
        // and centres the stick with the finger still down.
        float len = v.Length();
        float r = touch.StickRadius();
        Vec2 off = len > 0 ? v * (r * (ui::TouchControls::kDeadZone + (1 - ui::TouchControls::kDeadZone) * std::min(1.f, len)) / len)
                           : Vec2{};
        touch.PointerMove(w, kStickFinger, origin + off);
        return std::string();
    });
    c.RegisterState("touchable", [&w] {
        Json list = Json::array();
        for (const ui::TouchTarget& t : ui::TouchTargets(w))
            list.push_back({{"name", t.name}, {"panel", t.panel}, {"rect", RectJson(t.rect)}});
        return list;
    });
    c.RegisterState("ui", [&w] { return Json(ui::ActivePanels(w)); });
}

}  // namespace cr
