#pragma once
// The physics colliders as visible shapes. A collider is what the player sees of an object
// that has no look of its own: a building's box, a character's capsule, a ramp's mesh. It is
// drawn unless it is a trigger (an invisible zone), or the object it belongs to (its root
// entity and everything below) carries a MeshRenderer, which then is the look. Its colour
// comes from the entity: the tag first (the player, enemies, pedestrians, traffic), else a
// muted city tone picked by the root's name. Private to render/.
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "render/SceneCollector.h"

namespace cr {
class World;
struct TriangleMesh;
}  // namespace cr

namespace cr::render {

struct MeshItem {
    std::shared_ptr<const TriangleMesh> mesh;
    Instance instance;
};

/// The colliders that may be drawn (enabled, on an active entity, of an object without a
/// mesh), gathered when the scene's structure changes; the per-frame walk reads only these.
using ColliderListPtr = std::unique_ptr<ColliderList, ColliderListDeleter>;
/// Builds the list anew from every collider in the world.
ColliderListPtr GatherColliders(World& world);

struct ColliderCollectStats {
    int considered = 0;
    int drawn = 0;
};

/// Adds the visible colliders of `world` to `out` (primitives) and `meshes`, culled against
/// `view`. False when this build has no physics layer (nothing to draw then).
bool CollectColliders(const ColliderList& list, const ViewInfo& view, SceneCollector& out,
                      std::vector<MeshItem>& meshes, ColliderCollectStats& stats);

struct MeshData;
/// The triangles of a mesh item, ready to upload (both sides).
MeshData MeshItemData(const MeshItem& item);

/// The colour an entity without a mesh is drawn in (by tag, else by name).
Color ColourForEntity(const std::string& tag, const std::string& rootName);

}  // namespace cr::render
