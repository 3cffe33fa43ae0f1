/*
 * Draws the HUD's pictures straight into an ImGui draw list, choosing the drawing code by sprite
 * name. Callers give a rectangle in pixels with y up, and the screen height turns every point into
 * ImGui's y down just before it is added. Larger shapes are drawn inside DrawHudShape itself,
 * while names starting with "icon:" go through Pen, which scales a drawing in units to the
 * rectangle. Star geometry is shared between the star sprites and the star icon through
 * StarCorners. Later shapes cover earlier ones, so shadows and dark edges come first. A false
 * result means that the name was unknown and nothing was added to the list.
 */
#include "render/HudShapes.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cr::render {
namespace {

// Channels are clamped to 0..1 before rounding, so an overbright colour cannot spill into its
// neighbour's bits: 0.5 gives 127.5 and rounds to 128, and 1.4 gives 255. The alpha is scaled
// first and clamped afterwards.
ImU32 Col(const Color& c, float alphaScale = 1.f) {
    auto u = [](float v) { return int(std::lround(mathf::Clamp01(v) * 255.f)); };
    return IM_COL32(u(c.r), u(c.g), u(c.b), u(c.a * alphaScale));
}

// Draws in a square "unit box": (-1, -1) to (1, 1) mapped onto the rectangle's middle square,
// y up, so every picture reads the same at any size.
struct Pen {
    ImDrawList& list;
    Vec2 centre;
    float half;    // pixels per unit
    float height;  // the screen's, for turning y up into ImGui's y down

