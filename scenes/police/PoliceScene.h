#pragma once
// The open world's police: the controller entity (inactive until the player is wanted), the
// five wanted stars on the HUD, the escape distances, the blinking escape area marker and the
// police spawn points.
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "scenes/city/City.h"

namespace cr {

class MGameController;
class MPoliceController;

/// The layer of the police spawn points (trigger spheres the controller searches around the
/// player; they touch nothing). The city puts its own there too.
inline constexpr int kPoliceSpawnLayer = CityLayers::kPoliceSpawnPoint;
/// The police car template's name in the template store.
inline constexpr const char* kPoliceCarTemplate = "PoliceCar";

struct PoliceSceneOptions {
    /// Where the stars go: the HUD canvas or a panel under it. Null: a canvas of their own.
    Node* hud = nullptr;
    /// Escape distance per star level, units (1 star first).
    std::vector<float> escapeDistance{120, 160, 200, 250, 300};
    /// The car created during a chase. Null: the store's "PoliceCar" template, and when there
    /// is none yet a plain car carrying a police-car pooler, registered under that name.
    const Template* policeCar = nullptr;
    /// The layer the spawn points are searched on.
    int spawnLayer = kPoliceSpawnLayer;
};

struct PoliceSceneParts {
    Entity* controllerEntity = nullptr;  // "PoliceController", the gameplay controller's policeController
    MPoliceController* controller = nullptr;
    Entity* stars = nullptr;             // "Stars", five star images "Star1".."Star5"
    Entity* escapeArea = nullptr;        // "PoliceEscapeArea", the marker
    Entity* spawnPoints = nullptr;       // "PoliceSpawnPoints", the gameplay controller's policeSpawnPoint
};

/// Builds the police into the world and wires them into the gameplay controller, with spawn
/// points of their own at `spawnPoints` (under "PoliceSpawnPoints"). The spawn points are shown
/// (and so found) only while the police are switched on: the controller's activation calls
/// ActivatePolice and its deactivation DeActivatePolice.
PoliceSceneParts BuildPoliceController(World& w, MGameController& gc,
                                       const std::vector<Vec3>& spawnPoints,
                                       const PoliceSceneOptions& options = {});
/// The same over spawn points already in the scene: the colliders on `options.spawnLayer`
/// below `spawnPointRoot` (the city's City::policeSpawnPointsRoot), which becomes the gameplay
/// controller's policeSpawnPoint and starts hidden.
PoliceSceneParts BuildPoliceController(World& w, MGameController& gc, Entity& spawnPointRoot,
                                       const PoliceSceneOptions& options = {});

/// The plain stand-in police car (a ready-made car under a root with a police-car pooler),
/// registered as "PoliceCar" unless the store already has one; returns the store's template.
const Template* PoliceCarTemplate();

}  // namespace cr
