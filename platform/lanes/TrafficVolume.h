#pragma once
// A traffic volume: a box of the city (a section of road) with its own cap on vehicles. The
// spawner asks whether a point lies inside, whether it may spawn there, and appends the vehicles
// it puts on the section. All three are safe on the traffic worker thread: the box is a
// snapshot the main thread refreshes when the node moves.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

class TrafficCarAI;
struct TrafficDrive;

class TrafficVolume final : public Component {
public:
    /// Full size of the box in the node's axes, units.
    Vec3 size{40, 20, 40};
    /// Vehicles the section takes; spawning stops at this count.
    int maxVehicles = 4;
    bool allowSpawning = true;

    bool ContainsPoint(const Vec3& p) const;
    /// Spawning allowed and fewer than `maxVehicles` of its listed vehicles still drive inside.
    bool MaySpawn() const;
    void AddVehicle(TrafficCarAI& vehicle);
    /// Listed vehicles still driving inside the box.
    int VehicleCount() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void Refresh();
    int CountInside() const;  // under m_

    mutable std::mutex m_;
    Vec3 center_{};
    Quat inverseRotation_{};
    Vec3 half_{20, 10, 20};
    uint32_t poseVersion_ = 0;
    mutable std::vector<std::shared_ptr<TrafficDrive>> vehicles_;
};

}  // namespace cr
