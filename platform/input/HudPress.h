#pragma once
// Keys and controller buttons acting on the HUD as a finger would (private to the bindings and
// the console): a press lands at the centre of the button as it is drawn, through the UI's
// touch path, so a hidden, covered or off-screen button is not pressed.
#include <string>
#include <string_view>

namespace cr {
class World;

/// Presses the first of "A|B|..." (entity names or "Dialog/Button" paths) that can be pressed
/// now; returns its name, or "" when none could be.
std::string PressHudButton(World& world, std::string_view targets);
/// Shows the entity of that name when it is hidden, hides it when it shows.
void ToggleHelpOverlay(World& world, std::string_view name);
/// Moves the visible, interactable slider of that name by `share` of its range.
void NudgeSlider(World& world, std::string_view name, float share);
/// The gameplay controls are up and nothing of the UI covers the screen's centre (a dialog,
/// a briefing, the help): the player is playing.
bool GameplayInFront(World& world);
}  // namespace cr
