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

/// One record of a serialized file: its kind (1 a carving layer, 2 a mesh tile) and where its
/// bytes lie. For tests and the fuzzer, which look inside a file.
struct RecordSpan {
    uint32_t kind;
    size_t offset, bytes;
};
std::vector<RecordSpan> Records(const std::vector<uint8_t>& file);
/// Recomputes the payload and header checksums of a serialized file, so that a test or the
/// fuzzer reaches the checks behind them.
void Reseal(std::vector<uint8_t>& file);

/// Fills `mesh` (its storage takes over `bytes`). False with `error` and `detail` set.
bool Deserialize(std::vector<uint8_t> bytes, uint64_t expectedKey, NavMeshData::Impl& mesh,
                 NavMeshLoadError& error, std::string& detail);

}  // namespace cr::nav
