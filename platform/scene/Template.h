#pragma once
// Templates (prefabs): named factories that build an entity. Instantiating template "N" makes an
// entity named "N(Clone)". The template store finds templates by name at run time.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace cr {

class Entity;
class Node;

struct Template {
    std::string name;
    /// Fills a freshly created root entity (named after the template) with components and
    /// children. Callbacks run only after the whole build is done.
    std::function<void(Entity& root)> build;
};

class TemplateStore {
public:
    /// Adds or replaces a template; the pointer stays valid for the life of the process.
    static const Template* Register(std::string name, std::function<void(Entity&)> build);
    /// The template of that name, or null (with a log line) when there is none.
    static const Template* Load(std::string_view name);
    /// Like Load but quiet.
    static const Template* Find(std::string_view name);
    static std::vector<std::string> Names();

private:
    static std::map<std::string, std::unique_ptr<Template>, std::less<>>& Store();
};

/// Creates an entity from a template in the current world. Returns null for a null template.
Entity* Instantiate(const Template* t, const Vec3& position = {}, const Quat& rotation = {},
                    Node* parent = nullptr);
/// Schedules an entity's destruction at the end of this frame, or after `delay` game seconds.
void Destroy(Entity* e, float delay = 0);
class Component;
void Destroy(Component* c);

}  // namespace cr
