#pragma once
// Unit meshes of the shape kinds (see platform/graphics/MeshRenderer.h for their sizes). CPU
// data only: the renderer uploads them once per GL context.
//
// Faces are wound counter-clockwise as seen from outside, in our left-handed frame, so that
// back faces can be culled. There are no normals: the fragment shader takes the face normal
// from screen-space derivatives, which is exactly the flat look we want.
#include <cstdint>
#include <vector>

#include "platform/graphics/MeshRenderer.h"
#include "platform/math/Math.h"

namespace cr::render {

struct MeshVertex {
    Vec3 position;
    float shade = 1;  // multiplies the instance colour (tyres darker, spokes lighter)
    float cap = 0;    // capsules: +1 top cap, -1 bottom cap, moved apart by the stretch
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

MeshData BuildPrimitive(MeshKind kind);
/// The same shape with fewer facets, for far away where a few pixels show it (boxes and
/// planes are as simple as they get: the same mesh).
MeshData BuildPrimitiveFar(MeshKind kind);

/// A triangle soup (a mesh collider) wound so that it shows from both sides: level data does
/// not promise a consistent winding.
MeshData BuildTwoSided(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices);

}  // namespace cr::render
