/*
 * Passes collider changes on to the physics world and works out the boxes and mesh data behind the
 * shapes. A non-null slot_ marks a collider the world holds: setters store the new value first,
 * then report it through ColliderChanged if there is a slot, and otherwise just keep it in the
 * fields. Each shape supplies an unscaled LocalBounds, which bounds() scales and rotates into a
 * world box, except for spheres, which it handles directly.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Debug.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/Impl.h"
#include "platform/scene/Entity.h"

namespace cr {

using physics_detail::EnsureImpl;
using physics_detail::ImplOf;

Entity& Collision::entity() const { return collider->entity(); }
Node& Collision::node() const { return collider->node(); }

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    // Normally gone already (OnDisable); a collider deleted while still in the world leaves
    // without callbacks, as it is half destroyed by now.
    if (slot_)
        if (auto* impl = ImplOf(*this)) impl->RemoveCollider(*this, true);
}

void Collider::OnEnable() { EnsureImpl(*this).AddCollider(*this); }

void Collider::OnDisable() {
    if (slot_)
        if (auto* impl = ImplOf(*this)) impl->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // No slot_ test here: ignored pairs outlast a disable, so a collider already out of the
    // simulation may still have some to forget.
    if (auto* impl = ImplOf(*this)) impl->ForgetIgnores(*this);
}

bool Collider::inSimulation() const {
    if (!slot_) return false;
    // Settles pending changes first, so this const query can make the world do structural work.
    // slot_ is read again afterwards instead of relying on the test above.
    if (slot_->pendingResolve || slot_->shapeDirty) slot_->impl->SyncStructure();
    return slot_ && slot_->role != physics_detail::Role::None;
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (slot_) slot_->impl->ColliderChanged(*slot_, true);
}

void Collider::SetExcludeLayers(uint32_t layers) {
    if (excludeLayers_ == layers) return;
    excludeLayers_ = layers;
    // Placed again: a new broadphase entry drops the pairs the old filter had let in.
    if (slot_) slot_->impl->ColliderChanged(*slot_, true);
}

void Collider::SetCenter(const Vec3& c) {
    if (center_ == c) return;
    center_ = c;
    if (slot_) slot_->impl->ColliderChanged(*slot_, false);
}

void Collider::ShapeChanged() {
    if (slot_) slot_->impl->ColliderChanged(*slot_, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own node and passes over disabled bodies, so an enabled one further
    // up can take the collider.
    for (const Node* n = &node(); n; n = n->parent())
        if (Rigidbody* rb = n->entity().GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Node& n = node();
    Vec3 s = n.lossyScale();
    // Mirroring scales are negative, while Bounds needs extents that are not.
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    if (kind_ == Kind::Sphere) {
        // Radius 0.5 under scale (1, 3, 2) gives 1.5; rotation cannot change the box.
        float r = static_cast<const SphereCollider*>(this)->radius() * std::max({s.x, s.y, s.z});
        return {n.TransformPoint(center_), {r, r, r}};
    }
    Bounds lb = LocalBounds();
    // A plane's extents already equal the query limit, so node scale must not stretch or shrink
    // them.
    Vec3 e = kind_ == Kind::Plane ? lb.extents : Scale(lb.extents, s);
    Quat q = n.rotation();
    Vec3 ax = q * Vec3{1, 0, 0}, ay = q * Vec3{0, 1, 0}, az = q * Vec3{0, 0, 1};
    // Each world axis adds up the absolute reach of the three rotated half-sizes. Half-sizes (2,
    // 1, 1) turned 45 degrees about z give about (2.12, 2.12, 1). The result encloses the rotated
    // local box, so it can be looser than the shape inside.
    Vec3 we{std::fabs(ax.x) * e.x + std::fabs(ay.x) * e.y + std::fabs(az.x) * e.z,
            std::fabs(ax.y) * e.x + std::fabs(ay.y) * e.y + std::fabs(az.y) * e.z,
            std::fabs(ax.z) * e.x + std::fabs(ay.z) * e.y + std::fabs(az.z) * e.z};
    return {n.TransformPoint(lb.center), we};
}

// ---------------------------------------------------------------- primitives

void BoxCollider::SetSize(const Vec3& s) {
    // Signs go before the comparison, so (-1, 2, 1) after (1, 2, 1) causes no rebuild.
    Vec3 a{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    if (a == size_) return;
    size_ = a;
    ShapeChanged();
}
Bounds BoxCollider::LocalBounds() const { return {center(), size_ * 0.5f}; }

void SphereCollider::SetRadius(float r) {
    // A NaN radius also becomes 0, because std::max keeps its first argument when the comparison
    // fails.
    r = std::max(0.f, r);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}
Bounds SphereCollider::LocalBounds() const { return {center(), {radius_, radius_, radius_}}; }

void CapsuleCollider::SetRadius(float r) {
    radius_ = std::max(0.f, r);
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = std::max(0.f, h);
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // LocalBounds takes anything but 0 and 1 as z, so the range is enforced here: -1 becomes 0 and
    // 5 becomes 2.
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}
Bounds CapsuleCollider::LocalBounds() const {
    // Height 2 with radius 0.5 reaches 1 from the centre; height 0.6 would reach 0.3, less than
    // the caps, so the radius wins.
    float half = std::max(height_ * 0.5f, radius_);
    Vec3 e{radius_, radius_, radius_};
    (direction_ == 0 ? e.x : direction_ == 1 ? e.y : e.z) = half;
    return {center(), e};
}

Bounds PlaneCollider::LocalBounds() const {
    return {center(), {Physics::kMaxQueryDistance, 0.f, Physics::kMaxQueryDistance}};
}

// ---------------------------------------------------------------- meshes

std::string TriangleMesh::Validate() const {
    if (indices.empty()) return "no triangles";
    if (indices.size() % 3 != 0)
        return "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            return "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past the " +
                   std::to_string(vertices.size()) + " vertices";
    // Covers vertices no triangle uses too, since SetMesh builds its box from the whole list.
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return "vertex " + std::to_string(i) + " is not a finite number";
    }
    return {};
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    std::string problem = mesh ? mesh->Validate() : "no mesh data";
    if (!problem.empty()) {
        Debug::LogError("physics: mesh collider on \"" + entity().name + "\" refused: " + problem);
        // A refused mesh also drops the previous one, and ShapeChanged below still runs so that
        // the world hears of it.
        mesh_.reset();
    } else {
        mesh_ = std::move(mesh);
        // Reading vertex 0 relies on Validate: there is at least one index and each is below the
        // vertex count, so the list cannot be empty.
        Vec3 mn = mesh_->vertices[0], mx = mn;
        for (const Vec3& v : mesh_->vertices) {
            mn = {std::min(mn.x, v.x), std::min(mn.y, v.y), std::min(mn.z, v.z)};
            mx = {std::max(mx.x, v.x), std::max(mx.y, v.y), std::max(mx.z, v.z)};
        }
        localBounds_ = Bounds::FromMinMax(mn, mx);
    }
    ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    auto m = std::make_shared<TriangleMesh>();
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    // The const pointer selects the other overload, so raw arrays pass the same validation.
    SetMesh(std::shared_ptr<const TriangleMesh>(std::move(m)));
}

Bounds MeshCollider::LocalBounds() const {
    return {center() + localBounds_.center, localBounds_.extents};
}

}  // namespace cr
