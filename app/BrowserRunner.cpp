#include "app/BrowserRunner.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/GameApp.h"
#include "app/WindowRunner.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/flight/Effects.h"
#include "platform/log/Debug.h"
#include "platform/storage/StoredSettings.h"
#include "render/GameWindow.h"

namespace cr {
namespace {

struct Page {
    GameApp* app = nullptr;
    GameWindow window;
    uint64_t savesCopied = 0;
    bool ended = false;
    bool storageRefused = false;
};
Page* gPage = nullptr;

// The settings file lives in the page's memory; each frame that saved to it has it copied into
// IndexedDB (web/shell.js coalesces the copies), so a closed tab loses at most that frame.
void CopyOutSettings(Page& page) {
    uint64_t saves = StoredSettings::SaveCount();
    if (saves == page.savesCopied) return;
    page.savesCopied = saves;
    EM_ASM({ if (Module.cityrushPersist) Module.cityrushPersist(); });
}

void End(Page& page) {
    emscripten_cancel_main_loop();
    page.ended = true;
    page.app->screenshot = nullptr;
    page.app->setFocus = nullptr;
    page.window.Close();
    int code = page.app->Finish();
    CopyOutSettings(page);
    std::printf("cityrush: the game ended (exit code %d)\n", code);
    std::fflush(stdout);
    EM_ASM({ if (Module.cityrushEnded) Module.cityrushEnded($0); }, code);
}

void Frame(void* arg) {
    Page& page = *static_cast<Page*>(arg);
    GameApp& app = *page.app;
    if (app.ShouldStop() || !page.window.ProcessEvents(app.world())) return End(page);
    app.console().Pump();
    if (app.ShouldStop()) return End(page);
    float dt = page.window.FrameSeconds();
    app.world().Step(dt);
    page.window.Draw(app.world());
    app.FrameDone(dt);
    CopyOutSettings(page);
    EM_ASM({ if (Module.cityrushFrame) Module.cityrushFrame(); });
}

}  // namespace

int RunInBrowser(GameApp& app) {
    auto* page = new Page;  // lives as long as the page
    page->app = &app;
    if (!page->window.Open(WindowOptionsFor(app))) {
        std::printf("error: no WebGL 2 in this browser: the game cannot be drawn\n");
        return 1;
    }
    gPage = page;
    page->window.SetFrameTimeOverlay(app.options().overlay);
    effects::SetEnabled(true);
    page->window.SetConsole([&app](const std::string& line) { return app.console().RunCaptured(line); });
    app.screenshot = [page](const std::string& png) { return page->window.SaveScreenshot(png); };
    app.setFocus = [page](bool hasFocus) { page->window.SimulateFocus(hasFocus); };
    // WebAudio; the browser lets it sound from the player's first touch (web/shell.js).
    app.world().System<AudioSystem>().UseBackend(OpenSdlAudioBackend());
    if (!app.Begin()) return 2;
    page->savesCopied = StoredSettings::SaveCount();
    // 0: the browser's own frame rate (its animation frames); the loop returns to the page
    // after every frame.
    emscripten_set_main_loop_arg(Frame, page, 0, 0);
    return 0;
}

}  // namespace cr

extern "C" {

/// cityrush.exec("..."): runs console lines as the console overlay does and returns what they
/// printed. The text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* cityrush_exec(const char* line) {
    static std::string out;
    if (!cr::gPage || cr::gPage->ended)
        out = "error: the game is not running\n";
    else {
        out = cr::gPage->app->console().RunCaptured(line ? line : "");
        // A setting written here is on its way to IndexedDB before the call returns.
        cr::CopyOutSettings(*cr::gPage);
    }
    return out.c_str();
}

/// The browser would not keep the settings (storage full, refused, or no IndexedDB): said once;
/// the game goes on with what it has, and the settings last while the page is open.
EMSCRIPTEN_KEEPALIVE void cityrush_storage_refused(const char* why) {
    if (!cr::gPage || cr::gPage->storageRefused) return;
    cr::gPage->storageRefused = true;
    cr::Debug::LogWarning(std::string("settings: the browser does not keep the settings (") +
                          (why ? why : "no reason given") +
                          "); they last until the page is closed");
}

}  // extern "C"
