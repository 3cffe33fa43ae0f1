#pragma once
// Loose props, the trash bins, debris and wrecks of the open world.
#include <vector>

namespace cr {

class World;
class Entity;
class LaneGraph;

inline constexpr const char* kStreetConeTemplate = "StreetCone";
inline constexpr const char* kStreetBinTemplate = "StreetBin";

void RegisterStreetPropTemplates();
/// Up to `count` loose props beside the pedestrian lanes of `lanes`, spread evenly over the
/// lanes, under a "StreetProps" entity.
std::vector<Entity*> PlaceStreetProps(World& w, const LaneGraph& lanes, int count);
/// "TrashBodies" with MTrashBodies and its four bins (inactive until ActivateTrash).
Entity* BuildTrashBodies(World& w);

}  // namespace cr
