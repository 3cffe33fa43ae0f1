#pragma once
// Checks of a baked file's tiles before Detour sees them. Detour trusts every index in a tile
// (a polygon's vertices and neighbours, a detail triangle's corners, a tree leaf's polygon, a
// carving layer's connections at its border) and reads or writes through it unchecked, so a file
// that passes its checksums yet was written by someone else must still be read as untrusted.
#include <DetourTileCache.h>

#include <cstddef>
#include <string>

namespace cr::nav {

/// "" when the mesh tile's bytes (a dtMeshHeader and its arrays, `size` bytes in all) hold only
/// indices inside their own arrays and finite coordinates; else what is wrong.
std::string CheckMeshTile(const unsigned char* data, size_t size, int maxPolys);

/// "" when the compressed carving layer unpacks to a full grid whose connections all stay inside
/// it; else what is wrong.
std::string CheckCarvingLayer(const unsigned char* data, int size, dtTileCacheCompressor& compressor);

}  // namespace cr::nav
