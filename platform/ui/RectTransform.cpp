/*
 * Resolves UI rectangles by walking up the node tree: FrameOf and ParentFrame call each other
 * until a root canvas or the top of the tree supplies a frame, then LayoutIn applies one element's
 * anchors, size and scale per level on the way back. Nothing is cached here, so each query sees
 * the current values. SetSize and SetScreenPosition solve the same formulas backwards for the
 * current anchors and pivot, so set those first.
 */
#include "platform/ui/RectTransform.h"

#include "platform/graphics/Camera.h"
#include "platform/scene/Entity.h"
#include "platform/ui/Canvas.h"

namespace cr::ui {

Rect ScreenMapping::Apply(const Rect& r) const {
    Vec2 a = Apply(r.min), b = Apply(r.max);
    // A negative scale (a mirrored element) swaps the corners.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

ElementFrame ScreenFrame() {
    return {Rect{{0, 0}, {float(Screen::width()), float(Screen::height())}}, ScreenMapping{}};
}

ElementFrame CanvasFrame(const Canvas& canvas) {
    float sf = canvas.scaleFactor();
    Screen::SafeInsets in = Screen::safeInsets();
    // Local (0, 0) lands on the inset corner: with a left inset of 40 and a factor of 2, canvas x
    // 100 is screen x 240.
    return {Rect{{0, 0}, canvas.size()}, ScreenMapping{{float(in.left), float(in.bottom)}, {sf, sf}}};
}

namespace {
struct Anchors {
    Vec2 min, max;
};
Anchors AnchorBox(const RectTransform& rt, const Rect& parent) {
    Vec2 ps = parent.size();
    return {{parent.min.x + ps.x * rt.anchorMin.x, parent.min.y + ps.y * rt.anchorMin.y},
            {parent.min.x + ps.x * rt.anchorMax.x, parent.min.y + ps.y * rt.anchorMax.y}};
}
Vec2 AnchorPivotPoint(const RectTransform& rt, const Anchors& a) {
    return {a.min.x + (a.max.x - a.min.x) * rt.pivot.x, a.min.y + (a.max.y - a.min.y) * rt.pivot.y};
}
ElementFrame ParentFrame(const Entity& e) {
    const Node* parent = e.node().parent();
    return parent ? FrameOf(parent->entity()) : ScreenFrame();
}
}  // namespace

ElementFrame LayoutIn(const RectTransform& rt, const ElementFrame& parent) {
    Anchors a = AnchorBox(rt, parent.local);
    Vec2 size{a.max.x - a.min.x + rt.sizeDelta.x, a.max.y - a.min.y + rt.sizeDelta.y};
    Vec2 pivotPoint = AnchorPivotPoint(rt, a) + rt.anchoredPosition;
    const Vec3& s = rt.node().localScale();
    ElementFrame f;
    f.local = {{-size.x * rt.pivot.x, -size.y * rt.pivot.y},
               {size.x * (1 - rt.pivot.x), size.y * (1 - rt.pivot.y)}};
    // The pivot is the local origin, so its screen position is the offset. Only the parent's
    // mapping places it; the element's own scale acts about it.
    f.toScreen.offset = parent.toScreen.Apply(pivotPoint);
    f.toScreen.scale = {parent.toScreen.scale.x * s.x, parent.toScreen.scale.y * s.y};
    return f;
}

ElementFrame FrameOf(const Entity& e) {
    // Tested first, so a root canvas's own RectTransform is not consulted here.
    if (const Canvas* c = e.GetComponent<Canvas>(); c && c->isRootCanvas()) return CanvasFrame(*c);
    if (const RectTransform* rt = e.GetComponent<RectTransform>())
        return LayoutIn(*rt, ParentFrame(e));
    return ParentFrame(e);
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

void RectTransform::SetSize(Vec2 size) {
    Rect parent = ParentFrame(entity()).local;
    Anchors a = AnchorBox(*this, parent);
    // With anchors 0..1 in a parent 800 wide, a size of 300 stores -500, so the element still
    // resizes with its parent.
    sizeDelta = {size.x - (a.max.x - a.min.x), size.y - (a.max.y - a.min.y)};
}

Rect RectTransform::rect() const { return frame().local; }
ElementFrame RectTransform::frame() const { return LayoutIn(*this, ParentFrame(entity())); }
Rect RectTransform::ScreenRect() const { return frame().ScreenRect(); }
Vec2 RectTransform::ScreenPosition() const { return frame().toScreen.offset; }

void RectTransform::SetScreenPosition(Vec2 screen) {
    ElementFrame parent = ParentFrame(entity());
    Vec2 wanted = parent.toScreen.Inverse(screen);
    anchoredPosition = wanted - AnchorPivotPoint(*this, AnchorBox(*this, parent.local));
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // No early exit: each canvas found higher up replaces the last, leaving the outermost.
    for (const Node* n = &node(); n; n = n->parent())
        if (Canvas* c = n->entity().GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace cr::ui
