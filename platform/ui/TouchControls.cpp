/*
 * Gives each finger and the mouse a role when it goes down, and once a frame turns those roles
 * into input axes and held buttons. PointerDown offers the touch to the UI first and then picks a
 * role by screen half; later moves and releases look the pointer up by id and act on that role. UI
 * presses go through at once, but look drags, stick positions and holds only gather in members
 * until Apply writes them to the input system.
 */
#include "platform/ui/TouchControls.h"

#include <algorithm>

#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace cr::ui {
namespace {
float ShortSide() { return float(std::min(Screen::width(), Screen::height())); }
}  // namespace

// The length is rescaled and the direction kept. With radius 100 and dead zone 0.15, an offset of
// (57.5, 0) has length 0.575, which becomes (0.575 - 0.15) / 0.85 = 0.5, so the result is (0.5,
// 0).
Vec2 TouchControls::StickAxes(Vec2 offset, float radius, float deadZone) {
    if (radius <= 0) return {};
    Vec2 v = offset / radius;
    float len = v.Length();
    // The self-comparison fails only for NaN, which then reads as a centred stick.
    if (len <= deadZone || !(len == len)) return {};
    float scaled = std::min(1.f, (len - deadZone) / (1.f - deadZone));
    return v * (scaled / len);
}

float TouchControls::StickRadius() const { return ShortSide() * kStickRadiusFraction; }

TouchControls::Pointer* TouchControls::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void TouchControls::PointerDown(World& world, int id, Vec2 p) {
    if (Find(id)) PointerUp(world, id, p);  // a lost "up": start over
    Role role;
    std::string holds;
    if (world.System<UiInput>().PointerDown(id, p)) {
        role = Role::Ui;
        // The name is copied at press time, so the hold lasts until the finger comes up, even if
        // it slides off the button.
        if (Button* b = ButtonAt(world, p))
            if (HoldInput* h = b->entity().GetComponent<HoldInput>(); h && h->enabled()) holds = h->button;
    } else if (id != kMousePointer && p.x < Screen::width() * 0.5f &&
               std::none_of(pointers_.begin(), pointers_.end(),
                            [](const Pointer& q) { return q.role == Role::Stick; })) {
        role = Role::Stick;
    } else if (id == kMousePointer || p.x >= Screen::width() * 0.5f) {
        role = Role::Look;
    } else {
        role = Role::None;  // a second finger on the stick side
    }
    pointers_.push_back({id, role, p, p, std::move(holds)});
}

void TouchControls::PointerMove(World& world, int id, Vec2 p) {
    Pointer* ptr = Find(id);
    if (!ptr) return;
    if (ptr->role == Role::Ui) world.System<UiInput>().PointerMove(id, p);
    if (ptr->role == Role::Look) {
        // Movements add up until Apply takes them, so several moves within one frame all count.
        Vec2& look = id == kMousePointer ? mouseLook_ : touchLook_;
        look = look + (p - ptr->last);
    }
    ptr->last = p;
}

void TouchControls::PointerUp(World& world, int id, Vec2 p) {
    Pointer* ptr = Find(id);
    if (!ptr) return;
    if (ptr->role == Role::Ui) world.System<UiInput>().PointerUp(id, p);
    pointers_.erase(pointers_.begin() + (ptr - pointers_.data()));
}

bool TouchControls::StickHeld(int id) const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [id](const Pointer& p) { return p.id == id && p.role == Role::Stick; });
}

void TouchControls::Tap(World& world, int id, Vec2 p, int frames) {
    PointerDown(world, id, p);
    if (Pointer* ptr = Find(id)) ptr->releaseIn = std::max(1, frames);
}

// Compares the names wanted now with those held last time. Two fingers on the same name count
// once, and it is released only when neither holds it.
void TouchControls::ApplyHolds(World& world) {
    std::vector<std::string> now;
    for (const Pointer& p : pointers_)
        if (!p.holds.empty() && std::find(now.begin(), now.end(), p.holds) == now.end()) now.push_back(p.holds);
    InputSystem& input = world.System<InputSystem>();
    for (const std::string& name : held_)
        if (std::find(now.begin(), now.end(), name) == now.end()) input.SetButton(InputSource::Touch, name, false);
    for (const std::string& name : now) input.SetButton(InputSource::Touch, name, true);
    held_ = std::move(now);
}

void TouchControls::ReleaseAll(World& world) {
    auto copy = pointers_;
    for (const Pointer& p : copy) {
        if (p.role == Role::Ui) {
            // Moved away first, so the release clicks nothing.
            world.System<UiInput>().PointerMove(p.id, {-1e6f, -1e6f});
            world.System<UiInput>().PointerUp(p.id, {-1e6f, -1e6f});
        }
    }
    // Has to come before Apply: with no pointers left, ApplyHolds releases everything in held_ and
    // a stick that was active gets its zero axes.
    pointers_.clear();
    touchLook_ = mouseLook_ = {};
    Apply(world);
}

TouchControls::StickView TouchControls::stick() const {
    for (const Pointer& p : pointers_)
        if (p.role == Role::Stick) {
            float r = StickRadius();
            Vec2 d = p.last - p.start;
            float len = d.Length();
            // Past the rim the knob stays on it: with r = 50 and a drag of (100, 0) it sits 50 px
            // right of the start.
            Vec2 knob = len > r ? p.start + d * (r / len) : p.last;
            return {true, p.start, knob, r};
        }
    return {};
}

void TouchControls::Apply(World& world) {
    // Gathered first because PointerUp erases from pointers_. For a tap of one frame, the first
    // Apply counts 1 down to 0 with the finger still held, and the second lifts it before
    // ApplyHolds runs.
    std::vector<Pointer> due;
    for (Pointer& p : pointers_)
        if (p.releaseIn == 0) due.push_back(p);
        else if (p.releaseIn > 0) --p.releaseIn;
    for (const Pointer& p : due) PointerUp(world, p.id, p.last);
    ApplyHolds(world);
    InputSystem& input = world.System<InputSystem>();
    StickView s = stick();
    // The touch source only owns the stick axes while a finger holds the stick, so a tap on
    // the look side never zeroes what another source holds.
    if (s.active || stickWasActive_) {
        Vec2 axes = s.active ? StickAxes(s.knob - s.center, s.radius) : Vec2{};
        input.SetAxis(InputSource::Touch, "Horizontal", axes.x);
        input.SetAxis(InputSource::Touch, "Vertical", axes.y);
    }
    // Remembered so the first frame after a release still writes zero axes once.
    stickWasActive_ = s.active;
    // With a short side of 480 px, 19.2 px of drag gives 1, and longer drags give more. The floor
    // of 1 avoids dividing by zero on an empty screen.
    float full = std::max(1.f, ShortSide() * kLookFullFraction);
    input.SetAxis(InputSource::Touch, "Mouse X", touchLook_.x / full);
    input.SetAxis(InputSource::Touch, "Mouse Y", touchLook_.y / full);
    input.SetAxis(InputSource::Mouse, "Mouse X", mouseLook_.x / full);
    input.SetAxis(InputSource::Mouse, "Mouse Y", mouseLook_.y / full);
    touchLook_ = mouseLook_ = {};
}

}  // namespace cr::ui