    // With centre (100, 50), half 20 and height 720, the point (0, 1) lands at (100, 650): one
    // unit up is 20 pixels less in ImGui's y.
    ImVec2 P(float x, float y) const { return ImVec2(centre.x + x * half, height - (centre.y + y * half)); }
    // Strokes keep at least one pixel, so that small icons do not fade away: 0.14 units at 5
    // pixels per unit would be 0.7 and becomes 1.
    float W(float units) const { return std::max(1.f, units * half); }
    // The points must form a convex outline, because ImGui fills it as a fan from the first point.
    // Concave pictures are therefore split into several calls. ImGui turns the points into
    // vertices during the call, so the local vector may go away afterwards.
    void Poly(std::initializer_list<Vec2> pts, ImU32 c) const {
        std::vector<ImVec2> v;
        for (Vec2 p : pts) v.push_back(P(p.x, p.y));
        list.AddConvexPolyFilled(v.data(), int(v.size()), c);
    }
    void Line(float x0, float y0, float x1, float y1, ImU32 c, float w) const {
        list.AddLine(P(x0, y0), P(x1, y1), c, W(w));
    }
    // ImGui wants the upper left corner first, and with y up that is the larger y, hence y1 paired
    // with x0.
    void Rect(float x0, float y0, float x1, float y1, ImU32 c) const {
        list.AddRectFilled(P(x0, y1), P(x1, y0), c);
    }
    void Disc(float x, float y, float r, ImU32 c) const { list.AddCircleFilled(P(x, y), r * half, c, 24); }
    void Ring(float x, float y, float r, ImU32 c, float w) const { list.AddCircle(P(x, y), r * half, c, 32, W(w)); }
    // Angles are in radians from the positive x axis, and a1 may pass a full turn, as the "power"
    // icon does.
    void Arc(float x, float y, float r, float a0, float a1, ImU32 c, float w) const {
        // ImGui's angles run clockwise on screen (y down): ours run counter-clockwise.
        list.PathArcTo(P(x, y), r * half, -a0, -a1, 16);
        // Stroking also empties the path, so that the next arc starts afresh; flags 0 leave the
        // curve open.
        list.PathStroke(c, 0, W(w));
    }
};

void Triangle(const Pen& p, Vec2 a, Vec2 b, Vec2 c, ImU32 col) { p.Poly({a, b, c}, col); }

// False for a name it does not know.
bool Icon(const Pen& p, const std::string& name, ImU32 c) {
    const float t = 0.14f;  // stroke width, units
    if (name == "enter" || name == "exit") {
        // A door, and an arrow going in or coming out of it.
        p.list.AddRect(p.P(0.05f, 0.85f), p.P(0.75f, -0.85f), c, 0, 0, p.W(t));
        p.Disc(0.2f, 0, 0.08f, c);
        float dir = name == "enter" ? 1.f : -1.f;
        float x0 = name == "enter" ? -0.95f : 0.0f, x1 = name == "enter" ? -0.1f : -0.95f;
        // The shaft stops 0.25 short of the tip while the head's base lies 0.35 behind it, so the
        // two overlap by 0.1 and the shaft's blunt end does not show past the point. For "enter"
        // the tip is at -0.1, the shaft ends at -0.35 and the base is at -0.45.
        p.Line(x0, 0, x1 - dir * 0.25f, 0, c, t);
        Triangle(p, {x1, 0}, {x1 - dir * 0.35f, 0.3f}, {x1 - dir * 0.35f, -0.3f}, c);
    } else if (name == "gun") {
        p.Rect(-0.9f, 0.15f, 0.9f, 0.5f, c);                       // slide and barrel
        p.Poly({{-0.75f, 0.2f}, {-0.25f, 0.2f}, {-0.35f, -0.85f}, {-0.85f, -0.85f}}, c);  // grip
        p.list.AddRect(p.P(-0.2f, 0.15f), p.P(0.15f, -0.25f), c, 0, 0, p.W(0.1f));  // trigger guard
    } else if (name == "fire") {
        p.Ring(0, 0, 0.62f, c, t);
        p.Line(0, 0.95f, 0, 0.3f, c, t);
        p.Line(0, -0.95f, 0, -0.3f, c, t);
        p.Line(0.95f, 0, 0.3f, 0, c, t);
        p.Line(-0.95f, 0, -0.3f, 0, c, t);
        p.Disc(0, 0, 0.13f, c);
    } else if (name == "jump") {
        Triangle(p, {0, 0.95f}, {0.7f, 0.2f}, {-0.7f, 0.2f}, c);
        p.Rect(-0.25f, -0.5f, 0.25f, 0.25f, c);
        p.Rect(-0.7f, -0.95f, 0.7f, -0.75f, c);
    } else if (name == "horn") {
        p.Rect(-0.9f, -0.25f, -0.5f, 0.25f, c);
        p.Poly({{-0.5f, 0.25f}, {0.15f, 0.7f}, {0.15f, -0.7f}, {-0.5f, -0.25f}}, c);
        // Both arcs span 0.8 radians, about 46 degrees, either side of the x axis, so they open to
        // the right from the horn's mouth.
        p.Arc(0.15f, 0, 0.4f, -0.8f, 0.8f, c, 0.1f);
        p.Arc(0.15f, 0, 0.7f, -0.8f, 0.8f, c, 0.1f);
    } else if (name == "nitro") {
        // A lightning bolt in two convex halves.
        p.Poly({{0.35f, 0.95f}, {-0.55f, -0.05f}, {0.05f, -0.05f}, {0.45f, 0.95f}}, c);
        // This half reaches up to y 0.1 and the other down to -0.05, so they overlap and read as
        // one bolt.
        p.Poly({{-0.05f, 0.1f}, {0.55f, 0.1f}, {-0.35f, -0.95f}, {-0.45f, -0.95f}}, c);
    } else if (name == "brake") {
        p.Ring(0, 0, 0.6f, c, t);
        // 2.2 to 4.1 radians is centred on about pi, the left side; the next arc is centred on
        // zero, the right side.
        p.Arc(0, 0, 0.88f, 2.2f, 4.1f, c, t);
        p.Arc(0, 0, 0.88f, -0.95f, 0.95f, c, t);
        p.Rect(-0.08f, -0.3f, 0.08f, 0.35f, c);
        p.Disc(0, -0.42f, 0.08f, c);
    } else if (name == "pause") {
        p.Rect(-0.55f, -0.7f, -0.15f, 0.7f, c);
        p.Rect(0.15f, -0.7f, 0.55f, 0.7f, c);
    } else if (name == "prev" || name == "next") {
        // Multiplying every x by s mirrors the picture, so both directions share one set of
        // coordinates.
        float s = name == "next" ? 1.f : -1.f;
        Triangle(p, {s * -0.85f, 0.6f}, {s * -0.85f, -0.6f}, {s * 0.0f, 0}, c);
        Triangle(p, {s * 0.0f, 0.6f}, {s * 0.0f, -0.6f}, {s * 0.85f, 0}, c);
    } else if (name == "playpause") {
        Triangle(p, {-0.85f, 0.6f}, {-0.85f, -0.6f}, {-0.05f, 0}, c);
        p.Rect(0.2f, -0.6f, 0.4f, 0.6f, c);
        p.Rect(0.6f, -0.6f, 0.8f, 0.6f, c);
    } else if (name == "volup" || name == "voldown") {
        p.Rect(-0.9f, -0.25f, -0.55f, 0.25f, c);
        p.Poly({{-0.55f, 0.25f}, {-0.1f, 0.65f}, {-0.1f, -0.65f}, {-0.55f, -0.25f}}, c);
        p.Line(0.2f, 0, 0.9f, 0, c, t);
        // The upright stroke turns the minus shared by both names into a plus.
        if (name == "volup") p.Line(0.55f, 0.35f, 0.55f, -0.35f, c, t);
    } else if (name == "close") {
        p.Line(-0.6f, 0.6f, 0.6f, -0.6f, c, t * 1.2f);
        p.Line(-0.6f, -0.6f, 0.6f, 0.6f, c, t * 1.2f);
    } else if (name == "rocket") {
        p.Poly({{0, 0.95f}, {0.28f, 0.55f}, {0.28f, -0.45f}, {-0.28f, -0.45f}, {-0.28f, 0.55f}}, c);
        Triangle(p, {0.28f, -0.05f}, {0.6f, -0.6f}, {0.28f, -0.45f}, c);
        Triangle(p, {-0.28f, -0.05f}, {-0.28f, -0.45f}, {-0.6f, -0.6f}, c);
        Triangle(p, {-0.18f, -0.55f}, {0.18f, -0.55f}, {0, -0.95f}, c);
    } else if (name == "gift") {
        p.Rect(-0.75f, -0.85f, 0.75f, 0.2f, c);
        p.Rect(-0.85f, 0.25f, 0.85f, 0.5f, c);
        p.Ring(-0.25f, 0.7f, 0.2f, c, 0.1f);
        p.Ring(0.25f, 0.7f, 0.2f, c, 0.1f);
    } else if (name == "blast") {
        p.Disc(0, 0, 0.35f, c);
        for (int i = 0; i < 8; ++i) {
            float a = kPi * 0.25f * float(i);
            // The rays start at 0.5, leaving a gap outside the disc's radius of 0.35.
            p.Line(std::cos(a) * 0.5f, std::sin(a) * 0.5f, std::cos(a) * 0.95f, std::sin(a) * 0.95f, c, t);
        }
    } else if (name == "spirit") {
        p.Disc(0, 0, 0.4f, c);
        p.Arc(0, 0, 0.65f, 0.3f, 2.6f, c, 0.1f);
        p.Arc(0, 0, 0.85f, 3.4f, 5.7f, c, 0.1f);
    } else if (name == "ulti") {
        for (int i = 0; i < 6; ++i) {
            // Spikes stand 60 degrees apart, starting straight up. The base corners b and d lie 30
            // degrees either side of the tip, so neighbouring spikes share a corner.
            float a = kPi / 3.f * float(i) + kPi / 2.f, b = a + kPi / 6.f, d = a - kPi / 6.f;
            Triangle(p, {std::cos(a) * 0.95f, std::sin(a) * 0.95f}, {std::cos(d) * 0.35f, std::sin(d) * 0.35f},
                     {std::cos(b) * 0.35f, std::sin(b) * 0.35f}, c);
        }
        // A radius of 0.38 covers the spikes' base corners at 0.35 and joins them into one body.
        p.Disc(0, 0, 0.38f, c);
    } else if (name == "skip") {
        Triangle(p, {-0.7f, 0.65f}, {-0.7f, -0.65f}, {0.35f, 0}, c);
        p.Rect(0.45f, -0.65f, 0.7f, 0.65f, c);
    } else if (name == "zoom") {
        p.Ring(-0.15f, 0.15f, 0.58f, c, t);
        p.Line(-0.15f, 0.5f, -0.15f, -0.2f, c, 0.07f);
        p.Line(-0.5f, 0.15f, 0.2f, 0.15f, c, 0.07f);
        // The handle starts about 0.61 from the lens centre. The ring's stroke reaches 0.58 + 0.07
        // = 0.65, so the two touch without a gap.
        p.Line(0.28f, -0.28f, 0.85f, -0.85f, c, t * 1.6f);
    } else if (name == "play") {
        Triangle(p, {-0.55f, 0.75f}, {-0.55f, -0.75f}, {0.75f, 0}, c);
    } else if (name == "heart") {
        // The lobes' centres are 0.42 out and their radius is 0.48, so both cross the middle by
        // 0.06 and leave no slit between them.
        p.Disc(-0.42f, 0.3f, 0.48f, c);
        p.Disc(0.42f, 0.3f, 0.48f, c);
        p.Poly({{-0.88f, 0.18f}, {0.88f, 0.18f}, {0, -0.9f}}, c);
    } else if (name == "clock") {
        p.Ring(0, 0, 0.8f, c, t);
        p.Line(0, 0, 0, 0.55f, c, t);
        p.Line(0, 0, 0.4f, -0.15f, c, t);
    } else if (name == "restart") {
        p.Arc(0, 0, 0.65f, 0.6f, 5.6f, c, t * 1.1f);
        // Must equal the arc's first angle, since the arrowhead is placed at that end of the
        // curve.
        const float a = 0.6f;
        Vec2 end{std::cos(a) * 0.65f, std::sin(a) * 0.65f};
        Triangle(p, end + Vec2{-0.3f, 0.25f}, end + Vec2{0.35f, 0.2f}, end + Vec2{0.15f, -0.4f}, c);
    } else if (name == "home") {
        Triangle(p, {0, 0.9f}, {0.9f, 0.05f}, {-0.9f, 0.05f}, c);
        p.Rect(-0.6f, -0.85f, -0.15f, 0.1f, c);
        p.Rect(0.15f, -0.85f, 0.6f, 0.1f, c);
        // This lintel joins the two walls above y -0.1, leaving a doorway 0.3 wide below it.
        p.Rect(-0.15f, -0.1f, 0.15f, 0.1f, c);
    } else if (name == "car") {
        p.Rect(-0.95f, -0.35f, 0.95f, 0.15f, c);
        p.Poly({{-0.5f, 0.15f}, {0.45f, 0.15f}, {0.25f, 0.55f}, {-0.35f, 0.55f}}, c);
        p.Disc(-0.5f, -0.4f, 0.22f, c);
        p.Disc(0.5f, -0.4f, 0.22f, c);
    } else if (name == "bike") {
        p.Ring(-0.55f, -0.3f, 0.35f, c, t);
        p.Ring(0.55f, -0.3f, 0.35f, c, t);
        p.Line(-0.55f, -0.3f, -0.05f, 0.25f, c, t);
        p.Line(-0.05f, 0.25f, 0.55f, -0.3f, c, t);
        p.Line(0.3f, 0.45f, 0.55f, -0.3f, c, t);
        p.Line(0.15f, 0.45f, 0.45f, 0.45f, c, t);
    } else if (name == "jetpack") {
        p.Rect(-0.55f, -0.35f, -0.1f, 0.7f, c);
        p.Rect(0.1f, -0.35f, 0.55f, 0.7f, c);
        Triangle(p, {-0.55f, -0.45f}, {-0.1f, -0.45f}, {-0.32f, -0.95f}, c);
        Triangle(p, {0.1f, -0.45f}, {0.55f, -0.45f}, {0.32f, -0.95f}, c);
    } else if (name == "heli") {
        p.Poly({{-0.55f, -0.45f}, {0.35f, -0.45f}, {0.55f, -0.05f}, {0.35f, 0.3f}, {-0.55f, 0.3f}}, c);
        p.Rect(0.3f, -0.05f, 0.95f, 0.1f, c);
        p.Line(-0.95f, 0.55f, 0.65f, 0.55f, c, t);
        p.Rect(-0.08f, 0.3f, 0.08f, 0.55f, c);
        p.Line(-0.6f, -0.7f, 0.4f, -0.7f, c, t);
    } else if (name == "tank") {
        p.Rect(-0.95f, -0.6f, 0.95f, -0.15f, c);
        p.Rect(-0.5f, -0.1f, 0.4f, 0.3f, c);
        p.Line(0.35f, 0.15f, 0.98f, 0.3f, c, t);
    } else if (name == "gear") {
        p.Ring(0, 0, 0.5f, c, t * 1.6f);
        for (int i = 0; i < 8; ++i) {
            float a = kPi * 0.25f * float(i);
            // The teeth begin at 0.55, inside the ring's stroke, which reaches about 0.61, so they
            // grow out of it without a gap.
            p.Line(std::cos(a) * 0.55f, std::sin(a) * 0.55f, std::cos(a) * 0.9f, std::sin(a) * 0.9f, c, t * 1.7f);
        }
    } else if (name == "power") {
        // 7.3 radians is a full turn plus about 1.02, so the opening runs from 1.02 to 2.1,
        // centred on straight up, where the upright stroke passes.
        p.Arc(0, -0.1f, 0.7f, 2.1f, 7.3f, c, t);
        p.Line(0, 0.95f, 0, 0.1f, c, t);
    } else if (name == "coin") {
        p.Disc(0, 0, 0.92f, c);
        // The marks use a fixed brown, because the icon's own colour would vanish on a disc of the
        // same colour.
        p.Ring(0, 0, 0.68f, IM_COL32(120, 70, 0, 200), 0.1f);
        p.Rect(-0.12f, -0.45f, 0.12f, 0.45f, IM_COL32(120, 70, 0, 220));
    } else if (name == "apps") {
        // Squares are 0.65 wide and step by 0.95, giving -0.8 to -0.15 and 0.15 to 0.8 on both
        // axes, with a gap of 0.3.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) p.Rect(-0.8f + 0.95f * i, -0.8f + 0.95f * j, -0.15f + 0.95f * i, -0.15f + 0.95f * j, c);
    } else if (name == "shield") {
        p.Poly({{-0.75f, 0.75f}, {0.75f, 0.75f}, {0.7f, 0.0f}, {0, -0.95f}, {-0.7f, 0.0f}}, c);
        p.Line(-0.3f, 0.05f, -0.05f, -0.25f, IM_COL32(0, 0, 0, 150), t);
        p.Line(-0.05f, -0.25f, 0.4f, 0.35f, IM_COL32(0, 0, 0, 150), t);
    } else if (name == "star") {
        Vec2 pts[10];
        // A star is not convex, so Poly cannot take it whole. Its spikes are filled as triangles
        // around the even corners, the tips, and the odd, inner corners form a convex pentagon for
        // the middle.
        StarCorners({0, 0}, 0.95f, pts);
        p.Poly({pts[9], pts[0], pts[1]}, c);
        for (int i = 1; i < 10; i += 2) p.Poly({pts[i], pts[(i + 1) % 10], pts[(i + 2) % 10]}, c);
        p.Poly({pts[1], pts[3], pts[5], pts[7], pts[9]}, c);
    } else if (name == "back") {
        Triangle(p, {-0.9f, 0}, {-0.2f, 0.65f}, {-0.2f, -0.65f}, c);
        p.Rect(-0.3f, -0.2f, 0.85f, 0.2f, c);
    } else if (name == "person") {
        p.Disc(0, 0.55f, 0.32f, c);
        p.Poly({{-0.65f, -0.9f}, {0.65f, -0.9f}, {0.55f, -0.05f}, {0.2f, 0.15f}, {-0.2f, 0.15f}, {-0.55f, -0.05f}}, c);
    } else if (name == "check") {
        p.Line(-0.7f, 0.0f, -0.2f, -0.5f, c, t * 1.4f);
        p.Line(-0.2f, -0.5f, 0.75f, 0.6f, c, t * 1.4f);
    } else if (name == "flag") {
        p.Rect(-0.7f, -0.95f, -0.55f, 0.9f, c);
        p.Poly({{-0.55f, 0.9f}, {0.8f, 0.55f}, {-0.55f, 0.2f}}, c);
    } else if (name == "city") {
        p.Rect(-0.95f, -0.9f, -0.45f, 0.3f, c);
        p.Rect(-0.4f, -0.9f, 0.1f, 0.85f, c);
        p.Rect(0.15f, -0.9f, 0.55f, 0.5f, c);
        p.Rect(0.6f, -0.9f, 0.95f, 0.05f, c);
    } else if (name == "altitude") {
        Triangle(p, {0, 0.95f}, {0.5f, 0.45f}, {-0.5f, 0.45f}, c);
        Triangle(p, {0, -0.95f}, {-0.5f, -0.45f}, {0.5f, -0.45f}, c);
        p.Rect(-0.1f, -0.45f, 0.1f, 0.45f, c);
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Corners run counter-clockwise in 36 degree steps from straight up. Even indices are tips at the
// full radius and odd ones are notches at 0.45 of it: index 0 is (centre.x, centre.y + radius) and
// index 1 lies at 126 degrees. The array must have room for ten points, as the parameter is really
// a pointer and its size is not checked.
void StarCorners(Vec2 centre, float radius, Vec2 out[10]) {
    for (int i = 0; i < 10; ++i) {
        float a = (90.f + 36.f * float(i)) * kDeg2Rad;
        float r = i % 2 ? radius * 0.45f : radius;
        out[i] = {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    }
}

// min is the lower left corner and max the upper right, in pixels with y up. Shapes that keep
// their proportions use r, half the shorter side, while the reticle, vignette, logo and button
// plates follow the full width and height.
bool DrawHudShape(ImDrawList& list, const std::string& sprite, Vec2 min, Vec2 max, const Color& color,
                  Vec2 screen) {
    const float H = screen.y;
    auto im = [H](Vec2 p) { return ImVec2(p.x, H - p.y); };
    const Vec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    const float r = std::min(max.x - min.x, max.y - min.y) * 0.5f;
    const ImU32 col = Col(color);
    // The shadow fades with the shape: at alpha 0.5 its own alpha is 85.
    const ImU32 shadow = IM_COL32(0, 0, 0, int(170 * mathf::Clamp01(color.a)));
    // Fills made of many triangles must not be anti-aliased: the seams would show.
    const ImDrawListFlags flags = list.Flags;
    // Filling from the centre suits a concave star, because every corner can be reached from there
    // in a straight line. The list's flags are put back afterwards, so later shapes keep the
    // caller's smoothing.
    auto fan = [&](const Vec2* pts, int n, Vec2 centre, ImU32 fill) {
        list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
        for (int i = 0; i < n; ++i) list.AddTriangleFilled(im(centre), im(pts[i]), im(pts[(i + 1) % n]), fill);
        list.Flags = flags;
    };
    // The buffer holds 16 points, so n must not exceed that; the stars pass ten.
    auto closed = [&](const Vec2* pts, int n, ImU32 line, float w) {
        ImVec2 v[16];
        for (int i = 0; i < n; ++i) v[i] = im(pts[i]);
        list.AddPolyline(v, n, line, ImDrawFlags_Closed, w);
    };

    if (sprite == "star" || sprite == "star-bright" || sprite == "star-outline") {
        Vec2 pts[10], shade[10];
        StarCorners(c, r, pts);
        // With y up, the negative y offset moves the shadow down, and the positive x moves it
        // right.
        StarCorners(c + Vec2{1.5f, -1.5f}, r, shade);
        const float rim = std::max(1.5f, r * 0.09f);
        if (sprite == "star" || sprite == "star-bright") {
            fan(shade, 10, c + Vec2{1.5f, -1.5f}, shadow);
            // The tint lightened toward white, inside a dark edge and a white rim: pure blue on
            // a blue sky is lost. The bright turn of a flashing star is lighter still.
            const float lift = sprite == "star" ? 0.35f : 0.7f;
            // Blue gets half the lift of the other channels, which makes the result warmer. With
            // lift 0.35, pure blue (0, 0, 1) becomes (0.35, 0.35, 1) and black becomes (0.35,
            // 0.35, 0.175).
            Color fill{color.r + (1 - color.r) * lift, color.g + (1 - color.g) * lift, color.b + (1 - color.b) * lift * 0.5f,
                       color.a};
            // The line straddles the outline, reaching 1.3 rim widths outward. The white rim drawn
            // last reaches 0.5, so 0.8 of a rim stays dark around it. Drawn later, this line would
            // cover the fill and the rim.
            closed(pts, 10, shadow, rim * 2.6f);
            fan(pts, 10, c, Col(fill));
            closed(pts, 10, IM_COL32(255, 255, 255, int(245 * mathf::Clamp01(color.a))), rim);
        } else {
            // The outline star is white over a faint dark fill; of the tint it uses only the
            // alpha.
            fan(pts, 10, c, IM_COL32(0, 0, 0, int(70 * mathf::Clamp01(color.a))));
            closed(shade, 10, shadow, rim);
            closed(pts, 10, Col(Color{1, 1, 1, color.a * 0.85f}), rim);
        }
        return true;
    }
    if (sprite == "reticle") {
        // Four ticks from the rectangle's edges inward, each over a dark line, and a dot.
        const float hw = (max.x - min.x) * 0.5f, hh = (max.y - min.y) * 0.5f;
        // Line width follows the screen, 2 pixels at a height of 720 and 3 at 1080, while tick
        // length follows the rectangle but stays at least 6.
        const float len = std::max(6.f, std::min(hw, hh) * 0.45f), w = std::max(2.f, H / 360.f);
        const Vec2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        // All dark lines go down before the coloured ones, so no shadow covers a neighbouring
        // tick.
        for (int pass = 0; pass < 2; ++pass)
            for (Vec2 d : dirs) {
                Vec2 outer = c + Vec2{d.x * hw, d.y * hh};
                Vec2 inner = outer - d * len;
                list.AddLine(im(inner), im(outer), pass == 0 ? shadow : col, pass == 0 ? w + 2 : w);
            }
        list.AddCircleFilled(im(c), w + 1, shadow, 12);
        list.AddCircleFilled(im(c), w * 0.6f, col, 12);
        return true;
    }
    if (sprite == "hitmarker") {
        const float w = std::max(2.f, H / 300.f);
        for (int pass = 0; pass < 2; ++pass)
            for (Vec2 d : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
                // Dividing by the square root of two makes the diagonal a unit vector, so the
                // marks run from exactly 0.45 r to r.
                Vec2 u = d * (1.f / std::sqrt(2.f));
                list.AddLine(im(c + u * (r * 0.45f)), im(c + u * r), pass == 0 ? shadow : col, pass == 0 ? w + 2 : w);
            }
        return true;
    }
    if (sprite == "scope") {
        // Dark all round the view: one ring thick enough to reach the rectangle's corners.
        const float hole = std::min(max.x - min.x, max.y - min.y) * 0.46f;
        // The ring's inner edge sits at the hole and its outer edge 4 pixels beyond the corners.
        // For 1920 by 1080 the hole is 496.8 and half the diagonal about 1101.5, so the ring is
        // about 608.7 thick, with its middle line at about 801.1.
        const float reach = Vec2{max.x - min.x, max.y - min.y}.Length() * 0.5f - hole + 4;
        // The ring is larger than the rectangle, so it is clipped to it; passing true also keeps
        // any clip already in force. The push must be matched by the pop.
        list.PushClipRect(im({min.x, max.y}), im({max.x, min.y}), true);
        list.AddCircle(im(c), hole + reach * 0.5f, IM_COL32(0, 0, 0, int(255 * color.a)), 96, reach);
        list.PopClipRect();
        list.AddCircle(im(c), hole, IM_COL32(10, 10, 10, int(255 * color.a)), 96, std::max(3.f, hole * 0.03f));
        const ImU32 ink = IM_COL32(0, 0, 0, int(230 * color.a));
        const float thin = std::max(1.f, hole / 220.f), thick = std::max(3.f, hole / 45.f);
        for (Vec2 d : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
            list.AddLine(im(c + d * (hole * 0.04f)), im(c + d * hole), ink, thin);
            list.AddLine(im(c + d * (hole * 0.55f)), im(c + d * hole), ink, thick);
            for (int i = 1; i <= 4; ++i) {  // range marks along the cross
                // Marks stand at 10, 20, 30 and 40 percent of the hole, on the thin part of the
                // cross, as the thick part starts at 55. With a hole of 500 they are 50 pixels
                // apart and 15 long.
                Vec2 at = c + d * (hole * 0.1f * float(i));
                Vec2 side{-d.y, d.x};
                list.AddLine(im(at - side * (hole * 0.015f)), im(at + side * (hole * 0.015f)), ink, thin);
            }
        }
        list.AddCircleFilled(im(c), std::max(1.5f, hole * 0.008f), IM_COL32(220, 30, 20, int(255 * color.a)), 12);
        return true;
    }
    if (sprite == "crosshair") {
        const float w = std::max(2.f, r * 0.07f);
        for (int pass = 0; pass < 2; ++pass) {
            ImU32 k = pass == 0 ? shadow : col;
            float ww = pass == 0 ? w + 2 : w;
            list.AddCircle(im(c), r * 0.62f, k, 32, ww);
            for (Vec2 d : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
                list.AddLine(im(c + d * (r * 0.3f)), im(c + d * r), k, ww);
        }
        list.AddCircleFilled(im(c), w * 0.8f, col, 12);
        return true;
    }
    if (sprite == "hit-arrow") {
        // The direction comes from where the rectangle lies relative to the screen's middle, so
        // placing the arrow also aims it. Within one pixel of the middle it points up, which
        // avoids dividing by zero.
        Vec2 d = c - screen * 0.5f;
        float len = d.Length();
        d = len > 1 ? d / len : Vec2{0, 1};
        // A wedge with its point outward and a curved back, like a piece of a ring round the
        // screen's middle.
        Vec2 side{-d.y, d.x};
        Vec2 tip = c + d * r, wingA = c - d * (r * 0.35f) + side * (r * 0.9f), wingB = c - d * (r * 0.35f) - side * (r * 0.9f);
        Vec2 notch = c + d * (r * 0.05f);
        // The notch makes the outline concave, so it is filled as two triangles sharing the edge
        // from tip to notch.
        list.AddTriangleFilled(im(tip), im(wingA), im(notch), col);
        list.AddTriangleFilled(im(tip), im(notch), im(wingB), col);
        ImVec2 rim[4] = {im(tip), im(wingA), im(notch), im(wingB)};
        list.AddPolyline(rim, 4, IM_COL32(255, 255, 255, int(200 * mathf::Clamp01(color.a))), ImDrawFlags_Closed, 1.5f);
        return true;
    }
    if (sprite == "vignette") {
        const float band = std::min(max.x - min.x, max.y - min.y) * 0.16f;
        // The clear end keeps the tint's red, green and blue, so the fade changes opacity without
        // drifting toward black.
        const ImU32 edge = col, none = Col(Color{color.r, color.g, color.b, 0});
        auto rect = [&](Vec2 a, Vec2 b, ImU32 tl, ImU32 tr, ImU32 br, ImU32 bl) {
            // ImGui takes the colours clockwise from the upper left, and the corners are swapped
            // in y to match its y down.
            list.AddRectFilledMultiColor(im({a.x, b.y}), im({b.x, a.y}), tl, tr, br, bl);
        };
        rect({min.x, max.y - band}, max, edge, edge, none, none);         // top
        rect(min, {max.x, min.y + band}, none, none, edge, edge);         // bottom
        rect(min, {min.x + band, max.y}, edge, none, none, edge);         // left
        rect({max.x - band, min.y}, max, none, edge, edge, none);         // right
        return true;
    }
    if (sprite == "heart") {
        Pen p{list, c, r, H};
        p.Disc(-0.42f, 0.3f, 0.48f, col);
        p.Disc(0.42f, 0.3f, 0.48f, col);
        p.Poly({{-0.88f, 0.18f}, {0.88f, 0.18f}, {0, -0.9f}}, col);
        return true;
    }
    if (sprite == "logo") {
        // The title's backdrop over the whole rectangle: a skyline in the colour with lit
        // windows standing on a dark road (where the title goes) with the centre line's dashes.
        const float w = max.x - min.x, h = max.y - min.y;
        // Takes fractions of the rectangle, v counted from the bottom, and returns a point already
        // in ImGui's y down.
        auto at = [&](float u, float v) { return ImVec2(min.x + u * w, H - (min.y + v * h)); };
        static constexpr float kTowers[][3] = {  // left, right, top (fractions of the rectangle)
            {0.02f, 0.1f, 0.78f}, {0.09f, 0.17f, 0.92f}, {0.17f, 0.24f, 0.8f}, {0.24f, 0.33f, 1.f},
            {0.33f, 0.4f, 0.84f}, {0.4f, 0.5f, 0.95f},   {0.5f, 0.57f, 0.8f},  {0.57f, 0.66f, 1.f},
            {0.66f, 0.73f, 0.86f}, {0.73f, 0.82f, 0.96f}, {0.82f, 0.9f, 0.78f}, {0.9f, 0.98f, 0.88f}};
        const float a = mathf::Clamp01(color.a);
        const ImU32 window = Col({1, 0.92f, 0.6f, a * 0.85f});
        const float cell = std::max(2.f, h * 0.05f);
        for (const auto& t : kTowers) {
            list.AddRectFilled(at(t[0], t[2]), at(t[1], 0.6f), col);
            // Rows start 0.06 below the roof and stop above the road: a tower of 0.78 gets one row
            // at 0.72, while one of 1.0 gets four.
            for (float v = t[2] - 0.06f; v > 0.66f; v -= 0.09f)
                for (float u = t[0] + 0.015f; u + 0.02f < t[1]; u += 0.03f)
                    if ((int(u * 97) + int(v * 53)) % 3) {  // not every window is lit
                        const ImVec2 p0 = at(u, v);
                        list.AddRectFilled(p0, ImVec2(p0.x + cell, p0.y + cell), window);
                    }
        }
        list.AddRectFilled(at(0, 0.6f), at(1, 0), IM_COL32(24, 22, 34, int(245 * a)));
        list.AddRectFilled(at(0, 0.6f), at(1, 0.57f), col);
        for (float u = 0.03f; u < 0.97f; u += 0.08f)
            list.AddRectFilled(at(u, 0.08f), at(u + 0.04f, 0.05f), IM_COL32(255, 255, 255, int(200 * a)));
        return true;
    }
    if (sprite == "ring") {
        // A hint's ring round a control: a dark halo under a bright line, seen on any button.
        list.AddCircle(im(c), r * 0.9f, IM_COL32(0, 0, 0, int(150 * mathf::Clamp01(color.a))), 48,
                       std::max(3.f, r * 0.16f));
        list.AddCircle(im(c), r * 0.9f, col, 48, std::max(2.f, r * 0.08f));
        return true;
    }
    if (sprite.rfind("arrow-", 0) == 0) {
        // A solid arrow pointing the way its name says, with a dark edge.
        Pen p{list, c, r, H};
        const std::string way = sprite.substr(6);
        // The two axes are searched separately, so a name with both "up" and "right" gives a
        // diagonal.
        Vec2 d{way.find("right") != std::string::npos ? 1.f : way.find("left") != std::string::npos ? -1.f : 0.f,
               way.find("up") != std::string::npos ? 1.f : way.find("down") != std::string::npos ? -1.f : 0.f};
        // Without a direction word the vector would have no length to divide by, so the name
        // counts as unknown.
        if (d.x == 0 && d.y == 0) return false;
        d = d / d.Length();
        const Vec2 n{-d.y, d.x};
        // Maps distances along and across the arrow into the unit box, so one set of numbers
        // serves all directions.
        auto at = [&](float along, float across) { return d * along + n * across; };
        const ImU32 edge = IM_COL32(0, 0, 0, int(170 * mathf::Clamp01(color.a)));
        for (int pass = 0; pass < 2; ++pass) {
            // The dark pass is the same arrow grown by 0.12, its tip moving from 0.95 to 1.07, so
            // a rim shows round the coloured one.
            const float g = pass == 0 ? 0.12f : 0.f;
            const ImU32 fill = pass == 0 ? edge : col;
            p.Poly({at(0.95f + g, 0), at(0.05f - g * 0.5f, 0.75f + g), at(0.05f - g * 0.5f, -0.75f - g)}, fill);
            p.Poly({at(0.1f, 0.3f + g * 0.5f), at(0.1f, -0.3f - g * 0.5f), at(-0.9f - g, -0.3f - g * 0.5f),
                    at(-0.9f - g, 0.3f + g * 0.5f)}, fill);
        }
        return true;
    }
    if (sprite == "button" || sprite == "card") {
        // The game's buttons: a rounded plate in the colour, lighter across its upper half and
        // with a darker lip along its bottom edge, so that it stands off what lies behind.
        // "card" is the same plate, less rounded, for the mode cards and dialog boxes.
        const float w = max.x - min.x, h = max.y - min.y;
        // Rounding follows the shorter side up to 16 pixels: a button 60 high gets 13.2 and a card
        // of that height 4.8.
        const float round = std::min(std::min(w, h) * (sprite == "card" ? 0.08f : 0.22f), 16.f);
        const float a = mathf::Clamp01(color.a);
        const float lip = std::max(2.f, h * 0.06f);
        auto shade = [&](float k, float alpha) {
            return Col({color.r * k, color.g * k, color.b * k, alpha});
        };
        // The darker plate fills the whole rectangle, and the coloured one drawn over it stops
        // short of the bottom by the lip, which leaves the dark strip showing.
        list.AddRectFilled(im({min.x, max.y}), im({max.x, min.y}), shade(0.55f, a), round);
        list.AddRectFilled(im({min.x, max.y}), im({max.x, min.y + lip}), col, round);
        const bool card = sprite == "card";
        // A card's gloss is capped at 24 pixels, so a tall dialog gets a light strip along its
        // top, not a large pale area.
        const float gloss = card ? std::min(h * 0.3f, 24.f) : h * 0.45f;
        list.AddRectFilled(im({min.x + 2, max.y - 2}), im({max.x - 2, max.y - gloss}),
                           Col({1, 1, 1, a * (card ? 0.07f : 0.12f)}), std::max(0.f, round - 2),
                           ImDrawFlags_RoundCornersTop);
        list.AddRect(im({min.x, max.y}), im({max.x, min.y}), Col({1, 1, 1, a * 0.22f}), round, 0, 1.5f);
        return true;
    }
    if (sprite.rfind("icon:", 0) == 0) {
        Pen p{list, c, r, H};
        return Icon(p, sprite.substr(5), col);
    }
    return false;
}

}  // namespace cr::render
