#pragma once
// What the city looks like in a window: asphalt with lane markings and zebra crossings where
// roads meet, paved sidewalks with kerbs, lawns in the parks, paving on plazas and lots,
// buildings with window facades in colours varied per block, trees with trunks and crowns,
// and street lamps along the straight roads. All of it is MeshRenderers with a surface
// pattern; the renderer paints the patterns. Headless runs keep them as plain data.
//
// The collider entities of the city (ground, sidewalks, buildings, trees) get their look on
// themselves, so that their boxes are not drawn as well.
#include "platform/scene/Entity.h"
#include "scenes/city/CityLayout.h"

namespace cr {

class World;

/// The land round the city, whose ground spans `min` to `max` (x, z).
void DressGround(Entity& ground, Vec2 min, Vec2 max);
void DressSidewalk(Entity& sidewalk, const CityBox& box);
void DressBuilding(Entity& building, const CityBox& box);
void DressTree(Entity& tree, const CityBox& box);
/// Road surfaces tile by tile, lot, plaza and park surfaces, and the street lamps, under
/// `parent`.
void AddCitySurfaces(World& world, Entity& parent, const CityMap& map, const CityLayout& layout);

}  // namespace cr
