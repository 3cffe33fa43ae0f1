#pragma once
// The vehicle rockets' shared pieces: taking a rocket or an effect out of its pool (or making a
// new one when the pool is empty), the lock-on sweep in front of a launcher and the lock-on
// marker on the HUD.
#include <cstdint>
#include <span>
#include <string>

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

/// Takes child 0 of `pool` out (detached, placed, activated) or, with an empty or missing pool,
/// instantiates `fallback` there. Null (with a logged error) when there is neither.
Entity* TakeOrCreate(Node* pool, const Template* fallback, const Vec3& position, const Quat& rotation,
                     const char* what);

/// Launches one rocket from the controller's rocket pool or template at the given pose. The
/// rocket remembers `shooter` (the launcher's entity) as the one who fired it.
Entity* LaunchRocket(MGameController& gc, const Vec3& position, const Quat& rotation, Entity* shooter);

/// The lock-on sweep: a sphere of `radius` cast `range` along `origin`'s forward direction,
/// trigger volumes left out. The first thing it meets that carries one of `tags` is the target
/// (returned, `hit` its hit). The ground, kerbs and sidewalks share the people's layer, so the
/// sweep passes over untagged things it meets below its middle, and through the launcher's
/// own vehicle `own`; anything else it meets first (a wall, a tree) hides what lies behind:
/// no target.
Entity* LockOnCast(const Node& origin, float radius, float range, uint32_t layers, std::span<const char* const> tags,
                   const Node* own, RaycastHit& hit);

/// Whether `target` lies inside the lock-on cone in front of `origin` (a zero direction counts
/// as inside).
bool InsideLockCone(const Node& origin, const Vec3& target);

/// Shows the marker (if hidden) and puts it on the projection of `target` on `cam`.
void ShowMarker(const NodeRef& marker, const Camera* cam, const Vec3& target);
/// Hides the marker if it is shown.
void HideMarker(const NodeRef& marker);

/// The gameplay controller of the running open world, or null.
MGameController* Controller();

/// What the rockets did since the tally was last cleared (each open world clears it when it is
/// built): the console reads it.
struct Tally {
    int fired = 0;
    int exploded = 0;  // ended on a contact, with a hit effect
    int expired = 0;   // ended in the air after their flight time
    int kills = 0;     // targets killed by a hit
    std::string lastHit;     // the entity the last exploding rocket met
    std::string lastHitTag;
    Vec3 lastHitAt{};
};
Tally& Counts();
void ClearCounts();

}  // namespace rockets
}  // namespace cr
