#pragma once
// The root of a UI tree, sized to the screen. Every UI element below it is laid out in canvas
// units; with a reference resolution the canvas scales so that a layout made for that
// resolution fits the real screen (1280x720 headless).
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr::ui {

class Canvas : public Component {
public:
    /// Canvases draw in ascending order (higher = on top, and hit first); equal orders draw
    /// in creation order.
    int sortingOrder = 0;
    /// The resolution the layout was made for, pixels; (0, 0) = one canvas unit per pixel.
    Vec2 referenceResolution{0, 0};
    /// With a reference resolution: 0 fits the width, 1 the height, between mixes the two
    /// (geometric mean, so a screen twice as wide and as high scales by 2 either way).
    float matchWidthOrHeight = 0.5f;

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas's size in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    /// True unless another canvas is above it; a nested canvas lays out like any element.
    bool isRootCanvas() const;
};

}  // namespace cr::ui
