#pragma once
// The surfaces of the city as one texture made by our own code: asphalt, paving slabs, lawn,
// plaza stones, roof gravel, wall plaster, bark and leaves, each a square tile that repeats
// without a seam, laid out in a grid with a border of wrapped texels round every tile (so that
// filtering and the smaller mipmap levels never bleed one tile into the next). Texels are
// brightness multipliers of the shape's colour, halved (128 leaves the colour as it is).
// Pure CPU work; the renderer uploads it once per GL context.
#include <cstdint>
#include <vector>

namespace cr::render {

enum class AtlasTile : uint8_t { Asphalt, Slabs, Grass, Paving, Gravel, Plaster, Bark, Leaves };
inline constexpr int kAtlasTileCount = 8;

struct AtlasLayout {
    static constexpr int kSize = 1024;     // texels on a side
    static constexpr int kTile = 256;      // a tile with its border
    static constexpr int kGutter = 16;     // the border: wrapped texels
    static constexpr int kInner = kTile - 2 * kGutter;  // what one repeat covers
    static constexpr int kPerRow = kSize / kTile;
    /// The mipmap levels that keep at least a texel of border: the renderer stops there.
    static constexpr int kMaxLevel = 4;
};

struct AtlasImage {
    int size = 0;
    std::vector<uint8_t> rgba;  // size * size * 4, rows from v = 0
};

/// Every tile, painted from fixed seeds: the same texels every time.
AtlasImage BuildAtlas();

/// The texel (x, y) of the atlas that a tile's repeat coordinate (u, v in [0, 1)) lands on.
void AtlasTexel(AtlasTile tile, float u, float v, int* x, int* y);

/// Metres one repeat of a tile covers on the ground or a wall.
float AtlasTileMetres(AtlasTile tile);

}  // namespace cr::render
