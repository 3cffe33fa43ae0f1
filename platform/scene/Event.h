#pragma once
// A multicast event of no-argument callbacks. Subscribers are identified by (object, member),
// so the same pair removes what it added. Raising copies the list first: a callback may add
// or remove subscribers, itself included, and the raise goes on over the old list.
#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace cr {

class Event {
public:
    template <class T>
    void Add(T* object, void (T::*member)()) {
        entries_.push_back({object, KeyOf(member), [object, member] { (object->*member)(); }});
    }
    template <class T>
    void Remove(T* object, void (T::*member)()) {
        RemoveKey(object, KeyOf(member));
    }
    /// A free callback owned by `owner`; RemoveAll(owner) takes it away again.
    void Add(const void* owner, std::function<void()> fn) {
        entries_.push_back({owner, {}, std::move(fn)});
    }
    void RemoveAll(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.object == owner; });
    }
    void Clear() { entries_.clear(); }

    void Raise() const {
        if (entries_.empty()) return;
        auto copy = entries_;
        for (auto& e : copy) e.fn();
    }
    void operator()() const { Raise(); }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* object;
        Key key;
        std::function<void()> fn;
    };
    template <class M>
    static Key KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
        Key k{};
        std::memcpy(k.data(), &member, sizeof(M));
        return k;
    }
    void RemoveKey(const void* object, const Key& key) {
        // Like a delegate: remove the most recent matching subscription.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->object == object && it->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
    }
    std::vector<Entry> entries_;
};

}  // namespace cr
