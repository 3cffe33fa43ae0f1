/*
 * Builds the title as a small tree of UI entities: a root rect, a tinted "logo" image of the same
 * size and bold text over it. Sizes and the text's offset are multiplied by one `scale`, so the
 * proportions hold. Neither image nor text is a raycast target.
 */
#include "platform/loading/Logo.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cr {
namespace {
ui::RectTransform* Element(World& w, Node& parent, const char* name, Vec2 pos, Vec2 size) {
    auto* rt = w.CreateEntity(name, &parent)->AddComponent<ui::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

void Title(World& w, Node& logo, const char* name, Vec2 pos, float scale, Color color) {
    auto* t = Element(w, logo, name, pos, {520 * scale, 110 * scale})->entity().AddComponent<ui::Text>();
    t->text = "CITYRUSH";
    // The cast cuts off the fraction: scale 0.5 gives 46, scale 0.3 gives 27 from 27.6.
    t->fontSize = int(92 * scale);
    t->fontStyle = ui::FontStyle::Bold;
    t->color = color;
    t->raycastTarget = false;
}
}  // namespace

Entity* BuildLogo(World& w, Node& parent, Vec2 anchor, Vec2 pos, float scale) {
    ui::RectTransform* root = Element(w, parent, "Logo", pos, {520 * scale, 150 * scale});
    // Equal min and max make the anchor a single point.
    root->anchorMin = root->anchorMax = anchor;
    Node& logo = root->node();

    auto* art = Element(w, logo, "LogoArt", {0, 0}, {520 * scale, 150 * scale})
                    ->entity()
                    .AddComponent<ui::Image>();
    art->sprite = "logo";
    art->color = {0.95f, 0.55f, 0.12f, 0.95f};
    art->raycastTarget = false;

    Title(w, logo, "LogoTitle", {0, -22 * scale}, scale, {1, 0.96f, 0.85f, 1});
    return &root->entity();
}

}  // namespace cr
