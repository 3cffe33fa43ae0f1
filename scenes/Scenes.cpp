/*
 * Binds each scene name to the function that builds it, after pointing the ad ids and the remote
 * configuration at the game's data folder.
 */
#include "scenes/Scenes.h"

#include <cstdlib>

#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/scene/World.h"
#include "scenes/adstesting/AdsTestingScene.h"
#include "scenes/boot/BootScene.h"
#include "scenes/menu/MenuScenes.h"
#include "scenes/openworld/OpenWorld.h"
#include "services/AdsIDS.h"

namespace cr {

std::string GameDataFolder() {
    // An empty CITYRUSH_DATA counts as unset, so the folder compiled into the game is used.
    if (const char* env = std::getenv("CITYRUSH_DATA"); env && *env) return env;
    return CITYRUSH_DATA_DIR;
}

void RegisterScenes() {
    AdsIDS::SetDataFolder(GameDataFolder());
    RemoteConfig::SetDefaultSource(GameDataFolder() + "/remote_config.json");
    World::RegisterScene(kBootScene, BuildBootScene);
    World::RegisterScene(kMainMenuScene, BuildMainMenu);
    World::RegisterScene(kTutorialScene, BuildTutorial);
    World::RegisterScene(kOpenWorldScene, BuildOpenWorld);
    World::RegisterScene(kAdsTestingScene, BuildAdsTesting);
}

}  // namespace cr
