#pragma once
// Moves its entity along a path at a steady speed, turned to look ahead along it. The
// objective camera flies a mission's camera path this way:
//   mover->SetPath(mission->cameraPath);  entity.SetActive(true);  mover->Start();
#include <vector>

#include "platform/math/Math.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/scene/Component.h"
#include "platform/scene/Event.h"
#include "platform/scene/Object.h"

namespace cr {

class PathMover : public Component {
public:
    enum class Mode {
        Once,      // stop at the end and raise onComplete
        Loop,      // start over (a closed path goes round)
        PingPong,  // turn back at each end
    };

    /// Scene units per second of game time.
    float speed = 10.f;
    Mode mode = Mode::Once;
    /// Turn the entity toward the point `lookAheadDistance` further along the path.
    bool lookAhead = true;
    float lookAheadDistance = 2.f;
    /// Degrees per second the turn may take; 0 = face the way at once.
    float turnSpeed = 0.f;
    /// Raised once when a Once move reaches the end.
    Event onComplete;

    /// Follows a path entity (read live every frame: moving its waypoints moves the route).
    void SetPath(WaypointPath* path);
    /// Follows fixed positions.
    void SetPath(std::vector<Vec3> positions, bool closed = false);
    /// Puts the entity at the start of the path and sets off. Logs one line and stays when
    /// there is no path.
    void Start() override;
    /// Stops where it is; Resume goes on from there.
    void Stop() { moving_ = false; }
    void Resume();
    bool isMoving() const { return moving_; }
    /// Distance travelled along the path, scene units.
    float distance() const { return distance_; }

    void Update() override;

private:
    Polyline CurrentPath() const;
    void Place(const Polyline& line, bool instantTurn);

    Ref<WaypointPath> pathEntity_;
    std::vector<Vec3> positions_;
    bool closed_ = false;
    bool usesEntity_ = false;
    bool moving_ = false;
    float distance_ = 0;
    float direction_ = 1;  // -1 while a ping-pong runs back
};

}  // namespace cr
