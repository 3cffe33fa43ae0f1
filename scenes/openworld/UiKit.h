#pragma once
// Small builders for HUD entities, so scene code reads as a layout: a panel here, a button
// there. Positions are in canvas units of the 1280x720 reference screen.
#include <functional>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

namespace uikit {

struct Anchor {
    Vec2 min, max;
};
inline constexpr Anchor kStretch{{0, 0}, {1, 1}};
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kBottomLeft{{0, 0}, {0, 0}};
inline constexpr Anchor kBottomRight{{1, 0}, {1, 0}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}};

// The look every popup and dialog shares: an opaque box under a title bar.
inline constexpr Color kDialogBox{0.1f, 0.11f, 0.16f, 1};
inline constexpr Color kDialogTitleBar{0.2f, 0.24f, 0.36f, 1};

/// The root canvas of a scene's HUD.
Entity* MakeCanvas(World& w, const std::string& name, int sortingOrder = 0);
/// An empty element (a panel without a background); with a UI group when `group`.
Entity* MakePanel(Node* parent, const std::string& name, Anchor a = kStretch, Vec2 pos = {},
                  Vec2 size = {0, 0}, bool group = true);
/// A coloured rectangle (or a sprite by name).
ui::Image* MakeImage(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size,
                     Color color, const std::string& sprite = "");
ui::Text* MakeText(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size,
                   const std::string& text, int fontSize = 20, Color color = Color::White());
/// A round-cornered button with a label; `onClick` runs when it is pressed (touch, mouse or
/// the console's `press NAME`).
ui::Button* MakeButton(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size,
                       const std::string& label, std::function<void()> onClick,
                       Color color = Color{0.1f, 0.1f, 0.1f, 0.6f});
/// A tap that the game reads as the input button `inputButton` held for one frame (the
/// action button, the exit button).
std::function<void()> TapInput(const std::string& inputButton);

}  // namespace uikit
}  // namespace cr
