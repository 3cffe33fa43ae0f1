#pragma once
// The game as a process: options from the command line, the world, the console, and the frame
// loop — headless (fixed frame time, repeatable) or in a window.
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/Demo.h"
#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"

namespace cr {

struct AppOptions {
    bool headless = false;
    std::string scene;       // empty: the boot scene
    std::string character;   // Tommy, Megan, RopeHero
    uint64_t seed = 1;
    int fps = 60;
    std::string dataDir;
    std::string remoteConfig;
    std::vector<std::string> execFiles;
    std::vector<std::string> commands;
    bool strict = false;
    double seconds = -1;     // < 0: no limit
    bool demo = false;
    int width = 1280, height = 720;
    std::string quality = "auto";  // the window's drawing: "low", "high", or "auto" (measured)
    std::string screenshotPath;
    double screenshotAt = -1;
    bool overlay = false;    // the frame-time line in a window
};

class GameApp {
public:
    explicit GameApp(AppOptions options, std::ostream& out = std::cout);
    ~GameApp();

    /// Runs to the end; returns the process exit code.
    int Run();

    World& world() { return *world_; }
    Console& console() { return console_; }
    const AppOptions& options() const { return options_; }
    std::ostream& out() { return out_; }

    /// Ends the run after this frame with `code`.
    void Quit(int code = 0);
    bool quitting() const { return quit_; }
    /// Real seconds simulated (headless) or elapsed (windowed) since start.
    double runSeconds() const { return runSeconds_; }
    /// One frame: the fixed frame time headless, real time in a window.
    void StepFrame();
    float frameDt() const { return 1.f / static_cast<float>(options_.fps); }

    /// Set by the windowed build: runs the game in a window. Returns -1 when no window could
    /// be opened (the game then runs headless).
    std::function<int(GameApp&)> windowRunner;
    /// Saves the current frame (set while a renderer exists).
    std::function<bool(const std::string& png)> screenshot;
    /// Gives or takes the application's focus (the console's `focus on|off`). A window sets it
    /// to go through its own events; headless, the game is held still and silent without the
    /// focus, and the game's focus handlers are told.
    std::function<void(bool hasFocus)> setFocus;

    /// Loads the first scene and queues the scripts; false (after printing why) on failure.
    bool Begin();
    /// Called once per frame by the runner after the world stepped `dt` seconds of real time.
    void FrameDone(float dt);
    /// The run ends now (time limit, script done, quit, strict failure).
    bool ShouldStop() const;
    int exitCode() const { return console_.failed() ? 2 : exitCode_; }
    /// Ends the run: the demo's summary and verdict when it ran, else the exit code.
    int Finish();

private:
    bool LoadScripts();
    int RunHeadless();
    /// Prints the city map's errors logged since the last call as console errors.
    void ReportMapErrors();

    AppOptions options_;
    std::ostream& out_;
    std::unique_ptr<World> world_;
    Console console_;
    bool quit_ = false;
    int exitCode_ = 0;
    double runSeconds_ = 0;
    std::unique_ptr<Demo> demo_;
    // A broken city map leaves an empty world: its error lines go to the console too, not only
    // to the in-game log. Filled by a log sink (any thread), emptied on the main thread.
    std::mutex mapErrorsMutex_;
    std::vector<std::string> mapErrors_;
    int mapErrorSink_ = -1;
};

/// Registers the console commands and state sections of every subsystem (app/commands/).
void RegisterCoreCommands(GameApp& app);

}  // namespace cr
