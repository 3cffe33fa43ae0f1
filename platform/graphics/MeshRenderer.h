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
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

enum class MeshKind : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Wheel };
inline constexpr int kMeshKindCount = 6;

/// "box", "sphere", ... (lower case), for logs and the console.
const char* MeshKindName(MeshKind kind);

class MeshRenderer : public Component {
public:
    MeshKind kind = MeshKind::Box;
    Vec3 size{1, 1, 1};
    Vec3 center{};
    Quat rotation{};
    Color color = Color::White();
    /// Hidden shapes stay registered (cheap to toggle every frame, e.g. a blinking light).
    bool visible = true;

    MeshRenderer() = default;
    MeshRenderer(MeshKind k, const Vec3& s, const Color& c) : kind(k), size(s), color(c) {}

    /// Every MeshRenderer that is enabled on an entity active in the hierarchy, in the order
    /// they became live. The renderer walks this list each frame instead of the whole scene.
    static const std::vector<MeshRenderer*>& AllLive();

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
};

}  // namespace cr
