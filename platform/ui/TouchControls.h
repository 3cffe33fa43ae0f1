#pragma once
// The game's own multi-touch controls. Every finger is tracked by itself, so the player can
// steer, look and press a button at the same time:
//   - a finger that goes down on a UI button or slider belongs to the UI (it clicks when it
//     comes up still over the same button);
//   - else, on the left half of the screen, it grabs the floating stick: the stick's centre is
//     where the finger went down, and the offset gives "Horizontal" / "Vertical" (a dead zone
//     of 0.15 of the stick radius, then rescaled so the value grows smoothly from 0 to 1);
//   - else, on the right half, it drags the view: its movement per frame gives "Mouse X" /
//     "Mouse Y".
// The mouse works like one more finger that never takes the stick (WASD does that), writing
// to the Mouse source instead of Touch. Points are screen pixels from the bottom-left.
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace cr::ui {

class TouchControls : public EngineSystem {
public:
    TouchControls() = default;
    /// The world's own controls: World::System<TouchControls>(), shared by the window's
    /// events and the console's touches.
    explicit TouchControls(World&) {}

    static constexpr float kDeadZone = 0.15f;
    /// Stick radius as a fraction of the screen's smaller side.
    static constexpr float kStickRadiusFraction = 0.12f;
    /// Look drag per frame, as a fraction of the screen's smaller side, that gives a full 1.
    static constexpr float kLookFullFraction = 0.04f;
    static constexpr int kMousePointer = 0;

    /// The stick axes for a finger `offset` pixels from the stick centre (y up).
    static Vec2 StickAxes(Vec2 offset, float radius, float deadZone = kDeadZone);

    void PointerDown(World& world, int id, Vec2 p);
    void PointerMove(World& world, int id, Vec2 p);
    void PointerUp(World& world, int id, Vec2 p);
    /// A tap: the finger goes down now and comes up before the frame after `frames` whole
    /// frames (at least one) saw it held, so a hold button acts for those frames.
    void Tap(World& world, int id, Vec2 p, int frames = 1);
    /// The stick's radius in pixels on this screen.
    float StickRadius() const;
    /// Lets go of every finger (the app went to the background, the window lost focus).
    void ReleaseAll(World& world);
    /// Writes this frame's axes into the world's input (once a frame, before the world steps)
    /// and starts a new look delta.
    void Apply(World& world);

    struct StickView {
        bool active = false;
        Vec2 center, knob;
        float radius = 0;
    };
    /// Where to draw the stick (screen pixels, y up).
    StickView stick() const;
    int fingerCount() const { return int(pointers_.size()); }
    /// That finger is down and holds the stick.
    bool StickHeld(int id) const;

private:
    enum class Role { Ui, Stick, Look, None };
    struct Pointer {
        int id;
        Role role;
        Vec2 start, last;
        std::string holds;  // the input button a hold button under this finger keeps held
        int releaseIn = -1; // a tap: frames left before it comes up
    };
    Pointer* Find(int id);
    void ApplyHolds(World& world);

    std::vector<Pointer> pointers_;
    Vec2 touchLook_{}, mouseLook_{};
    bool stickWasActive_ = false;
    std::vector<std::string> held_;  // input buttons the touch source holds for hold buttons
};

/// On a button's entity: while a finger that went down on the button stays down, the input
/// button of that name is held (FIRE keeps "fire" held; a click alone would fire nothing).
class HoldInput : public Component {
public:
    std::string button;
};

}  // namespace cr::ui
