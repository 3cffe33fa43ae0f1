/*
 * Builds the menu's buttons, mode cards and popups from the uikit pieces and fades panels in.
 * Button and Card both start from an unlabelled MakeButton plate coloured by StyleColor, then lay
 * out picture and text by arithmetic on the given size; those overlays take no touches, so presses
 * reach the plate. Popup returns an inactive panel for the caller to fill and switch on.
 */
#include "scenes/menu/MenuKit.h"

#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cr::menukit {
using namespace uikit;

namespace {
constexpr Color kShade{0, 0, 0, 0.62f};
constexpr Color kBox = uikit::kDialogBox;
constexpr Color kTitleBar = uikit::kDialogTitleBar;
constexpr Color kGold{1, 0.85f, 0.3f, 1};
}  // namespace

Color StyleColor(Style s) {
    switch (s) {
        case Style::Main: return {0.92f, 0.52f, 0.1f, 1};
        case Style::Good: return {0.16f, 0.6f, 0.3f, 1};
        // Plain shares the return below, so a value outside the enum gets slate too.
        case Style::Plain: break;
    }
    return {0.17f, 0.21f, 0.31f, 1};
}

ui::Button* Button(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size, const std::string& label,
                   const std::string& icon, std::function<void()> onClick, Style style) {
    ui::Button* b = MakeButton(parent, name, a, pos, size, "", std::move(onClick), StyleColor(style));
    Node* n = &b->entity().node();
    const float side = size.y * 0.46f;
    const float pad = label.empty() ? 0 : 14;
    if (!icon.empty()) {
        const Anchor at = label.empty() ? kCenter : Anchor{{0, 0.5f}, {0, 0.5f}};
        MakeImage(n, "Icon", at, {label.empty() ? 0 : pad + side * 0.5f, 0}, {side, side}, Color::White(),
                  "icon:" + icon)->raycastTarget = false;
    }
    if (!label.empty()) {
        // Shifting the stretched label by half of left and narrowing it by left moves only its
        // left edge, clear of the icon. At a height of 100 with an icon, side is 46 and left is
        // 60.
        const float left = icon.empty() ? 0 : pad + side;
        ui::Text* t = MakeText(n, "Label", kStretch, {left * 0.5f, 0}, {-left, 0}, label, 26);
        t->fontStyle = ui::FontStyle::Bold;
        t->raycastTarget = false;
    }
    return b;
}

ui::Button* Card(Node* parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size, const std::string& title,
                 const std::string& line, const std::string& icon, std::function<void()> onClick, Style style) {
    ui::Button* b = MakeButton(parent, name, a, pos, size, "", std::move(onClick), StyleColor(style));
    b->GetComponent<ui::Image>()->sprite = "card";
    Node* n = &b->entity().node();
    const float pic = size.y - 28;
    // The picture on a dark plate of its own.
    ui::Image* plate = MakeImage(n, "Picture", {{0, 0.5f}, {0, 0.5f}}, {14 + pic * 0.5f, 0}, {pic, pic},
                                 Color{0.06f, 0.07f, 0.1f, 1}, "card");
    plate->raycastTarget = false;
    MakeImage(&plate->entity().node(), "Icon", kCenter, {}, {pic * 0.7f, pic * 0.7f}, kGold, "icon:" + icon)
        ->raycastTarget = false;
    // For a 400 by 128 card, pic is 100, left 128 and w 260: a gap of 14 on both sides of the
    // picture, and 12 spare at the right.
    const float left = pic + 28, w = size.x - left - 12;
    ui::Text* t = MakeText(n, "Label", {{0, 0.5f}, {0, 0.5f}}, {left + w * 0.5f, size.y * 0.17f}, {w, 44}, title, 34);
    t->fontStyle = ui::FontStyle::Bold;
    t->raycastTarget = false;
    ui::Text* l = MakeText(n, "Line", {{0, 0.5f}, {0, 0.5f}}, {left + w * 0.5f, -size.y * 0.2f}, {w, 60}, line, 22,
                           Color{0.95f, 0.95f, 1, 1});
    l->raycastTarget = false;
    return b;
}

void PanelEntrance::OnEnable() {
    if (auto* group = GetComponent<ui::CanvasGroup>()) {
        // Tweens on this entity stop before alpha returns to 0, so a reopened panel starts its
        // fade afresh. Without a group nothing happens.
        tween::Kill(&entity());
        group->alpha = 0;
        tween::Alpha(group, 1, seconds).SetIgnoreTimeScale();
    }
}

Entity* Popup(Node* canvas, const std::string& name, const std::string& title, Vec2 box) {
    Entity* p = MakePanel(canvas, name, kStretch);
    MakeImage(&p->node(), "Shade", kStretch, {}, {}, kShade);
    MakeImage(&p->node(), "Box", kCenter, {}, box, kBox, "card");
    // Taking half the bar's 72 off the box's top makes their top edges meet: in a 400-high box the
    // bar spans 128 to 200 above centre.
    MakeImage(&p->node(), "TitleBar", kCenter, {0, box.y * 0.5f - 36}, {box.x, 72}, kTitleBar, "card");
    ui::Text* t = MakeText(&p->node(), "Title", kCenter, {0, box.y * 0.5f - 36}, {box.x - 40, 60}, title, 34, kGold);
    t->fontStyle = ui::FontStyle::Bold;
    p->SetActive(false);
    return p;
}

}  // namespace cr::menukit
