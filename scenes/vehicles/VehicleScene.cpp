#include "scenes/vehicles/VehicleScene.h"

#include <string>

#include "core/MGameController.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"

namespace cr {

namespace {

struct Parking {
    Vec3 position;  // x, z; y comes from the ground
    float yaw;
    Color color;
};

// In the city, on the plaza around the player's start points (70..130, -70..-130): a short
// walk from wherever he starts, clear of the dealer at (30, -110).
constexpr Parking kPlazaCars[] = {
    {{96, 0, -62}, 90, {0.08f, 0.08f, 0.1f, 1}},
    {{104, 0, -138}, 270, {0.85f, 0.85f, 0.9f, 1}},
    {{150, 0, -100}, 0, {0.6f, 0.05f, 0.08f, 1}},
};
// On the plain field a scene gets without a city map: beside its four start points.
constexpr Parking kFieldCars[] = {
    {{6, 0, 14}, 0, {0.08f, 0.08f, 0.1f, 1}},
    {{-6, 0, -14}, 180, {0.85f, 0.85f, 0.9f, 1}},
    {{14, 0, -6}, 90, {0.6f, 0.05f, 0.08f, 1}},
};

bool Inside(const CityBox& b, const Vec3& p, float margin) {
    return std::abs(p.x - b.center.x) < b.halfExtents.x + margin &&
           std::abs(p.z - b.center.z) < b.halfExtents.z + margin;
}

// The ground height under a point of the city, or false when a building or a tree stands there.
bool GroundAt(const City& city, Vec3& p) {
    constexpr float kClearance = 3.f;  // half a car length, and a little more
    for (const CityBox& b : city.layout.buildings)
        if (Inside(b, p, kClearance)) return false;
    for (const CityBox& b : city.layout.trees)
        if (Inside(b, p, kClearance)) return false;
    float y = 0;
    for (const CityRect& r : city.layout.ground)
        if (p.x >= r.x0 && p.x <= r.x1 && p.z >= r.z0 && p.z <= r.z1) y = std::max(y, r.y);
    for (const CityBox& s : city.layout.sidewalks)
        if (Inside(s, p, 0)) y = std::max(y, s.center.y + s.halfExtents.y);
    p.y = y;
    return true;
}

}  // namespace

std::vector<Entity*> AddPlayerCars(World& w, MGameController& gc, City* city) {
    std::vector<Entity*> cars;
    int n = 0;
    auto place = [&](const Parking& spot) {
        PlayerCarParams params;
        params.name = "PlayerCar" + std::to_string(++n);
        params.position = spot.position;
        params.yaw = spot.yaw;
        params.color = spot.color;
        if (city && !GroundAt(*city, params.position)) {
            Debug::LogWarning("vehicles: no room for " + params.name + " at (" +
                              std::to_string(int(spot.position.x)) + ", " +
                              std::to_string(int(spot.position.z)) + ") in " + city->name);
            return;
        }
        cars.push_back(BuildPlayerCar(w, params));
        // The car is out of the pool and in play, as if a vehicle spawner had placed it.
        ++gc.spawnedPlayerCars;
    };
    if (city)
        for (const Parking& p : kPlazaCars) place(p);
    else
        for (const Parking& p : kFieldCars) place(p);
    return cars;
}

void BuildVehicleScene(World& w, MGameController& gc, City* city,
                       const std::vector<const Template*>& trafficTemplates) {
    WireDriverTemplates(gc);
    MakeCarDriverFiguresDrive();
    MakeTrafficTemplatesDrivable(trafficTemplates);
    AddPlayerCars(w, gc, city);
}

}  // namespace cr
