#pragma once
// What the console's `state traffic` prints about the traffic spawner.
#include <string>

#include "platform/math/Math.h"

namespace cr {

class MTSTrafficSpawner;

struct TrafficStateInfo {
    bool present = false;  // a spawner was found
    int slots = 0;         // pool size
    int onRoad = 0;        // far flag clear and slot holds its vehicle
    int far = 0;           // parked, waiting for a respawn
    int taken = 0;         // slot emptied by a drive source (the player uses the vehicle)
    int amount = 0;
    bool workerThread = false;  // the spawner runs in worker mode
    /// Distance of the farthest on-road vehicle from the spawner, units (0 with none).
    float farthest = 0;
    /// The on-road vehicle nearest to the player (to the spawner when there is no player).
    bool hasNearest = false;
    std::string nearestName;
    Vec3 nearestPosition{};
    float nearestDistance = 0;

    /// {"slots": 50, "onRoad": 49, "far": 1, "taken": 0, "amount": 50, "workerThread": true,
    ///  "farthest": 281.5, "nearest": {"name": "...", "position": [x,y,z], "distance": 12.3}}
    /// "nearest" is null when no vehicle is on the road.
    std::string ToJson() const;
};

/// The state of `spawner`: onRoad + far + taken = slots always.
TrafficStateInfo TrafficState(MTSTrafficSpawner& spawner);
/// The current world's spawner: the gameplay controller's, else the one that initialised
/// last, else any in the world, leaving out the walkers' spawner. All zero (present false)
/// when there is none.
TrafficStateInfo TrafficState();

/// What `state pedestrians` prints: the walkers' spawner (the one whose pool holds
/// pedestrians) in the same terms, a walker on the road being on its sidewalk.
/// {"slots": 30, "onSidewalk": 27, "far": 3,
///  "nearest": {"name": "...", "position": [x,y,z], "distance": 4.2}}; empty when the world
/// has no walkers' spawner.
std::string PedestrianStateJson();

}  // namespace cr
