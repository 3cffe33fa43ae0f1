#include "scenes/boot/BootScene.h"

#include <cstdlib>
#include <string>

#include "platform/graphics/Camera.h"
#include "platform/rating/RatePrompt.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/scene/World.h"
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
