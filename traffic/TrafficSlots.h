#pragma once
// Storage the traffic spawner shares between the main thread and its worker thread.
//
// AtomicVec3: a position the main thread writes every frame and the worker reads without a
// lock. Each axis is its own relaxed atomic, so a reader may see x of one frame and z of the
// next; the ring tests that read it are fine with a position a frame (a few centimetres) stale.
//
// SlotArray: a fixed-size array, sized once when the pool is built (before the worker may look
// at it) and never resized while the worker runs, so its elements may be atomics, which a
// std::vector cannot resize.
#include <atomic>
#include <cstddef>
#include <memory>

#include "platform/math/Math.h"

namespace cr {

class AtomicVec3 {
public:
    AtomicVec3() = default;
    AtomicVec3(const Vec3& v) { store(v); }
    AtomicVec3(const AtomicVec3&) = delete;
    AtomicVec3& operator=(const AtomicVec3& o) {
        store(o.load());
        return *this;
    }
    AtomicVec3& operator=(const Vec3& v) {
        store(v);
        return *this;
    }
    operator Vec3() const { return load(); }

    Vec3 load() const {
        return {x_.load(std::memory_order_relaxed), y_.load(std::memory_order_relaxed),
                z_.load(std::memory_order_relaxed)};
    }
    void store(const Vec3& v) {
        x_.store(v.x, std::memory_order_relaxed);
        y_.store(v.y, std::memory_order_relaxed);
        z_.store(v.z, std::memory_order_relaxed);
    }

private:
    std::atomic<float> x_{0}, y_{0}, z_{0};
};

template <class T>
class SlotArray {
public:
    /// `n` value-initialised elements (atomics start at zero / null / false).
    void Reset(size_t n) {
        data_ = n ? std::make_unique<T[]>(n) : nullptr;
        size_ = n;
    }
    /// Forgets the elements from `n` on (they stay allocated).
    void Truncate(size_t n) {
        if (n < size_) size_ = n;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_.get(); }
    T* end() { return data_.get() + size_; }
    const T* begin() const { return data_.get(); }
    const T* end() const { return data_.get() + size_; }

private:
    std::unique_ptr<T[]> data_;
    size_t size_ = 0;
};

}  // namespace cr
