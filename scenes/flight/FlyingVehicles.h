#pragma once
// The open world's flying craft: the templates "Helicopter" (JetPackDriveSource, rotors),
// "Jet" (JetDriveSource, fast, no rotor) and "JetPack" (JetPackDriveSource as a jetpack, with
// flames, swivelling nozzles and the rider model), the spark effect "FlightSparks" they throw on
// hard contacts, the maker behind the console's `give heli|jet|jetpack`, and a few craft placed
// by hand.
//
// For the OpenWorld scene, inside its build, after the gameplay controller exists:
//   AddFlyingVehicles(w, city);   // city may be null (the plain field)
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace cr {

class Entity;
class World;
struct City;

enum class FlyingKind { Heli, Jet, JetPack };

inline constexpr const char* kHelicopterTemplate = "Helicopter";
inline constexpr const char* kJetTemplate = "Jet";
inline constexpr const char* kJetPackTemplate = "JetPack";
inline constexpr const char* kSparksTemplate = "FlightSparks";
/// The animation ids the jet drive ability hands to the character for each kind.
inline constexpr int kHeliAnimatorID = 5;
inline constexpr int kJetAnimatorID = 6;
inline constexpr int kJetPackAnimatorID = 7;

/// "heli", "jet", "jetpack" (the console's words), or nothing.
std::optional<FlyingKind> ParseFlyingKind(std::string_view word);

/// Registers the three craft templates and the sparks (once per process).
void RegisterFlyingTemplates();

/// A craft of that kind standing at `position` (its feet on that point), heading `yaw` degrees.
/// Its drive source reads the gameplay controller on creation, so make craft after it exists.
Entity* MakeFlyingVehicle(World& w, FlyingKind kind, const Vec3& position, float yaw);

/// A helicopter, a jet and a jetpack near the player's start: on the city's first helicopter and
/// jetpack spawn points (reserved, so the spawners leave them alone), or on the plain field.
/// Helicopters and jets count as taken out of heliPool (`spawnedHeliCount`), the jetpack out of
/// jetPackCarPool (`spawnedJetPacks`).
std::vector<Entity*> AddFlyingVehicles(World& w, City* city);

}  // namespace cr
