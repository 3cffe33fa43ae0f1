/*
 * Keeps a route as a list of child nodes and works out which one a walker heads for next. The list
 * must be gathered before it is of use, and the direction of a back-and-forth walk lives with the
 * caller, in `countBackwards`.
 */
#include "combat/WaypointGroup.h"

#include <algorithm>
#include <string>

#include "platform/log/Debug.h"
#include "platform/scene/Node.h"

namespace cr {

void WaypointGroup::Start() { Collect(); }

void WaypointGroup::Collect() {
    myTransform = &node();
    // Cleared first, so that an early call followed by the one from Start leaves no duplicates.
    wayPoints.clear();
    for (Node* child : node().children()) wayPoints.emplace_back(child);
}

Node* WaypointGroup::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

int WaypointGroup::IndexOf(const Node* waypoint) const {
    if (!waypoint) return -1;
    for (int i = 0; i < Count(); ++i)
        if (wayPoints[static_cast<size_t>(i)].get() == waypoint) return i;
    return -1;
}

Node* PickNextWaypoint(const WaypointGroup* route, Node* current, int n, bool closePath, bool& countBackwards) {
    if (!route || route->Count() == 0) return current;
    const int last = route->Count() - 1;
    Debug::Log("Waypoint " + std::to_string(n) + " of " + std::to_string(route->Count()));
    int next;
    if (closePath && n == last) {
        next = 0;
    } else if (countBackwards) {
        if (n > 0) {
            next = n - 1;
        } else {
            next = 1;
            countBackwards = false;
        }
    } else if (n != last) {
        next = n + 1;
    } else {
        // With 3 waypoints, n = 2 going forward gives 1 and turns the walker round.
        next = n - 1;
        countBackwards = true;
    }
    // A one-waypoint line, or a waypoint that is no longer on the route, keeps it in range.
    return route->At(std::clamp(next, 0, last));
}

}  // namespace cr
