/*
 * Keeps named build functions in one process-wide map and layers new steps onto existing ones; the
 * free functions at the end pass creation to the current world and destruction to the world that
 * owns the target.
 */
#include "platform/scene/Template.h"

#include "platform/log/Debug.h"
#include "platform/scene/World.h"

namespace cr {

std::map<std::string, std::unique_ptr<Template>, std::less<>>& TemplateStore::Store() {
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> store;
    return store;
}

const Template* TemplateStore::Register(std::string name, std::function<void(Entity&)> build) {
    auto& slot = Store()[name];
    if (!slot) slot = std::make_unique<Template>();
    slot->name = std::move(name);
    slot->build = std::move(build);
    return slot.get();
}

const Template* DeriveTemplate(std::string name, const Template* base, std::function<void(Entity&)> more) {
    // Copies the base's function instead of reading it through `base` later. ExtendTemplate
    // registers under the base's own name, which replaces base->build, so a lambda going through
    // the pointer would end up calling itself without end. After two extensions a build runs base,
    // first addition, second addition.
    auto build = base ? base->build : nullptr;
    return TemplateStore::Register(std::move(name), [build, more = std::move(more)](Entity& root) {
        if (build) build(root);
        if (more) more(root);
    });
}

const Template* ExtendTemplate(const Template* t, std::function<void(Entity&)> more) {
    return t ? DeriveTemplate(t->name, t, std::move(more)) : nullptr;
}

const Template* TemplateStore::Find(std::string_view name) {
    auto& s = Store();
    auto it = s.find(name);
    return it == s.end() ? nullptr : it->second.get();
}

const Template* TemplateStore::Load(std::string_view name) {
    const Template* t = Find(name);
    if (!t) Debug::LogWarning("templates: no template named \"" + std::string(name) + "\"");
    return t;
}

std::vector<std::string> TemplateStore::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Store()) out.push_back(k);
    return out;
}

Entity* Instantiate(const Template* t, const Vec3& position, const Quat& rotation, Node* parent) {
    World* w = World::Current();
    return w ? w->Instantiate(t, position, rotation, parent) : nullptr;
}

void Destroy(Entity* e, float delay) {
    if (e) e->world().Destroy(e, delay);
}

void Destroy(Component* c) {
    if (c) c->world().Destroy(c);
}

}  // namespace cr
