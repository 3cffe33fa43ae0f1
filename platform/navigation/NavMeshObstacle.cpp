/*
 * Ties an obstacle component to a record in the navigation system for as long as it is enabled,
 * and answers its state queries from that record by slot number.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/navigation/NavigationSystem.h"
#include "platform/navigation/internal/SystemImpl.h"
#include "platform/scene/Entity.h"

namespace cr {

void NavMeshObstacle::OnEnable() {
    system_ = &world().System<NavigationSystem>();
    slot_ = system_->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (system_) system_->RemoveObstacle(slot_);
    slot_ = -1;
    system_ = nullptr;
}

bool NavMeshObstacle::isCarved() const {
    if (!system_ || slot_ < 0) return false;
    const auto& m = system_->impl();
    const nav::ObstacleRec& r = m.obstacles[slot_];
    if (!r.carveRef || !m.data || !m.data->impl().tileCache) return false;
    const dtTileCacheObstacle* ob = m.data->impl().tileCache->getObstacleByRef(r.carveRef);
    // A carve request counts only once the tile cache has processed it; while the hole is still
    // being cut or removed the answer is false.
    return ob && ob->state == DT_OBSTACLE_PROCESSED;
}

Vec3 NavMeshObstacle::velocity() const {
    if (!system_ || slot_ < 0) return {};
    return system_->impl().obstacles[slot_].velocity;
}

}  // namespace cr
