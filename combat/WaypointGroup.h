#pragma once
// A gang member's patrol route: the route entity's children are its waypoints, walked in child
// order. A route needs at least two waypoints, except a closed loop, which may have one (the
// member then stays there).
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class WaypointGroup : public Component {
public:
    /// Draw the route for the level designer (no editor drawing in this build; kept as data).
    bool drawWaypoints = false;
    /// The route, in order: the node's children, gathered on the first frame.
    std::vector<NodeRef> wayPoints;
    /// The route's own node.
    NodeRef myTransform;

    void Start() override;

    /// Gathers the children of the node into `wayPoints` now. The first frame does it anyway;
    /// a member given this route before that calls it so that it can head off at once.
    void Collect();
    /// Number of waypoints, and one of them (null outside the route or once destroyed).
    int Count() const { return static_cast<int>(wayPoints.size()); }
    Node* At(int index) const;
    /// Index of `waypoint` in the route, or -1.
    int IndexOf(const Node* waypoint) const;
};

/// The waypoint of `route` after waypoint `n` (the one just reached), walking the route as a loop
/// (`closePath`: the first follows the last) or back and forth; turning round at either end flips
/// `countBackwards`. Logs "Waypoint <n> of <count>". Without a route, or one without waypoints,
/// the walker keeps `current`.
Node* PickNextWaypoint(const WaypointGroup* route, Node* current, int n, bool closePath, bool& countBackwards);

}  // namespace cr
