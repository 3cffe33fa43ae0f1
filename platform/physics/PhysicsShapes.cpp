// Bullet shapes for our colliders, sized from the collider and its node's scale.
#include <algorithm>
#include <cmath>

#include "platform/physics/Colliders.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/internal/Impl.h"
#include "platform/scene/Entity.h"

namespace cr::physics_detail {
namespace {
// Floor for half extents and radii, so that a zero scale or size still gives Bullet a shape with
// some volume.
constexpr float kMinSize = 1e-4f;

Vec3 Abs(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(const Vec3& v) { return std::max({v.x, v.y, v.z}); }
}  // namespace

// Colliders with the same mesh data share one tree. The cache holds weak references keyed by
// address; a live entry owns its data, so that address cannot pass to another mesh meanwhile.
std::shared_ptr<MeshShape> Impl::MeshFor(const std::shared_ptr<const TriangleMesh>& data) {
    auto it = meshCache.find(data.get());
    if (it != meshCache.end())
        if (auto live = it->second.lock()) return live;
    std::erase_if(meshCache, [](const auto& e) { return e.second.expired(); });
    auto m = std::make_shared<MeshShape>();
    m->data = data;
    // Bullet only reads through these pointers.
    auto* indices = reinterpret_cast<int*>(const_cast<uint32_t*>(data->indices.data()));
    auto* vertices = const_cast<btScalar*>(&data->vertices[0].x);
    // The array only points into data, and the tree only points to the array, so MeshShape keeps
    // all three together. 36 indices make 12 triangles.
    m->array = std::make_unique<btTriangleIndexVertexArray>(
        int(data->indices.size() / 3), indices, int(3 * sizeof(uint32_t)),
        int(data->vertices.size()), vertices, int(sizeof(Vec3)));
    m->bvh = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true, true);
    meshCache[data.get()] = m;
    return m;
}

void Impl::RetireShape(ColliderSlot& s) {
    if (s.shape) {
        s.shape->setUserPointer(nullptr);
        // The old shape is parked, not deleted, along with the mesh whose tree it may point into.
        // This must come before the mesh reset below.
        retiredShapes.emplace_back(std::move(s.shape), s.mesh);
    }
    s.mesh.reset();
}

void Impl::BuildShape(ColliderSlot& s) {
    using K = Collider::Kind;
    RetireShape(s);
    // Cleared before anything is built: a mesh collider without a mesh returns early and stays
    // invalid until it is marked dirty again.
    s.shapeDirty = false;
    s.shapeValid = false;
    s.dims = {};
    Vec3 sc = Abs(s.node().lossyScale());
    s.builtScale = sc;
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
        case K::Box: {
            auto& box = static_cast<const BoxCollider&>(*s.collider);
            // Size (2, 1, 4) with scale (1, 2, 1) gives half extents (1, 1, 2).
            Vec3 h = Scale(box.size(), sc) * 0.5f;
            h = {std::max(h.x, kMinSize), std::max(h.y, kMinSize), std::max(h.z, kMinSize)};
            s.dims.half = h;
            auto* b = new btBoxShape(ToBt(h));
            // Bullet rounds box corners by the margin; keep it small next to the box.
            b->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
            shape.reset(b);
            break;
        }
        case K::Sphere: {
            auto& sp = static_cast<const SphereCollider&>(*s.collider);
            // A sphere cannot become an ellipsoid, so the largest axis decides: radius 0.5 at
            // scale (1, 3, 2) gives 1.5.
            s.dims.radius = std::max(sp.radius() * MaxOf(sc), kMinSize);
            shape = std::make_unique<btSphereShape>(s.dims.radius);
            break;
        }
        case K::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(*s.collider);
            int axis = cap.direction();
            float along = axis == 0 ? sc.x : axis == 1 ? sc.y : sc.z;
            float across = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z)
                                                                         : std::max(sc.x, sc.y);
            float r = std::max(cap.radius() * across, kMinSize);
            // Bullet wants the length between the cap centres, without the caps. Height 2 and
            // radius 0.5 give 1; a height below two radii gives 0, a ball.
            float seg = std::max(0.f, cap.height() * along - 2 * r);
            s.dims.radius = r;
            s.dims.halfSegment = seg * 0.5f;
            s.dims.axis = axis;
            if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(r, seg);
            else if (axis == 1) shape = std::make_unique<btCapsuleShape>(r, seg);
            else shape = std::make_unique<btCapsuleShapeZ>(r, seg);
            break;
        }
        case K::Plane:
            shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f);
            break;
        case K::Mesh: {
            auto& mc = static_cast<const MeshCollider&>(*s.collider);
            if (!mc.mesh()) return;  // no good mesh yet: stays out
            s.mesh = MeshFor(mc.mesh());
            s.dims.meshScale = sc;
            // The scale sits in a thin wrapper, so colliders of different scale can share one
            // tree.
            shape = std::make_unique<btScaledBvhTriangleMeshShape>(s.mesh->bvh.get(), ToBt(sc));
            break;
        }
        case K::Wheel:
            // Valid without a shape: code that sees shapeValid must still expect a null shape on a
            // wheel.
            s.shapeValid = true;
            return;
    }
    shape->setUserPointer(&s);
    s.shape = std::move(shape);
    s.shapeValid = true;
}

float Impl::Volume(const ColliderSlot& s) const {
    const ShapeDims& d = s.dims;
    switch (s.kind) {
        case Collider::Kind::Box: return 8.f * d.half.x * d.half.y * d.half.z;
        case Collider::Kind::Sphere: return 4.f / 3.f * kPi * d.radius * d.radius * d.radius;
        case Collider::Kind::Capsule:
            // A cylinder between the caps plus one full sphere: radius 0.5 and halfSegment 0.5
            // give about 1.31.
            return kPi * d.radius * d.radius * (2.f * d.halfSegment + 4.f / 3.f * d.radius);
        default: return 0.f;
    }
}

}  // namespace cr::physics_detail
