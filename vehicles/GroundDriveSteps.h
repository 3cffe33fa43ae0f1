#pragma once
// Small steps the bike and tank drive sources share. Private to vehicles/.
namespace cr {
class BikeController;
class Node;
}  // namespace cr

namespace cr::ground_drive {

/// Wheels 0 (front) and 1 (rear) of a bike: their physics wheel colliders, and with them the
/// controller's wheel components (a traffic bike carries both switched off, and a wheel whose
/// component is off is left alone by the controller: the bike would not move).
void SetBikeWheels(BikeController* bike, bool enabled);
/// Turns the player to the vehicle's heading: its yaw, pitch and roll zero.
void TurnPlayerToHeading(const Node& vehicle);

}  // namespace cr::ground_drive
