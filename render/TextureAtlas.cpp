#include "render/TextureAtlas.h"

#include <algorithm>
#include <cmath>

namespace cr::render {
namespace {

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float Hash01(int x, int y, uint32_t seed) { return float(Hash(x, y, seed) & 0xffffff) / float(0xffffff); }

int Wrap(int i, int period) { return ((i % period) + period) % period; }

/// Value noise over a lattice of `period` cells across the tile, so that it repeats exactly.
float Noise2(float u, float v, int px, int py, uint32_t seed) {
    float x = u * float(px), y = v * float(py);
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return Hash01(Wrap(i, px), Wrap(j, py), seed); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
float Noise(float u, float v, int period, uint32_t seed) { return Noise2(u, v, period, period, seed); }

float Fbm(float u, float v, int period, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u, v, period << o, seed + uint32_t(o));
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

/// 1 on a joint line of half width `w` at the cell's edges (f in [0, 1)).
float Joint(float f, float w) { return f < w || f > 1 - w ? 1.f : 0.f; }

struct Rgb {
    float r, g, b;
};
Rgb Grey(float m) { return {m, m, m}; }

// Each painter takes the repeat coordinate (u, v in [0, 1)) and gives the multiplier.
Rgb Asphalt(float u, float v) {
    float n = 0.6f * Fbm(u, v, 16, 11, 3) + 0.4f * Noise(u, v, 3, 12);
    float m = 0.86f + 0.28f * n;
    // Stones of the aggregate: a few light and dark grains.
    uint32_t g = Hash(int(u * 448), int(v * 448), 13) % 100;
    if (g < 4) m *= 1.18f;
    else if (g < 8) m *= 0.84f;
    return Grey(m);
}

Rgb Slabs(float u, float v) {
    // Two by two slabs of 1.5 m: the tile covers 3 m.
    float x = u * 2, y = v * 2;
    int i = int(x), j = int(y);
    float slab = 0.94f + 0.1f * Hash01(i, j, 21);
    float joint = std::max(Joint(x - float(i), 0.025f), Joint(y - float(j), 0.025f));
    float fine = 0.95f + 0.1f * Fbm(u, v, 24, 22, 2);
    return Grey(slab * fine * (1 - 0.22f * joint));
}

Rgb Grass(float u, float v) {
    float n = 0.55f * Noise(u, v, 2, 31) + 0.45f * Fbm(u, v, 8, 32, 2);
    float fine = Fbm(u, v, 32, 33, 2) - 0.5f;
    // Blades: short streaks, lighter at the tip.
    float blade = Hash01(int(u * 224), int(v * 112), 34) > 0.8f ? 0.1f : 0.f;
    float m = 0.72f + 0.4f * n + 0.18f * fine + blade;
    return {m * 0.97f, m * (1.02f + 0.05f * n), m * 0.9f};
}

Rgb Paving(float u, float v) {
    // Stones of 2 by 1 m laid in a running bond: the tile covers 4 m, two across, four down.
    float y = v * 4;
    int j = int(y);
    float x = u * 2 + 0.5f * float(j % 2);
    int i = int(std::floor(x));
    float stone = 0.9f + 0.16f * Hash01(Wrap(i, 2), j, 41);
    float joint = std::max(Joint(x - float(i), 0.015f), Joint(y - float(j), 0.05f));
    float worn = 0.94f + 0.12f * Fbm(u, v, 16, 42, 2);
    return Grey(stone * worn * (1 - 0.2f * joint));
}

Rgb Gravel(float u, float v) {
    float n = 0.9f + 0.2f * Noise(u, v, 4, 51);
    float grain = 0.85f + 0.3f * Hash01(int(u * 224), int(v * 224), 52);
    return Grey(n * grain);
}

Rgb Plaster(float u, float v) {
    float n = 0.95f + 0.08f * Fbm(u, v, 6, 61, 3);
    float stain = 1 - 0.05f * std::max(0.f, Noise(u, v, 2, 62) - 0.5f) * 2;
    return Grey(n * stain);
}

Rgb Bark(float u, float v) {
    // Ridges running up the trunk: noise stretched along v.
    float ridge = 0.65f * Noise2(u, v, 12, 3, 71) + 0.35f * Noise2(u, v, 24, 6, 73);
    float crack = Noise(u, v, 24, 72) < 0.2f ? 0.75f : 1.f;
    float m = (0.72f + 0.45f * ridge) * crack;
    return {m * 1.02f, m, m * 0.96f};
}

Rgb Leaves(float u, float v) {
    // Clumps of leaves: blobs light on top, dark gaps between them.
    float clump = Fbm(u, v, 6, 81, 2);
    float leaf = Hash01(int(u * 112), int(v * 112), 82);
    float m = 0.62f + 0.5f * clump + 0.12f * (leaf - 0.5f);
    if (clump < 0.35f) m *= 0.8f;
    return {m * 0.95f, m * 1.03f, m * 0.92f};
}

Rgb Paint(AtlasTile t, float u, float v) {
    switch (t) {
        case AtlasTile::Asphalt: return Asphalt(u, v);
        case AtlasTile::Slabs: return Slabs(u, v);
        case AtlasTile::Grass: return Grass(u, v);
        case AtlasTile::Paving: return Paving(u, v);
        case AtlasTile::Gravel: return Gravel(u, v);
        case AtlasTile::Plaster: return Plaster(u, v);
        case AtlasTile::Bark: return Bark(u, v);
        case AtlasTile::Leaves: return Leaves(u, v);
    }
    return Grey(1);
}

uint8_t Byte(float multiplier) { return uint8_t(std::clamp(multiplier * 127.5f + 0.5f, 0.f, 255.f)); }

}  // namespace

float AtlasTileMetres(AtlasTile t) {
    switch (t) {
        case AtlasTile::Slabs:
        case AtlasTile::Gravel: return 3.f;
        case AtlasTile::Bark: return 1.f;
        case AtlasTile::Leaves: return 2.f;
        default: return 4.f;
    }
}

void AtlasTexel(AtlasTile tile, float u, float v, int* x, int* y) {
    using L = AtlasLayout;
    const int t = int(tile);
    u -= std::floor(u);
    v -= std::floor(v);
    *x = (t % L::kPerRow) * L::kTile + L::kGutter + std::min(int(u * L::kInner), L::kInner - 1);
    *y = (t / L::kPerRow) * L::kTile + L::kGutter + std::min(int(v * L::kInner), L::kInner - 1);
}

AtlasImage BuildAtlas() {
    using L = AtlasLayout;
    AtlasImage img;
    img.size = L::kSize;
    img.rgba.assign(size_t(L::kSize) * L::kSize * 4, 128);
    for (int t = 0; t < kAtlasTileCount; ++t) {
        const int ox = (t % L::kPerRow) * L::kTile, oy = (t / L::kPerRow) * L::kTile;
        for (int y = 0; y < L::kTile; ++y)
            for (int x = 0; x < L::kTile; ++x) {
                // The border repeats the far side of the tile.
                const int ix = Wrap(x - L::kGutter, L::kInner), iy = Wrap(y - L::kGutter, L::kInner);
                Rgb c = Paint(AtlasTile(t), (float(ix) + 0.5f) / L::kInner, (float(iy) + 0.5f) / L::kInner);
                uint8_t* p = &img.rgba[(size_t(oy + y) * L::kSize + size_t(ox + x)) * 4];
                p[0] = Byte(c.r);
                p[1] = Byte(c.g);
                p[2] = Byte(c.b);
                p[3] = uint8_t(t * 32);  // which tile: tests and tools can tell them apart
            }
    }
    return img;
}

}  // namespace cr::render
