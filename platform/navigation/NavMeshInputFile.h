#pragma once
// The geometry file the build pre-bakes the city's mesh from: a NavMeshBuildInput and its
// NavMeshSettings in one little-endian binary file ("CRNAVGEO", version, counts, arrays,
// checksum). The city builder writes it with SaveNavMeshInput; tools/navbake reads it and
// writes the cache file that NavMesh::LoadOrBuild will find at scene start.
#include <optional>
#include <string>

#include "platform/navigation/NavMeshBuildInput.h"

namespace cr {

struct NavMeshInputFile {
    NavMeshBuildInput input;
    NavMeshSettings settings;
};

/// False, with a "navigation: ..." error line, when the file cannot be written.
bool SaveNavMeshInput(const std::string& path, const NavMeshBuildInput& input,
                      const NavMeshSettings& settings);
/// Nothing, with one "navigation: ..." error line, for a missing, truncated or damaged file.
std::optional<NavMeshInputFile> LoadNavMeshInput(const std::string& path);

/// Reads a geometry file, builds its mesh and writes the cache to `cachePath`. False with a
/// log line on any failure. `stats` receives the build figures.
bool BakeNavMesh(const std::string& inputPath, const std::string& cachePath,
                 struct NavMeshStats* stats = nullptr);

}  // namespace cr
