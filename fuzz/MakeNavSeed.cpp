// Writes the navigation fuzzer's seed: a small baked mesh of our own (a square of ground with a
// building and a ramp), in the format the game's cache holds.
#include <cstdio>
#include <fstream>

#include "platform/navigation/NavMeshData.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    cr::NavMeshBuildInput in;
    in.AddRect(0, 0, 40, 40, 0, cr::NavArea::Walkable);
    in.AddRect(10, 10, 30, 14, 0.05f, cr::NavArea::Road);
    in.AddQuad({30, 0, 30}, {40, 2, 30}, {40, 2, 36}, {30, 0, 36}, cr::NavArea::Park);
    in.boxes.push_back({{20, 2, 26}, {4, 2, 3}, 15});
    cr::NavMeshSettings s;
    s.cellSize = 0.5f;
    s.tileSize = 32;
    s.maxThreads = 1;
    auto mesh = cr::NavMeshData::Build(in, s);
    if (!mesh) return 1;
    auto bytes = mesh->ToBytes();
    std::ofstream(argv[1], std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::printf("%zu bytes, %d tiles\n", bytes.size(), mesh->stats().tileCount);
    return 0;
}
