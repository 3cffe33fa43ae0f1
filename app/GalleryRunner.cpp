#include "app/GalleryRunner.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/GameApp.h"
#include "platform/flight/Effects.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/Entity.h"
#include "render/GameWindow.h"
#include "scenes/gallery/Gallery.h"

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
        fs::path png = fs::path(dir) / (item.name + ".png");
        if (window.SaveScreenshot(png.string())) {
            std::cout << "gallery: wrote " << png.string() << "\n";
            ++written;
        } else {
            std::cerr << "error: --gallery: cannot write \"" << png.string() << "\"\n";
            ++failed;
        }
        for (Entity* e : stage.built) world.Destroy(e);
        frame();
    }
    std::cout << "gallery: " << written << " pictures in " << dir << "\n";
    window.Close();
    app.Finish();
    return failed ? 2 : 0;
}

}  // namespace cr
