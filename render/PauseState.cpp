#include "render/PauseState.h"

#include "platform/scene/World.h"

namespace cr::render {

void PauseState::Pause(World& world) {
    if (paused_) return;
    paused_ = true;
    savedScale_ = world.clock().timeScale();
    world.clock().SetTimeScale(0);
}

void PauseState::Resume(World& world) {
    if (!paused_) return;
    paused_ = false;
    if (world.clock().timeScale() == 0) world.clock().SetTimeScale(savedScale_);
}

}  // namespace cr::render
