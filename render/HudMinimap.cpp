// The minimap: the city's streets and blocks round the player, the escape area's ring, the marks
// (dealers, targets, parking points, police cars blinking, vehicles near by) and the player's
// arrow. It turns with the player: his heading is the map's up, and an "N" on the rim shows north.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"
#include "render/Hud.h"

#if CR_RENDER_WITH_MINIMAP
#include "platform/minimap/MinimapGround.h"
#include "platform/minimap/MinimapMarker.h"
#endif

namespace cr::render {
namespace {

ImU32 MapColor(const Color& c, float alpha = 1.f) {
    auto u = [](float v) { return int(std::lround(mathf::Clamp01(v) * 255.f)); };
    return IM_COL32(u(c.r), u(c.g), u(c.b), u(c.a * alpha));
}

bool Has(const std::string& icon, const char* word) { return icon.find(word) != std::string::npos; }

constexpr int kRimSegments = 64;

// The part of a convex polygon inside the map's disc (a 64-gon), Sutherland-Hodgman.
std::vector<Vec2> ClipToDisc(std::vector<Vec2> poly, Vec2 c, float r) {
    for (int i = 0; i < kRimSegments && !poly.empty(); ++i) {
        float a0 = 2.f * kPi * float(i) / kRimSegments, a1 = 2.f * kPi * float(i + 1) / kRimSegments;
        Vec2 p0 = c + Vec2{std::cos(a0), std::sin(a0)} * r, p1 = c + Vec2{std::cos(a1), std::sin(a1)} * r;
        Vec2 e = p1 - p0;
        auto inside = [&](Vec2 q) { return e.x * (q.y - p0.y) - e.y * (q.x - p0.x) >= 0; };
        std::vector<Vec2> out;
        for (size_t k = 0; k < poly.size(); ++k) {
            Vec2 a = poly[k], b = poly[(k + 1) % poly.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) {
                float da = e.x * (a.y - p0.y) - e.y * (a.x - p0.x);
                float db = e.x * (b.y - p0.y) - e.y * (b.x - p0.x);
                out.push_back(a + (b - a) * (da / (da - db)));
            }
        }
        poly = std::move(out);
    }
    return poly;
}

}  // namespace

#if CR_RENDER_WITH_MINIMAP
// The city's tiles round the player: the disc itself is the blocks' colour, streets, parks and
// squares are drawn over it, each tile cut at the rim.
static void DrawMapGround(World& world, Vec2 c, float mapPx, const Vec3& centre, float yaw, float radius,
                          ImDrawList& list) {
    const minimap::Ground* ground = world.FindSystem<minimap::Ground>();
    if (!ground || ground->empty()) return;
    const float H = float(Screen::height());
    auto toIm = [H](Vec2 p) { return ImVec2(p.x, H - p.y); };
    const float ts = ground->tileSize();
    int c0, r0, c1, r1;
    ground->TileOf(centre.x - radius - ts, centre.z + radius + ts, c0, r0);
    ground->TileOf(centre.x + radius + ts, centre.z - radius - ts, c1, r1);
    const ImDrawListFlags flags = list.Flags;
    list.Flags &= ~ImDrawListFlags_AntiAliasedFill;  // neighbouring tiles must not show seams
    const float reach = radius + ts;
    for (int r = std::max(0, r0); r <= std::min(ground->rows() - 1, r1); ++r)
        for (int col = std::max(0, c0); col <= std::min(ground->columns() - 1, c1); ++col) {
            const minimap::GroundTile t = ground->At(col, r);
            if (t == minimap::GroundTile::Block) continue;
            const Vec2 w = ground->Centre(col, r);
            if (Vec2{w.x - centre.x, w.y - centre.z}.Length() > reach) continue;
            std::vector<Vec2> quad;
            bool allInside = true;
            const float h = ts * 0.5f;
            for (Vec2 d : {Vec2{-h, -h}, Vec2{h, -h}, Vec2{h, h}, Vec2{-h, h}}) {
                minimap::MapPoint mp = minimap::ToMap({w.x + d.x, 0, w.y + d.y}, centre, yaw, radius, false);
                allInside = allInside && mp.inside;
                quad.push_back(c + mp.point * mapPx);
            }
            // Turned by the yaw, the world's counter-clockwise corners stay counter-clockwise.
            if (!allInside) quad = ClipToDisc(std::move(quad), c, mapPx);
            if (quad.size() < 3) continue;
            const ImU32 colour = t == minimap::GroundTile::Road   ? IM_COL32(150, 156, 166, 235)
                                 : t == minimap::GroundTile::Park ? IM_COL32(70, 120, 70, 235)
                                                                  : IM_COL32(118, 112, 100, 235);
            std::vector<ImVec2> pts;
            for (Vec2 q : quad) pts.push_back(toIm(q));
            list.AddConvexPolyFilled(pts.data(), int(pts.size()), colour);
        }
    list.Flags = flags;
}

// Discs on the map-only layer (the police escape area) as rings of their world size: a light
// fill that keeps the streets readable and a strong rim where it crosses the map. When the rim is
// past the map's edge, a wedge on the rim points the shortest way out, with the distance left.
void Hud::DrawMapAreas(World& world, Vec2 c, float rpx, const Vec3& centre, float yaw, ImDrawList& list) {
    const float H = float(Screen::height());
    auto toIm = [H](Vec2 p) { return ImVec2(p.x, H - p.y); };
    const float mapPx = rpx - 4;
    // The live shapes alone (active and switched on): a walk of every entity is too dear a frame.
    for (MeshRenderer* m : MeshRenderer::AllLive()) {
        if (m->entity().layer() != kMapOnlyLayer || !m->visible || !m->isActiveAndEnabled()) continue;
        if (m->kind != MeshKind::Cylinder && m->kind != MeshKind::Sphere) continue;
        const Node& n = m->node();
        const float radius = 0.5f * m->size.x * std::fabs(n.lossyScale().x);
        const Vec2 ac = c + minimap::ToMap(n.position(), centre, yaw, minimapRadius, false).point * mapPx;
        const float ar = radius / minimapRadius * mapPx;
        std::vector<Vec2> poly = DiscOnMap(ac, ar, c, mapPx);
        if (poly.size() < 3) continue;
        Color rimColor = m->color;
        rimColor.a = 1;
        std::vector<ImVec2> pts;
        for (Vec2 q : poly) pts.push_back(toIm(q));
        list.AddConvexPolyFilled(pts.data(), int(pts.size()), MapColor(rimColor, 0.16f));
        // The rim: the polygon's points on the area's own circle, a dark line under a bright one.
        std::vector<ImVec2> rim;
        auto flush = [&] {
            if (rim.size() >= 2) {
                list.AddPolyline(rim.data(), int(rim.size()), IM_COL32(0, 0, 0, 200), 0, 5.f);
                list.AddPolyline(rim.data(), int(rim.size()), MapColor(rimColor), 0, 3.f);
            }
            rim.clear();
        };
        bool rimShown = false;
        for (size_t i = 0; i <= poly.size(); ++i) {
            Vec2 q = poly[i % poly.size()];
            if (std::fabs((q - ac).Length() - ar) < 0.5f) {
                rim.push_back(toIm(q));
                rimShown = rimShown || rim.size() >= 2;
            } else {
                flush();
            }
        }
        flush();
        const float inside = ar - (c - ac).Length();  // map pixels from the player to the rim
        if (!rimShown && inside > 0) {
            Vec2 d = c - ac;
            float len = d.Length();
            d = len > 1e-3f ? d / len : Vec2{0, 1};
            Vec2 side{-d.y, d.x}, tip = c + d * (mapPx + 2), back = c + d * (mapPx - 12);
            list.AddTriangleFilled(toIm(tip), toIm(back + side * 8.f), toIm(back - side * 8.f), MapColor(rimColor));
            list.AddTriangle(toIm(tip), toIm(back + side * 8.f), toIm(back - side * 8.f), IM_COL32(255, 255, 255, 220), 1.5f);
        }
    }
}
#endif

void Hud::DrawMinimap(World& world, Entity& map, ImDrawList& list) {
    if (!map.activeInHierarchy()) return;
    ui::Rect r = ui::FrameOf(map).ScreenRect();
    const float H = float(Screen::height());
    auto toIm = [H](Vec2 p) { return ImVec2(p.x, H - p.y); };
    Vec2 c = r.center();
    float rpx = std::min(r.width(), r.height()) * 0.5f;
    if (rpx < 4) return;
    if (!map.GetComponent<ui::Graphic>()) list.AddCircleFilled(toIm(c), rpx, IM_COL32(20, 28, 36, 170), 48);
    // The map turns with the player: his heading is the map's up.
    Vec3 centre;
    float yaw = 0;
    if (Entity* player = world.FindWithTag("Player")) {
        centre = player->node().position();
        yaw = player->node().eulerAngles().y;
    } else if (Camera* cam = Camera::Active()) {
        centre = cam->node().position();
        yaw = cam->node().eulerAngles().y;
    }
    const float mapPx = rpx - 4;
#if CR_RENDER_WITH_MINIMAP
    DrawMapGround(world, c, mapPx, centre, yaw, minimapRadius, list);
    DrawMapAreas(world, c, rpx, centre, yaw, list);
    const double now = world.clock().unscaledTime();
    const bool blinkOn = std::fmod(now, 0.5) < 0.25;
    float pixelScale = float(Screen::height()) / 720.f;
    for (const minimap::MarkView& m : minimap::Visible(world)) {
        minimap::MapPoint mp = minimap::ToMap(m.position, centre, yaw, minimapRadius, m.clampToBorder);
        if (!mp.inside && !m.clampToBorder) continue;
        Vec2 p = c + mp.point * mapPx;
        // The vehicle the player sits in is under his own arrow.
        const bool ride = Has(m.icon, "police") || Has(m.icon, "vehicle");
        if (ride && Vec2{m.position.x - centre.x, m.position.z - centre.z}.Length() < 3.f) continue;
        float half = std::max(2.f, m.size * pixelScale * 0.5f);
        ImU32 col = MapColor(m.color);
        ImU32 edge = IM_COL32(0, 0, 0, 200);
        if (Has(m.icon, "police")) {
            // Red and blue by turns, like the light bar.
            ImU32 flash = blinkOn ? IM_COL32(235, 40, 40, 255) : IM_COL32(50, 110, 255, 255);
            list.AddRectFilled(toIm(p + Vec2{-half, half}), toIm(p + Vec2{half, -half}), flash, 2);
            list.AddRect(toIm(p + Vec2{-half, half}), toIm(p + Vec2{half, -half}), IM_COL32(255, 255, 255, 230), 2, 0, 1.5f);
        } else if (Has(m.icon, "vehicle")) {
            list.AddCircleFilled(toIm(p), half, col, 10);
            list.AddCircle(toIm(p), half, edge, 10);
        } else if (Has(m.icon, "car")) {
            // Pointing where the car heads, relative to the player's heading.
            float a = (90.f - (m.yaw - yaw)) * kDeg2Rad;
            Vec2 f{std::cos(a), std::sin(a)}, side{-f.y, f.x};
            list.AddTriangleFilled(toIm(p + f * half), toIm(p - f * half + side * (half * 0.7f)),
                                   toIm(p - f * half - side * (half * 0.7f)), col);
            list.AddTriangle(toIm(p + f * half), toIm(p - f * half + side * (half * 0.7f)),
                             toIm(p - f * half - side * (half * 0.7f)), edge);
        } else if (Has(m.icon, "dealer")) {
            list.AddQuadFilled(toIm(p + Vec2{0, half}), toIm(p + Vec2{half, 0}), toIm(p - Vec2{0, half}),
                               toIm(p - Vec2{half, 0}), col);
            list.AddQuad(toIm(p + Vec2{0, half}), toIm(p + Vec2{half, 0}), toIm(p - Vec2{0, half}),
                         toIm(p - Vec2{half, 0}), edge);
        } else if (Has(m.icon, "parking")) {
            list.AddRectFilled(toIm(p + Vec2{-half, half}), toIm(p + Vec2{half, -half}), col, 3);
            list.AddRect(toIm(p + Vec2{-half, half}), toIm(p + Vec2{half, -half}), edge, 3);
            // A "P" of three strokes.
            ImU32 ink = IM_COL32(255, 255, 255, 255);
            float s = half * 0.55f;
            list.AddLine(toIm(p + Vec2{-s * 0.5f, -s}), toIm(p + Vec2{-s * 0.5f, s}), ink, 2);
            list.AddCircle(toIm(p + Vec2{0, s * 0.45f}), s * 0.5f, ink, 10, 2);
        } else if (Has(m.icon, "target")) {
            list.AddCircleFilled(toIm(p), half, col, 16);
            list.AddCircle(toIm(p), half, edge, 16);
            list.AddCircle(toIm(p), half * 0.5f, IM_COL32(255, 255, 255, 230), 12, 1.5f);
        } else {
            list.AddCircleFilled(toIm(p), half, col, 16);
            list.AddCircle(toIm(p), half, edge, 16);
        }
    }
    // North on the rim.
    {
        minimap::MapPoint n = minimap::ToMap(centre + Vec3{0, 0, 1}, centre, yaw, 1.f, true);
        Vec2 at = c + n.point * (mapPx - 9);
        list.AddCircleFilled(toIm(at), 8, IM_COL32(20, 20, 24, 220), 12);
        ImVec2 q = toIm(at);
        list.AddText(ImVec2(q.x - 4, q.y - 7), IM_COL32(255, 255, 255, 240), "N");
    }
#endif
    list.AddCircle(toIm(c), rpx - 1, IM_COL32(255, 255, 255, 120), 64, 2.f);
    // The player in the middle, facing up.
    float s = std::max(5.f, rpx * 0.08f);
    ImVec2 tip = toIm(c + Vec2{0, s}), left = toIm(c + Vec2{-s * 0.7f, -s * 0.7f}),
           right = toIm(c + Vec2{s * 0.7f, -s * 0.7f}), notch = toIm(c + Vec2{0, -s * 0.3f});
    list.AddTriangleFilled(tip, right, notch, IM_COL32(255, 255, 255, 245));
    list.AddTriangleFilled(tip, notch, left, IM_COL32(255, 255, 255, 245));
    ImVec2 outline[4] = {tip, right, notch, left};
    list.AddPolyline(outline, 4, IM_COL32(0, 0, 0, 220), ImDrawFlags_Closed, 1.5f);
}

}  // namespace cr::render
