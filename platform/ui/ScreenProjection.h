#pragma once
// From the world to the screen and back, and keeping markers on the screen: an objective
// indicator sits on its target while the target is on screen and slides along a border inset
// while it is off screen, pointing toward it.
#include "platform/graphics/Camera.h"
#include "platform/math/Math.h"

namespace cr::ui {

/// A world point seen by a camera: pixels from the bottom-left of the screen and the depth in
/// front of the camera (negative behind it; x and y are then mirrored through the centre, as
/// the projection flips them).
struct ScreenPoint {
    Vec2 position;
    float depth = 0;
    bool inFront() const { return depth > 0; }
};

ScreenPoint WorldToScreen(const Camera& camera, const Vec3& world);
/// The ray from the camera through a screen point (pixels from the bottom-left).
inline Ray ScreenRay(const Camera& camera, Vec2 screen) { return camera.ScreenPointToRay(screen); }

/// In front of the camera and strictly inside the screen (edges excluded).
bool IsOnScreen(const Vec3& projected, Vec2 screenSize);
bool IsOnScreen(const Vec3& projected);

struct BorderPlacement {
    Vec2 point;     // where the marker goes, pixels
    bool onScreen;  // the target itself is visible: `point` is its projection
};

/// Where to put a marker for a projected point (x, y pixels, z depth from
/// Camera::WorldToScreenPoint). On screen: the point itself. Off screen: a point behind the
/// camera is first mirrored (x -> width - x, y -> height - y); then the marker goes where the
/// ray from the screen centre toward the point meets a rectangle inset from the screen edges
/// by `borderFraction` (clamped 0..1) of the smaller half screen size.
BorderPlacement PlaceOnScreenBorder(const Vec3& projected, float borderFraction, Vec2 screenSize);
BorderPlacement PlaceOnScreenBorder(const Vec3& projected, float borderFraction);

/// The screen's size in pixels (Screen::width/height).
Vec2 ScreenSize();

}  // namespace cr::ui
