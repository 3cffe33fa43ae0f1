#pragma once
// What a city map becomes, as plain geometry: the road plan for the lanes, the ground by kind,
// the raised sidewalk slabs (their edges are the kerbs), buildings and trees. No entities here:
// the builder turns this into colliders, lanes and the navigation mesh input.
#include <string>
#include <vector>

#include "platform/lanes/RoadNetwork.h"
#include "scenes/city/CityMap.h"

namespace cr {

enum class CityGround : uint8_t { Walkable, Road, Park };

/// A flat axis-aligned rectangle of ground at height y.
struct CityRect {
    float x0, z0, x1, z1, y;
    CityGround kind;
};

/// An axis-aligned solid box.
struct CityBox {
    Vec3 center;
    Vec3 halfExtents;
};

struct CityLayout {
    static constexpr float kKerb = 7.f;            // road half width: two lanes of 3.5 each way
    static constexpr float kSidewalkHeight = 0.15f;

    RoadNetwork roads;
    RoadNetworkOptions laneOptions;
    std::vector<CityRect> ground;     // merged where they line up
    std::vector<CityBox> sidewalks;   // slabs, kerb high
    std::vector<CityBox> buildings;
    std::vector<CityBox> trees;
    int roadTiles = 0, junctionTiles = 0;
};

/// Works out the roads of a map (straights between junction, bend, tee and dead-end tiles)
/// and its geometry. False with "city: file:line:column: ..." lines for a road layout that
/// cannot carry traffic (a lone road tile, two junctions touching, tiles too small for a road).
bool LayOutCity(const CityMap& map, CityLayout& layout, std::vector<std::string>* errors);

}  // namespace cr
