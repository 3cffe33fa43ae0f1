#pragma once
// The UI of a world as a whole: the draw list the renderer walks, hit-testing of touches and
// the mouse against it, pressing buttons by name (the console's `press NAME`) and the names
// of the open panels (`state ui`).
//
// Draw order: root canvases by sortingOrder (then creation order); inside a canvas, depth
// first, a parent before its children, children in sibling order. What draws later is on top
// and is hit first.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cr::ui {


/// One thing to draw, resolved: everything the renderer needs, in screen pixels.
struct DrawItem {
    enum class Kind { Image, Text } kind = Kind::Image;
    const Graphic* graphic = nullptr;  // the Image or Text component
    Rect screenRect;          // pixels from the bottom-left of the screen
    Vec2 scale;               // pixels per canvas unit (canvas scale times node scales): font size x scale.y
    Color color;              // final colour: the graphic's colour with the groups' alpha
    // Image only.
    const Image* image = nullptr;
    // Text only: runs with final colours (the groups' alpha multiplied in).
    const Text* text = nullptr;
    std::vector<TextRun> runs;
};

/// Everything visible to draw this frame, back to front. Skips inactive entities, disabled
/// graphics and those whose final alpha is 0.
std::vector<DrawItem> BuildDrawList(World& world);
/// The live root canvases, back to front.
std::vector<Canvas*> CanvasesInDrawOrder(World& world);

/// The topmost graphic under a screen point that catches touches (raycastTarget, every UI
/// group above it blocking raycasts), or null.
Graphic* RaycastTop(World& world, Vec2 screenPixels);
bool IsPointerOverUI(World& world, Vec2 screenPixels);
/// The button a touch at this point would press: the first Button on the topmost hit graphic
/// or its ancestors, when it can be pressed. Null when the topmost hit has none (a panel in
/// front blocks the buttons behind it).
Button* ButtonAt(World& world, Vec2 screenPixels);

/// Clicks the active, interactable button on the entity of that name, or of a path
/// "Dialog/Button" (a descendant of an entity named "Dialog"). The first match in creation
/// order that can be pressed wins. False when none could be pressed.
bool PressButton(World& world, std::string_view entityName);

/// Names of the open panels, in draw order: active entities that carry a CanvasGroup, or are
/// direct children of a root canvas. A panel inside another panel is listed too.
std::vector<std::string> ActivePanels(World& world);

/// Touch and mouse input for the UI of one world (World::System<UiInput>()). A press goes to
/// the button under the finger when it goes down and clicks when it comes up still over the
/// same button; a finger that goes down on a slider drags it.
class UiInput : public EngineSystem {
public:
    explicit UiInput(World& world) : world_(world) {}
    /// Returns true when the UI took the pointer (it went down over a UI element), so the
    /// game's touch controls should ignore it.
    bool PointerDown(int pointerId, Vec2 screenPixels);
    void PointerMove(int pointerId, Vec2 screenPixels);
    /// Returns true when this release clicked a button.
    bool PointerUp(int pointerId, Vec2 screenPixels);
    bool IsPointerCaptured(int pointerId) const;
    void SceneUnloaded() override { pointers_.clear(); }

private:
    struct Pointer;
    void Release(Pointer& p);
    struct Pointer {
        int id;
        Ref<Button> button;
        Ref<Slider> slider;
    };
    World& world_;
    std::vector<Pointer> pointers_;
};

}  // namespace cr::ui
