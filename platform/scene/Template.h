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

/// Registers `name` as template `base` followed by `more`: the new template builds what `base`
/// builds (as it builds now) and then runs `more` on the root. A null base builds only `more`.
const Template* DeriveTemplate(std::string name, const Template* base, std::function<void(Entity&)> more);
/// The same under the base's own name: the template keeps its pointer, so whatever already holds
/// it builds the added parts too. Each call adds another `more`; callers that extend a template
/// once keep track of what they have extended. Null is left alone.
const Template* ExtendTemplate(const Template* t, std::function<void(Entity&)> more);

/// Creates an entity from a template in the current world. Returns null for a null template.
Entity* Instantiate(const Template* t, const Vec3& position = {}, const Quat& rotation = {},
                    Node* parent = nullptr);
/// Schedules an entity's destruction at the end of this frame, or after `delay` game seconds.
void Destroy(Entity* e, float delay = 0);
class Component;
void Destroy(Component* c);

}  // namespace cr
