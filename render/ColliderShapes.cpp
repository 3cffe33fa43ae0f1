/*
 * Turns physics colliders into drawable instances for objects that have no mesh. GatherColliders
 * does the costly world search and keeps the candidates; CollectColliders then walks that list for
 * each view, culls it and sends primitives to the scene collector and mesh colliders to a separate
 * list, whose geometry MeshItemData builds. Without the physics layer the same functions exist but
 * yield nothing.
 */
#include "render/ColliderShapes.h"

#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "render/Primitives.h"

#if CR_RENDER_WITH_PHYSICS
#include "platform/physics/Colliders.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#endif

namespace cr::render {

Color ColourForEntity(const std::string& tag, const std::string& rootName) {
    if (tag == "Player" || tag == "CarPlayer") return {0.2f, 0.45f, 0.95f, 1};
    if (tag == "Enemy") return {0.8f, 0.18f, 0.15f, 1};
    if (tag == "Pedestrain" || tag == "FemalePedestrain") return {0.9f, 0.62f, 0.42f, 1};
    if (tag == "TrafficCar") return {0.95f, 0.78f, 0.2f, 1};
    static const Color kCity[] = {{0.72f, 0.7f, 0.66f, 1}, {0.62f, 0.6f, 0.58f, 1},
                                  {0.78f, 0.72f, 0.6f, 1}, {0.55f, 0.58f, 0.62f, 1},
                                  {0.68f, 0.62f, 0.56f, 1}, {0.6f, 0.64f, 0.6f, 1}};
    // The remainder keeps the index within the table: a hash of 13 with six tones picks entry 1.
    // Equal root names share a tone, so the parts of one building match.
    return kCity[std::hash<std::string>{}(rootName) % std::size(kCity)];
}

#if CR_RENDER_WITH_PHYSICS
namespace {

const Entity& RootOf(const Entity& e) {
    const Node* n = &e.node();
    while (n->parent()) n = n->parent();
    return n->entity();
}

Instance MakeInstance(const Mat4& model, const Color& c, float stretch) {
    Instance in;
    std::memcpy(in.model, model.m, sizeof in.model);
    in.color[0] = c.r;
    in.color[1] = c.g;
    in.color[2] = c.b;
    in.color[3] = c.a;
    in.stretch = stretch;
    in.pattern = 0;
    return in;
}

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

// The pointers are not owned. The list must be gathered again once a collider in it is destroyed,
// before the next CollectColliders.
struct ColliderList {
    std::vector<Collider*> colliders;
};

void DeleteColliderList(ColliderList* list) { delete list; }

ColliderListPtr GatherColliders(World& world) {
    ColliderListPtr list(new ColliderList);
    // Entities with a look of their own: every one with a MeshRenderer on itself or below.
    std::unordered_set<const Entity*> withMesh;
    // Climbs from each renderer to its root and stops at the first entity already marked, because
    // whoever marked it went on to mark its ancestors too. With two meshes under one car, the
    // second climb ends at the car.
    for (MeshRenderer* mr : MeshRenderer::AllLive())
        for (const Node* n = &mr->node(); n && withMesh.insert(&n->entity()).second; n = n->parent()) {
        }
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        if (!c->enabled()) continue;
        // What the collider belongs to, as far as looks go: the body it moves with (a car, a
        // prop), or else its own entity. An object with a mesh shows the mesh, not its colliders;
        // a static box stays visible though its hierarchy holds meshes elsewhere (the city's
        // blocks beside a dealer's figure).
        const Rigidbody* body = c->attachedRigidbody();
        if (withMesh.count(body ? &body->entity() : &c->entity())) continue;
        list->colliders.push_back(c);
    }
    return list;
}

// Appends to out and meshes without clearing them; only stats starts over. A collider is
// considered once it passes the trigger and layer tests, and drawn once it also survives culling
// and yields a shape.
bool CollectColliders(const ColliderList& list, const ViewInfo& view, SceneCollector& out,
                      std::vector<MeshItem>& meshes, ColliderCollectStats& stats) {
    stats = {};
    auto planes = SceneCollector::FrustumPlanes(view.viewProjection);

    for (Collider* c : list.colliders) {
        // A trigger's flag and the layer change without changing the scene's structure.
        if (c->isTrigger()) continue;
        const Entity& e = c->entity();
        if (!(view.cullingMask & (1u << e.layer()))) continue;
        ++stats.considered;
        const Node& n = c->node();
        if (c->kind() == Collider::Kind::Plane) {
            // Endless ground: a square under the camera as wide as the far clip.
            Vec3 up = n.up(), p = n.position();
            // Drops the eye onto the plane along its normal: with the plane through the origin
            // facing up, an eye at (10, 25, 4) gives (10, 0, 4). The ground thus follows the
            // camera, and needs no bounds test.
            Vec3 eye = view.eye - up * Dot(view.eye - p, up);
            float side = view.farClip * 2.f;
            Mat4 m = Mat4::TRS(eye, n.rotation(), {side, 1, side});
            out.AddInstance(MeshKind::Plane, MakeInstance(m, {0.42f, 0.45f, 0.4f, 1}, 0));
            ++stats.drawn;
            continue;
        }
        Bounds b = c->bounds();
        // The length of the half-extents is the radius of a sphere around the whole box, so
        // extents (3, 4, 0) give 5. It may let through a box just outside the view but drops none
        // that shows.
        if (!SceneCollector::SphereVisible(planes, b.center, b.extents.Length())) continue;
        // Only for what is in view: the name's hash is the dearest part of a collider's look.
        const Color color = ColourForEntity(e.tag, RootOf(e).name);
        Vec3 s = n.lossyScale();
        switch (c->kind()) {
            case Collider::Kind::Box: {
                auto* box = static_cast<BoxCollider*>(c);
                Mat4 m = n.localToWorld() * Mat4::TRS(box->center(), {}, box->size());
                out.AddInstance(MeshKind::Box, MakeInstance(m, color, 0));
                break;
            }
            case Collider::Kind::Sphere: {
                auto* sp = static_cast<SphereCollider*>(c);
                // A sphere stays round under uneven scale by taking the largest axis: radius 0.5
                // with scale (1, 2, 1) gives diameter 2.
                float d = 2.f * sp->radius() * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
                Mat4 m = Mat4::TRS(n.TransformPoint(sp->center()), n.rotation(), {d, d, d});
                out.AddInstance(MeshKind::Sphere, MakeInstance(m, color, 0));
                break;
            }
            case Collider::Kind::Capsule: {
                auto* cap = static_cast<CapsuleCollider*>(c);
                int axis = std::clamp(cap->direction(), 0, 2);
                float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
                float cross = axis == 0 ? MaxAbs(s.y, s.z) : axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y);
                float r = cap->radius() * cross;
                float half = 0.5f * cap->height() * std::fabs(along);
                // The straight half-length in units of the radius: height 1.8 and radius 0.3 give
                // (0.9 - 0.3) / 0.3 = 2. A capsule shorter than its diameter gets 0 and becomes a
                // sphere; a radius near zero skips the division.
                float stretch = r > 1e-6f ? std::max(0.f, half - r) / r : 0.f;
                // The unit capsule lies along y; turn it onto the collider's axis.
                Quat toAxis = axis == 0 ? Quat::AngleAxis(90, {0, 0, 1})
                              : axis == 2 ? Quat::AngleAxis(90, {1, 0, 0}) : Quat{};
                Mat4 m = Mat4::TRS(n.TransformPoint(cap->center()), n.rotation() * toAxis, {r, r, r});
                out.AddInstance(MeshKind::Capsule, MakeInstance(m, color, stretch));
                break;
            }
            case Collider::Kind::Wheel: {
                auto* w = static_cast<WheelCollider*>(c);
                Vec3 pos;
                Quat rot;
                w->GetWorldPose(pos, rot);
                float d = 2.f * w->radius * MaxAbs(s.y, s.z);
                // The x axis is the axle, so only the y and z scales affect the radius. A radius
                // of 0.35 gives a wheel 0.7 across and 0.28 wide.
                Mat4 m = Mat4::TRS(pos, rot, {d * 0.4f, d, d});
                out.AddInstance(MeshKind::Wheel, MakeInstance(m, {0.18f, 0.18f, 0.18f, 1}, 0));
                break;
            }
            case Collider::Kind::Mesh: {
                auto* mc = static_cast<MeshCollider*>(c);
                // This continue leaves the switch and the loop step together, so an empty mesh is
                // not counted as drawn and MeshItemData never receives a null mesh from here.
                if (!mc->mesh() || mc->mesh()->indices.empty()) continue;
                Mat4 m = n.localToWorld() * Mat4::TRS(mc->center(), {}, {1, 1, 1});
                meshes.push_back({mc->mesh(), MakeInstance(m, color, 0)});
                break;
            }
            default: continue;
        }
        ++stats.drawn;
    }
    return true;
}

MeshData MeshItemData(const MeshItem& item) {
    return BuildTwoSided(item.mesh->vertices, item.mesh->indices);
}

#else

MeshData MeshItemData(const MeshItem&) { return {}; }

struct ColliderList {};
void DeleteColliderList(ColliderList* list) { delete list; }
ColliderListPtr GatherColliders(World&) { return ColliderListPtr(new ColliderList); }

// The false result tells the caller that colliders cannot be drawn at all, as opposed to none
// being in view.
bool CollectColliders(const ColliderList&, const ViewInfo&, SceneCollector&, std::vector<MeshItem>&,
                      ColliderCollectStats& stats) {
    stats = {};
    return false;
}

#endif

}  // namespace cr::render
