// navbake GEOMETRY CACHE: builds the navigation mesh of a geometry file and writes the baked
// file that NavMesh::LoadOrBuild loads at scene start. With --check it only says whether the
// cache still matches the geometry (exit 0) or needs baking (exit 3).
#include <CLI/CLI.hpp>

#include <cstdio>

#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshInputFile.h"

int main(int argc, char** argv) {
    CLI::App app{"Bakes the CityRush navigation mesh from a geometry file"};
    std::string geometry, cache;
    int threads = 0;
    bool check = false;
    app.add_option("geometry", geometry, "geometry file (.navgeo)")->required();
    app.add_option("cache", cache, "baked mesh to write (.navmesh)")->required();
    app.add_option("--threads", threads, "build threads (0: one per processor)")->check(CLI::Range(0, 1024));
    app.add_flag("--check", check, "only check that the cache matches the geometry");
    CLI11_PARSE(app, argc, argv);

    cr::Debug::SetMirror(true);
    auto file = cr::LoadNavMeshInput(geometry);
    if (!file) return 1;
    if (threads > 0) file->settings.maxThreads = threads;
    if (check) {
        cr::NavMeshLoadError error = cr::NavMeshLoadError::None;
        std::string detail;
        auto mesh = cr::NavMeshData::Load(cache, cr::NavMeshData::Key(file->input, file->settings),
                                          &error, &detail);
        if (mesh) {
            std::printf("navbake: %s is up to date\n", cache.c_str());
            return 0;
        }
        std::printf("navbake: %s needs baking (%s)\n", cache.c_str(), detail.c_str());
        return 3;
    }
    auto mesh = cr::NavMeshData::Build(file->input, file->settings);
    if (!mesh || !mesh->Save(cache)) return 1;
    const cr::NavMeshStats& s = mesh->stats();
    std::printf("navbake: %d tiles, %d polygons, %.2f MB in %.2f s on %d threads -> %s\n",
                s.tileCount, s.polygonCount, s.bytes / 1048576.0, s.seconds, s.threads, cache.c_str());
    return 0;
}
