/*
 * Turns the scene's UI entities into ImGui draw commands, afresh for each call. Hud::Draw takes
 * the items of ui::BuildDrawList in order: an image becomes a cut polygon, a vector shape or a
 * plain circle or rectangle, and text is split into words that are wrapped and aligned here. The
 * minimap is slipped in between the items and the touch stick goes on last. Positions are pixels
 * with y up until toIm flips them for ImGui, whose y runs down. FillPolygon and DiscOnMap are pure
 * geometry; Draw uses the first and DrawMapAreas the second.
 */
#include "render/Hud.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <string>

#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/TouchControls.h"
#include "render/HudShapes.h"


namespace cr::render {
namespace {

// Clamping comes before scaling so that a channel above 1 cannot spill into its neighbour in the
// packed value: 1.5 gives 255, 0.5 gives 128.
ImU32 ToImColor(const Color& c) {
    auto u = [](float v) { return int(std::lround(mathf::Clamp01(v) * 255.f)); };
    return IM_COL32(u(c.r), u(c.g), u(c.b), u(c.a));
}

// Only the haystack is lowered, so the needle has to be in lower case. The cast to unsigned char
// is there because std::tolower is undefined for negative values, which a plain char can hold.
bool Contains(const std::string& haystack, const char* needle) {
    std::string lower = haystack;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return lower.find(needle) != std::string::npos;
}

// Where a ray from `p` at `angle` (radians, y up) leaves the rectangle.
Vec2 RayToRect(Vec2 p, float angle, Vec2 min, Vec2 max) {
    float dx = std::cos(angle), dy = std::sin(angle);
    float t = FLT_MAX;
    // Components near zero are left out. At 90 degrees the float cosine is tiny but not zero, and
    // for a pivot on the rectangle's side it could give t = 0 and pin the result to the pivot.
    if (dx > 1e-6f) t = std::min(t, (max.x - p.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (min.x - p.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (max.y - p.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (min.y - p.y) / dy);
    if (t == FLT_MAX || t < 0) t = 0;
    return {p.x + dx * t, p.y + dy * t};
}

}  // namespace

// Straight fills give a smaller rectangle; radial ones give the pivot, then points along the
// outline in sweep order. Take a square from (0,0) to (100,100), Radial90, origin 0, clockwise,
// amount 0.5: the sweep runs from 90 down to 45 degrees and the result is (0,0), (0,100),
// (100,100).
std::vector<Vec2> Hud::FillPolygon(Vec2 min, Vec2 max, int method, int origin, bool clockwise,
                                   float amount) {
    amount = mathf::Clamp01(amount);
    if (amount <= 0 || max.x <= min.x || max.y <= min.y) return {};
    // Brings any origin into 0..3 so that it can index the tables below; -1 becomes 3.
    origin = ((origin % 4) + 4) % 4;
    auto fm = static_cast<ui::FillMethod>(method);
    if (fm == ui::FillMethod::Horizontal) {
        float w = (max.x - min.x) * amount;
        // Origin 1 anchors the fill at the right; any other value anchors it at the left.
        if (origin == 1) return {{max.x - w, min.y}, {max.x, min.y}, {max.x, max.y}, {max.x - w, max.y}};
        return {{min.x, min.y}, {min.x + w, min.y}, {min.x + w, max.y}, {min.x, max.y}};
    }
    if (fm == ui::FillMethod::Vertical) {
        float h = (max.y - min.y) * amount;
        if (origin == 1) return {{min.x, max.y - h}, {max.x, max.y - h}, {max.x, max.y}, {min.x, max.y}};
        return {{min.x, min.y}, {max.x, min.y}, {max.x, min.y + h}, {min.x, min.y + h}};
    }
    // Radial: a pivot, the direction the sweep starts from and the full sweep angle.
    Vec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    Vec2 pivot;
    float start, total;  // degrees, counter-clockwise from +x
    if (fm == ui::FillMethod::Radial90) {
        const Vec2 corners[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        pivot = corners[origin];
        start = 90.f * origin;
        total = 90.f;
    } else if (fm == ui::FillMethod::Radial180) {
        const Vec2 edges[4] = {{c.x, min.y}, {max.x, c.y}, {c.x, max.y}, {min.x, c.y}};
        pivot = edges[origin];
        start = 90.f * origin;
        total = 180.f;
    } else {
        pivot = c;
        start = -90.f + 90.f * origin;  // bottom, right, top, left
        total = 360.f;
    }
    float sweep = total * amount;
    // A clockwise quarter or half sweep begins at the far end of its arc, which keeps it inside
    // the rectangle. A full turn can begin at the same side either way.
    float a0 = clockwise ? start + total : start;
    if (fm == ui::FillMethod::Radial360) a0 = start;
    float dir = clockwise ? -1.f : 1.f;
    // The edge of the cut is straight between the rectangle's corners: the start, every
    // corner the sweep passes, and the end make the exact shape.
    std::vector<std::pair<float, Vec2>> along;  // (degrees into the sweep, point)
    along.push_back({0.f, RayToRect(pivot, a0 * kDeg2Rad, min, max)});
    for (Vec2 q : {min, Vec2{max.x, min.y}, max, Vec2{min.x, max.y}}) {
        Vec2 d = q - pivot;
        // The pivot's own corner has no direction from the pivot.
        if (d.Length() < 1e-4f) continue;
        // Degrees from the start of the sweep to this corner, in the turning direction. Corners at
        // either end are dropped, as the end points already stand there.
        float t = mathf::Repeat(dir * (std::atan2(d.y, d.x) * kRad2Deg - a0), 360.f);
        if (t > 1e-3f && t < sweep - 1e-3f) along.push_back({t, q});
    }
    along.push_back({sweep, RayToRect(pivot, (a0 + dir * sweep) * kDeg2Rad, min, max)});
    std::sort(along.begin(), along.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    // The pivot has to come first: Draw fans its triangles from point 0, and past 180 degrees the
    // shape is not convex.
    std::vector<Vec2> poly{pivot};
    for (const auto& [t, q] : along) poly.push_back(q);
    return poly;
}

// A very thin overlap may catch no rim point and give just the two crossings, so callers check for
// at least three points, as DrawMapAreas does.
std::vector<Vec2> Hud::DiscOnMap(Vec2 c, float r, Vec2 mapCentre, float mapRadius, int segments) {
    std::vector<Vec2> out;
    // Written as negations so that NaN radii are turned away too.
    if (!(r > 0) || !(mapRadius > 0) || segments < 3) return out;
    const float d = (c - mapCentre).Length();
    if (d >= r + mapRadius) return out;  // apart
    auto circle = [segments](Vec2 o, float radius) {
        std::vector<Vec2> pts;
        for (int i = 0; i < segments; ++i) {
            float a = 2.f * kPi * float(i) / float(segments);
            pts.push_back(o + Vec2{std::cos(a), std::sin(a)} * radius);
        }
        return pts;
    };
    if (d + r <= mapRadius) return circle(c, r);           // all of it on the map
    if (d + mapRadius <= r) return circle(mapCentre, mapRadius);  // it covers the map
    // The lens where they overlap: the points of each rim inside the other disc and the two
    // crossings, in order round a point inside the lens (it is convex).
    std::vector<Vec2> pts;
    for (Vec2 p : circle(c, r))
        if ((p - mapCentre).Length() <= mapRadius) pts.push_back(p);
    for (Vec2 p : circle(mapCentre, mapRadius))
        if ((p - c).Length() <= r) pts.push_back(p);
    // d is not zero here, because discs with one centre have already left through one of the two
    // returns above.
    const Vec2 u = (mapCentre - c) / d;
    // Distance from c to the line through both crossings. With d = 5, r = 4 and mapRadius = 3 it
    // is (25 + 16 - 9) / 10 = 3.2, and h is then 2.4.
    const float along = (d * d + r * r - mapRadius * mapRadius) / (2.f * d);
    // Rounding can push the difference just below zero when the rims barely touch.
    const float h = std::sqrt(std::max(0.f, r * r - along * along));
    const Vec2 foot = c + u * along, side{-u.y, u.x};
    pts.push_back(foot + side * h);
    pts.push_back(foot - side * h);
    Vec2 mid{0, 0};
    for (Vec2 p : pts) mid = mid + p;
    mid = mid / float(pts.size());
    // Ascending angle with y up makes the order counter-clockwise.
    std::sort(pts.begin(), pts.end(), [mid](Vec2 a, Vec2 b) {
        return std::atan2(a.y - mid.y, a.x - mid.x) < std::atan2(b.y - mid.y, b.x - mid.x);
    });
    return pts;
}

void Hud::Draw(World& world, ImDrawList& list, ImFont* font, int width, int height,
               const ui::TouchControls& touch) {
    stats_ = {};
    const float H = float(height);
    auto toIm = [H](Vec2 p) { return ImVec2(p.x, H - p.y); };
    // Fills are fans of triangles: anti-aliased edges would show as seams between them.
    const ImDrawListFlags aaFill = list.Flags & ImDrawListFlags_AntiAliasedFill;

    std::vector<ui::DrawItem> items = ui::BuildDrawList(world);
    // The minimap's marks go right over the map's own pictures, under whatever lies above it.
    Entity* map = world.Find("Minimap");
    // Ends as the index of the last item in the Minimap entity's subtree. If it stays at
    // items.size(), the map has no item of its own and is drawn after the loop.
    size_t afterMap = items.size();
    if (map)
        for (size_t i = 0; i < items.size(); ++i) {
            const Node& n = items[i].graphic->node();
            if (&n == &map->node() || n.IsChildOf(&map->node())) afterMap = i;
        }
    bool mapDrawn = false;
    for (size_t index = 0; index < items.size(); ++index) {
        if (map && !mapDrawn && index > afterMap && afterMap < items.size()) {
            DrawMinimap(world, *map, list);
            mapDrawn = true;
        }
        const ui::DrawItem& item = items[index];
        Vec2 mn = item.screenRect.min, mx = item.screenRect.max;
        if (mx.x < 0 || mn.x > width || mx.y < 0 || mn.y > height) continue;
        if (item.kind == ui::DrawItem::Kind::Image && item.image) {
            ++stats_.images;
            const ui::Image& img = *item.image;
            ImU32 col = ToImColor(item.color);
            // A full image takes the ordinary path below and so keeps its sprite's shape; a partly
            // filled one is a cut rectangle whatever its sprite.
            if (img.type == ui::ImageType::Filled && img.fillAmount() < 1.f) {
                auto poly = FillPolygon(mn, mx, int(img.fillMethod), img.fillOrigin,
                                        img.fillClockwise, img.fillAmount());
                if (poly.size() < 3) continue;
                // A fan from the first point, one triangle at a time: convex or not, it fills.
                list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
                for (size_t i = 1; i + 1 < poly.size(); ++i)
                    list.AddTriangleFilled(toIm(poly[0]), toIm(poly[i]), toIm(poly[i + 1]), col);
                // Sets the bit again only if it was on at entry, since the list is shared with
                // later drawing.
                list.Flags |= aaFill;
                continue;
            }
            if (!img.sprite.empty() && DrawHudShape(list, img.sprite, mn, mx, item.color, {float(width), H}))
                continue;
            Vec2 c = item.screenRect.center();
            float r = std::min(mx.x - mn.x, mx.y - mn.y) * 0.5f;
            if (Contains(img.sprite, "circle") || Contains(img.sprite, "round") ||
                       Contains(img.sprite, "knob")) {
                list.AddCircleFilled(toIm(c), r, col, 32);
            } else {
                // Corners grow with the shorter side up to 10 pixels: a side of 40 gives r = 20
                // and a rounding of 6, a side of 100 would give 15 and is capped.
                float rounding = img.sprite.empty() ? 0.f : std::min(r * 0.3f, 10.f);
                list.AddRectFilled(toIm({mn.x, mx.y}), toIm({mx.x, mn.y}), col, rounding);
            }
        } else if (item.kind == ui::DrawItem::Kind::Text && item.text && font) {
            ++stats_.texts;
            const ui::Text& t = *item.text;
            // Lay the runs out in words, wrapping at the rectangle's width.
            struct Piece {
                std::string text;
                const ui::TextRun* run;
                float size, w;
                bool newline;
            };
            // Has to be complete before the lines are built, because Line keeps pointers into it
            // and growth would move the pieces.
            std::vector<Piece> pieces;
            for (const ui::TextRun& run : item.runs) {
                float size = std::max(1.f, run.style.size * item.scale.y);
                size_t i = 0;
                while (i < run.text.size()) {
                    if (run.text[i] == '\n') {
                        pieces.push_back({"", &run, size, 0, true});
                        ++i;
                        continue;
                    }
                    // A word takes its trailing spaces with it, so their width counts in wrapping
                    // and alignment. Spaces at the start of a run form a piece of their own, so j
                    // always moves past i and the loop ends.
                    size_t j = i;
                    while (j < run.text.size() && run.text[j] != ' ' && run.text[j] != '\n') ++j;
                    while (j < run.text.size() && run.text[j] == ' ') ++j;
                    std::string word = run.text.substr(i, j - i);
                    float w = font->CalcTextSizeA(size, FLT_MAX, 0, word.c_str()).x;
                    pieces.push_back({word, &run, size, w, false});
                    i = j;
                }
            }
            struct Line {
                std::vector<const Piece*> pieces;
                float w = 0, h = 0;
            };
            std::vector<Line> lines(1);
            float maxW = mx.x - mn.x;
            for (const Piece& p : pieces) {
                if (p.newline) {
                    // An empty line takes its height from the newline's run; otherwise blank lines
                    // would collapse.
                    if (lines.back().h == 0) lines.back().h = p.size;
                    lines.emplace_back();
                    continue;
                }
                // A word wider than the rectangle still gets a line to itself, as an empty line
                // never wraps. The half pixel absorbs rounding in the summed widths.
                if (!lines.back().pieces.empty() && lines.back().w + p.w > maxW + 0.5f)
                    lines.emplace_back();
                lines.back().pieces.push_back(&p);
                lines.back().w += p.w;
                lines.back().h = std::max(lines.back().h, p.size);
            }
            float total = 0;
            for (const Line& l : lines) total += l.h;
            // Alignments count row by row: 5 gives column 2 and row 1, the right side at mid
            // height.
            int a = int(t.alignment);
            int col3 = a % 3, row3 = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
            // The top of the text block, y up. For a rectangle from 0 to 100 and a total of 40,
            // the middle row starts at 70 and ends at 30.
            float y = row3 == 0 ? mx.y : row3 == 1 ? (mn.y + mx.y + total) * 0.5f : mn.y + total;
            list.PushClipRect(toIm({mn.x - 2, mx.y + 2}), toIm({mx.x + 2, mn.y - 2}), true);
            for (const Line& l : lines) {
                float x = col3 == 0 ? mn.x : col3 == 1 ? (mn.x + mx.x - l.w) * 0.5f : mx.x - l.w;
                for (const Piece* p : l.pieces) {
                    ImU32 c = ToImColor(p->run->style.color);
                    ImVec2 at = toIm({x, y});
                    at.y += l.h - p->size;  // words of a smaller size sit on the baseline
                    // Taken before any glyph is added, so the slant below also reaches the second
                    // copy that bold text draws.
                    int firstVertex = list.VtxBuffer.Size;
                    list.AddText(font, p->size, at, c, p->text.c_str());
                    if (p->run->style.bold)
                        list.AddText(font, p->size, ImVec2(at.x + 1, at.y), c, p->text.c_str());
                    if (p->run->style.italic) {
                        // Slant the glyphs: shift each vertex right by its height above the
                        // baseline.
                        float baseline = at.y + p->size;
                        // A vertex 20 pixels above the baseline moves 4 to the right, while one on
                        // it stays.
                        for (int v = firstVertex; v < list.VtxBuffer.Size; ++v)
                            list.VtxBuffer[v].pos.x += (baseline - list.VtxBuffer[v].pos.y) * 0.2f;
                    }
                    x += p->w;
                }
                // The next line lies lower, which is a smaller y here.
                y -= l.h;
            }
            list.PopClipRect();
        }
    }
    // Covers a map whose items come last in the list, or that has none.
    if (map && !mapDrawn) DrawMinimap(world, *map, list);

    ui::TouchControls::StickView s = touch.stick();
    if (s.active) {
        list.AddCircleFilled(toIm(s.center), s.radius, IM_COL32(255, 255, 255, 40), 40);
        list.AddCircle(toIm(s.center), s.radius, IM_COL32(255, 255, 255, 110), 40, 2.f);
        list.AddCircleFilled(toIm(s.knob), s.radius * 0.42f, IM_COL32(255, 255, 255, 150), 28);
    }
}

}  // namespace cr::render
