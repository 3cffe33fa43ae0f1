#pragma once
// Layout of a UI element: where it sits inside its parent's rectangle, by anchors, pivot,
// anchored position and size. All UI coordinates are y-up; screen pixels count from the
// bottom-left corner of the screen, like Camera::WorldToScreenPoint.
//
// An element's rectangle is computed from the chain of RectTransforms up to its Canvas:
//   anchor box  = the parent's rectangle between anchorMin and anchorMax (fractions 0..1)
//   size        = anchor box size + sizeDelta
//   pivot point = the anchor box point at `pivot` + anchoredPosition
// The node's local scale (x, y) scales the element and its children about the pivot; the
// node's sibling index is the draw order among siblings (later = on top). The node's local
// position and rotation are not used by the layout: UI elements do not rotate.
// An entity without a RectTransform under a canvas takes its parent's rectangle unchanged.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr::ui {

class Canvas;

/// An axis-aligned rectangle, min = bottom-left corner.
struct Rect {
    Vec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return {width(), height()}; }
    Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    /// Inclusive of the edges.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const Rect&) const = default;
};

/// Maps an element's local coordinates (canvas units, origin at its pivot) to screen pixels:
/// screen = offset + local * scale.
struct ScreenMapping {
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    Vec2 Apply(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
    Vec2 Inverse(Vec2 s) const {
        return {scale.x != 0 ? (s.x - offset.x) / scale.x : 0.f,
                scale.y != 0 ? (s.y - offset.y) / scale.y : 0.f};
    }
    Rect Apply(const Rect& r) const;
};

/// The layout of one element, resolved: its own rectangle in local units and the mapping of
/// those units to the screen.
struct ElementFrame {
    Rect local;            // relative to the pivot, canvas units
    ScreenMapping toScreen;
    Rect ScreenRect() const { return toScreen.Apply(local); }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    /// Offset of the pivot from the anchor box's pivot point, canvas units.
    Vec2 anchoredPosition{0, 0};
    /// Size beyond the anchor box (the whole size when both anchors are equal), canvas units.
    Vec2 sizeDelta{100, 100};
    /// The element's own reference point, fractions of its size (0.5, 0.5 = centre).
    Vec2 pivot{0.5f, 0.5f};

    /// Fills the parent: anchors 0..1, no size delta, no offset.
    void Stretch();
    /// Sets the size (canvas units) keeping the current anchors.
    void SetSize(Vec2 size);

    /// The element's rectangle relative to its pivot, canvas units.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    /// The element's rectangle on the screen, pixels.
    Rect ScreenRect() const;
    ElementFrame frame() const;
    /// Where the pivot is on the screen, pixels.
    Vec2 ScreenPosition() const;
    /// Moves the element (through anchoredPosition) so that its pivot lands on a screen point.
    void SetScreenPosition(Vec2 screenPixels);
    /// The root canvas this element is drawn on, or null when it is on none (it then lays out
    /// against the whole screen at one unit per pixel).
    Canvas* canvas() const;
};

/// The resolved layout of any entity: its RectTransform's, its canvas's when it is a root
/// canvas, or its parent's rectangle when it has neither (the whole screen at the top).
/// Walks up to the canvas: O(depth).
ElementFrame FrameOf(const Entity& e);
/// The whole screen at one unit per pixel.
ElementFrame ScreenFrame();
/// A root canvas's own frame: the screen in canvas units.
ElementFrame CanvasFrame(const Canvas& canvas);
/// An element laid out inside its parent's frame (for walking a tree top-down in one pass).
ElementFrame LayoutIn(const RectTransform& element, const ElementFrame& parent);

}  // namespace cr::ui
