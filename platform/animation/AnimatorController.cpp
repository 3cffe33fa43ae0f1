/*
 * Builds a controller by appending parameters, layers, states and transitions to vectors, and
 * finds them again by linear search, with -1 or null for a miss. Transitions refer to states and
 * parameters by name and nothing is checked as they are added, so they may be declared in any
 * order; Validate resolves the names once everything is in place. Each adder returns a reference
 * into its vector for further setup, which the next addition to that vector may invalidate.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/log/Debug.h"

namespace cr {

int AnimatorStringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    // Reading the bytes as unsigned keeps one such as 0xC3 from being sign-extended into the upper
    // bits of h.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

AnimatorState& AnimatorLayer::AddState(std::string stateName, float length, bool loop) {
    // Copied before stateName is moved from below.
    if (defaultState.empty()) defaultState = stateName;
    AnimatorState s;
    s.name = std::move(stateName);
    // A length of zero or less becomes one millisecond, so a state added here starts with a
    // positive length.
    s.length = length > 0 ? length : 1e-3f;
    s.loop = loop;
    states.push_back(std::move(s));
    return states.back();
}

AnimatorTransition& AnimatorLayer::AddTransition(std::string fromState, std::string toState) {
    AnimatorTransition t;
    t.from = std::move(fromState);
    t.to = std::move(toState);
    transitions.push_back(std::move(t));
    return transitions.back();
}

AnimatorTransition& AnimatorLayer::AddAnyStateTransition(std::string toState) {
    return AddTransition("", std::move(toState));
}

const AnimatorState* AnimatorLayer::FindState(std::string_view stateName) const {
    int i = StateIndex(stateName);
    return i < 0 ? nullptr : &states[i];
}

int AnimatorLayer::StateIndex(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

AnimatorParameter& AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
    int existing = ParameterIndex(name);
    if (existing >= 0) {
        // Adding a known name again changes only its type; its index and default values stay.
        parameters_[existing].type = type;
        return parameters_[existing];
    }
    // Pushed in step with parameters_, so an index found by hash is also the parameter's index. It
    // must run before name is moved from.
    parameterHashes_.push_back(AnimatorStringToHash(name));
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    parameters_.push_back(std::move(p));
    return parameters_.back();
}

AnimatorLayer& AnimatorController::AddLayer(std::string name, float defaultWeight) {
    AnimatorLayer l;
    l.name = std::move(name);
    // The first layer gets weight 1 whatever the caller passed.
    l.defaultWeight = layers_.empty() ? 1.f : defaultWeight;
    layers_.push_back(std::move(l));
    return layers_.back();
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::ParameterIndex(int hash) const {
    for (size_t i = 0; i < parameterHashes_.size(); ++i)
        if (parameterHashes_[i] == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorController::LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AnimatorController::Validate() const {
    bool ok = true;
    // Records the problem without returning, so one run logs them all.
    auto fail = [&](const std::string& what) {
        Debug::LogError("animation: controller \"" + name_ + "\": " + what);
        ok = false;
    };
    for (auto& l : layers_) {
        if (l.states.empty()) fail("layer \"" + l.name + "\" has no state");
        else if (l.StateIndex(l.defaultState) < 0)
            fail("layer \"" + l.name + "\" starts in unknown state \"" + l.defaultState + "\"");
        for (auto& t : l.transitions) {
            if (!t.from.empty() && l.StateIndex(t.from) < 0)
                fail("transition from unknown state \"" + t.from + "\"");
            if (l.StateIndex(t.to) < 0) fail("transition to unknown state \"" + t.to + "\"");
            for (auto& c : t.conditions)
                if (ParameterIndex(c.parameter) < 0)
                    fail("transition to \"" + t.to + "\" tests unknown parameter \"" +
                         c.parameter + "\"");
        }
    }
    return ok;
}

}  // namespace cr
