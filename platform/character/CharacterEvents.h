#pragma once
// Named events of one entity (a character, mostly): "OnDeath", "OnAnimatorOpenCloseDoor", ...
// Listeners register on the entity by name, with or without values; raising calls every
// listener registered under that name on that entity, in registration order, over a copy of
// the list (a listener may unregister itself). Raising a name nobody listens to does nothing.
//
//   CharacterEvents::Register(player, "OnDeath", this, &MGameController::OnDeath);
//   CharacterEvents::Raise(player, "OnDeath", position, force, attacker);
//
// A listener that takes values is called only by raises that carry exactly those value types
// (otherwise it is skipped with an error line); a listener without values hears every raise of
// its name. Listeners that are components are forgotten once destroyed. Main thread only.
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/Object.h"

namespace cr {

class Entity;

class CharacterEvents {
public:
    using Values = std::vector<std::any>;

    template <class T, class... A>
    static void Register(Entity* target, std::string_view name, T* object,
                         void (T::*member)(A...)) {
        Listener l = MakeListener(object, KeyOf(member));
        l.fn = [object, member](const Values& v) { return Call<A...>(v, [&](auto&&... a) {
                   (object->*member)(std::forward<decltype(a)>(a)...);
               }); };
        Add(target, name, std::move(l));
    }
    template <class T, class... A>
    static void Unregister(Entity* target, std::string_view name, T* object,
                           void (T::*member)(A...)) {
        Remove(target, name, object, KeyOf(member), false);
    }

    /// A free listener owned by `owner` (removed with Unregister(target, name, owner)).
    template <class... A>
    static void Register(Entity* target, std::string_view name, const void* owner,
                         std::function<void(A...)> fn) {
        Listener l = MakeListener(owner, {});
        l.fn = [fn = std::move(fn)](const Values& v) {
            return Call<A...>(v, [&](auto&&... a) { fn(std::forward<decltype(a)>(a)...); });
        };
        Add(target, name, std::move(l));
    }
    /// Removes every listener `owner` registered under `name` on `target`.
    static void Unregister(Entity* target, std::string_view name, const void* owner) {
        Remove(target, name, owner, {}, true);
    }

    static void Raise(Entity* target, std::string_view name) { RaiseValues(target, name, {}); }
    template <class... A>
    static void Raise(Entity* target, std::string_view name, A&&... values) {
        Values v;
        v.reserve(sizeof...(A));
        (v.emplace_back(std::decay_t<A>(std::forward<A>(values))), ...);
        RaiseValues(target, name, v);
    }
    static void RaiseValues(Entity* target, std::string_view name, const Values& values);

    static size_t ListenerCount(Entity* target, std::string_view name);

    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Listener {
        const void* owner = nullptr;
        Handle ownerHandle;  // set when the owner is an engine object
        Key key{};
        // Returns false when the values do not fit the listener.
        std::function<bool(const Values&)> fn;
    };

private:
    template <class... A, class F>
    static bool Call(const Values& v, F&& f) {
        if constexpr (sizeof...(A) == 0) {
            f();
            return true;
        } else {
            if (v.size() != sizeof...(A)) return false;
            return CallAt<A...>(v, f, std::index_sequence_for<A...>{});
        }
    }
    template <class... A, class F, size_t... I>
    static bool CallAt(const Values& v, F& f, std::index_sequence<I...>) {
        bool fits = ((v[I].type() == typeid(std::decay_t<A>)) && ...);
        if (!fits) return false;
        f(std::any_cast<const std::decay_t<A>&>(v[I])...);
        return true;
    }
    template <class M>
    static Key KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
        Key k{};
        std::memcpy(k.data(), &member, sizeof(M));
        return k;
    }
    template <class T>
    static Listener MakeListener(T* owner, Key key) {
        Listener l;
        l.owner = owner;
        l.key = key;
        if constexpr (std::is_base_of_v<Object, T>) l.ownerHandle = owner->handle();
        return l;
    }
    static void Add(Entity* target, std::string_view name, Listener l);
    static void Remove(Entity* target, std::string_view name, const void* owner, const Key& key,
                       bool anyKey);
};

}  // namespace cr
