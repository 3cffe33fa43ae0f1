#pragma once
// The windowed game: an SDL2 window with an OpenGL 3.3 context, the 3D scene and the HUD drawn
// every frame, touch / mouse / keyboard fed into the world's input, the console overlay and
// screenshots. The app's main loop drives it:
//
//   cr::GameWindow window;
//   if (!window.Open({})) return 1;
//   while (window.ProcessEvents(world)) {   // false: the player closed the window
//       world.Step(window.FrameSeconds());
//       window.Draw(world);
//   }
//
// When the window loses focus or the app goes to the background the game pauses (time scale
// 0, global volume 0) and comes back as it was; GL resources are rebuilt on return.
// Headless runs never link this (tests, benchmarks, `--headless`).
#include <functional>
#include <memory>
#include <string>

namespace cr {

class World;

/// How the 3D scene is drawn. Low: no shadows and no multisampling. Auto starts high and
/// drops to low for good when the median frame over the first seconds takes longer than
/// 1/60 s (logged as "render: quality low ...").
enum class WindowQuality { Auto, Low, High };

struct WindowOptions {
    int width = 1280, height = 720;
    /// No window on screen: the frame is drawn into an offscreen buffer (screenshots still
    /// work).
    bool hidden = false;
    bool vsync = true;
    WindowQuality quality = WindowQuality::Auto;
    std::string title = "CityRush";
};

struct WindowFrameStats {
    float frameMs = 0;        // this frame, wall clock
    float medianFrameMs = 0;  // over the last 120 frames
    int drawCalls = 0;
    int shadowDrawCalls = 0;  // into the sun's shadow map (not in drawCalls)
    int mergedTriangles = 0;  // of the merged static city, in the view (not the shadow map)
    int shapes = 0;
    int culled = 0;
    float collectMs = 0;  // the renderer's gathering of what to draw, this frame
    uint64_t collectGathers = 0;  // frames it had to gather the colliders anew, since the start
    bool highQuality = true;
};

class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Opens the window and the GL context. False (with a "render: ..." log line) when there
    /// is no display or no OpenGL 3.3.
    bool Open(const WindowOptions& options);
    bool isOpen() const;
    /// Handles the window's events and feeds the controls into `world`'s input. Call once per
    /// frame, before World::Step. False when the player asked to quit.
    bool ProcessEvents(World& world);
    /// Draws the frame (scene through the active camera, HUD, overlays) and shows it.
    void Draw(World& world);
    /// Real seconds since the previous call (the first call gives 1/60).
    float FrameSeconds();
    /// Writes the last drawn frame of the world to a PNG file. The world passed to the last
    /// Draw must still exist. False (with a log line) when the file cannot be written.
    bool SaveScreenshot(const std::string& pngPath);
    /// The console overlay (back-quote key) runs each line through `run` and shows what it
    /// returns.
    void SetConsole(std::function<std::string(const std::string&)> run);
    bool consoleOpen() const;
    /// Shows the small frame-time overlay (off by default; F3 switches it, `--overlay` starts
    /// with it on).
    void SetFrameTimeOverlay(bool on);
    /// Draws the HUD over the scene (on by default; the gallery's pictures show the scene alone).
    void SetHudVisible(bool on);
    /// Paused because the window is not in front (focus lost, minimised, app in background).
    bool paused() const;
    /// Queues a focus-lost or focus-gained event, as the desktop sends when another window is
    /// picked (the console's `focus off|on` in a window).
    void SimulateFocus(bool hasFocus);
    /// Throws away and recreates every GL resource (done by itself when the app comes back
    /// from the background).
    bool RebuildGraphics();
    const WindowFrameStats& stats() const;
    /// Sets the window's size in pixels (the gallery's pictures at several screen shapes); the
    /// game lays out for the new size from the next frame.
    void Resize(int width, int height);
    int drawableWidth() const;
    int drawableHeight() const;
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Whether a window can be opened here (a display to talk to), for choosing between the
/// windowed game and the headless demo.
bool DisplayAvailable();

}  // namespace cr
