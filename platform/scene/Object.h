#pragma once
// Every entity and component owns a slot in one handle table, so that a Ref<T> to it can tell
// whether it still exists. A slot's generation changes when its object is destroyed; a Ref whose
// generation no longer matches reads as null. Main thread only.
#include <cstdint>
#include <cstddef>

namespace cr {

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    /// The live object behind a handle, or null once it has been destroyed.
    static Object* Resolve(Handle h);
    /// Number of live objects (entities and components): a leak check for tests.
    static size_t LiveCount();

private:
    Handle handle_;
};

/// Weak, generation-checked reference to an entity or component. Reads as null once the
/// target is destroyed, so "the target is gone" is a null check and never a crash.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { handle_ = {}; }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

}  // namespace cr
