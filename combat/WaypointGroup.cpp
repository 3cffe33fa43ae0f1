#include "combat/WaypointGroup.h"

#include "platform/scene/Node.h"

namespace cr {

void WaypointGroup::Start() { Collect(); }

void WaypointGroup::Collect() {
    myTransform = &node();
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

}  // namespace cr
