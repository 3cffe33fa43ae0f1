#pragma once
// The third-person character: a capsule moved by sweeps against the physics world (never by
// forces), so he walks up steps and slopes, slides along walls and cannot pass through the
// ground or a building. The player's character reads the input axes relative to the camera;
// other characters are steered through SetMoveInput or WalkTo.
//
// The node's origin is at the feet; the capsule stands `height` tall with radius `radius`.
// The locomotion keeps a kinematic rigid body and a capsule collider on its entity (it adds
// them when the template has none) so that triggers, contacts and queries see the character.
// Moving happens at the fixed step. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"

namespace cr {

class Collider;
class Health;

enum class CharacterMode { OnFoot, Seated, Dead };

class CharacterLocomotion : public Component {
public:
    // --- Tuning (scene values; metres, seconds, degrees) ---
    float walkSpeed = 2.f;
    float runSpeed = 6.f;
    /// Stick magnitude from which the character runs (below it he walks, scaled).
    float runThreshold = 0.6f;
    float acceleration = 30.f;  // m/s² toward the wanted horizontal velocity
    float turnSpeed = 720.f;    // degrees per second
    float jumpSpeed = 6.f;      // initial upward speed of a jump
    float gravity = 20.f;
    float radius = 0.35f;
    float height = 1.8f;
    float stepHeight = 0.4f;
    float maxSlopeAngle = 50.f;
    /// Layers the capsule collides with while moving (default: all).
    uint32_t solidMask = ~0u;
    /// The player's character reads "Horizontal", "Vertical" and "jump" every frame.
    bool useInput = false;
    /// The look source: the entity whose view the character's movement and aim follow (the
    /// third-person camera). Drive sources switch it off while the player drives.
    Ref<Entity> lookSource;

    // --- State ---
    CharacterMode mode() const { return mode_; }
    bool isGrounded() const { return grounded_; }
    const Vec3& velocity() const { return velocity_; }
    /// Horizontal speed, m/s.
    float speed() const;
    Health* health() const;

    // --- Steering ---
    /// Wanted movement in world space (x, z; magnitude 0..1 picks walk or run). Cleared by input
    /// when useInput is set.
    void SetMoveInput(const Vec3& worldDirection);
    void Jump();
    /// Walks along the navigation mesh to `target` (or straight when there is no mesh). False,
    /// with a log line, when no walkable point lies within 5 units of the target; with
    /// `straightIfOffMesh` it walks straight there instead, quietly.
    /// A walk that makes no headway (someone stands in the way: a walker, an officer, the
    /// player) steps aside, left then right, farther each second try, and plans the way again
    /// from there; after kMaxDetours such tries without getting 2 units nearer the target it
    /// gives up, with a log line, and walkResult() says Blocked.
    bool WalkTo(const Vec3& target, bool run = true, float stopDistance = 0.4f,
                bool straightIfOffMesh = false);
    void CancelWalk();
    bool isWalking() const { return !path_.empty(); }
    /// The last WalkTo ended at its target (false while walking or after a cancel).
    bool arrived() const { return arrived_; }
    enum class WalkResult : uint8_t { None, Walking, Arrived, Blocked, Cancelled };
    WalkResult walkResult() const { return walkResult_; }
    /// "none", "walking", "arrived", "blocked", "cancelled".
    static const char* WalkResultName(WalkResult r);
    static constexpr int kMaxDetours = 6;
    /// Stuck closer than this to the target, units: no stepping round, the walk ends there.
    static constexpr float kNearGoal = 2.f;

    /// Teleports (keeps nothing of the old velocity). With snapToGround the feet are put on
    /// the ground found within 2 units above or below `position`.
    void SetPosition(const Vec3& position, bool snapToGround = false);
    void SetRotation(const Quat& rotation);
    void SetYaw(float degrees);
    float yaw() const;

    // --- Colliders ---
    /// The character's own colliders (every collider of its subtree, gathered on Start).
    const std::vector<Ref<Collider>>& colliders() const { return colliders_; }
    void RefreshColliders();
    /// Colliders the capsule passes through (a vehicle's, while seated in it).
    void AddIgnoredColliders(const std::vector<Ref<Collider>>& list);
    void RemoveIgnoredColliders(const std::vector<Ref<Collider>>& list);
    bool IsIgnored(const Collider* c) const;
    size_t ignoredColliderCount() const { return ignored_.size(); }

    // --- Abilities (components on the same entity) ---
    template <class T>
    T* GetAbility() const {
        return entity().GetComponent<T>();
    }

    /// Set by the drive abilities: a seated character does not move by himself.
    void SetSeated(bool seated);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    /// True for the character's own colliders and the ignored ones.
    bool Passes(const Collider* c) const;
    Vec3 WantedVelocity();
    Vec3 ViewRelative(float h, float v) const;
    void Move(float dt);
    Vec3 SlideHorizontal(const Vec3& from, Vec3 delta);
    bool ProbeGround(const Vec3& feet, float below, Vec3& groundPoint, Vec3& normal) const;
    bool Overlapping(const Vec3& feet) const;
    bool SweepSpheres(const Vec3& feet, const Vec3& dir, float dist, float& hitDist,
                      Vec3& hitNormal) const;
    Vec3 FollowPath();
    /// Fills path_ with the corners to `target`; false when no walkable point is near it
    /// (and `straightIfOffMesh` is off), with a log line unless `quiet`.
    bool PlanWalk(const Vec3& target, bool straightIfOffMesh, bool quiet);
    /// Stuck on the way: steps aside or, after too many tries, gives up.
    void Detour();
    void TurnToward(const Vec3& dir, float dt);
    void FeedAnimator();
    void OnDied();
    void OnRevived();

    CharacterMode mode_ = CharacterMode::OnFoot;
    bool grounded_ = false;
    bool jumpRequested_ = false;
    Vec3 velocity_{};
    Vec3 moveInput_{};
    Vec3 lastSafePosition_{};
    bool haveSafePosition_ = false;
    std::vector<Vec3> path_;
    size_t pathIndex_ = 0;
    bool pathRun_ = true;
    float pathStopDistance_ = 0.4f;
    bool arrived_ = false;
    float stuckTime_ = 0;
    Vec3 walkTarget_{};
    WalkResult walkResult_ = WalkResult::None;
    int detours_ = 0;         // tries since the walk last got on
    float detourFrom_ = 0;    // distance left to the target when the first of them began
    float detourTime_ = 0;    // seconds left of the step aside under way
    Vec3 detourDir_{};
    struct Skip {
        const CharacterLocomotion* self;
        bool operator()(const Collider* c) const { return self->Passes(c); }
    } skip_{this};
    std::vector<Ref<Collider>> colliders_;
    std::vector<Ref<Collider>> ignored_;
};

}  // namespace cr
