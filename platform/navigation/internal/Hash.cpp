/*
 * Hashes a byte range to 64 bits with the xxHash64 steps: inputs of 32 bytes or more run through
 * four lanes that are then merged, and the tail is folded in by 8, 4 and 1 bytes before a final
 * mix. Words are read in the machine's own byte order, so a stored hash matches only where the
 * endianness is the same.
 */
#include "platform/navigation/internal/Hash.h"

#include <cstring>

namespace cr::nav {
namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kP5 = 0x27D4EB2F165667C5ull;

inline uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
inline uint64_t Read64(const unsigned char* p) {
    uint64_t v;
    // A copy instead of a pointer cast keeps the read valid at any alignment.
    std::memcpy(&v, p, 8);
    return v;
}
inline uint32_t Read32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint64_t Round(uint64_t acc, uint64_t input) {
    acc += input * kP2;
    return Rotl(acc, 31) * kP1;
}
inline uint64_t Merge(uint64_t acc, uint64_t v) {
    acc ^= Round(0, v);
    return acc * kP1 + kP4;
}

}  // namespace

uint64_t Hash64(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    uint64_t h;
    if (size >= 32) {
        uint64_t v1 = seed + kP1 + kP2, v2 = seed + kP2, v3 = seed, v4 = seed - kP1;
        // The last place a full 32-byte step can start. With size 70 this is offset 38, so steps
        // run at 0 and 32, and the last 6 bytes go through one 4-byte read and two single bytes.
        const unsigned char* limit = end - 32;
        do {
            v1 = Round(v1, Read64(p));
            v2 = Round(v2, Read64(p + 8));
            v3 = Round(v3, Read64(p + 16));
            v4 = Round(v4, Read64(p + 24));
            p += 32;
        } while (p <= limit);
        h = Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
        h = Merge(h, v1);
        h = Merge(h, v2);
        h = Merge(h, v3);
        h = Merge(h, v4);
    } else {
        h = seed + kP5;
    }
    h += static_cast<uint64_t>(size);
    for (; p + 8 <= end; p += 8) h = Rotl(h ^ Round(0, Read64(p)), 27) * kP1 + kP4;
    if (p + 4 <= end) {
        h = Rotl(h ^ (uint64_t(Read32(p)) * kP1), 23) * kP2 + kP3;
        p += 4;
    }
    for (; p < end; ++p) h = Rotl(h ^ (*p * kP5), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

}  // namespace cr::nav
