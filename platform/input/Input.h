#pragma once
// The player's input, one source of truth read by the game every frame.
//
// Axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y", ...) run from -1 to 1; buttons
// ("action", "fire", "jump", "zoom", ...) are held or not. Each feeder writes its own source:
// the touch layer writes Touch (on-screen stick and buttons) and Mouse, the bindings Keyboard and
// Gamepad (BoundControls, which the console's `key` and `gamepad` commands also drive), the
// console Console. Sources merge per name: an axis reads the source value of largest magnitude,
// a button is held while any source holds it.
//
// The game sees a snapshot taken at the start of each frame (InputSystem::FrameBegin), so every
// component reads the same values during a frame. GetButtonDown/GetButtonUp are true for exactly
// one frame after the change, even for a tap pressed and released between two frames.
//
// Mouse deltas are not reset by us: a feeder that writes "Mouse X" sets it every frame (0 when
// the mouse is still). Main thread only.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/World.h"

namespace cr {

enum class InputSource { Touch, Mouse, Keyboard, Console, Gamepad };
inline constexpr int kInputSourceCount = 5;

/// The world's input state. Created on first use by any Input:: call (or System<InputSystem>()).
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(World& world) {}

    void FrameBegin() override { Latch(); }

    /// Takes the frame snapshot: merged axes and buttons, and the edges since the last latch.
    void Latch();

    /// Values outside -1..1 are clamped; a non-finite value is refused with a log line.
    bool SetAxis(InputSource source, std::string_view name, float value);
    void SetButton(InputSource source, std::string_view name, bool held);
    /// Releases every button and zeroes every axis of one source (a feeder going away).
    void ClearSource(InputSource source);
    void Clear();

    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;

    /// This frame's snapshot: the held buttons (sorted) and the axes away from 0.
    std::vector<std::string> HeldButtons() const;
    const std::unordered_map<std::string, float>& Axes() const { return axes_; }

    /// The value one source holds now (before merging and latching).
    float SourceAxis(InputSource source, std::string_view name) const;
    bool SourceButton(InputSource source, std::string_view name) const;

private:
    struct SourceState {
        std::unordered_map<std::string, float> axes;
        std::unordered_set<std::string> buttons;
    };
    bool MergedHeld(const std::string& name) const;

    std::array<SourceState, kInputSourceCount> sources_;
    std::unordered_set<std::string> pendingDown_, pendingUp_;  // since the last latch
    std::unordered_map<std::string, float> axes_;              // the frame snapshot
    std::unordered_set<std::string> held_, down_, up_;
};

/// The current world's input, for game code and feeders. Without a current world every read is
/// 0 / false and every write is dropped.
namespace Input {
float GetAxis(std::string_view name);
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
bool GetButtonUp(std::string_view name);
bool SetAxis(InputSource source, std::string_view name, float value);
void SetButton(InputSource source, std::string_view name, bool held);
void ClearSource(InputSource source);
/// The current world's system (created if missing), or null without a world.
InputSystem* System();
/// Whether the device has a touch screen: the game tells of the keys where it has none (the
/// window asks the system; headless runs play a phone's part unless told otherwise).
bool touchScreen();
void SetTouchScreen(bool present);
}  // namespace Input

}  // namespace cr
