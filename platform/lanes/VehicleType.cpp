/*
 * Turns vehicle kinds into names and back through one table.
 */
#include "platform/lanes/VehicleType.h"

#include <array>
#include <utility>

namespace cr {
namespace {
constexpr std::array<std::pair<VehicleType, std::string_view>, 6> kNames{{
    {VehicleType::Car, "car"},
    {VehicleType::Bike, "bike"},
    {VehicleType::Truck, "truck"},
    {VehicleType::Bus, "bus"},
    {VehicleType::Police, "police"},
    {VehicleType::Pedestrian, "pedestrian"},
}};
}  // namespace

std::string_view VehicleTypeName(VehicleType t) {
    for (auto& [type, name] : kNames)
        if (type == t) return name;
    // Reached by a value that is not exactly one listed kind, such as Car and Bike combined.
    return "unknown";
}

// Matching is exact, including case; on failure `out` keeps its value.
bool ParseVehicleType(std::string_view name, VehicleType& out) {
    for (auto& [type, n] : kNames)
        if (n == name) {
            out = type;
            return true;
        }
    return false;
}

}  // namespace cr
