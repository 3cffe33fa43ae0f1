#pragma once
// The game's title as drawn on the boot screen, the loading panel and the menu: "CITYRUSH" in
// large type over a skyline (the renderer's "logo" shape).
#include "platform/math/Math.h"
#include "platform/scene/World.h"

namespace cr {

/// Builds the title under `parent` as the entity "Logo", anchored at `anchor` of its parent
/// and placed at `pos` (canvas units); `scale` 1 is 520x150 units.
Entity* BuildLogo(World& w, Node& parent, Vec2 anchor, Vec2 pos, float scale = 1.f);

}  // namespace cr
