/*
 * Holds the screen's size and insets and an ordered list of enabled cameras whose last entry is
 * the active one. The two point conversions undo each other's mapping: both use the vertical field
 * of view, the current screen's aspect and pixels counted from the bottom-left.
 */
#include "platform/graphics/Camera.h"

#include <algorithm>

#include "platform/scene/Entity.h"

namespace cr {
namespace {
int gWidth = 1280, gHeight = 720, gSleep = -2;
Screen::SafeInsets gSafe;
std::vector<Camera*>& Live() {
    static std::vector<Camera*> live;
    return live;
}
}  // namespace

namespace Screen {
int width() { return gWidth; }
int height() { return gHeight; }
void SetSize(int w, int h) {
    // At least one pixel a side, so the aspect divisions below never divide by zero.
    gWidth = std::max(1, w);
    gHeight = std::max(1, h);
}
// Clamps a copy, so the stored insets return in full if the screen grows again. At 1280 wide, left
// and right stop at 480 each, leaving 320.
SafeInsets safeInsets() {
    SafeInsets s = gSafe;
    // The screen may have shrunk since the insets were set.
    s.left = std::clamp(s.left, 0, gWidth * 3 / 8);
    s.right = std::clamp(s.right, 0, gWidth * 3 / 8);
    s.bottom = std::clamp(s.bottom, 0, gHeight * 3 / 8);
    s.top = std::clamp(s.top, 0, gHeight * 3 / 8);
    return s;
}
void SetSafeInsets(SafeInsets insets) { gSafe = insets; }
int sleepTimeout() { return gSleep; }
void SetSleepTimeout(int s) { gSleep = s; }
}  // namespace Screen

Camera* Camera::Active() { return Live().empty() ? nullptr : Live().back(); }
const std::vector<Camera*>& Camera::AllLive() { return Live(); }

void Camera::OnEnable() {
    auto& l = Live();
    // Removing first moves a camera enabled again to the end without a duplicate entry.
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    l.push_back(this);
}

// When the active camera leaves, the one enabled before it becomes active.
void Camera::OnDisable() {
    auto& l = Live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

Mat4 Camera::ViewMatrix() const { return Mat4::View(node().position(), node().rotation()); }

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return Mat4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec3 local = node().rotation().Inverse() * (world - node().position());
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float t = 1.f / std::tan(fieldOfView * kDeg2Rad * 0.5f);
    float depth = local.z;
    // Only the divisor is guarded; the true depth is returned. Behind the camera the negative
    // divisor mirrors x and y, so callers must check z before using them.
    float d = std::fabs(depth) < 1e-6f ? 1e-6f : depth;
    float ndcX = local.x * t / (w / h) / d;
    float ndcY = local.y * t / d;
    return {(ndcX * 0.5f + 0.5f) * w, (ndcY * 0.5f + 0.5f) * h, depth};
}

Ray Camera::ScreenPointToRay(const Vec2& s) const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    // Pixel 640 of 1280 maps to 0, straight ahead; the right edge maps to t times the aspect.
    float x = (s.x / w * 2.f - 1.f) * t * (w / h);
    float y = (s.y / h * 2.f - 1.f) * t;
    Vec3 dir = node().rotation() * Vec3{x, y, 1.f};
    return {node().position(), dir.Normalized()};
}

}  // namespace cr
