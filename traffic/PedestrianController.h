#pragma once
// A pedestrian on the sidewalks. Its traffic car AI walks it along the pedestrian lanes; this
// turns the AI's throttle, brake and steering into a walking speed and turn for the locomotion
// animation. Hurt, it runs (speed 5) for 10 seconds and plays a hurt animation on the damage
// layer (layer 1, int "Damage" 1 or 2) for a real-time second; a further hurt replays the
// animation without lengthening the run. Activation brings it back walking with full health.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/tasks/Task.h"
#include "traffic/PedestrianLocomotion.h"

namespace cr {

class Animator;
class Rigidbody;

class PedestrianController : public Component {
public:
    Ref<Animator> animator;
    /// The locomotion speed handed to the animation each frame, units per second.
    float speed = 0;
    /// Scales the AI's throttle (0..1) into a walking speed.
    float speedMultiplier = 1.5f;
    /// The AI's steering, −1..1 (right positive).
    float direction = 0;
    PedestrianLocomotion locomotion;
    Ref<Rigidbody> body;
    /// Hurt in the last 10 seconds: running.
    bool isHit = false;
    Ref<Animator> anim;
    /// A wait of one real-time second.
    float waitTime = 0;

    static constexpr float kRunSpeed = 5.f;
    static constexpr float kRunFor = 10.f;     // game seconds
    static constexpr float kHurtShownFor = 1.f;  // real seconds

    /// Hurt: run for 10 seconds (when not yet running) and play a hurt animation.
    void IAmHit();
    /// Marks it hurt, nothing more.
    void OnHit();
    /// The traffic car AI's per-step callback.
    void OnAIUpdate(float steering, float brake, float throttle, bool isUpSideDown);
    /// The body's velocity in the pedestrian's own axes (the AI's speed query).
    Vec3 UpdateSpeed() const;

    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    Task ResetSpeed();
    Task LoadDamage();
    void ResetDamageAnimation();
};

}  // namespace cr
