#pragma once
// Base of every behaviour. The frame loop calls the callbacks a component overrides, and only
// those: a component without Update costs nothing per frame (see AddComponent).
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/tasks/Task.h"

namespace cr {

class Entity;
class Node;
class World;
class Collider;
struct Collision;

/// A named message (SendMessage / SendMessageUpwards) with an optional argument.
struct Message {
    std::string_view name;
    const std::any& arg;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Entity& entity() const { return *entity_; }
    Node& node() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    /// Switches the component on or off; OnEnable/OnDisable follow when its entity is active.
    void SetEnabled(bool enabled);
    /// Enabled and its entity active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;

    // --- Frame callbacks (override what you use) ---
    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    /// Named messages sent to this entity (or upward from a child). Nobody answering is fine.
    virtual void OnMessage(const Message&) {}
    /// The application lost or regained the focus (the window went to the background, the
    /// phone took a call); called on every active and enabled component.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}

    // --- Timed tasks ---
    /// Starts a task; it runs at once until its first wait. Refused (with a log line) while the
    /// entity is inactive.
    bool StartTask(std::string name, Task task);
    void StopTask(std::string_view name);
    void StopAllTasks();
    bool IsTaskRunning(std::string_view name) const;
    size_t TaskCount() const { return tasks_.size(); }

    // --- Delayed calls (game time; they run while the entity is inactive, never after the
    // component is destroyed) ---
    void Invoke(std::string name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string name, float delay, float period, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Which per-frame phases this component's class overrides (set by AddComponent).
    enum Phase : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

private:
    friend class Entity;
    friend class World;
    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;         // OnEnable called, OnDisable not yet
    bool destroying_ = false;
    uint8_t phases_ = 0;
    uint32_t phaseSlot_[3] = {~0u, ~0u, ~0u};
    std::vector<TaskRecord*> tasks_;
};

}  // namespace cr
