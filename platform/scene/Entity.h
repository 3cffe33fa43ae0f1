#pragma once
// A scene object: name, tag, layer, active flag, a node in the scene tree and an ordered list
// of components. Entities are owned by their world and destroyed at the end of a frame.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace cr {

class World;

class Entity final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    Entity(World& world, std::string name);
    ~Entity() override;

    World& world() const { return *world_; }
    Node& node() { return node_; }
    const Node& node() const { return node_; }

    int layer() const { return layer_; }
    void SetLayer(int layer);
    /// Sets the layer of this entity and every descendant.
    void SetLayerRecursively(int layer);
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// Searches this entity and its descendants (depth first, children in order).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Searches this entity and its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Calls OnMessage on every component of this entity.
    void SendMessage(std::string_view name, const std::any& arg = {});
    /// Calls OnMessage on every component of this entity and then of each ancestor.
    void SendMessageUpwards(std::string_view name, const std::any& arg = {});
    /// Calls OnMessage on every component of this entity and all descendants.
    void BroadcastMessage(std::string_view name, const std::any& arg = {});

    /// Survives scene loads (root entities only; a child goes with its root).
    bool keepOnSceneLoad = false;
    /// Creation order within the world, for stable iteration.
    uint64_t serial() const { return serial_; }

private:
    friend class World;
    friend class Node;
    friend class Component;
    void OnParentChanged();
    void AttachComponent(std::unique_ptr<Component> c, uint8_t phases);

    World* world_;
    Node node_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool built_ = false;  // activation has been processed at least once
    uint64_t serial_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

/// A weak reference to an entity read as its node: `NodeRef spawnPoint; spawnPoint->position()`.
/// Null once the entity is destroyed, like Ref<T>.
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(Node* n) : entity_(n ? &n->entity() : nullptr) {}
    NodeRef(Entity* e) : entity_(e) {}
    NodeRef(Node& n) : entity_(&n.entity()) {}
    Node* get() const {
        Entity* e = entity_.get();
        return e ? &e->node() : nullptr;
    }
    Node* operator->() const { return get(); }
    Node& operator*() const { return *get(); }
    explicit operator bool() const { return entity_.get() != nullptr; }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }
    Entity* entity() const { return entity_.get(); }

private:
    Ref<Entity> entity_;
};

namespace detail {
template <class T>
constexpr uint8_t PhasesOf() {
    uint8_t p = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) p |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) p |= Component::kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) p |= Component::kFixedUpdate;
    return p;
}
}  // namespace detail

template <class T, class... Args>
T* Entity::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), detail::PhasesOf<T>());
    return raw;
}

template <class T>
T* Entity::GetComponent() const {
    for (auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Node* child : node_.children())
        if (T* t = child->entity().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Node* child : node_.children())
        for (T* t : child->entity().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* Entity::GetComponentInParent() const {
    for (const Node* n = &node_; n; n = n->parent())
        if (T* t = n->entity().GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return entity_->GetComponent<T>();
}

}  // namespace cr
