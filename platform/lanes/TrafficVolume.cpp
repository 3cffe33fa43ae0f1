/*
 * Keeps a box snapshot and a list of vehicles, and answers from them whether a point is inside and
 * whether one more vehicle fits. The snapshot is rebuilt when the node's pose version changes, and
 * queries read it under the same mutex. Counting also prunes the list.
 */
#include "platform/lanes/TrafficVolume.h"

#include "platform/lanes/TrafficCarAI.h"
#include "platform/lanes/TrafficDrive.h"
#include "platform/scene/Entity.h"

namespace cr {

void TrafficVolume::Awake() { Refresh(); }
void TrafficVolume::Start() { Refresh(); }

void TrafficVolume::FixedUpdate() {
    if (node().poseVersion() != poseVersion_) Refresh();
}

void TrafficVolume::Refresh() {
    std::lock_guard lock(m_);
    center_ = node().position();
    inverseRotation_ = node().rotation().Inverse();
    half_ = Scale(size, node().lossyScale()) * 0.5f;
    // A mirrored node has a negative scale, and a negative half extent would fail the <= test for
    // every point.
    half_ = {std::fabs(half_.x), std::fabs(half_.y), std::fabs(half_.z)};
    poseVersion_ = node().poseVersion();
}

bool TrafficVolume::ContainsPoint(const Vec3& p) const {
    std::lock_guard lock(m_);
    Vec3 local = inverseRotation_ * (p - center_);
    return std::fabs(local.x) <= half_.x && std::fabs(local.y) <= half_.y &&
           std::fabs(local.z) <= half_.z;
}

// Needs m_ held, then takes each drive's own lock. Taking the two in the opposite order elsewhere
// could deadlock.
int TrafficVolume::CountInside() const {
    // Vehicles that were parked or drove out of the box no longer count; drop them.
    std::erase_if(vehicles_, [this](const std::shared_ptr<TrafficDrive>& d) {
        std::lock_guard lock(d->m);
        // A paused vehicle still takes up a place; only one neither enabled nor paused is dropped.
        if (!d->enabled && !d->paused) return true;
        Vec3 local = inverseRotation_ * (d->pose.position - center_);
        return !(std::fabs(local.x) <= half_.x && std::fabs(local.y) <= half_.y &&
                 std::fabs(local.z) <= half_.z);
    });
    return int(vehicles_.size());
}

bool TrafficVolume::MaySpawn() const {
    if (!allowSpawning) return false;
    std::lock_guard lock(m_);
    return CountInside() < maxVehicles;
}

int TrafficVolume::VehicleCount() const {
    std::lock_guard lock(m_);
    return CountInside();
}

// Listing a drive twice would count it twice against maxVehicles.
void TrafficVolume::AddVehicle(TrafficCarAI& vehicle) {
    std::lock_guard lock(m_);
    for (auto& d : vehicles_)
        if (d == vehicle.drive_) return;
    vehicles_.push_back(vehicle.drive_);
}

}  // namespace cr
