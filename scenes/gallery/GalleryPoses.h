#pragma once
// The gallery's sheet of poses ("people-poses"): Tommy a dozen times on the stage, each driven
// the way the game drives the player (moving, off the ground, a gun in his hands and its shots,
// punches, a hit, death) and pictured at the moment that shows the pose. Three rows of four,
// left to right from the front: standing, walking, running, in the air; carrying the rifle,
// aiming the pistol, aiming the rifle, the sniper rifle at the eye; the rifle's kick as it
// fires, a punch, flinching from a hit, lying dead.
#include "scenes/gallery/Gallery.h"

namespace cr {

/// Builds the sheet round `studio`; the stage runs its `seconds` before the picture.
GalleryStage BuildPosesSheet(World& w, const Vec3& studio);

}  // namespace cr
