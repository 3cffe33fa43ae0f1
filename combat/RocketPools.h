#pragma once
// The vehicle rockets' shared pieces: taking a rocket or an effect out of its pool (or making a
// new one when the pool is empty), the lock-on sweep in front of a launcher and the lock-on
// marker on the HUD.
#include <cstdint>

#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace cr {

class Camera;
class Entity;
class MGameController;
class Node;
class NodeRef;
struct Template;

namespace rockets {

/// Rockets fly straight at this speed, units per second.
inline constexpr float kRocketSpeed = 100.f;
/// A lock-on target must lie less than this many degrees off the launcher's forward direction.
inline constexpr float kLockConeDegrees = 30.f;
/// A free shot aims this far along the cross-hair ray at most.
inline constexpr float kCrossHairRange = 500.f;
/// The turret aims this high above a locked target.
inline constexpr float kTurretAimHeight = 4.f;

/// Takes child 0 of `pool` out (detached, placed, activated) or, with an empty or missing pool,
/// instantiates `fallback` there. Null (with a logged error) when there is neither.
Entity* TakeOrCreate(Node* pool, const Template* fallback, const Vec3& position, const Quat& rotation,
                     const char* what);

/// Launches one rocket from the controller's rocket pool or template at the given pose. The
/// rocket remembers `shooter` (the launcher's entity) as the one who fired it.
Entity* LaunchRocket(MGameController& gc, const Vec3& position, const Quat& rotation, Entity* shooter);

/// The lock-on sweep: a sphere of `radius` cast `range` along `origin`'s forward direction.
bool LockOnCast(const Node& origin, float radius, float range, uint32_t layers, RaycastHit& hit);

/// Whether `target` lies inside the lock-on cone in front of `origin` (a zero direction counts
/// as inside).
bool InsideLockCone(const Node& origin, const Vec3& target);

/// Shows the marker (if hidden) and puts it on the projection of `target` on `cam`.
void ShowMarker(const NodeRef& marker, const Camera* cam, const Vec3& target);
/// Hides the marker if it is shown.
void HideMarker(const NodeRef& marker);

/// The gameplay controller of the running open world, or null.
MGameController* Controller();

}  // namespace rockets
}  // namespace cr
