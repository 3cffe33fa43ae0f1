#pragma once
// How the autopilot drives: it plans a way along the city's car lanes, the way a driver picks
// the streets to take, and follows it with the stick as a player would: steering toward a point
// a few metres ahead on the way, easing off before corners, braking when too fast, and backing
// off with the wheel turned when something holds it. It reads only what a player sees (where
// the car is, which way it points, how fast it moves) and writes only the stick.
#include <vector>

#include "platform/math/Math.h"

namespace cr {

class LaneGraph;
class Entity;

/// Which way to go on at the end of a lane.
enum class RouteChoice {
    Wander,  // a different turn each time
    Away,    // whichever way ends farthest from `away`
};

/// Lays a way of `length` units along car lanes from the lane nearest to `from` that runs
/// along `heading` (lanes within 30 units; the nearest of all when none does). Points about one
/// unit apart. Empty when the graph has no car lane.
std::vector<Vec3> PlanRoute(const LaneGraph& g, const Vec3& from, const Vec3& heading, RouteChoice choice,
                            const Vec3& away, float length, int seed);

/// The shortest way along car lanes from the lane nearest to `from` that runs along `heading`
/// to the lane point nearest `target`, then straight on to `target` and some metres past it (a
/// car driven along it goes through a gate standing there). Empty when no lane leads there.
std::vector<Vec3> PlanRouteTo(const LaneGraph& g, const Vec3& from, const Vec3& heading, const Vec3& target);

class DemoDriver {
public:
    /// Follows a new way from where the car is.
    void Plan(const LaneGraph& g, Entity& car, RouteChoice choice, const Vec3& away, int seed);
    /// Follows the shortest way from where the car is to `target` (PlanRouteTo); a way along
    /// the lanes ahead when none leads there. From a standstill it turns the car round first
    /// when the way back is much shorter.
    void PlanTo(const LaneGraph& g, Entity& car, const Vec3& target, double now);
    /// Where PlanTo was last asked to go.
    const Vec3& target() const { return target_; }
    /// One frame at the wheel: sets the stick. False when the car has lost its way (far off
    /// it, at its end, or held for long): plan again.
    bool Drive(Entity& car, double now, float cruise);

    bool planned() const { return !route_.empty(); }
    float speed() const { return speed_; }
    int stuckCount() const { return stuck_; }

private:
    std::vector<Vec3> route_;
    Vec3 target_{};
    size_t at_ = 0;
    Vec3 last_{};
    double lastTime_ = -1;
    float speed_ = 0;
    Vec3 stuckAt_{};
    double stuckSince_ = 0, reverseUntil_ = 0;
    float reverseSteer_ = 1;
    double dodgeUntil_ = 0, slowSince_ = 0;
    float dodgeSide_ = 1;
    int stuck_ = 0, stuckInRow_ = 0;
};

/// How the autopilot walks: along the navigation mesh's shortest path to a point, with the stick
/// pushed toward the next corner as seen from the camera (the stick is the view's), stepping
/// aside when something holds him.
class DemoWalker {
public:
    /// One frame on foot toward `target`; true (the stick let go) once within `arrive` of it.
    bool Walk(Entity& player, const Vec3& target, double now, float arrive = 1.5f);
    /// Lets go of the stick.
    static void Stop();

private:
    std::vector<Vec3> path_;
    size_t at_ = 0;
    Vec3 planned_{};
    double planAt_ = -100;
    Vec3 checkAt_{};
    double checkTime_ = -100, asideUntil_ = 0;
    float side_ = 1;
    int heldInRow_ = 0;
};

}  // namespace cr
