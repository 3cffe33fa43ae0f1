#include "platform/input/MouseControls.h"

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/ui/TouchControls.h"

namespace cr {

void MouseControls::Update() {
    bool wanted = world_.System<BoundControls>().WantsPointerCapture();
    if (wanted != captured_) SetCaptured(wanted);
}

void MouseControls::SetCaptured(bool on) {
    auto& touch = world_.System<ui::TouchControls>();
    auto& input = world_.System<InputSystem>();
    if (on) {
        // A drag under way as a finger ends where it is.
        if (fingerDown_) touch.PointerUp(world_, kMouseFinger, lookAt_);
        fingerDown_ = false;
        // Looking is a drag of the touch layer's mouse pointer, held down for as long as the
        // view has the mouse, so it turns the view exactly as far as a drag would.
        lookAt_ = {Screen::width() * 0.5f, Screen::height() * 0.5f};
        touch.PointerDown(world_, ui::TouchControls::kMousePointer, lookAt_);
        lookDown_ = true;
    } else {
        if (lookDown_) touch.PointerUp(world_, ui::TouchControls::kMousePointer, lookAt_);
        lookDown_ = false;
        input.SetButton(InputSource::Mouse, "fire", false);
    }
    captured_ = on;
}

void MouseControls::Press(Button b, bool down, Vec2 p) {
    auto& input = world_.System<InputSystem>();
    if (b == Button::Right) {
        input.SetButton(InputSource::Mouse, "zoom", down);
        return;
    }
    if (captured_) {
        input.SetButton(InputSource::Mouse, "fire", down);
        return;
    }
    auto& touch = world_.System<ui::TouchControls>();
    if (down) {
        touch.PointerDown(world_, kMouseFinger, p);
        fingerDown_ = true;
    } else if (fingerDown_) {
        touch.PointerUp(world_, kMouseFinger, p);
        fingerDown_ = false;
    }
    lookAt_ = p;
}

void MouseControls::Move(Vec2 p, Vec2 delta) {
    auto& touch = world_.System<ui::TouchControls>();
    if (captured_) {
        lookAt_ = lookAt_ + delta;
        touch.PointerMove(world_, ui::TouchControls::kMousePointer, lookAt_);
        return;
    }
    lookAt_ = p;
    if (fingerDown_) touch.PointerMove(world_, kMouseFinger, p);
}

void MouseControls::ReleaseAll() {
    // The touch layer lets go of every finger at the same time: the view takes the mouse
    // again, with a new drag, on a later frame.
    if (captured_) SetCaptured(false);
    auto& touch = world_.System<ui::TouchControls>();
    if (fingerDown_) touch.PointerUp(world_, kMouseFinger, lookAt_);
    fingerDown_ = false;
    auto& input = world_.System<InputSystem>();
    input.SetButton(InputSource::Mouse, "fire", false);
    input.SetButton(InputSource::Mouse, "zoom", false);
}

}  // namespace cr
