#include "scenes/Scenes.h"

#include <cstdlib>

#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "scenes/openworld/OpenWorld.h"
#include "services/AdsIDS.h"

namespace cr {
namespace {
// Until a scene's own content exists it holds a camera, so that it can be entered and drawn.
void EmptyScene(World& w) {
    Entity* cam = w.CreateEntity("Main Camera");
    cam->tag = "MainCamera";
    cam->node().SetPosition({0, 10, -20});
    cam->node().LookAt({0, 0, 0});
    cam->AddComponent<Camera>();
}
}  // namespace

std::string GameDataFolder() {
    if (const char* env = std::getenv("CITYRUSH_DATA"); env && *env) return env;
    return CITYRUSH_DATA_DIR;
}

void RegisterScenes() {
    AdsIDS::SetDataFolder(GameDataFolder());
    World::RegisterScene(kBootScene, EmptyScene);
    World::RegisterScene(kMainMenuScene, EmptyScene);
    World::RegisterScene(kTutorialScene, EmptyScene);
    World::RegisterScene(kOpenWorldScene, BuildOpenWorld);
}

}  // namespace cr
