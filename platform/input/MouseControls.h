#pragma once
// The mouse, in one of two ways:
//   - while the game view has it (BoundControls::WantsPointerCapture: the player plays with the
//     keys, nothing is in front of the gameplay controls), the pointer is hidden and held in
//     the window: moving the mouse looks around, the left button fires, the right one zooms;
//   - otherwise it is a finger: it presses the HUD's buttons and drags sliders, a drag on the
//     left half of the screen walks as the on-screen stick does, one on the right half looks
//     around; the right button still zooms.
// The window feeds it SDL's mouse events; the console's `mouse` command feeds the same calls.
// Points are screen pixels from the bottom-left.
#include "platform/math/Math.h"
#include "platform/scene/World.h"

namespace cr {

class MouseControls : public EngineSystem {
public:
    /// The finger the mouse plays: never one of the window's fingers (those count from 1 to a
    /// million) nor the touch layer's look-only mouse pointer (0).
    static constexpr int kMouseFinger = 1'000'001;

    explicit MouseControls(World& world) : world_(world) {}

    enum class Button { Left, Right };
    void Press(Button b, bool down, Vec2 p);
    /// `p` where the pointer is now, `delta` how far it moved (relative motion while captured,
    /// when the pointer itself stays put).
    void Move(Vec2 p, Vec2 delta);
    /// Lets go of both buttons and the finger.
    void ReleaseAll();

    /// The game view has the mouse this frame (the window hides and holds the pointer then).
    bool captured() const { return captured_; }
    /// Follows the capture rule; call once a frame before the touch layer applies (the frame's
    /// input step does).
    void Update();
    void FrameBegin() override { Update(); }

private:
    void SetCaptured(bool on);

    World& world_;
    bool captured_ = false;
    bool fingerDown_ = false;
    bool lookDown_ = false;
    Vec2 lookAt_{};  // the captured look drag's invisible finger
};

}  // namespace cr
