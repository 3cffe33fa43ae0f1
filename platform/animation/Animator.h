#pragma once
// The animation controller of an entity: a running copy of an AnimatorController with its own
// parameter values, the current state of each layer, layer weights and the IK hook.
//
// Every frame (Update) each layer advances its state's clip, fires the events it passes, and
// takes the first transition whose conditions hold (transitions out of the current state first,
// then any-state transitions, each in the order they were added). Nothing advances while the
// component is disabled; parameters may still be set. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

/// Receives the inverse-kinematics pass of each layer marked `ikPass`, after the state machine
/// has been updated. No skeleton is posed here; the listener may read and set the IK goals.
class IAnimatorIKListener {
public:
    virtual ~IAnimatorIKListener() = default;
    virtual void OnAnimatorIK(int layerIndex) {}
};

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    /// Playback speed multiplier of every layer.
    float speed = 1;

    /// Switches controllers: parameters and layers start again from their defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // --- Parameters (by name, or by AnimatorStringToHash id). An unknown name logs one warning
    // per name and does nothing. ---
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    /// Moves the value toward `value` with a critically damped approach that takes about
    /// `dampTime` seconds; call it every frame with that frame's `deltaTime`. A huge damp time
    /// (the game uses 1e6) freezes the value.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float GetFloat(std::string_view name) const;
    void SetTrigger(int id);
    void ResetTrigger(int id);
    void SetBool(int id, bool value);
    void SetInteger(int id, int value);
    void SetFloat(int id, float value);
    bool HasParameter(std::string_view name) const;

    // --- Layers and states ---
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view layerName) const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    /// The layer's current state ("" for a missing layer or controller). During a transition
    /// this is still the source state.
    const std::string& GetCurrentStateName(int layer = 0) const;
    /// The destination of the running transition, or "".
    const std::string& GetNextStateName(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    /// Current state is `stateName` (exact name).
    bool IsInState(int layer, std::string_view stateName) const;
    /// Time in the current state in clip passes (0..1 for the first pass; holds at 1 for a
    /// non-looping state).
    float GetCurrentNormalizedTime(int layer = 0) const;
    /// Jumps to a state at once (no blend), at `normalizedTime`. Layer -1 = the first layer
    /// that has the state. False (with a log line) when no such state exists.
    bool Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    /// Starts a blend of `duration` seconds to a state, as a transition would.
    bool CrossFade(std::string_view stateName, float duration, int layer = -1);
    /// Every parameter, layer weight and state back to the controller's defaults.
    void Rebind();

    // --- Inverse kinematics ---
    void SetIKListener(IAnimatorIKListener* listener) { ikListener_ = listener; }
    void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(const Vec3& position) { lookAtPosition_ = position; }
    void SetLookAtWeight(float weight) { lookAtWeight_ = weight; }
    const Vec3& lookAtPosition() const { return lookAtPosition_; }
    float lookAtWeight() const { return lookAtWeight_; }

    /// Advances the state machine by `dt` seconds (Update calls it with the frame time).
    void Advance(float dt);

    void Update() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // for damped floats
    };
    struct LayerRuntime {
        float weight = 1;
        int state = -1;
        float time = 0;  // seconds in the current state (scaled by state speed)
        int next = -1;   // transition destination
        float transitionElapsed = 0;
        float transitionDuration = 0;
        float nextTime = 0;
    };

    int Param(std::string_view name, AnimatorParameterType type) const;
    int ParamById(int id, AnimatorParameterType type) const;
    void Warn(std::string_view what, std::string_view name) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void BeginTransition(int layerIndex, int toState, float duration);
    void EnterState(int layerIndex, int state, float normalizedTime);
    void FireEvents(const AnimatorState& s, float fromTime, float toTime);
    float Normalized(const AnimatorState& s, float time) const;
    int FindLayerWithState(std::string_view stateName) const;
    /// The state's index in `layer` (a negative layer: the first layer that has it, written
    /// back), or -1 with a warning when there is none.
    int FindState(std::string_view stateName, int& layer) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Value> values_;
    std::vector<LayerRuntime> layers_;
    mutable std::unordered_set<std::string> warned_;
    std::vector<std::string> pendingEvents_;  // sent after the layers are stepped
    IAnimatorIKListener* ikListener_ = nullptr;
    Vec3 ikPosition_[4]{};
    float ikWeight_[4]{};
    Vec3 lookAtPosition_{};
    float lookAtWeight_ = 0;
};

}  // namespace cr
