/*
 * Expands a 64-bit seed into four 32-bit words and draws every number, integer or float, from that
 * state, so equal seeds and equal call sequences give equal results. The free functions in Random
 * forward to one shared generator, which takes no lock.
 */
#include "platform/random/Random.h"

namespace cr {
namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix advances x, so the two rounds yield different values and the state cannot end up
    // all zero, which this generator could never leave.
    for (int i = 0; i < 4; i += 2) {
        uint64_t v = SplitMix(x);
        s_[i] = static_cast<uint32_t>(v);
        s_[i + 1] = static_cast<uint32_t>(v >> 32);
    }
}

uint32_t Rng::Next() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Rng::Range(int from, int to) {
    if (to <= from) return from;
    // Widened first because to - from can overflow int: from -2000000000 to 2000000000 the span is
    // 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(to) - from);
    return static_cast<int>(from + static_cast<int64_t>(Next() % span));
}

float Rng::Range(float from, float to) {
    // 24 bits fit a float exactly, so t reaches exactly 1 at 16777215.
    float t = static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
    return from + (to - from) * t;
}

namespace Random {
Rng& Source() {
    static Rng rng(1);
    return rng;
}
void Seed(uint64_t seed) { Source().Seed(seed); }
int Range(int from, int to) { return Source().Range(from, to); }
float Range(float from, float to) { return Source().Range(from, to); }
float value() { return Source().Value(); }
}  // namespace Random

}  // namespace cr
