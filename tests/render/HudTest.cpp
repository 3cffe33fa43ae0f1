// Fill shapes of HUD images (bars and radial timers) and the minimap's areas.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/Image.h"
#include "render/Hud.h"

namespace cr::render {
namespace {

// Measures the polygons the HUD builds and compares them with areas and bounds worked out by hand,
// so the order and number of corners may mostly change freely. Area sums cross products around the
// outline: the points must come in order around the shape, either winding gives the same result,
// and an empty outline gives 0. The fill tests apply it to Hud::FillPolygon, the map test to
// Hud::DiscOnMap.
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
        // Triangle areas are added without sign, so triangles that overlap would push the sum
        // above the expected share. Writing i + 1 < size also keeps an empty polygon out of the
        // loop, where size - 1 would wrap around.
        for (size_t i = 1; i + 1 < poly.size(); ++i) area += Area({poly[0], poly[i], poly[i + 1]});
        // A bar with four corners is measured by its outline instead. The comparison relies on the
        // enum placing the bar methods no later than Vertical.
        if (poly.size() == 4 && c.method <= M::Vertical) area = Area(poly);
        // The rectangle covers 100 x 50 = 5000, so 0.6 of it must measure about 3000.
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
    // 0.3 of a width of 100, grown from the right edge, spans x from 70 to 100.
    for (const Vec2& p : fromRight) EXPECT_GE(p.x, 70.f - 1e-3f);
    auto fromTop = Hud::FillPolygon({0, 0}, {10, 100}, int(ui::FillMethod::Vertical), 1, true, 0.3f);
    for (const Vec2& p : fromTop) EXPECT_GE(p.y, 70.f - 1e-3f);
}

// The minimap shows an area (the police escape area) as the part of its disc on the map's disc.
TEST(HudMapArea, IsThePartOfTheDiscOnTheMap) {
    const Vec2 map{200, 200};
    const float R = 100;
    // The area of the lens two discs of radii r and R make, their centres d apart.
    auto lens = [](float r, float R, float d) {
        // The acos terms need rims that really cross, with d between |R - r| and R + r. Both uses
        // keep to that: 120 lies between 40 and 160, and 320 between 200 and 400.
        float a = r * r * std::acos((d * d + r * r - R * R) / (2 * d * r));
        float b = R * R * std::acos((d * d + R * R - r * r) / (2 * d * R));
        return a + b - 0.5f * std::sqrt((-d + r + R) * (d + r - R) * (d - r + R) * (d + r + R));
    };
    struct Case {
        Vec2 c;
        float r;
        float area;
        const char* what;
    } cases[] = {
        {{220, 190}, 30, kPi * 30 * 30, "all on the map"},
        {{210, 200}, 400, kPi * R * R, "covering the map (the player well inside the escape area)"},
        {{320, 200}, 60, lens(60, R, 120), "its rim crossing the map's"},
        {{200, 520}, 300, lens(300, R, 320), "a large one whose edge just reaches the map"},
        {{500, 200}, 50, 0, "off the map"},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> poly = Hud::DiscOnMap(c.c, c.r, map, R, 256);
        // An area of 0 calls for no polygon at all, and is handled first because the ratio below
        // divides by it.
        if (c.area == 0) {
            EXPECT_TRUE(poly.empty()) << c.what;
            continue;
        }
        ASSERT_GE(poly.size(), 3u) << c.what;
        EXPECT_NEAR(Area(poly) / c.area, 1.f, 0.01f) << c.what;
        for (const Vec2& p : poly) {
            // Lying inside both discs and having the right area together pin the shape down; the
            // area alone would accept a polygon in the wrong place.
            EXPECT_LE((p - map).Length(), R + 0.01f) << c.what;
            EXPECT_LE((p - c.c).Length(), c.r + 0.01f) << c.what;
        }
    }
}

}  // namespace
}  // namespace cr::render
