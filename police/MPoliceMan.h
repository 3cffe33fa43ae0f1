#pragma once
// A police officer. He sits in his police car as its driver with this component switched off;
// when the car stops for a player on foot, PoliceDriver() puts him out: he gets out ("Exit"),
// is set down beside the car a second later, then walks toward the player while farther than
// 30 units and, within 30, stands, turns to him and shoots: one shot per `shootDelay` seconds
// of time spent in range, a reload of `reloadTime` seconds after every `magazineSize` shots.
// A shot is a ray from the muzzle along his facing plus a random spread, up to 100 units; only
// something tagged "Player" takes `damage`, through the nearest Health at or above it.
//
// A killed officer stops and is removed a few seconds later; an officer still on foot when the
// chase ends goes back, inactive, to the gameplay controller's police driver pool (or is
// removed when there is none), ready to be seated in a later police car.
#include "platform/audio/AudioClip.h"
#include "platform/math/Math.h"
#include "platform/scene/Entity.h"
#include "platform/tasks/Task.h"

namespace cr {

class Animator;
class AudioSource;
class NavMeshAgent;

class MPoliceMan : public Component {
public:
    Ref<NavMeshAgent> agent;
    /// Bool parameters "Walk" and "Shoot", trigger "Exit".
    Ref<Animator> anim;
    /// The node shot at: the player's, set on activation.
    NodeRef target;
    /// Seconds between shots.
    float shootDelay = 1;
    /// Time in range accumulated toward the next shot, seconds.
    float tempDelay = 0;
    /// The muzzle; shots start here.
    NodeRef shootPoint;
    ClipPtr shootClip;
    ClipPtr reloadClip;
    Ref<AudioSource> audioSource;
    /// Added to each component of the shot direction (the facing, a unit vector): a random
    /// value in [-spreadFactor, spreadFactor]. 0.03 puts most shots within a metre at 30 units.
    float spreadFactor = 100;
    int magazineSize = 30;
    /// Shots left in the magazine.
    int bulletCount = 0;
    /// Damage per hit.
    float damage = 3;
    /// Reload duration, seconds.
    float reloadTime = 1;
    /// Shown on each shot, hidden on reload.
    Ref<Entity> muzzleFlash;
    /// Where the officer is set down after getting out.
    Vec3 p{};
    /// Direction of the last shot (not normalised).
    Vec3 direction{};
    bool isReloading = false;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Gets out of the car and fights; `position` is where he is set down a second later.
    void PoliceDriver(Vec3 position);
    void UpdateSpawnPosition();
    void Shoot();

    /// Shooting range and the longest shot, units.
    static constexpr float kShootDistance = 30;
    static constexpr float kShotRange = 100;
    /// A killed officer's body stays this long, seconds.
    static constexpr float kBodyRemoveDelay = 5;

    /// Officers on foot and alive right now in the current world (for the console's state).
    static int OnFootCount();

private:
    Task Reload();
    void OnOfficerDeath(Vec3 position, Vec3 force, Entity* attacker);
    void OnChaseEnded();
    void SetMoving(bool walk);

    bool dead_ = false;
    Vec3 heading_{};  // the player's position his current path was planned to
};

}  // namespace cr
