#pragma once
// A simple visible shape on an entity: wheels, car bodies, characters, buildings, props. The
// windowed renderer draws every live MeshRenderer with the flat colour it carries, lit by the
// sun; headless runs keep them as plain data (so scene code never needs to know whether a
// window exists).
//
// Shapes are unit primitives sized in the entity's local frame (y up, +z forward, +x right),
// then scaled by the node's world scale:
//   Box       size = edge lengths x, y, z                      (default 1 x 1 x 1)
//   Sphere    size = diameters along x, y, z                   (an ellipsoid when they differ)
//   Capsule   size.x = diameter, size.y = total height, along local y; the caps stay round
//   Cylinder  size.x = diameter (x and z), size.y = height, along local y
//   Plane     size.x by size.z, flat at the local y = 0, seen from both sides (size.y unused)
//   Wheel     size.x = tyre width along the axle (local x), size.y = diameter; a darker tyre
//             with light spokes so that rolling is visible
// `center` and `rotation` place the shape relative to the entity's node.
//
// `pattern` lets the renderer paint a surface procedurally over the colour (in metres of the
// shape's own frame, or of the world for ground that spans many shapes):
//   Road      asphalt with lane markings along local z: a double yellow centre line, dashed
//             white lines between the lanes (3.5 apart), solid white edge lines
//   Crossing  asphalt with zebra stripes across local x
//   Asphalt   plain asphalt (junction middles)
//   Sidewalk  paving slabs on top, a concrete kerb on the sides
//   Grass     mottled lawn
//   Paving    large plaza stones
//   Facade    a building: windows by storey (4 m) on the walls, some lit, a darker ground
//             floor, a roof with a raised edge
//   Bark, Leaves  tree trunks and crowns
//   Glow      shines by itself (lamp heads): not darkened by shade
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

enum class MeshKind : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Wheel };
inline constexpr int kMeshKindCount = 6;

enum class MeshPattern : uint8_t {
    None, Road, Crossing, Asphalt, Sidewalk, Grass, Paving, Facade, Bark, Leaves, Glow
};

/// "box", "sphere", ... (lower case), for logs and the console.
const char* MeshKindName(MeshKind kind);

class MeshRenderer : public Component {
public:
    MeshKind kind = MeshKind::Box;
    Vec3 size{1, 1, 1};
    Vec3 center{};
    Quat rotation{};
    Color color = Color::White();
    MeshPattern pattern = MeshPattern::None;
    /// Hidden shapes stay registered (cheap to toggle every frame, e.g. a blinking light).
    bool visible = true;

    /// A shape that never moves (a building, a road, a tree): the renderer merges it with its
    /// neighbours into a few large batches, built once. It may still move, switch off or go
    /// (the batch is built again), but a change of its fields (size, colour, pattern,
    /// visibility) is seen only after MarkChanged().
    void SetStatic(bool on);
    bool isStatic() const { return static_; }
    void MarkChanged();
    /// Grows whenever a static shape goes live, stops being live, or is marked changed.
    static uint64_t StaticVersion();

    MeshRenderer() = default;
    MeshRenderer(MeshKind k, const Vec3& s, const Color& c) : kind(k), size(s), color(c) {}

    /// Every MeshRenderer that is enabled on an entity active in the hierarchy, in no set order
    /// (one leaving takes the last one's place: a car parked among thousands of shapes costs no
    /// search). The renderer walks this list each frame instead of the whole scene.
    static const std::vector<MeshRenderer*>& AllLive();
    /// Grows whenever that list changes (a shape goes live or stops being live, in any world).
    static uint64_t LiveVersion();
    /// Beside AllLive(), index for index: the LiveVersion at which each shape went live. A
    /// place whose mark differs from the one seen before holds another shape, or the same one
    /// gone and come back (a freed shape's address may be taken by a new one; the mark is not).
    static const std::vector<uint64_t>& AllLiveStamps();

    /// Unit primitive -> world: node pose * center/rotation offset * scale. For capsules the
    /// scale is the radius on all axes (the renderer stretches the middle by CapsuleStretch).
    Mat4 ShapeToWorld() const;
    /// A capsule's straight middle length, in radii (0 for a sphere-like capsule).
    float CapsuleStretch() const;
    /// World-space bounding sphere (for culling and far clipping).
    Vec3 WorldCenter() const;
    float WorldRadius() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    int liveIndex_ = -1;  // place in the live list, -1 while not live
    bool static_ = false;
};

}  // namespace cr
