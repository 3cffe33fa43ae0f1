/*
 * Attaches coloured, patterned meshes to the city's entities so that the map can be drawn. The
 * Dress functions take an entity the caller already has and place shapes relative to its own
 * origin, while AddCitySurfaces creates entities of its own for roads, open ground and lamps.
 * Shapes go through AddShape, which marks them static, so they must not be moved afterwards.
 * Colours vary through PositionHash, which depends on position and salt alone, so the same map
 * looks the same on each run.
 */
#include "scenes/city/CityLook.h"

#include <bit>
#include <cmath>

#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"

namespace cr {
namespace {

constexpr Color kAsphalt{0.25f, 0.25f, 0.27f, 1};
constexpr Color kSidewalk{0.64f, 0.63f, 0.6f, 1};
constexpr Color kLawn{0.33f, 0.5f, 0.23f, 1};
constexpr Color kOuterLawn{0.38f, 0.46f, 0.28f, 1};
constexpr Color kPaving{0.63f, 0.58f, 0.51f, 1};
// Plaster, brick, concrete and sandstone tones.
constexpr Color kFacades[] = {
    {0.78f, 0.7f, 0.58f, 1}, {0.66f, 0.38f, 0.3f, 1}, {0.62f, 0.62f, 0.6f, 1},
    {0.82f, 0.76f, 0.64f, 1}, {0.52f, 0.56f, 0.6f, 1}, {0.74f, 0.58f, 0.46f, 1},
    {0.86f, 0.82f, 0.74f, 1}, {0.56f, 0.48f, 0.42f, 1}, {0.7f, 0.66f, 0.7f, 1},
};

// Rounds x and z down to whole numbers before mixing, so points in one unit cell give the same
// value; callers scale the coordinates to choose the cell size. The salt keeps facade colour,
// shade and trees independent of each other.
uint32_t PositionHash(float x, float z, uint32_t salt) {
    // The cast goes through int32_t because converting a negative float straight to an unsigned
    // integer is undefined, and a city may extend west or south of zero.
    uint32_t h = uint32_t(int32_t(std::floor(x))) * 73856093u ^ uint32_t(int32_t(std::floor(z))) * 19349663u ^
                 salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

MeshRenderer* AddShape(Entity& e, MeshKind kind, const Vec3& size, const Color& color, MeshPattern pattern,
                       const Vec3& center = {}, const Quat& rotation = {}) {
    auto* mr = e.AddComponent<MeshRenderer>(kind, size, color);
    mr->pattern = pattern;
    mr->center = center;
    mr->rotation = rotation;
    mr->SetStatic(true);  // the city never moves: the renderer merges it
    return mr;
}

// One bit per neighbouring road tile. The bit order must match the steps table in AddCitySurfaces,
// which is indexed by bit number.
enum Dir { kN = 1, kE = 2, kS = 4, kW = 8 };

}  // namespace

// The centres are world coordinates used as offsets, so the entity has to stand unrotated at the
// world origin. For a city from -500 to 500 the north field is 1000 wide and centred at z = 2000.
void DressGround(Entity& ground, Vec2 min, Vec2 max) {
    // Four fields round the city out to the horizon (the city's own ground is its surfaces:
    // no pixel is painted twice).
    const float reach = 3000.f, w = max.x - min.x;
    const float cx = (min.x + max.x) * 0.5f;
    AddShape(ground, MeshKind::Plane, {w, 1, reach}, kOuterLawn, MeshPattern::Grass, {cx, 0, max.y + reach * 0.5f});
    AddShape(ground, MeshKind::Plane, {w, 1, reach}, kOuterLawn, MeshPattern::Grass, {cx, 0, min.y - reach * 0.5f});
    // The side fields also fill the corners, hence the city's depth plus the reach at both ends:
    // 1000 + 6000 = 7000 for the same city.
    const float depth = max.y - min.y + 2 * reach, cz = (min.y + max.y) * 0.5f;
    AddShape(ground, MeshKind::Plane, {reach, 1, depth}, kOuterLawn, MeshPattern::Grass, {max.x + reach * 0.5f, 0, cz});
    AddShape(ground, MeshKind::Plane, {reach, 1, depth}, kOuterLawn, MeshPattern::Grass, {min.x - reach * 0.5f, 0, cz});
}

void DressSidewalk(Entity& sidewalk, const CityBox& box) {
    AddShape(sidewalk, MeshKind::Box, box.halfExtents * 2.f, kSidewalk, MeshPattern::Sidewalk);
}

void DressBuilding(Entity& building, const CityBox& box) {
    const Vec3& c = box.center;
    // Dividing by 20 makes buildings whose centres share a 20-unit cell share a facade colour.
    Color colour = kFacades[PositionHash(c.x / 20.f, c.z / 20.f, 3) % std::size(kFacades)];
    // Neighbouring lots of one block differ a little in shade too.
    float shade = 0.9f + 0.2f * float(PositionHash(c.x, c.z, 11) % 100) / 100.f;
    // The shade runs from 0.9 to 1.098, so even the brightest facade channel, 0.86, stays below 1.
    colour = {colour.r * shade, colour.g * shade, colour.b * shade, 1};
    AddShape(building, MeshKind::Box, box.halfExtents * 2.f, colour, MeshPattern::Facade);
}

void DressTree(Entity& tree, const CityBox& box) {
    const float h = box.halfExtents.y * 2.f;  // the collider stands on the ground, centred
    const uint32_t hash = PositionHash(box.center.x * 3.f, box.center.z * 3.f, 7);
    const float g = float(hash % 100) / 100.f;
    const Color crown{0.2f + 0.1f * g, 0.4f + 0.1f * g, 0.15f + 0.05f * g, 1};
    // Offsets count from the collider's middle. A trunk 0.7 h tall, centred 0.15 h below it, runs
    // from -0.5 h, the ground, up to 0.2 h.
    AddShape(tree, MeshKind::Cylinder, {0.36f, h * 0.7f, 1}, {0.36f, 0.26f, 0.17f, 1}, MeshPattern::Bark,
             {0, -h * 0.15f, 0});
    AddShape(tree, MeshKind::Sphere, {3.4f, 3.f, 3.4f}, crown, MeshPattern::Leaves, {0, h * 0.28f, 0});
    // Uses higher bits of the hash than most of the tint does, to turn the smaller leaf ball to a
    // varying side of the trunk.
    const float a = float(hash >> 8 & 0xff) / 255.f * 2.f * kPi;
    AddShape(tree, MeshKind::Sphere, {2.3f, 2.1f, 2.3f}, {crown.r * 1.1f, crown.g * 1.08f, crown.b, 1},
             MeshPattern::Leaves, {0.75f * std::cos(a), h * 0.45f, 0.75f * std::sin(a)});
}

void AddCitySurfaces(World& world, Entity& parent, const CityMap& map, const CityLayout& layout) {
    Entity* surfaces = world.CreateEntity("Surfaces", &parent.node());
    for (const CityRect& r : layout.ground) {
        if (r.y > 0 || r.kind == CityGround::Road) continue;  // sidewalks are boxes; roads below
        const bool park = r.kind == CityGround::Park;
        AddShape(*surfaces, MeshKind::Plane, {r.x1 - r.x0, 1, r.z1 - r.z0}, park ? kLawn : kPaving,
                 park ? MeshPattern::Grass : MeshPattern::Paving, {(r.x0 + r.x1) * 0.5f, 0, (r.z0 + r.z1) * 0.5f});
    }

    const float tile = map.tileSize, h = tile * 0.5f, k = CityLayout::kKerb;
    // At gives '#' outside the grid, so a road on the map's edge has no neighbour there.
    auto road = [&](int c, int r) { return map.At(c, r) == '='; };
    const Quat alongX = Quat::Euler(0, 90, 0);
    Entity* lamps = world.CreateEntity("Lamps", &parent.node());
    int lampCount = 0;
    for (int r = 0; r < map.height(); ++r)
        for (int c = 0; c < map.width(); ++c) {
            if (!road(c, r)) continue;
            const Vec3 o = map.TileCenter(c, r);
            // Row 0 is the northernmost, so r - 1 is the tile to the north.
            const int m = (road(c, r - 1) ? kN : 0) | (road(c + 1, r) ? kE : 0) | (road(c, r + 1) ? kS : 0) |
                          (road(c - 1, r) ? kW : 0);
            if (m == (kN | kS) || m == (kE | kW)) {
                const bool x = m == (kE | kW);
                AddShape(*surfaces, MeshKind::Plane, {2 * k, 1, tile}, kAsphalt, MeshPattern::Road, o,
                         x ? alongX : Quat{});
                // A lamp on every other tile, sides taking turns, facing the road.
                if ((c + r) % 2) continue;
                // Halving c and r counts the lamp tiles: on row 0, columns 0, 2 and 4 give sides
                // -1, 1 and -1.
                const float side = (c / 2 + r / 2) % 2 ? 1.f : -1.f;
                const Vec3 across = x ? Vec3{0, 0, side} : Vec3{side, 0, 0};
                Entity* lamp = world.CreateEntity("Lamp" + std::to_string(lampCount++), &lamps->node());
                // The post stands 7.5 from the road's middle, half a unit behind the kerb and on
                // top of the slab. Its local +z points at the road, so the arm below reaches out
                // over the lane.
                lamp->node().SetPositionAndRotation(o + across * (k + 0.5f) + Vec3{0, CityLayout::kSidewalkHeight, 0},
                                                    Quat::LookRotation(-across));
                AddShape(*lamp, MeshKind::Cylinder, {0.18f, 6.6f, 1}, {0.3f, 0.32f, 0.33f, 1}, MeshPattern::None,
                         {0, 3.3f, 0});
                AddShape(*lamp, MeshKind::Box, {0.1f, 0.1f, 1.7f}, {0.3f, 0.32f, 0.33f, 1}, MeshPattern::None,
                         {0, 6.5f, 0.8f});
                AddShape(*lamp, MeshKind::Box, {0.34f, 0.14f, 0.6f}, {1.f, 0.93f, 0.72f, 1}, MeshPattern::Glow,
                         {0, 6.4f, 1.55f});
                continue;
            }
            // Bends, tees, crossings and dead ends get a kerb-to-kerb square here; the stubs fill
            // the rest towards each road neighbour.
            AddShape(*surfaces, MeshKind::Plane, {2 * k, 1, 2 * k}, kAsphalt, MeshPattern::Asphalt, o);
            // The stubs between the middle and the next tile: crossings where three or four roads
            // meet, lanes going on round a bend.
            const MeshPattern arm = std::popcount(unsigned(m)) >= 3 ? MeshPattern::Crossing : MeshPattern::Road;
            const std::pair<int, int> steps[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            for (int d = 0; d < 4; ++d) {
                if (!(m & (1 << d))) continue;
                // Taking the direction from world centres gets the sign of z right, although rows
                // count southwards.
                Vec3 dir = (map.TileCenter(c + steps[d].first, r + steps[d].second) - o).Normalized();
                const bool x = std::fabs(dir.x) > 0.5f;
                // With tile 20, h is 10 and k is 7: the stub is 3 long and centred 8.5 out,
                // covering 7 to 10. The length is positive only for tiles over 14 units.
                AddShape(*surfaces, MeshKind::Plane, {2 * k, 1, h - k}, kAsphalt, arm, o + dir * ((h + k) * 0.5f),
                         x ? alongX : Quat{});
            }
        }
}

}  // namespace cr
