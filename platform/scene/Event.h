#pragma once
// A multicast event of no-argument callbacks. Subscribers are identified by (object, member),
// so the same pair removes what it added. Raising copies the list first: a callback may add
// or remove subscribers, itself included, and the raise goes on over the old list.
#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace cr {

namespace detail {

// The subscriber list of a multicast event whose callbacks take `Args`: the bookkeeping that
// cr::Event and ui::ValueEvent share. The events add the typed (object, member) subscriptions.
template <class... Args>
class Subscribers {
public:
    /// A free callback owned by `owner`; RemoveAll(owner) takes it away again.
    void Add(const void* owner, std::function<void(Args...)> fn) {
        entries_.push_back({owner, {}, std::move(fn)});
    }
    void RemoveAll(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.object == owner; });
    }
    void Clear() { entries_.clear(); }

    void Raise(Args... args) const {
        if (entries_.empty()) return;
        auto copy = entries_;
        for (auto& e : copy) e.fn(args...);
    }
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

protected:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* object;
        Key key;
        std::function<void(Args...)> fn;
    };
    template <class M>
    static Key KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
        Key k{};
        std::memcpy(k.data(), &member, sizeof(M));
        return k;
    }
    void AddKeyed(const void* object, const Key& key, std::function<void(Args...)> fn) {
        entries_.push_back({object, key, std::move(fn)});
    }
    void RemoveKey(const void* object, const Key& key) {
        // Like a delegate: remove the most recent matching subscription.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->object == object && it->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace detail

class Event : public detail::Subscribers<> {
public:
    using Subscribers::Add;

    template <class T>
    void Add(T* object, void (T::*member)()) {
        AddKeyed(object, KeyOf(member), [object, member] { (object->*member)(); });
    }
    template <class T>
    void Remove(T* object, void (T::*member)()) {
        RemoveKey(object, KeyOf(member));
    }
    void operator()() const { Raise(); }
};

}  // namespace cr
