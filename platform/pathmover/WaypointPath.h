#pragma once
// A path through the world: its points are the positions of its node's children, in child
// order (so a designer moves a waypoint by moving its node), or a fixed list when one is set.
// Distances along it are in scene units.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

class WaypointPath : public Component {
public:
    /// The last point leads back to the first.
    bool closed = false;
    /// Fixed points; when empty the children's world positions are used.
    std::vector<Vec3> points;

    /// The points as they are now.
    std::vector<Vec3> Points() const;
};

/// A polyline sampled by distance: what the path mover walks.
class Polyline {
public:
    Polyline() = default;
    Polyline(std::vector<Vec3> points, bool closed);
    float length() const { return cumulative_.empty() ? 0.f : cumulative_.back(); }
    bool empty() const { return points_.empty(); }
    /// The point at `distance` from the start, clamped to the ends.
    Vec3 PointAt(float distance) const;
    /// The unit direction of travel at `distance` (zero for a path of one point).
    Vec3 DirectionAt(float distance) const;
    const std::vector<Vec3>& points() const { return points_; }

private:
    size_t SegmentAt(float distance) const;
    std::vector<Vec3> points_;        // with the first repeated at the end when closed
    std::vector<float> cumulative_;   // distance at each point
};

}  // namespace cr
