#pragma once
// A loose street prop (a bin, a cone, a bench): asleep at home until the player or a traffic car
// hits it, then loose; 7 seconds after the last such hit it is put back asleep at home. Home is
// kept by a hidden helper entity made on creation at the prop's pose.
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class Rigidbody;

class RigidObject : public Component {
public:
    Ref<Rigidbody> rigid;
    /// Hidden, inactive; its pose is the prop's home.
    Ref<Entity> go;
    /// A return home is pending.
    bool isRunning = false;

    static constexpr float kReturnAfter = 7.f;  // game seconds after the last hit

    void Awake() override;
    void OnEnable() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnDestroy() override;

private:
    Task ResetTransform();
};

}  // namespace cr
