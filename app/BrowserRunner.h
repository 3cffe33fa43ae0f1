#pragma once
// The game in a web page (the emscripten build only): the frame loop runs on the browser's
// animation frames and main() returns at once; the page keeps the game until it is closed.
namespace cr {
class GameApp;
/// Opens the canvas, starts the frame loop and returns; `app` must live as long as the page.
/// 1 when no WebGL 2 context can be had.
int RunInBrowser(GameApp& app);
}  // namespace cr
