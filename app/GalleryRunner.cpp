#include "app/GalleryRunner.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/GameApp.h"
#include "platform/ads/AdNetwork.h"
#include "platform/flight/Effects.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/Entity.h"
#include "render/GameWindow.h"
#include "scenes/gallery/Gallery.h"
#include "scenes/gallery/GalleryScreens.h"

namespace cr {

int RunGallery(GameApp& app, const std::string& dir) {
    namespace fs = std::filesystem;
    if (!DisplayAvailable()) {
        std::cerr << "error: --gallery: no display to draw in (run it under xvfb-run)\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        std::cerr << "error: --gallery: cannot make the folder \"" << dir << "\"\n";
        return 2;
    }
    GameWindow window;
    WindowOptions wo;
    wo.width = app.options().width;
    wo.height = app.options().height;
    wo.vsync = false;
    wo.quality = app.options().quality == "low" ? WindowQuality::Low : WindowQuality::High;
    if (!window.Open(wo)) return 1;
    window.SetHudVisible(false);
    effects::SetEnabled(true);
    // No ad is ever ready: none comes over a picture (the menu's large view asks for one).
    AdNetwork::SetFill(false);
    if (!app.Begin()) return 2;
    World& world = app.world();
    auto frame = [&] {
        window.ProcessEvents(world);
        world.Step(1.f / 60.f);
        window.Draw(world);
    };
    // A second and a half of the city's life first, so that its streets have traffic.
    for (int i = 0; i < 90; ++i) frame();
    Entity* player = world.FindWithTag("Player");
    const Vec3 centre = player ? player->node().position() : Vec3{};
    BuildGalleryStudio(world);
    Camera* game = Camera::Active();
    Entity* eye = world.CreateEntity("GalleryCamera");
    auto* camera = eye->AddComponent<Camera>();
    // Sees what the player's camera sees (not the minimap's marks).
    if (game) {
        camera->cullingMask = game->cullingMask;
        camera->backgroundColor = game->backgroundColor;
    }
    int failed = 0, written = 0;
    // The picture on screen now, as DIR/NAME.png.
    auto save = [&](const std::string& name) {
        fs::path png = fs::path(dir) / (name + ".png");
        if (window.SaveScreenshot(png.string())) {
            std::cout << "gallery: wrote " << png.string() << "\n";
            ++written;
        } else {
            std::cerr << "error: --gallery: cannot write \"" << png.string() << "\"\n";
            ++failed;
        }
    };
    for (const GalleryItem& item : GalleryItems(centre)) {
        // Everything but the effects is pictured with time standing still: nothing falls,
        // drives off or walks away from the camera.
        world.clock().SetTimeScale(0);
        effects::Clear();
        GalleryStage stage = item.build(world);
        Vec3 look = stage.target - stage.eye;
        eye->node().SetPositionAndRotation(stage.eye, Quat::LookRotation(look.Normalized()));
        // The camera enabled last is the one drawn: take over from the game's cameras.
        eye->SetActive(false);
        eye->SetActive(true);
        if (stage.seconds > 0) {
            world.clock().SetTimeScale(1);
            for (int i = 0, n = int(std::ceil(stage.seconds * 60.f)); i < n; ++i) frame();
            world.clock().SetTimeScale(0);
        }
        frame();
        frame();
        if (!stage.cityView && stage.built.empty() && effects::LiveCount() == 0) {
            std::cerr << "error: --gallery: nothing to show for \"" << item.name << "\"\n";
            ++failed;
            continue;
        }
        save(item.name);
        for (Entity* e : stage.built) world.Destroy(e);
        frame();
    }
    // The game's screens with their HUD, at the shape asked for (16:9 by default) and at 4:3 of
    // the same height, each reached by its script from a fresh load.
    window.SetHudVisible(true);
    world.clock().SetTimeScale(1);
    const int h = wo.height;
    const struct {
        const char* shape;
        int width;
    } shapes[] = {{"", wo.width}, {"-4x3", h * 4 / 3}};
    Console& console = app.console();
    for (const auto& shape : shapes) {
        window.Resize(shape.width, h);
        frame();
        for (const GalleryScreen& screen : GalleryScreens()) {
            const int errorsBefore = console.errors();
            // A dialog of the screen before paused the game; the console's load bypasses the
            // dialog's own way out, which would have let it go again.
            world.clock().SetTimeScale(1);
            console.Enqueue(screen.script);
            // At most four minutes of the game's frames for a script, drawn only once it is done
            // (drawing is most of a frame's cost in a window without a graphics card).
            auto run = [&] {
                for (int i = 0; i < 4 * 3600 && console.Busy(); ++i) {
                    console.Pump();
                    // The script's last command ran: the next frame is the picture's.
                    if (!console.Busy()) break;
                    window.ProcessEvents(world);
                    world.Step(1.f / 60.f);
                    console.FrameDone(1.0 / 60.0);
                }
            };
            run();
            frame();
            const std::string name = screen.name + shape.shape;
            if (console.errors() != errorsBefore || console.Busy()) {
                std::cerr << "error: --gallery: the way to \"" << name << "\" failed\n";
                ++failed;
                continue;
            }
            save(name);
            if (!screen.after.empty()) {
                console.Enqueue(screen.after);
                run();
            }
        }
    }
    std::cout << "gallery: " << written << " pictures in " << dir << "\n";
    window.Close();
    app.Finish();
    return failed ? 2 : 0;
}

}  // namespace cr
