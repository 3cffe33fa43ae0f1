// citybake MAP [CACHE]: builds a city map and bakes its navigation mesh cache, so that the
// game's first start loads the mesh instead of building it. The cache goes next to the map
// (its extension replaced by ".navmesh") unless CACHE names another file. An up-to-date cache
// is left as it is.
#include <cstdio>
#include <string>

#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: citybake MAP [CACHE]\n");
        return 2;
    }
    cr::Debug::SetMirror(true);
    cr::World world;
    cr::CityOptions options;
    if (argc == 3) options.navCachePath = argv[2];
    cr::City* city = cr::BuildCity(world, argv[1], options);
    if (!city || !city->stats.navMesh) return 1;
    std::printf("citybake: %s: navigation mesh ready in %.0f ms\n", argv[1], city->stats.navMs);
    return 0;
}
