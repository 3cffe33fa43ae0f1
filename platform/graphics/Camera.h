#pragma once
// Cameras and the screen. Each player mode has its own camera entity; the game switches them on
// and off, and the one enabled last is the active camera the renderer draws with.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

/// The screen in pixels (the window's drawable size; 1280x720 headless).
namespace Screen {
int width();
int height();
void SetSize(int w, int h);
/// The part of the screen clear of a phone's notch and rounded corners, as insets in pixels
/// from each edge (0 on a desktop). UI canvases lay out inside it.
struct SafeInsets {
    int left = 0, right = 0, bottom = 0, top = 0;
};
SafeInsets safeInsets();
/// Insets are clamped so that at least a quarter of each side stays.
void SetSafeInsets(SafeInsets insets);
/// Seconds before the phone's screen may sleep; < 0 = never (set by the boot scene).
int sleepTimeout();
void SetSleepTimeout(int seconds);
}  // namespace Screen

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A layer drawn on the minimap only, never by a camera of the world (it is left out of every
/// camera's default culling mask): areas such as the police escape area, which would cover the
/// whole city seen from the street.
inline constexpr int kMapOnlyLayer = 26;

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.53f, 0.72f, 0.9f, 1.f};
    uint32_t cullingMask = ~(1u << kMapOnlyLayer);
    /// Distance fog (the flight controller switches it).
    bool fog = true;

    /// The active camera: the live camera enabled most recently, or null.
    static Camera* Active();
    static const std::vector<Camera*>& AllLive();

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    /// Screen position of a world point: x, y in pixels from the bottom-left corner of the
    /// screen, z = distance in front of the camera (negative when behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    /// The ray from the camera through a screen point (pixels from the bottom-left).
    Ray ScreenPointToRay(const Vec2& screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cr
