#pragma once
// Kinds of road users a lane may admit. A lane keeps a mask of kinds; a vehicle has one kind.
#include <cstdint>
#include <string_view>

namespace cr {

enum class VehicleType : uint32_t {
    Car = 1u << 0,
    Bike = 1u << 1,
    Truck = 1u << 2,
    Bus = 1u << 3,
    Police = 1u << 4,
    Pedestrian = 1u << 5,
};

/// A set of vehicle kinds (bit i = VehicleType 1 << i).
using VehicleTypeMask = uint32_t;

constexpr VehicleTypeMask MaskOf(VehicleType t) { return static_cast<VehicleTypeMask>(t); }
constexpr VehicleTypeMask operator|(VehicleType a, VehicleType b) { return MaskOf(a) | MaskOf(b); }
constexpr VehicleTypeMask operator|(VehicleTypeMask a, VehicleType b) { return a | MaskOf(b); }

/// Everything that drives on a carriageway.
constexpr VehicleTypeMask kRoadTraffic = VehicleType::Car | VehicleType::Bike |
                                         VehicleType::Truck | VehicleType::Bus |
                                         VehicleType::Police;
constexpr VehicleTypeMask kFootTraffic = MaskOf(VehicleType::Pedestrian);

/// "car", "bike", "truck", "bus", "police", "pedestrian".
std::string_view VehicleTypeName(VehicleType t);
/// The kind named `name` (as above); false when the name is unknown.
bool ParseVehicleType(std::string_view name, VehicleType& out);

}  // namespace cr
