/*
 * Turns what a component asks for into calls on the world it reaches through its entity. Tasks go
 * to the world's scheduler together with this component's own tasks_ list, so stopping and
 * querying by name scan that list. Delayed calls are not held here: the world files them under the
 * component pointer and a name. Several calls use entity_ unchecked, so the component must be
 * attached first.
 */
#include "platform/scene/Component.h"

#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"

namespace cr {

Component::~Component() {
    // Destroying a component destroys its suspended tasks.
    if (entity_)
        while (!tasks_.empty()) entity_->world().tasks().Stop(tasks_.back());
}

Node& Component::node() const { return entity_->node(); }
World& Component::world() const { return entity_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before the entity is built, or inside a build batch, only the flag changes here.
    if (entity_ && entity_->built_ && entity_->world().buildDepth_ == 0)
        entity_->world().SyncComponent(this);
}

bool Component::StartTask(std::string name, Task task) {
    if (!entity_ || destroying_ || !entity_->activeInHierarchy()) {
        Debug::LogWarning("tasks: \"" + name + "\" not started: " +
                          (entity_ ? entity_->name : std::string("?")) + " is inactive");
        return false;
    }
    return entity_->world().tasks().Start(this, std::move(name), std::move(task), tasks_) !=
           nullptr;
}

void Component::StopTask(std::string_view name) {
    auto& sched = entity_->world().tasks();
    // Stop may shorten the list, so the walk runs backwards and checks the index again. If
    // stopping index 2 leaves one record, index 1 is skipped.
    for (size_t i = tasks_.size(); i-- > 0;) {
        if (i < tasks_.size() && tasks_[i]->name == name) sched.Stop(tasks_[i]);
    }
}

void Component::StopAllTasks() {
    if (!entity_) return;
    auto& sched = entity_->world().tasks();
    // A running task stays listed until it suspends; stop each record once.
    auto copy = tasks_;
    for (auto* r : copy) sched.Stop(r);
}

bool Component::IsTaskRunning(std::string_view name) const {
    // A stopped record can still be listed; its dead flag keeps it from counting.
    for (auto* r : tasks_)
        if (!r->dead && r->name == name) return true;
    return false;
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    // The period of -1 marks a call that does not repeat.
    entity_->world().AddInvoke(this, std::move(name), delay, -1, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float period,
                                std::function<void()> fn) {
    entity_->world().AddInvoke(this, std::move(name), delay, period, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    entity_->world().CancelInvoke(this, name, false);
}
void Component::CancelInvoke() { entity_->world().CancelInvoke(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const {
    return entity_->world().IsInvoking(this, name);
}

}  // namespace cr
