#pragma once
// How a person carries and aims a gun of each kind, and the gun's model. Places are in the
// figure's frame at scale 1 (feet at the origin, +z his facing, +x his right, the head's centre
// 1.95 up); a gun's own frame has its centre at the origin and its barrel along +z.
//   Pistol    carried low in the right hand, the muzzle down ahead; aimed in both hands at
//             arm's length, level with the chin
//   Shoulder  a rifle (or a shotgun, a machine gun) carried across the body, the muzzle low to
//             the left; aimed with the butt in the right shoulder, the body turned a little
//             sideways so that the left hand reaches the fore-end
//   Scoped    the sniper rifle: carried as a rifle; aimed raised to the eye, the head bent to
//             the scope
#include <cstdint>

#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Math.h"
#include "platform/scene/Entity.h"

namespace cr {

enum class Grip : uint8_t { Pistol, Shoulder, Scoped };

/// "pistol", "rifle", "scoped".
const char* GripName(Grip grip);

struct GunFrame {
    Vec3 at;
    Quat rotation;
};

/// The gun's place for `aim` 0 (carried) .. 1 (aimed), `length` long, for a figure whose right
/// shoulder is at `shoulderR` (both at the figure's scale).
GunFrame GunPlace(Grip grip, float aim, float length, const Vec3& shoulderR, float scale);
/// The upper body's turn about the spine while aimed (degrees, positive turns the left
/// shoulder forward) and the head's bend (degrees down) and drop (at scale 1).
float AimTwist(Grip grip);
float AimHeadBend(Grip grip);
float AimHeadDrop(Grip grip);
/// Where the hands hold the gun, in its frame; a pistol carried leaves the left hand free.
Vec3 RightGrip(Grip grip, float length);
Vec3 LeftGrip(Grip grip, float length);
bool TwoHanded(Grip grip, float aim);
/// How far a shot throws the gun back (units) and its muzzle up (degrees).
float KickBack(Grip grip);
float KickPitch(Grip grip);

/// The gun's shapes on `gun`, `length` long along its z: the body first (its first
/// MeshRenderer), then grip, stock, magazine, barrel and, for the sniper rifle, the scope.
void BuildGunModel(Entity& gun, Grip grip, float length, const Color& color);

}  // namespace cr
