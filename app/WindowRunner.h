#pragma once
// The windowed frame loop (linked into the cityrush program only, never into tests).
namespace cr {
class GameApp;
struct WindowOptions;
/// The window the command line asks for: its size and drawing quality.
WindowOptions WindowOptionsFor(const GameApp& app);
/// Runs the game in a window; -1 when no window can be opened here.
int RunInWindow(GameApp& app);
/// A window can be opened here (a display and OpenGL).
bool WindowAvailable();
}  // namespace cr
