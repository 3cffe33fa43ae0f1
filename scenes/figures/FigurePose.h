#pragma once
// Poses a person built by BuildBody from what the rest of the game says about him, each frame
// after the game has moved him (LateUpdate):
//   - walking and running: legs and arms swing with the distance his root covers, wider and
//     quicker the faster he goes; off the ground ("Grounded" false) the knees tuck up;
//   - seated (the Animator's base state is one of `seatedStates`, or `alwaysSeated`): thighs
//     forward, shins down, and the figure sinks `seatedDrop` units into the seat;
//   - holding a gun (one of `held` is active): both hands reach for it, so the arms follow the
//     gun wherever its owner holds it (the gun itself never moves);
//   - dead (his Health is gone, or the Animator's "Dead" is set): the figure falls (onto its back
//     unless `fallPitch` says otherwise) over half a second and lies with its arms out.
// Only the parts' nodes are touched (the figure's own rotation only while he is dead, its
// height only when `seatedDrop` is set): colliders, guns' muzzles and everything gameplay reads
// stay where they were. Nothing is done while the body is hidden (a driver's figure).
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/character/Health.h"
#include "platform/scene/Component.h"
#include "platform/scene/Entity.h"
#include "scenes/figures/Body.h"

namespace cr {

class FigurePose : public Component {
public:
    NodeRef figure, torso, head, armL, armR, foreL, foreR, legL, legR, shinL, shinR;
    Ref<MeshRenderer> visibleWhen;  // the torso's shirt: a hidden body is not posed
    std::vector<Ref<Entity>> held;
    std::vector<std::string> seatedStates{"Seated", "Driver"};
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
    Pose pose() const { return pose_; }
    static const char* PoseName(Pose p);
    /// False while the body is hidden (its owner drives): the pose then stands still.
    bool shown() const {
        MeshRenderer* m = visibleWhen.get();
        return !m || m->visible;
    }
    /// 0 standing .. 1 lying.
    float lying() const { return lying_; }
    /// World places of the soles and the hands, as drawn.
    Vec3 Foot(bool left) const;
    Vec3 Hand(bool left) const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void LookUp();
    bool Dead() const;
    bool Seated() const;
    bool Grounded() const;
    Entity* Held() const;
    void Reach(Node* arm, Node* fore, const Vec3& target);
    void Lift(float up);

    Ref<Health> health_;
    Ref<Animator> animator_;
    bool laidDown_ = false;
    bool settled_ = false, wasSeated_ = false, wasDead_ = false;
    const Entity* lastGun_ = nullptr;  // compared only
    bool lookedUp_ = false, hasDead_ = false, hasGrounded_ = false;
    // The parts' places as built; lying, they rise off the ground by the body's half depth.
    Vec3 base_[5]{};
    float lifted_ = 0;
    Pose pose_ = Pose::Idle;
    Vec3 last_{};
    bool hasLast_ = false;
    float speed_ = 0, phase_ = 0, lying_ = 0, seat_ = 0;
};

/// Adds the pose to `root` for the parts of `body`, seeded with the figure's scale.
FigurePose* AddFigurePose(Entity& root, const BodyParts& body, float scale);

}  // namespace cr
