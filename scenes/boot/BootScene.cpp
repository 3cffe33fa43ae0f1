#include "scenes/boot/BootScene.h"

#include <cstdlib>
#include <string>

#include "platform/graphics/Camera.h"
#include "platform/loading/Logo.h"
#include "platform/rating/RatePrompt.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/AdManager.h"
#include "services/AnalyticsInit.h"
#include "services/AnalyticsManager.h"
#include "services/BootStarter.h"
#include "services/RatingManager.h"
#include "services/RemoteConfig_Script.h"

namespace cr {
namespace {
constexpr const char* kNextScene = "MainMenu";

std::string DataFolder() {
    if (const char* env = std::getenv("CITYRUSH_DATA"); env && *env) return env;
    return CITYRUSH_DATA_DIR;
}
}  // namespace

void BuildBootScene(World& w) {
    // The game's own configuration file, unless the command line named another.
    RemoteConfig::SetDefaultSource(DataFolder() + "/remote_config.json");

    w.BeginBuild();
    Entity* cam = w.CreateEntity("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};

    // The title from the first frame, where the loading panel will show it too.
    Entity* screen = w.CreateEntity("BootScreen");
    auto* canvas = screen->AddComponent<ui::Canvas>();
    canvas->referenceResolution = {1280, 720};
    auto* bg = w.CreateEntity("Background", &screen->node())->AddComponent<ui::RectTransform>();
    bg->Stretch();
    bg->entity().AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.09f, 1};
    BuildLogo(w, screen->node(), {0.5f, 0.5f}, {0, 120});

    if (AdManager::Instance) {
        w.CreateEntity("BootStarter")->AddComponent<BootStarter>()->nextSceneName = kNextScene;
        w.EndBuild();
        return;
    }

    // The services live on the ad manager's entity, which survives every scene load: gameplay
    // sends its analytics through AnalyticsInit for the whole run, and the starter's banner and
    // release settings fall due after the menu is up.
    Entity* services = w.CreateEntity("AdManager");
    services->AddComponent<AdManager>();
    services->AddComponent<RemoteConfig_Script>();
    services->AddComponent<AnalyticsInit>();

    Entity* ratingManager = w.CreateEntity("RatingManager", &services->node());
    ratingManager->AddComponent<AnalyticsManager>();
    auto* prompt = w.CreateEntity("RatePrompt", &ratingManager->node())->AddComponent<rating::RatePrompt>();
    ratingManager->AddComponent<RatingManager>()->rateGame = prompt;

    w.CreateEntity("BootStarter", &services->node())->AddComponent<BootStarter>()->nextSceneName = kNextScene;
    w.EndBuild();
}

}  // namespace cr
