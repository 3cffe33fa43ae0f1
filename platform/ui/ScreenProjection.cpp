#include "platform/ui/ScreenProjection.h"

#include <cmath>

namespace cr::ui {

Vec2 ScreenSize() { return {float(Screen::width()), float(Screen::height())}; }

ScreenPoint WorldToScreen(const Camera& camera, const Vec3& world) {
    Vec3 p = camera.WorldToScreenPoint(world);
    return {{p.x, p.y}, p.z};
}

bool IsOnScreen(const Vec3& p, Vec2 size) {
    return p.z > 0 && p.x > 0 && p.x < size.x && p.y > 0 && p.y < size.y;
}
bool IsOnScreen(const Vec3& p) { return IsOnScreen(p, ScreenSize()); }

BorderPlacement PlaceOnScreenBorder(const Vec3& projected, float borderFraction, Vec2 size) {
    if (IsOnScreen(projected, size)) return {{projected.x, projected.y}, true};
    float x = projected.x, y = projected.y;
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;  // degenerate: point to the centre line
    if (projected.z < 0) {
        x = size.x - x;
        y = size.y - y;
    }
    Vec2 c{size.x * 0.5f, size.y * 0.5f};
    float frac = std::isnan(borderFraction) ? 0.f : mathf::Clamp01(borderFraction);
    float b = std::min(c.x, c.y) * frac;
    // The ray from the centre toward the point, as an angle measured from straight up.
    float a = std::atan2(y - c.y, x - c.x) - kPi * 0.5f;
    float s = std::sin(a), k = std::cos(a);
    float halfW = c.x - b, halfH = c.y - b;
    // Meet the top or bottom edge first, then pull back to a side edge when that is beyond it.
    // Written without dividing by a zero slope: dx = dy * (-s / k).
    float dy = k > 0 ? halfH : -halfH;
    float dx = std::fabs(k) > 1e-6f ? dy * (-s / k) : (s < 0 ? halfW : -halfW) * 2.f;
    if (dx > halfW || dx < -halfW) {
        dx = dx > 0 ? halfW : -halfW;
        dy = std::fabs(s) > 1e-6f ? dx * (k / -s) : 0.f;
    }
    return {{c.x + dx, c.y + dy}, false};
}

BorderPlacement PlaceOnScreenBorder(const Vec3& projected, float borderFraction) {
    return PlaceOnScreenBorder(projected, borderFraction, ScreenSize());
}

}  // namespace cr::ui
