#pragma once
// A small grid city for the navigation tests and benchmarks: square blocks of sidewalk
// (0.15 above the road) with a building box in the middle, roads between them, walkable
// crossings at both ends of every road segment, and some blocks left as parks.
//
//   z ^   road | block | road | block | road
//     |        +-------+      +-------+
//     |        | bldg  |      | park  |
//     +------------------------------------> x
#include <vector>

#include "platform/navigation/NavMeshBuildInput.h"

namespace cr::test {

struct CityPlan {
    int blocks = 3;          // per side
    float block = 40.f;      // block side, metres
    float road = 10.f;       // road width
    float sidewalk = 4.f;    // sidewalk ring around each building
    float crossing = 3.f;    // walkable crossing at each end of a road segment
    float curb = 0.15f;      // sidewalk height above the road
    int parkEvery = 0;       // every n-th block is a park (0: none)
    float buildingHeight = 20.f;

    float pitch() const { return block + road; }
    float size() const { return blocks * pitch() + road; }
    /// Centre of block (i, k), on the sidewalk's height.
    Vec3 BlockCenter(int i, int k) const {
        return {road + i * pitch() + block * 0.5f, curb, road + k * pitch() + block * 0.5f};
    }
    bool IsPark(int i, int k) const { return parkEvery > 0 && (k * blocks + i) % parkEvery == parkEvery - 1; }
    /// A point on the sidewalk ring of block (i, k), on its south side.
    Vec3 SidewalkSouth(int i, int k) const {
        Vec3 c = BlockCenter(i, k);
        return {c.x, curb, c.z - block * 0.5f + sidewalk * 0.5f};
    }
    /// Middle of the road south of block (i, k).
    Vec3 RoadSouth(int i, int k) const {
        Vec3 c = BlockCenter(i, k);
        return {c.x, 0, c.z - block * 0.5f - road * 0.5f};
    }
};

inline NavMeshBuildInput MakeCity(const CityPlan& p) {
    NavMeshBuildInput in;
    const float pitch = p.pitch();
    const int n = p.blocks;
    // Intersections.
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k <= n; ++k)
            in.AddRect(i * pitch, k * pitch, i * pitch + p.road, k * pitch + p.road, 0, NavArea::Road);
    // Road segments along x (between intersections) and along z, crossings at both ends.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k <= n; ++k) {
            float x0 = i * pitch + p.road, x1 = (i + 1) * pitch;
            float z0 = k * pitch, z1 = z0 + p.road;
            in.AddRect(x0, z0, x0 + p.crossing, z1, 0, NavArea::Walkable);
            in.AddRect(x0 + p.crossing, z0, x1 - p.crossing, z1, 0, NavArea::Road);
            in.AddRect(x1 - p.crossing, z0, x1, z1, 0, NavArea::Walkable);
            // The same along z, with x and z swapped.
            in.AddRect(z0, x0, z1, x0 + p.crossing, 0, NavArea::Walkable);
            in.AddRect(z0, x0 + p.crossing, z1, x1 - p.crossing, 0, NavArea::Road);
            in.AddRect(z0, x1 - p.crossing, z1, x1, 0, NavArea::Walkable);
        }
    // Blocks.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            Vec3 c = p.BlockCenter(i, k);
            float h = p.block * 0.5f;
            if (p.IsPark(i, k)) {
                in.AddRect(c.x - h, c.z - h, c.x + h, c.z + h, p.curb, NavArea::Park);
                continue;
            }
            in.AddRect(c.x - h, c.z - h, c.x + h, c.z + h, p.curb, NavArea::Walkable);
            float inner = h - p.sidewalk;
            float height = p.buildingHeight + 10.f * static_cast<float>((i * 7 + k * 3) % 4);
            in.boxes.push_back({{c.x, p.curb + height * 0.5f, c.z}, {inner, height * 0.5f, inner}, 0});
        }
    return in;
}

}  // namespace cr::test
