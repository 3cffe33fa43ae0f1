#pragma once
// A vehicle's projectile. It flies straight at 100 units per second from where it is switched
// on; on its first contact it is switched off, shows a hit effect and kills the character it
// hit when that is a gang member, a pedestrian, a traffic car or the player; without contact it
// is switched off after `deActivationTime`. Rockets go back under the gameplay controller's
// rocket pool and show launch and hit effects; machine-gun rounds only fly, hit and stop.
#include <vector>

#include "core/EffectDeActivate.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class Collider;
class Rigidbody;

class ProjectileMoveScript : public Component {
public:
    Type weaponType = Type::Rocket;
    Ref<Rigidbody> body;
    float deActivationTime = 1.5f;
    /// The launcher that fired it (on the player's vehicle): named as the attacker of a kill,
    /// so the police hear of civilians killed by the player's rockets. The rocket itself when
    /// unknown.
    Ref<Entity> shooter;

    /// Tags of what a hit kills, in the order they are tested.
    static constexpr const char* kTargetTags[] = {"Enemy", "Pedestrain", "FemalePedestrain", "TrafficCar",
                                                  "Player"};

    void Awake() override;
    void OnEnable() override;
    void OnCollisionEnter(const Collision& collision) override;
    /// Leaves the smoke trail behind a flying rocket (visual only).
    void Update() override;

    /// End of a flight without a hit.
    void DeActivateAfterTime();
    /// Keeps the rocket clear of every collider of `shooter`'s vehicle (its hull and wings are
    /// parts of their own, on no layer the rockets leave out) until the flight ends.
    void IgnoreShooter();

private:
    void Stop();
    void ForgetShooter();

    std::vector<Ref<Collider>> ignored_;
    static constexpr float kTrailSpacing = 1.f;  // metres between smoke puffs
    static constexpr int kMaxTrailPuffsPerFrame = 16;
    bool trailStarted_ = false;
    Vec3 trailFrom_;
};

}  // namespace cr
