// Fill shapes of HUD images: bars and radial timers.
#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "render/Hud.h"

namespace cr::render {
namespace {

float Area(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

TEST(HudFill, CoversTheFilledShareOfTheRectangle) {
    using M = ui::FillMethod;
    const Vec2 mn{10, 20}, mx{110, 70};  // 100 x 50
    struct Case {
        M method;
        int origin;
        bool clockwise;
        float amount;
        float share;
    } cases[] = {
        {M::Horizontal, 0, true, 0.25f, 0.25f}, {M::Horizontal, 1, true, 0.6f, 0.6f},
        {M::Vertical, 0, true, 0.5f, 0.5f},     {M::Radial360, 0, true, 0.5f, 0.5f},
        {M::Radial360, 2, false, 0.25f, 0.25f}, {M::Radial360, 0, true, 1.f, 1.f},
        {M::Radial180, 0, true, 0.5f, 0.5f},    {M::Radial90, 0, true, 1.f, 1.f},
        {M::Horizontal, 0, true, 2.f, 1.f},     // clamped
    };
    for (const Case& c : cases) {
        auto poly = Hud::FillPolygon(mn, mx, int(c.method), c.origin, c.clockwise, c.amount);
        // A fan from the pivot: its area is the covered area.
        float area = 0;
        for (size_t i = 1; i + 1 < poly.size(); ++i) area += Area({poly[0], poly[i], poly[i + 1]});
        if (poly.size() == 4 && c.method <= M::Vertical) area = Area(poly);
        EXPECT_NEAR(area / 5000.f, c.share, 0.01f) << int(c.method) << " " << c.amount;
        for (const Vec2& p : poly) {
            EXPECT_GE(p.x, mn.x - 1e-3f);
            EXPECT_LE(p.x, mx.x + 1e-3f);
            EXPECT_GE(p.y, mn.y - 1e-3f);
            EXPECT_LE(p.y, mx.y + 1e-3f);
        }
    }
    EXPECT_TRUE(Hud::FillPolygon(mn, mx, int(M::Radial360), 0, true, 0.f).empty());
    EXPECT_TRUE(Hud::FillPolygon(mn, mx, int(M::Horizontal), 0, true, -1.f).empty());
}

TEST(HudFill, OriginPicksTheEdgeTheBarGrowsFrom) {
    auto fromRight = Hud::FillPolygon({0, 0}, {100, 10}, int(ui::FillMethod::Horizontal), 1, true, 0.3f);
    ASSERT_EQ(fromRight.size(), 4u);
    for (const Vec2& p : fromRight) EXPECT_GE(p.x, 70.f - 1e-3f);
    auto fromTop = Hud::FillPolygon({0, 0}, {10, 100}, int(ui::FillMethod::Vertical), 1, true, 0.3f);
    for (const Vec2& p : fromTop) EXPECT_GE(p.y, 70.f - 1e-3f);
}

}  // namespace
}  // namespace cr::render
