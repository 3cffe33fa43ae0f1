#pragma once
// Run-length compression of the carving layers (heights, areas and connections of a tile,
// mostly long runs in a flat city: a 74x74 layer of 16 KB packs to a few hundred bytes).
// Stateless, so the build threads share one.
#include <DetourTileCacheBuilder.h>

namespace cr::nav {

struct PackBitsCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

}  // namespace cr::nav
