#pragma once
// The front end's buttons and boxes, one family: a plate in one of three colours (the main
// action orange, a good choice green, the rest slate), a picture drawn by the renderer
// ("icon:NAME") at its left and a label saying what it does; popups are opaque boxes under a
// title bar.
#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "scenes/openworld/UiKit.h"

namespace cr::menukit {
using cr::Component;

enum class Style { Main, Good, Plain };
Color StyleColor(Style s);

/// A button with an icon (none when `icon` is empty) and a label (an icon alone when empty).
ui::Button* Button(Node* parent, const std::string& name, uikit::Anchor a, Vec2 pos, Vec2 size,
                   const std::string& label, const std::string& icon, std::function<void()> onClick,
                   Style style = Style::Plain);

/// A mode card: a picture on the left, the mode's name in large type and a line saying what it is.
ui::Button* Card(Node* parent, const std::string& name, uikit::Anchor a, Vec2 pos, Vec2 size,
                 const std::string& title, const std::string& line, const std::string& icon,
                 std::function<void()> onClick, Style style = Style::Plain);

/// On a panel with a UI group: each time it comes on it fades in over `seconds` (real time), the
/// short way one screen gives way to the next.
class PanelEntrance : public Component {
public:
    float seconds = 0.25f;
    void OnEnable() override;
};

/// A full-screen popup, closed: a shade over the screen, an opaque box of `box` units with a
/// title bar across its top. Its content goes on the returned entity, centred on the box.
Entity* Popup(Node* canvas, const std::string& name, const std::string& title, Vec2 box);

}  // namespace cr::menukit
