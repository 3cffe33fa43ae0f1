#include "app/WindowRunner.h"

#include <cstdlib>
#include <filesystem>

#include "app/GameApp.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/flight/Effects.h"
#include "platform/log/Debug.h"
#include "render/GameWindow.h"

namespace cr {

bool WindowAvailable() { return DisplayAvailable(); }

WindowOptions WindowOptionsFor(const GameApp& app) {
    WindowOptions wo;
    wo.width = app.options().width;
    wo.height = app.options().height;
    wo.quality = app.options().quality == "low"    ? WindowQuality::Low
                 : app.options().quality == "high" ? WindowQuality::High
                                                   : WindowQuality::Auto;
    return wo;
}

int RunInWindow(GameApp& app) {
    if (!DisplayAvailable()) return -1;
    GameWindow window;
    if (!window.Open(WindowOptionsFor(app))) return -1;
    window.SetFrameTimeOverlay(app.options().overlay);
    // Flashes, smoke and dust are drawn only where someone can see them.
    effects::SetEnabled(true);
    window.SetConsole([&app](const std::string& line) { return app.console().RunCaptured(line); });
    app.screenshot = [&window](const std::string& png) { return window.SaveScreenshot(png); };
    app.setFocus = [&window](bool hasFocus) { window.SimulateFocus(hasFocus); };
    World& world = app.world();
    // Sound through the speakers while there is a window and a sound card; silent otherwise
    // (asking the sound library for a card that is not there only fills the terminal).
    if (std::filesystem::exists("/dev/snd") || std::getenv("PULSE_SERVER") || std::getenv("SDL_AUDIODRIVER"))
        world.System<AudioSystem>().UseBackend(OpenSdlAudioBackend());
    else
        Debug::LogWarning("audio: no sound system here (no /dev/snd, PULSE_SERVER or SDL_AUDIODRIVER), playing silently");
    if (!app.Begin()) return 2;
    while (!app.ShouldStop()) {
        if (!window.ProcessEvents(world)) break;
        app.console().Pump();
        if (app.ShouldStop()) break;
        float dt = window.FrameSeconds();
        world.Step(dt);
        window.Draw(world);
        app.FrameDone(dt);
    }
    app.screenshot = nullptr;
    app.setFocus = nullptr;
    window.Close();
    return app.Finish();
}

}  // namespace cr
