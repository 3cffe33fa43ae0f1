/*
 * Registers the templates for loose props, debris and wrecks, sets cones and bins beside the
 * pedestrian lanes, and builds the four coloured trash bins. They all get their mesh, collider and
 * mass from BuildBody, and the template builders then add the component that sets each kind apart.
 * Placing props registers the templates first, so it needs no earlier call.
 */
#include "scenes/pedestrians/StreetProps.h"

#include <algorithm>

#include "platform/graphics/MeshRenderer.h"
#include "platform/lanes/LaneGraph.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "scenes/pedestrians/Pedestrians.h"
#include "traffic/MDestroyedCars.h"
#include "traffic/MTRigid.h"
#include "traffic/MTrashBodies.h"
#include "traffic/RigidObject.h"

namespace cr {

namespace {

struct PropLook {
    const char* name;
    MeshKind mesh;
    Vec3 size;
    Color color;
    float mass;
};

constexpr PropLook kCone{kStreetConeTemplate, MeshKind::Cylinder, {0.35f, 0.7f, 0.35f}, {0.95f, 0.45f, 0.08f, 1}, 3.f};
constexpr PropLook kBin{kStreetBinTemplate, MeshKind::Cylinder, {0.6f, 1.f, 0.6f}, {0.25f, 0.3f, 0.28f, 1}, 15.f};

struct TrashBin {
    const char* tag;
    Color color;
};
constexpr TrashBin kTrashBins[] = {
    {"TrashBlue", {0.15f, 0.3f, 0.8f, 1}},
    {"TrashGreen", {0.15f, 0.6f, 0.2f, 1}},
    {"TrashRed", {0.8f, 0.15f, 0.12f, 1}},
    {"TrashYellow", {0.9f, 0.8f, 0.1f, 1}},
};

// Props stand this far to the side of a walker's lane, so walkers pass them.
constexpr float kPropSideOffset = 1.0f;

// Mesh and collider are both raised by half the height, so the entity's origin is at the base: a
// cone 0.7 high has its centre at 0.35. The collider is a box even when the mesh is a cylinder.
void BuildBody(Entity& root, MeshKind mesh, const Vec3& size, const Color& color, float mass) {
    root.AddComponent<MeshRenderer>(mesh, size, color)->center = {0, size.y / 2, 0};
    auto* box = root.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter({0, size.y / 2, 0});
    root.AddComponent<Rigidbody>()->SetMass(mass);
}

void BuildProp(Entity& root, const PropLook& look) {
    BuildBody(root, look.mesh, look.size, look.color, look.mass);
    root.AddComponent<RigidObject>();
}

void BuildDebris(Entity& root) {
    BuildBody(root, MeshKind::Box, {0.3f, 0.15f, 0.4f}, {0.3f, 0.3f, 0.32f, 1}, 2.f);
    root.AddComponent<MTRigid>();
}

void BuildWreck(Entity& root) {
    BuildBody(root, MeshKind::Box, {1.8f, 1.1f, 4.3f}, {0.12f, 0.1f, 0.09f, 1}, 900.f);
    root.AddComponent<ZDestroyedCars>();
}

}  // namespace

void RegisterStreetPropTemplates() {
    // The lambda keeps the pointer after the loop ends, which works because kCone and kBin have
    // static storage.
    for (const PropLook* look : {&kCone, &kBin})
        if (!TemplateStore::Find(look->name))
            TemplateStore::Register(look->name, [look](Entity& root) { BuildProp(root, *look); });
    if (!TemplateStore::Find(kDebrisTemplate)) TemplateStore::Register(kDebrisTemplate, BuildDebris);
    if (!TemplateStore::Find(kCarWreckTemplate)) TemplateStore::Register(kCarWreckTemplate, BuildWreck);
}

std::vector<Entity*> PlaceStreetProps(World& w, const LaneGraph& lanes, int count) {
    RegisterStreetPropTemplates();
    std::vector<Entity*> out;
    if (count <= 0) return out;
    std::vector<size_t> walks;
    for (size_t l = 0; l < lanes.size(); ++l)
        if (lanes[l].junction() < 0 && lanes[l].Admits(VehicleType::Pedestrian) && lanes[l].pointCount() >= 2)
            walks.push_back(l);
    if (walks.empty()) return out;
    Entity* root = w.CreateEntity("StreetProps");
    const size_t n = std::min(walks.size(), size_t(count));
    for (size_t i = 0; i < n; ++i) {
        // Steps evenly through the usable lanes: with 100 lanes and 40 props, i = 1 takes entry 2
        // and i = 39 takes entry 97. As n never exceeds the number of lanes, no lane is used
        // twice.
        const Lane& lane = lanes[walks[i * walks.size() / n]];
        const size_t mid = lane.pointCount() / 2;
        const Vec3 a = lane.point(mid - 1).position, b = lane.point(mid).position;
        Vec3 ahead = b - a;
        ahead.y = 0;
        // Points that coincide on the ground plane give no direction, so the lane is skipped and
        // the result can hold fewer than n props.
        if (ahead.SqrLength() < 1e-6f) continue;
        ahead = ahead.Normalized();
        // A level perpendicular to the walking direction: ahead (0, 0, 1) gives side (1, 0, 0).
        const Vec3 side{ahead.z, 0, -ahead.x};
        // Every third index is a bin: 2, 5, 8 and so on.
        const Template* t = TemplateStore::Find(i % 3 == 2 ? kStreetBinTemplate : kStreetConeTemplate);
        out.push_back(Instantiate(t, a + side * kPropSideOffset, Quat::LookRotation(ahead), &root->node()));
    }
    return out;
}

Entity* BuildTrashBodies(World& w) {
    Entity* root = w.CreateEntity("TrashBodies");
    auto* bins = root->AddComponent<MTrashBodies>();
    // Must keep the order of kTrashBins, since the loop pairs the two arrays by index.
    Ref<Entity>* slots[] = {&bins->blueTrashBody, &bins->greenTrashBody, &bins->redTrashBody,
                            &bins->yellowTrashBody};
    for (size_t i = 0; i < 4; ++i) {
        Entity* bin = w.CreateEntity(std::string(kTrashBins[i].tag) + "Body", &root->node());
        bin->tag = kTrashBins[i].tag;
        BuildBody(*bin, MeshKind::Box, {0.7f, 1.1f, 0.6f}, kTrashBins[i].color, 20.f);
        bin->SetActive(false);
        *slots[i] = bin;
    }
    return root;
}

}  // namespace cr
