/*
 * Finds entities by name and acts on what it finds: clicks a button, flips an overlay, moves a
 * slider or checks what lies at the screen's centre. The name search is shared by all four entry
 * points, and each applies its own visibility test afterwards. A button press is a pointer down
 * and up sent to UiInput at one point, and it counts only if the up reports success.
 */
#include "platform/input/HudPress.h"

#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace cr {

namespace {
// The UI pointer of key presses: never a finger's (those count from 1) nor the mouse's (0).
constexpr int kKeyPointer = -100;

// Entities matching a name or a "Dialog/Button" path, active or not.
template <class F>
void ForEachNamed(World& world, std::string_view name, const F& f) {
    // Without a slash, substr(0, npos) keeps the whole name; with one, everything after the first
    // slash goes to Find as the path.
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Entity* e : world.Entities()) {
        if (!e || e->destroyed() || e->name != head) continue;
        if (slash == std::string_view::npos) {
            f(*e);
        } else if (Node* n = e->node().Find(name.substr(slash + 1))) {
            f(n->entity());
        }
    }
}

bool PressAsFinger(World& world, Entity& e) {
    if (!e.activeInHierarchy()) return false;
    auto* button = e.GetComponent<ui::Button>();
    if (!button || !button->IsInteractable()) return false;
    Vec2 c = ui::FrameOf(e).ScreenRect().center();
    if (c.x < 0 || c.y < 0 || c.x > float(Screen::width()) || c.y > float(Screen::height())) return false;
    // The topmost button at that point must be this very one, so a button lying over it blocks the
    // press.
    if (ui::ButtonAt(world, c) != button) return false;
    auto& input = world.System<ui::UiInput>();
    input.PointerDown(kKeyPointer, c);
    return input.PointerUp(kKeyPointer, c);
}
}  // namespace

std::string PressHudButton(World& world, std::string_view targets) {
    while (!targets.empty()) {
        auto bar = targets.find('|');
        std::string_view name = targets.substr(0, bar);
        bool done = false;
        ForEachNamed(world, name, [&](Entity& e) {
            // Several entities may share a name; once one takes the press, the rest are passed
            // over.
            if (!done) done = PressAsFinger(world, e);
        });
        if (done) return std::string(name);
        if (bar == std::string_view::npos) break;
        targets.remove_prefix(bar + 1);
    }
    return {};
}

void ToggleHelpOverlay(World& world, std::string_view name) {
    ForEachNamed(world, name, [](Entity& e) {
        const Node* parent = e.node().parent();
        // Under a hidden parent the flag stays as it is, since flipping it would show nothing now
        // and surprise later.
        if (!parent || parent->entity().activeInHierarchy()) e.SetActive(!e.activeSelf());
    });
}

void NudgeSlider(World& world, std::string_view name, float share) {
    ForEachNamed(world, name, [&](Entity& e) {
        if (!e.activeInHierarchy()) return;
        if (auto* s = e.GetComponent<ui::Slider>(); s && s->IsInteractable())
            s->SetNormalizedValue(s->normalizedValue() + share);
    });
}

bool GameplayInFront(World& world) {
    Entity* controls = nullptr;
    ForEachNamed(world, "GameplayControls", [&](Entity& e) {
        if (e.activeInHierarchy()) controls = &e;
    });
    if (!controls) return false;
    Vec2 centre{Screen::width() * 0.5f, Screen::height() * 0.5f};
    ui::Graphic* top = ui::RaycastTop(world, centre);
    // Nothing at the centre also counts as being in front.
    return !top || top->node().IsChildOf(&controls->node());
}

}  // namespace cr
