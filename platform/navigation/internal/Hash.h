#pragma once
// A fast 64-bit hash for the mesh's cache key and the baked file's checksums. Reads 32 bytes
// a step (several GB/s), so checking a baked city mesh costs well under a millisecond.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace cr::nav {

uint64_t Hash64(const void* data, size_t size, uint64_t seed = 0);

/// Hashes a sequence of pieces; the order matters.
class KeyHasher {
public:
    void Bytes(const void* data, size_t size) {
        uint64_t h = Hash64(data, size, state_);
        state_ = Hash64(&h, sizeof h, state_ ^ (0x9E3779B97F4A7C15ull + size));
    }
    template <class T>
    void Value(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    template <class T>
    void Array(const std::vector<T>& v) {
        Value(v.size());
        if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
    }
    uint64_t value() const { return state_ ? state_ : 1; }  // 0 means "any key"

private:
    uint64_t state_ = 0x243F6A8885A308D3ull;
};

}  // namespace cr::nav
