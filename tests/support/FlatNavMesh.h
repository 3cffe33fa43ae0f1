#pragma once
// Flat ground the navigation tests' agents walk on: a walkable square around the origin.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/navigation/NavMeshBuildInput.h"
#include "platform/navigation/NavMeshData.h"

namespace cr::test {

/// A walkable square from -half to +half on x and z at height 0 (half-metre cells, 100-unit
/// tiles), built once per size in a test process; each call hands out a fresh copy.
inline std::unique_ptr<NavMeshData> FlatNavMesh(float half) {
    static std::map<float, std::vector<uint8_t>> built;
    auto it = built.find(half);
    if (it == built.end()) {
        NavMeshBuildInput in;
        in.AddRect(-half, -half, half, half, 0, NavArea::Walkable);
        NavMeshSettings s;
        s.cellSize = 0.5f;
        s.tileSize = 100;
        auto mesh = NavMeshData::Build(in, s);
        it = built.emplace(half, mesh ? mesh->ToBytes() : std::vector<uint8_t>{}).first;
    }
    return NavMeshData::FromBytes(it->second, 0);
}

}  // namespace cr::test
