/*
 * Keeps listeners in a hub component on the target entity, grouped by event name. The templates in
 * the header pack values and member pointers into a uniform Listener, and the functions here
 * store, remove and call those. Listeners whose owning engine object is gone are dropped when
 * their event is raised or counted.
 */
#include "platform/character/CharacterEvents.h"

#include <map>
#include <string>

#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"

namespace cr {

namespace {
// The listeners of one entity; it lives and dies with the entity.
class NamedEventHub final : public Component {
public:
    std::map<std::string, std::vector<CharacterEvents::Listener>, std::less<>> events;
};

// Only Add creates a hub; the other callers pass false, so asking about an entity leaves it
// unchanged.
NamedEventHub* HubOf(Entity* target, bool create) {
    if (!target) return nullptr;
    if (auto* hub = target->GetComponent<NamedEventHub>()) return hub;
    return create ? target->AddComponent<NamedEventHub>() : nullptr;
}

// Generation 0 marks an owner that is not an engine object. Its end cannot be noticed here, so it
// must unregister itself.
bool OwnerGone(const CharacterEvents::Listener& l) {
    return l.ownerHandle.generation != 0 && !Object::Resolve(l.ownerHandle);
}
}  // namespace

void CharacterEvents::Add(Entity* target, std::string_view name, Listener l) {
    if (!target) {
        Debug::LogWarning("character: cannot listen to \"" + std::string(name) +
                          "\" of a missing entity");
        return;
    }
    auto* hub = HubOf(target, true);
    auto it = hub->events.find(name);
    if (it == hub->events.end()) it = hub->events.emplace(std::string(name), std::vector<Listener>{}).first;
    it->second.push_back(std::move(l));
}

void CharacterEvents::Remove(Entity* target, std::string_view name, const void* owner,
                             const Key& key, bool anyKey) {
    auto* hub = HubOf(target, false);
    if (!hub) return;
    auto it = hub->events.find(name);
    if (it == hub->events.end()) return;
    auto& list = it->second;
    if (anyKey) {
        // Ignores the key, so member and free listeners of this owner both go.
        std::erase_if(list, [owner](const Listener& l) { return l.owner == owner; });
        return;
    }
    // Like a delegate: the most recent matching registration goes.
    for (auto r = list.rbegin(); r != list.rend(); ++r)
        if (r->owner == owner && r->key == key) {
            // base() points one past the element a reverse iterator names, hence the step with
            // next.
            list.erase(std::next(r).base());
            return;
        }
}

void CharacterEvents::RaiseValues(Entity* target, std::string_view name, const Values& values) {
    auto* hub = HubOf(target, false);
    if (!hub) return;
    auto it = hub->events.find(name);
    if (it == hub->events.end() || it->second.empty()) return;
    std::erase_if(it->second, OwnerGone);
    // Listeners may register or unregister while being called, which would invalidate iteration
    // over the stored list. One added now waits for the next raise.
    auto copy = it->second;
    // A listener may destroy the target itself; the rest are then not called.
    Ref<Entity> keep(target);
    for (auto& l : copy) {
        if (OwnerGone(l)) continue;  // destroyed by an earlier listener of this raise
        if (!l.fn(values))
            Debug::LogError("character: event \"" + std::string(name) + "\" of " +
                            target->name + " carries other values than a listener takes");
        if (!keep) return;
    }
}

size_t CharacterEvents::ListenerCount(Entity* target, std::string_view name) {
    auto* hub = HubOf(target, false);
    if (!hub) return 0;
    auto it = hub->events.find(name);
    if (it == hub->events.end()) return 0;
    std::erase_if(it->second, OwnerGone);
    return it->second.size();
}

}  // namespace cr
