#include "platform/scene/Entity.h"

#include "platform/scene/World.h"

namespace cr {

Entity::Entity(World& world, std::string n) : name(std::move(n)), world_(&world), node_(this) {}

Entity::~Entity() {
    // Components go first, in reverse order, while the node still exists.
    while (!components_.empty()) components_.pop_back();
}

void Entity::SetLayer(int layer) {
    const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (clamped == layer_) return;
    layer_ = clamped;
    world_->BumpLayerVersion();  // what a camera sees depends on it
}

void Entity::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Node* c : node_.children()) c->entity().SetLayerRecursively(layer);
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (built_ && world_->buildDepth_ == 0) world_->SyncTree(this);
    else if (world_->buildDepth_ > 0) world_->pendingActivation_.push_back(handle());
}

void Entity::OnParentChanged() {
    world_->BumpStructureVersion();
    // Under a parent that is still waiting for its activation (built in the same batch), wait
    // with it: syncing now would switch this entity off and on again.
    Node* p = node_.parent();
    bool parentWaiting = p && !p->entity().built_;
    if (built_ && world_->buildDepth_ == 0 && !parentWaiting) world_->SyncTree(this);
    else world_->pendingActivation_.push_back(handle());
}

void Entity::AttachComponent(std::unique_ptr<Component> c, uint8_t phases) {
    Component* raw = c.get();
    raw->entity_ = this;
    raw->phases_ = phases;
    components_.push_back(std::move(c));
    world_->BumpStructureVersion();
    if (destroying_) return;
    if (world_->buildDepth_ > 0) world_->pendingActivation_.push_back(handle());
    else if (built_) world_->SyncComponent(raw);
}

void Entity::SendMessage(std::string_view msgName, const std::any& arg) {
    Message m{msgName, arg};
    // By index: a handler may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroying_) c->OnMessage(m);
    }
}

void Entity::SendMessageUpwards(std::string_view msgName, const std::any& arg) {
    Ref<Entity> self(this);
    for (Node* n = &node_; n; n = n->parent()) n->entity().SendMessage(msgName, arg);
}

void Entity::BroadcastMessage(std::string_view msgName, const std::any& arg) {
    SendMessage(msgName, arg);
    auto children = node_.children();
    for (Node* c : children) c->entity().BroadcastMessage(msgName, arg);
}

}  // namespace cr
