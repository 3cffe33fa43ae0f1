#pragma once
// A multicast event that passes a value (a slider's new value). Like cr::Event, listeners are
// added and removed by (object, member) identity or by owner, and raising copies the list
// first so a listener may remove itself. A member that takes no argument may listen too (the
// volume slider calls settingpanel.volumesetting(), which reads the slider itself).
#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace cr::ui {

template <class T>
class ValueEvent {
public:
    template <class C>
    void Add(C* object, void (C::*member)(T)) {
        entries_.push_back({object, KeyOf(member), [object, member](T v) { (object->*member)(v); }});
    }
    template <class C>
    void Add(C* object, void (C::*member)()) {
        entries_.push_back({object, KeyOf(member), [object, member](T) { (object->*member)(); }});
    }
    template <class C>
    void Remove(C* object, void (C::*member)(T)) { RemoveKey(object, KeyOf(member)); }
    template <class C>
    void Remove(C* object, void (C::*member)()) { RemoveKey(object, KeyOf(member)); }
    /// A free callback owned by `owner`; RemoveAll(owner) takes it away again.
    void Add(const void* owner, std::function<void(T)> fn) {
        entries_.push_back({owner, {}, std::move(fn)});
    }
    void RemoveAll(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.object == owner; });
    }
    void Clear() { entries_.clear(); }
    void Raise(T value) const {
        if (entries_.empty()) return;
        auto copy = entries_;
        for (auto& e : copy) e.fn(value);
    }
    size_t Count() const { return entries_.size(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* object;
        Key key;
        std::function<void(T)> fn;
    };
    template <class M>
    static Key KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
        Key k{};
        std::memcpy(k.data(), &member, sizeof(M));
        return k;
    }
    void RemoveKey(const void* object, const Key& key) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->object == object && it->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
    }
    std::vector<Entry> entries_;
};

}  // namespace cr::ui
