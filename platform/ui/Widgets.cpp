// Image, Text, Button and Slider: the small behaviours of the UI's leaf components.
#include <cmath>

#include "platform/scene/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cr::ui {

// NaN is caught before the clamp because comparisons with NaN are false, so a clamp cannot be
// relied on to remove it.
void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.f : mathf::Clamp01(amount);
}

std::vector<TextRun> Text::Runs() const { return RunsTinted(color.a * GroupAlpha(entity())); }

std::vector<TextRun> Text::RunsTinted(float tint) const {
    // Tag colours replace the colour but keep the label's own alpha and its groups' fade, so a
    // fading dialog fades its red digits too.
    TextStyle base;
    // The base alpha is 1 because the tint from Runs() already holds the label's alpha; using
    // color.a here would apply it twice. With a label alpha of 0.5 and a group alpha of 0.5, the
    // tint is 0.25 and a plain run ends at 0.25.
    base.color = {color.r, color.g, color.b, 1.f};
    base.size = fontSize;
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    auto runs = ParseRichText(text, base, richText);
    for (auto& r : runs) r.style.color.a *= tint;
    return runs;
}

std::string Text::PlainText() const { return richText ? StripRichText(text) : text; }

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupInteractable(entity());
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Raise();
    return true;
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) v = min_;
    v = mathf::Clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so a drag that lands on the stored value raises no
    // event.
    bool changed = v != value_;
    value_ = v;
    // Runs even when the value is unchanged, since SetRange can move the filled share alone, and
    // before the event, so listeners find value and fill up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Raise(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetRange(float lo, float hi) {
    if (std::isnan(lo) || std::isnan(hi)) return;
    if (hi < lo) std::swap(lo, hi);
    min_ = lo;
    max_ = hi;
    // Fits the current value to the new limits and notifies if that moves it: 8 in a new range of
    // 0 to 5 becomes 5.
    Set(value_, true);
}

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f;
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    SetValue(min_ + (max_ - min_) * mathf::Clamp01(t));
}

// Turns the point into a share of the slider's own rectangle; points beyond its ends are clamped
// in SetNormalizedValue. On a track from x 100 to 300, a touch at 250 gives 0.75, or 0.25 for
// RightToLeft.
void Slider::SetFromScreenPoint(Vec2 p) {
    RectTransform* rt = entity().GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->ScreenRect();
    float tx = r.width() > 0 ? (p.x - r.min.x) / r.width() : 0.f;
    float ty = r.height() > 0 ? (p.y - r.min.y) / r.height() : 0.f;
    switch (direction) {
        case Direction::LeftToRight: SetNormalizedValue(tx); break;
        case Direction::RightToLeft: SetNormalizedValue(1 - tx); break;
        case Direction::BottomToTop: SetNormalizedValue(ty); break;
        case Direction::TopToBottom: SetNormalizedValue(1 - ty); break;
    }
}

bool Slider::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupInteractable(entity());
}

// Sizes the fill through its anchors alone: at a share of 0.25, RightToLeft spans 0.75 to 1 of the
// parent's width.
void Slider::UpdateVisuals() {
    RectTransform* fill = fillRect.get();
    if (!fill) return;
    float t = normalizedValue();
    switch (direction) {
        case Direction::LeftToRight: fill->anchorMin = {0, 0}; fill->anchorMax = {t, 1}; break;
        case Direction::RightToLeft: fill->anchorMin = {1 - t, 0}; fill->anchorMax = {1, 1}; break;
        case Direction::BottomToTop: fill->anchorMin = {0, 0}; fill->anchorMax = {1, t}; break;
        case Direction::TopToBottom: fill->anchorMin = {0, 1 - t}; fill->anchorMax = {1, 1}; break;
    }
}

}  // namespace cr::ui
