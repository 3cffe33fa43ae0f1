// cityrush: the game. Without --headless it opens a window when one can be shown.
#include <CLI/CLI.hpp>

#include <iostream>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/Bench.h"
#include "app/GameApp.h"
#ifdef CITYRUSH_BROWSER
#include "app/BrowserRunner.h"
#endif
#ifdef CITYRUSH_WINDOWED
#include "app/GalleryRunner.h"
#include "app/WindowRunner.h"
#endif

// The program counts its heap allocations for --bench (one relaxed atomic add per new). Not
// under the sanitizers, which bring their own operator new.
namespace {
// Reads the command line into AppOptions and picks one way to run: the window probe, the gallery,
// a bench in a window or without one, the browser, or an ordinary run. The order of the checks
// matters, because each chosen mode returns from main and some of them move the options away.
// Outside the sanitizer builds, the global operator new is also replaced here by one that counts,
// and HeapAllocations reads that count.
std::atomic<long long> gAllocations{0};
}
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
long long cr::HeapAllocations() { return 0; }
#else
// Relaxed order is enough for a plain counter: no other data is published through it.
long long cr::HeapAllocations() { return gAllocations.load(std::memory_order_relaxed); }
// The default array new forwards here, so arrays are counted too. Types with extended alignment
// use another overload and are not.
void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so a request for 0
    // bytes asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Memory from the operator new above comes from malloc, so both the plain and the sized delete
// must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

int main(int argc, char** argv) {
    cr::AppOptions o;
    CLI::App cli{"CityRush: an open-world action game"};
    cli.set_version_flag("--version", std::string("cityrush ") + CITYRUSH_VERSION);
    cli.add_flag("--headless", o.headless, "run without a window (fixed frame time)");
    cli.add_option("--scene", o.scene, "start in this scene (default: the boot scene)");
    cli.add_option("--character", o.character, "Tommy, Megan or RopeHero")
        ->check(CLI::IsMember({"Tommy", "Megan", "RopeHero"}));
    cli.add_option("--seed", o.seed, "random seed");
    cli.add_option("--fps", o.fps, "headless frames per second")->check(CLI::Range(1, 1000));
    // The handle is kept because its count tells whether the option was given at all, which the
    // string alone cannot show when it is empty.
    CLI::Option* dataDir = cli.add_option("--data-dir", o.dataDir, "stored settings folder");
    cli.add_option("--remote-config", o.remoteConfig, "remote configuration JSON file");
    cli.add_option("--exec", o.execFiles, "run console commands from a file");
    cli.add_option("-e", o.commands, "run console commands (separated by ';')");
    cli.add_flag("--strict", o.strict, "the first console error ends the run with code 2");
    cli.add_option("--seconds", o.seconds, "end a headless run after S seconds")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--overlay", o.overlay, "show the frame-time line in the window (F3 toggles it)");
    cli.add_flag("--demo", o.demo, "play the open world on autopilot");
    cli.add_flag("--demo-route", o.demoRoute,
                 "with --demo: only the route to the getaway decides the exit code, not the tour after it");
    cli.add_option("--width", o.width, "window width")->check(CLI::Range(320, 8192));
    cli.add_option("--height", o.height, "window height")->check(CLI::Range(240, 8192));
    cli.add_option("--quality", o.quality,
                   "low (no shadows, no multisampling), high, or auto: high unless the frames take too long")
        ->check(CLI::IsMember({"auto", "low", "high"}));
    // A negative value means that --bench was not given. The range check admits only 1 to 3600, so
    // the tests for > 0 below ask whether a bench was requested.
    double benchSeconds = -1;
    int load = 1;
    cli.add_option("--bench", benchSeconds, "measure the frame budget over S seconds (in a window when there is a display and no --headless)")
        ->check(CLI::Range(1.0, 3600.0));
    cli.add_option("--load", load, "with --bench: N times the traffic and police")->check(CLI::Range(1, 100));
    bool hasWindow = false;
    // The empty group name keeps this flag out of the help text.
    cli.add_flag("--has-window", hasWindow, "exit 0 when a window can be opened here")
        ->group("");
    std::string gallery;
    CLI::Option* galleryDir = cli.add_option("--gallery", gallery,
                   "draw every person, vehicle, prop and effect and a few city views to PNG files in DIR, then exit")
        ->type_name("DIR");
    std::vector<std::string> shot;
    cli.add_option("--screenshot-at", shot, "save a screenshot: SECONDS FILE.png")->expected(2);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version also arrive here as exceptions. cli.exit prints what is due and
        // returns the exit code, which is 0 for those two.
        return cli.exit(e);
    }
    // An empty name would mean the player's own save folder: a script that meant a temporary
    // one and got an empty variable must not write there.
    if (dataDir->count() > 0 && o.dataDir.empty()) {
        std::cerr << "error: --data-dir: expected a folder, got an empty name\n";
        return 2;
    }
    if (hasWindow) {
#ifdef CITYRUSH_WINDOWED
        // The answer is the exit code, given before any GameApp is built: 0 for yes, 1 for no. A
        // build without a window answers 1.
        return cr::WindowAvailable() ? 0 : 1;
#else
        return 1;
#endif
    }
    // The option takes exactly two values, so the list is either empty or holds the time and then
    // the file name.
    if (shot.size() == 2) {
        try {
            // std::stod throws when the text does not start with a number or the number is out of
            // range; both end in the message below.
            o.screenshotAt = std::stod(shot[0]);
        } catch (...) {
            std::cerr << "error: --screenshot-at: expected SECONDS FILE.png\n";
            return 2;
        }
        o.screenshotPath = shot[1];
    }
    if (galleryDir->count() > 0 && gallery.empty()) {
        std::cerr << "error: --gallery: expected a folder, got an empty name\n";
        return 2;
    }
    if (!gallery.empty()) {
#ifdef CITYRUSH_WINDOWED
        // The gallery falls back to the open world only when --scene named nothing else.
        if (o.scene.empty()) o.scene = "OpenWorld";
        cr::GameApp app(std::move(o));
        return cr::RunGallery(app, gallery);
#else
        std::cerr << "error: --gallery: this build has no renderer\n";
        return 1;
#endif
    }
#if defined(CITYRUSH_WINDOWED) && !defined(CITYRUSH_BROWSER)
    // If --headless is set or no window can be opened, the bench is not lost: it falls through to
    // the headless one below.
    if (benchSeconds > 0 && !o.headless && cr::WindowAvailable()) {
        cr::GameApp app(o);
        return cr::RunWindowBench(app, benchSeconds, load);
    }
#endif
    // This must come before the options are moved into the app, and before the browser branch,
    // which a headless run skips.
    if (benchSeconds > 0) o.headless = true;
#ifdef CITYRUSH_BROWSER
    // main returns at once in a page; the game lives on with it.
    if (!o.headless) return cr::RunInBrowser(*new cr::GameApp(std::move(o)));
#endif
    cr::GameApp app(std::move(o));
    // benchSeconds and load are locals of main, not part of the options, so they are still valid
    // after the move above.
    if (benchSeconds > 0) return cr::RunBench(app, benchSeconds, load);
#ifdef CITYRUSH_WINDOWED
    // The runner has to be in place before Run is called.
    app.windowRunner = cr::RunInWindow;
#endif
    return app.Run();
}
