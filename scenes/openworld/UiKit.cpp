/*
 * Creates HUD entities from a parent, an anchor, a position and a size. The builders for panels,
 * images and texts share one pattern: a child entity in the parent's world, its rectangle from
 * Place, then the component that draws. MakeButton builds on MakeImage and MakeText.
 */
#include "scenes/openworld/UiKit.h"

#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cr::uikit {
namespace {
// Adds a new RectTransform, so call it once per entity. With point anchors `size` is the element's
// own size; with kStretch it is added to the parent's, so {} fills the parent exactly.
ui::RectTransform* Place(Entity* e, Anchor a, Vec2 pos, Vec2 size) {
    auto* rt = e->AddComponent<ui::RectTransform>();
    rt->anchorMin = a.min;
    rt->anchorMax = a.max;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}
}  // namespace

Entity* MakeCanvas(World& w, const std::string& name, int sortingOrder) {
    Entity* e = w.CreateEntity(name);
    auto* canvas = e->AddComponent<ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->referenceResolution = {1280, 720};
    return e;
}

// The world comes from the parent, which therefore must not be null; the same holds for the other
// builders that take one.
Entity* MakePanel(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size, bool group) {
    Entity* e = parent->entity().world().CreateEntity(name, parent);
    Place(e, a, pos, size);
    if (group) e->AddComponent<ui::CanvasGroup>();
    return e;
}

ui::Image* MakeImage(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size,
                     Color color, const std::string& sprite) {
    Entity* e = parent->entity().world().CreateEntity(name, parent);
    Place(e, a, pos, size);
    auto* img = e->AddComponent<ui::Image>();
    img->color = color;
    img->sprite = sprite;
    return img;
}

ui::Text* MakeText(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size,
                   const std::string& text, int fontSize, Color color) {
    Entity* e = parent->entity().world().CreateEntity(name, parent);
    Place(e, a, pos, size);
    auto* t = e->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

ui::Button* MakeButton(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size,
                       const std::string& label, std::function<void()> onClick, Color color) {
    ui::Image* bg = MakeImage(parent, name, a, pos, size, color, "button");
    Entity* e = &bg->entity();
    auto* b = e->AddComponent<ui::Button>();
    // An empty function is not registered, as calling one would throw.
    if (onClick) b->onClick.Add(e, std::move(onClick));
    // With an empty text no "Label" child exists, so code that looks for it must expect none.
    if (!label.empty())
        MakeText(&e->node(), "Label", kStretch, {}, {}, label, 26, Color::White());
    return b;
}

std::function<void()> TapInput(const std::string& inputButton) {
    // The name is captured by copy, because the lambda outlives the caller's string.
    return [inputButton] {
        // Down and up at once: the input keeps the press for the next frame.
        Input::SetButton(InputSource::Touch, inputButton, true);
        Input::SetButton(InputSource::Touch, inputButton, false);
    };
}

}  // namespace cr::uikit
