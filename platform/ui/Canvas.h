#pragma once
// The root of a UI tree, sized to the screen. Every UI element below it is laid out in canvas
// units; with a reference resolution the canvas scales so that a layout made for that
// resolution fits the real screen (1280x720 headless).
#include "platform/math/Math.h"
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"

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
    /// The canvas's size in canvas units: the screen's safe area (Screen::safeInsets) divided by
    /// the scale factor. The canvas covers the safe area only.
    Vec2 size() const;
    /// True unless another canvas is above it; a nested canvas lays out like any element.
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
};

/// The live canvases of a world in the order they came on, so that drawing and hit-testing
/// never scan the whole scene (World::System<CanvasRegistry>()).
class CanvasRegistry : public EngineSystem {
public:
    explicit CanvasRegistry(World&) {}
    void Add(Canvas* c);
    void Remove(Canvas* c);
    /// Live, enabled canvases on active entities, in the order they came on.
    std::vector<Canvas*> Live() const;

private:
    std::vector<Ref<Canvas>> canvases_;
};

}  // namespace cr::ui
