#pragma once
// Poses a person built by BuildBody from what the rest of the game says about him, each frame
// after the game has moved him (LateUpdate):
//   - walking and running: legs and arms swing with the distance his root covers, wider and
//     quicker the faster he goes; off the ground ("Grounded" false) the knees tuck up;
//   - seated (the Animator's base state is one of `seatedStates`, or `alwaysSeated`): thighs
//     forward, shins down, and the figure sinks `seatedDrop` units into the seat;
//   - holding a gun (one of `held` is active): the gun's model is carried or aimed the way its
//     grip is held (GunHold.h) and the hands hold it there. He aims while one of the Animator's
//     `aimParameters` is set (the player's "Aim", the gang's "Attack", the officers' "Shoot")
//     and for `aimHoldSeconds` after each shot ("OnWeaponFired" on his entity); each shot
//     kicks the gun back and its muzzle up for a moment;
//   - punching ("OnPunch" with the fist, 0 left or 1 right): that fist shoots out from the
//     guard with the shoulder turned behind it and the body lunging a little; between
//     punches both fists stay up in the guard for a while;
//   - hurt ("OnHealthDamage"): the upper body flinches away from the push for a moment;
//   - casting a super power (the Animator's base state "Power1", "Power4" or "Power6", the
//     avatar's clips): the blast raises both fists overhead and slams them down before him,
//     the spirit ball is lifted overhead in both hands and hurled forward, the ultimate throws
//     with the left hand, then the right, then thrusts both out for the big bang;
//   - dead (his Health is gone, or the Animator's "Dead" is set): the figure falls (onto its back
//     unless `fallPitch` says otherwise) over half a second and lies with its arms out.
// Only the parts' nodes and the guns' models are touched (the figure's own rotation only while
// he is dead, its place only when `seatedDrop` is set or he lunges): colliders, the guns
// themselves with their muzzles and everything gameplay reads stay where they were. Nothing is
// done while the body is hidden (a driver's figure).
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/character/Health.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "scenes/figures/Body.h"
#include "scenes/figures/GunHold.h"

namespace cr {

/// A gun a person may hold: shown while `gun` is active; `model` (a child of it) is what the
/// hands carry, `length` long.
struct HeldItem {
    Ref<Entity> gun;
    Ref<Entity> model;
    Grip grip = Grip::Shoulder;
    float length = 0.8f;
};

class FigurePose : public Component {
public:
    NodeRef figure, torso, head, armL, armR, foreL, foreR, legL, legR, shinL, shinR;
    Ref<MeshRenderer> visibleWhen;  // the torso's shirt: a hidden body is not posed
    std::vector<HeldItem> held;
    std::vector<std::string> seatedStates{"Seated", "Driver"};
    std::vector<std::string> aimParameters{"Aim", "Attack", "Shoot"};
    float aimHoldSeconds = 1.f;
    bool alwaysSeated = false;
    /// False for a figure that is carried (the jetpack's rider): his legs hang.
    bool walks = true;
    float seatedDrop = 0;
    /// Dead, the figure turns this far about its x axis (-90 onto the back, 90 face down); with
    /// `turnsFigure` off someone else turns it (the player's body) and the pose only lays out the
    /// limbs and lifts the body off the ground.
    float fallPitch = -90;
    bool turnsFigure = true;
    /// Seated, the thighs' and the knees' bend (degrees; a chair by default, a saddle less).
    float seatedThigh = -85, seatedShin = 80;
    float scale = 1;

    enum class Pose { Idle, Walk, Run, Air, Seated, Holding, Dead };
    /// What the arms do: swing with the stride, hold a wheel, carry a gun, aim it, punch, or
    /// keep the fists up between punches.
    enum class Arms { Swing, Wheel, Carry, Aim, Punch, Guard, Cast };
    Pose pose() const { return pose_; }
    Arms arms() const { return arms_; }
    static const char* PoseName(Pose p);
    static const char* ArmsName(Arms a);
    /// False while the body is hidden (its owner drives): the pose then stands still.
    bool shown() const {
        MeshRenderer* m = visibleWhen.get();
        return !m || m->visible;
    }
    /// 0 standing .. 1 lying.
    float lying() const { return lying_; }
    /// 0 carried .. 1 aimed; 0 .. 1 the flinch of a hit as it is drawn now.
    float aim() const { return aim_; }
    float hurt() const { return hurt_; }
    /// The gun in his hands now, or null.
    const HeldItem* Held() const;
    /// World places of the soles and the hands, as drawn.
    Vec3 Foot(bool left) const;
    Vec3 Hand(bool left) const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void LookUp();
    bool Dead() const;
    bool Seated() const;
    bool Grounded() const;
    bool AimWanted() const;
    void OnFired();
    void OnHurt(float amount, Vec3 position, Vec3 force, Entity* attacker);
    void OnPunch(int side);
    /// Turns the upper body about the hips (`body`), bends the head (`headTurn`, lowered by
    /// `headDrop`) and lifts every part by `up` (a body lying on its back).
    void PlaceParts(const Quat& body, const Quat& lean, const Quat& headTurn, float headDrop, float up);
    /// Bends the arm at shoulder and elbow so that the hand's middle comes to `target` (world);
    /// the elbow drops down and out to `side` (-1 left, 1 right).
    void Reach(Node* arm, Node* fore, const Vec3& target, float side);
    /// `swing`: the free arm's turn with the stride (degrees).
    void HoldGun(const HeldItem& item, float swing);
    void Fists(float punch);
    /// The arms through a power's clip, `state` its name and `t` 0 .. 1 through it; false for
    /// any other state.
    bool Cast(const std::string& state, float t);

    Ref<Health> health_;
    Ref<Animator> animator_;
    std::vector<std::string> aimParams_;  // those of `aimParameters` the Animator has
    bool laidDown_ = false, lunged_ = false, atRest_ = false;
    bool settled_ = false, wasSeated_ = false, wasDead_ = false;
    const Entity* lastGun_ = nullptr;  // compared only
    bool lookedUp_ = false, hasDead_ = false, hasGrounded_ = false;
    // The parts' places as built: torso, head, left and right arm, left leg.
    Vec3 base_[5]{};
    Pose pose_ = Pose::Idle;
    Arms arms_ = Arms::Swing;
    Vec3 last_{};
    bool hasLast_ = false;
    float speed_ = 0, phase_ = 0, lying_ = 0, seat_ = 0;
    float aim_ = 0, kick_ = 0, hurt_ = 0;
    float sinceShot_ = 1e9f, sinceHit_ = 1e9f, sincePunch_ = 1e9f;
    int punchSide_ = 1;
    Vec3 push_{0, 0, -1};  // the last hit's push in the figure's frame, level
};

/// Adds the pose to `root` for the parts of `body`, seeded with the figure's scale.
FigurePose* AddFigurePose(Entity& root, const BodyParts& body, float scale);

/// A "Model" child of `gun` with the shapes of a gun of that grip, and its entry for `held`.
HeldItem AddGunModel(Entity& gun, Grip grip, float length, const Color& color);

}  // namespace cr
