/*
 * Owns the scene's lane graph, never null, and lets other code find its manager through a cached
 * pointer.
 */
#include "platform/lanes/LaneGraphManager.h"

#include "platform/scene/World.h"

namespace cr {
namespace {
LaneGraphManager* gInstance = nullptr;
}

LaneGraphManager::LaneGraphManager() : graph_(std::make_shared<LaneGraph>()) {}

void LaneGraphManager::SetGraph(std::shared_ptr<LaneGraph> graph) {
    graph_ = graph ? std::move(graph) : std::make_shared<LaneGraph>();
}

LaneGraphManager* LaneGraphManager::Instance() {
    World* w = World::Current();
    // A cached manager of another world is passed over, and the current world is searched instead.
    if (gInstance && (!w || &gInstance->world() == w)) return gInstance;
    return w ? w->FindObjectOfType<LaneGraphManager>(true) : nullptr;
}

void LaneGraphManager::Awake() { gInstance = this; }

void LaneGraphManager::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

}  // namespace cr
