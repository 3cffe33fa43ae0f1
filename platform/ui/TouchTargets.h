#pragma once
// What a finger can press, judged by what is drawn: a button counts only when its entity is
// shown, something of it is drawn (not faded out to nothing), part of it is on the screen, a
// touch there reaches that very button (nothing drawn later covers it) and it is big enough for
// a finger. The console's `tap NAME` and `state touchable`, and the scenario tests, use this
// instead of a button's flags: an active button inside a hidden panel is not a way on.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"

namespace cr {
class World;
}

namespace cr::ui {

class Button;

/// The smallest side, in pixels, a finger's target may have on a screen of that size: 44 px on
/// an 800x480 phone, growing with the screen's shorter side.
float MinFingerPixels(int screenWidth, int screenHeight);

struct TouchTarget {
    Button* button = nullptr;
    std::string name;   // the button's entity
    std::string panel;  // the top-level panel it sits in (a direct child of its canvas)
    Rect rect;          // what is drawn of it, clipped to the screen (pixels from the bottom-left)
    Vec2 point;         // where a finger presses it: its centre when that is not covered
};

/// Every button a finger can press now, in draw order.
std::vector<TouchTarget> TouchTargets(World& world);
/// Whether any button can be pressed now: TouchTargets(world) is not empty, found without
/// judging every button (for a watch that asks every frame).
bool AnyTouchTarget(World& world);

/// Finds the button named `name` (its entity's name, or "Panel/Button" for a descendant of an
/// entity named "Panel") that a finger can press now. On failure returns false and says why in
/// `why` ("is not shown", "is covered by \"PauseDialog\"", ...) about the most pressable match.
bool FindTouchTarget(World& world, std::string_view name, TouchTarget& out, std::string& why);

}  // namespace cr::ui
