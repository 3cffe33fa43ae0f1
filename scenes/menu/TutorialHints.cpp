/*
 * Keeps a ring and an arrow on a named screen control while the hint is active. OnEnable switches
 * earlier hints off, which hides their marks through their own OnDisable, and forgets the old
 * target; LateUpdate then finds the control by name and places both marks anew each frame.
 * Positions are in screen pixels but SetSize is given canvas units, hence the divisions by scale.
 */
#include "scenes/menu/TutorialHints.h"

#include <cmath>

#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchTargets.h"

namespace cr {
namespace {

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlaps(const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

}  // namespace

void HintPointer::OnEnable() {
    for (const Ref<Entity>& e : earlier)
        if (Entity* x = e.get()) x->SetActive(false);
    t_ = 0;
    target_ = {};
    // The marks stay hidden until LateUpdate has a control to put them on.
    Show(false);
}

void HintPointer::OnDisable() { Show(false); }

void HintPointer::Show(bool on) {
    if (ui::RectTransform* r = ring.get()) r->entity().SetActive(on);
    if (ui::Image* a = arrow.get()) a->entity().SetActive(on);
}

void HintPointer::LateUpdate() {
    if (targetName.empty()) return;
    t_ += Time::unscaledDeltaTime();
    // While no target is held the search repeats each frame, so the control may be created after
    // the hint.
    if (!target_)
        for (Entity* e : world().Entities())
            if (e && !e->destroyed() && e->name == targetName)
                if (auto* rt = e->GetComponent<ui::RectTransform>()) {
                    target_ = rt;
                    break;
                }
    ui::RectTransform* target = target_.get();
    ui::RectTransform* ringRect = ring.get();
    ui::Image* arrowImage = arrow.get();
    // A control that is not shown (ENTER away from any vehicle) is not pointed at.
    if (!target || !target->entity().activeInHierarchy() || !ringRect || !arrowImage) {
        Show(false);
        return;
    }
    Show(true);
    const ui::Rect t = target->ScreenRect();
    const ui::Canvas* canvas = ringRect->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    const float side = std::max(t.width(), t.height()) * 1.3f;
    ringRect->SetSize(Vec2{side, side} / scale);
    ringRect->SetScreenPosition(t.center());

    // The arrow on the first side of the ring that is clear of every other button and of the
    // screen's edges: left, above, right, below, then the corners. It bobs toward the control.
    auto* arrowRect = arrowImage->GetComponent<ui::RectTransform>();
    // The gap runs from the control's centre to the arrow's. For a 100-pixel control at scale 1,
    // side is 130 and gap is 65 + 28 + 6 = 99; bob then adds 0 to 10.
    const float a = 56 * scale, gap = side * 0.5f + a * 0.5f + 6 * scale;
    const float bob = (0.5f + 0.5f * std::sin(t_ * 6.f)) * 10 * scale;
    struct Side {
        Vec2 dir;
        const char* sprite;
    };
    // About one over the square root of two, so corner directions have length 1 and keep the same
    // gap.
    static constexpr float kD = 0.7071f;
    static constexpr Side kSides[] = {
        {{-1, 0}, "arrow-right"},        {{0, 1}, "arrow-down"},         {{1, 0}, "arrow-left"},
        {{0, -1}, "arrow-up"},           {{-kD, kD}, "arrow-downright"}, {{kD, kD}, "arrow-downleft"},
        {{-kD, -kD}, "arrow-upright"},   {{kD, -kD}, "arrow-upleft"}};
    const std::vector<ui::TouchTarget> buttons = ui::TouchTargets(world());
    const Vec2 screen{float(Screen::width()), float(Screen::height())};
    const Side* chosen = nullptr;
    for (const Side& s : kSides) {
        // Tested without bob, so the chosen side does not flip as the arrow swings.
        const Vec2 c = t.center() + s.dir * gap;
        const ui::Rect r{c - Vec2{a, a} * 0.5f, c + Vec2{a, a} * 0.5f};
        bool clear = r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.x && r.max.y <= screen.y;
        // The control's own button is skipped because a corner arrow can overlap its rectangle:
        // with the numbers above it starts about 42 from the centre, inside the control's 50.
        for (const ui::TouchTarget& b : buttons)
            if (clear && &b.button->entity() != &target->entity() && Overlaps(r, b.rect)) clear = false;
        if (clear) {
            chosen = &s;
            break;
        }
    }
    // Boxed in on every side: the ring alone shows the control.
    if (!chosen) {
        // Show(true) has already switched the arrow on in this call, so it must go off again here;
        // the next frame tries every side afresh.
        arrowImage->entity().SetActive(false);
        return;
    }
    arrowRect->SetSize(Vec2{a, a} / scale);
    arrowRect->SetScreenPosition(t.center() + chosen->dir * (gap + bob));
    arrowImage->sprite = chosen->sprite;
}

}  // namespace cr
