#pragma once
// The baked navigation mesh file: a header (magic, format version, cache key, settings, the
// Detour layout, counts, payload size, checksums of payload and header) followed by records of
// carving layers and mesh tiles, each 16-byte aligned so that a loaded file's bytes serve as
// the tiles' memory as they are.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/navigation/internal/MeshImpl.h"

namespace cr::nav {

constexpr uint32_t kCacheFormatVersion = 1;

std::vector<uint8_t> Serialize(const NavMeshData::Impl& mesh);
/// Size Serialize would produce for tiles of these byte sizes.
size_t SerializedSize(const std::vector<int>& layerSizes, const std::vector<int>& meshSizes);

/// Fills `mesh` (its storage takes over `bytes`). False with `error` and `detail` set.
bool Deserialize(std::vector<uint8_t> bytes, uint64_t expectedKey, NavMeshData::Impl& mesh,
                 NavMeshLoadError& error, std::string& detail);

}  // namespace cr::nav
