#pragma once
// The keys' help: a panel over everything that lists what every key and controller button does
// (from the bindings' own table). F1 (a controller's back button) shows and hides it, the pause
// dialog's KEYS button shows it, its close button or Esc hides it.
namespace cr {
class Entity;
class World;

/// Builds the hidden "HelpOverlay" on a canvas of its own above every other.
Entity* BuildHelpOverlay(World& w);
}  // namespace cr
