#pragma once
// The description of an animation state machine, shared by every Animator that plays it: named
// parameters, layers of named states and the transitions between them. Templates build one
// controller per kind of character or vehicle and hand it to their Animators.
//
//   auto c = std::make_shared<AnimatorController>("Pedestrian");
//   c->AddParameter("Speed", AnimatorParameterType::Float);
//   auto& base = c->AddLayer("Base");
//   base.AddState("Locomotion.Idle");
//   base.AddState("Locomotion.WalkRun", 1.2f);
//   base.AddTransition("Locomotion.Idle", "Locomotion.WalkRun")
//       .When("Speed", AnimatorConditionMode::Greater, 0.1f);
//
// There is no skeleton: a state is a clip length with optional timed events, which is what the
// game logic reads (state names, normalized time, events such as a door opening).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,        // bool true / trigger set
    IfNot,     // bool false
    Greater,   // float or int > threshold
    Less,      // float or int < threshold
    Equals,    // int == threshold
    NotEqual,  // int != threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

/// A named moment of a state's clip (normalized time 0..1). When playback passes it, the
/// Animator sends the event's name as a message to its entity (SendMessage).
struct AnimationEvent {
    float normalizedTime = 0;
    std::string name;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds of one pass through the clip at speed 1
    float speed = 1;
    bool loop = true;  // a non-looping state holds its last frame (normalized time stays 1)
    std::vector<AnimationEvent> events;

    AnimatorState& Event(float normalizedTime, std::string eventName) {
        events.push_back({normalizedTime, std::move(eventName)});
        return *this;
    }
};

/// From one state (or from any state, when `from` is empty) to another. It fires when every
/// condition holds and, with an exit time, once the source state's normalized time has reached
/// `exitTime`. Triggers named by its conditions are consumed when it fires. The blend then
/// lasts `duration` seconds, during which the source is still the current state.
struct AnimatorTransition {
    std::string from;  // empty = any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0.1f;
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode,
                             float threshold = 0) {
        conditions.push_back({std::move(parameter), mode, threshold});
        return *this;
    }
    AnimatorTransition& ExitTime(float normalized) {
        hasExitTime = true;
        exitTime = normalized;
        return *this;
    }
    AnimatorTransition& Duration(float seconds) {
        duration = seconds;
        return *this;
    }
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    bool ikPass = false;           // calls the IK listener for this layer every update
    std::string defaultState;      // the first state added unless set
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    AnimatorState& AddState(std::string stateName, float length = 1, bool loop = true);
    AnimatorTransition& AddTransition(std::string fromState, std::string toState);
    AnimatorTransition& AddAnyStateTransition(std::string toState);
    const AnimatorState* FindState(std::string_view stateName) const;
    int StateIndex(std::string_view stateName) const;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type);
    /// The first layer added is the base layer (index 0, weight 1).
    AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    AnimatorLayer& layer(size_t index) { return layers_.at(index); }
    int ParameterIndex(std::string_view name) const;
    int ParameterIndex(int hash) const;
    int LayerIndex(std::string_view name) const;

    /// Checks names used by transitions and default states; logs one line per problem with the
    /// prefix "animation:" and returns false when anything is wrong.
    bool Validate() const;

private:
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<int> parameterHashes_;
    std::vector<AnimatorLayer> layers_;
};

/// A stable id for a parameter name (32-bit FNV-1a), for callers that keep ids in statics.
int AnimatorStringToHash(std::string_view name);

}  // namespace cr
