/*
 * Runs a shared, read-only AnimatorController for one entity. Setters store parameter values, and
 * Advance steps the layers in order: it picks a transition if none is running, moves the clip
 * times on, queues the events passed and ends a finished blend. After the layers come the IK
 * callbacks, and last the queued events go to the entity as messages. Parameter values are shared
 * by the layers, so a trigger used up by one layer is already off for the layers after it. State
 * and parameter indices refer to the current controller and are rebuilt by Rebind.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/time/Time.h"

namespace cr {

namespace {
// Name getters return references, so the "no state" answer needs a string that outlives the call.
const std::string kEmpty;
// A frame longer than this many clip passes fires each event at most this many times.
constexpr int kMaxLoopsPerFrame = 4;
}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    Rebind();
}

// Fills values_ and layers_ in the controller's own order, so an index from ParameterIndex or a
// layer index fits both sides. Without a controller both stay empty, layerCount() is 0 and the
// range checks elsewhere turn calls away. IK goals and the names already warned about are kept.
void Animator::Rebind() {
    values_.clear();
    layers_.clear();
    if (!controller_) return;
    for (auto& p : controller_->parameters()) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values_.push_back(v);
    }
    for (auto& l : controller_->layers()) {
        LayerRuntime r;
        r.weight = l.defaultWeight;
        // A negative index, for a default state that is not found, leaves the layer idle: Advance
        // skips it until Play or CrossFade names a state.
        r.state = l.StateIndex(l.defaultState);
        layers_.push_back(r);
    }
}

// --- Parameters ---

void Animator::Warn(std::string_view what, std::string_view name) const {
    std::string key = std::string(what) + ":" + std::string(name);
    // The key joins kind and name, so a parameter and a state of the same name each get their own
    // warning.
    if (!warned_.insert(key).second) return;
    Debug::LogWarning("animation: " + std::string(what) + " \"" + std::string(name) +
                      "\" does not exist on " + entity().name);
}

// Gives the index into values_, or -1 with a warning. A parameter of another type counts as
// missing, so SetBool on a Float changes nothing.
int Animator::Param(std::string_view name, AnimatorParameterType type) const {
    int i = controller_ ? controller_->ParameterIndex(name) : -1;
    if (i < 0 || controller_->parameters()[i].type != type) {
        Warn("parameter", name);
        return -1;
    }
    return i;
}

int Animator::ParamById(int id, AnimatorParameterType type) const {
    int i = controller_ ? controller_->ParameterIndex(id) : -1;
    if (i < 0 || controller_->parameters()[i].type != type) {
        Warn("parameter id", std::to_string(id));
        return -1;
    }
    return i;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->ParameterIndex(name) >= 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[i].b = false;
}
bool Animator::GetTrigger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Trigger);
    return i >= 0 && values_[i].b;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) values_[i].b = value;
}
bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Bool);
    return i >= 0 && values_[i].b;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int); i >= 0) values_[i].i = value;
}
int Animator::GetInteger(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Int);
    return i >= 0 ? values_[i].i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float); i >= 0) {
        values_[i].f = value;
        // Drops the speed left by earlier damping, so a later damped call starts from rest at the
        // new value.
        values_[i].velocity = 0;
    }
}
// The velocity kept in the Value carries the motion from one call to the next. A damp time that is
// zero, negative, infinite or NaN sets the value at once.
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    int i = Param(name, AnimatorParameterType::Float);
    if (i < 0) return;
    Value& v = values_[i];
    if (dampTime <= 0 || !std::isfinite(dampTime)) {
        v.f = value;
        v.velocity = 0;
        return;
    }
    // No time has passed, as on a stopped clock, so value and velocity stay for the next call.
    if (deltaTime <= 0) return;
    v.f = mathf::SmoothDamp(v.f, value, v.velocity, dampTime, deltaTime);
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, AnimatorParameterType::Float);
    return i >= 0 ? values_[i].f : 0.f;
}
void Animator::SetTrigger(int id) {
    if (int i = ParamById(id, AnimatorParameterType::Trigger); i >= 0) values_[i].b = true;
}
void Animator::ResetTrigger(int id) {
    if (int i = ParamById(id, AnimatorParameterType::Trigger); i >= 0) values_[i].b = false;
}
void Animator::SetBool(int id, bool value) {
    if (int i = ParamById(id, AnimatorParameterType::Bool); i >= 0) values_[i].b = value;
}
void Animator::SetInteger(int id, int value) {
    if (int i = ParamById(id, AnimatorParameterType::Int); i >= 0) values_[i].i = value;
}
void Animator::SetFloat(int id, float value) {
    if (int i = ParamById(id, AnimatorParameterType::Float); i >= 0) {
        values_[i].f = value;
        values_[i].velocity = 0;
    }
}

// --- Layers and states ---

int Animator::GetLayerIndex(std::string_view layerName) const {
    return controller_ ? controller_->LayerIndex(layerName) : -1;
}

// The weight is clamped to 0..1 and stored. Advance does not read it, so a layer of weight 0 still
// steps, takes transitions and fires events.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Warn("layer", std::to_string(layer));
        return;
    }
    layers_[layer].weight = mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[layer].weight : 0.f;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return kEmpty;
    return controller_->layers()[layer].states[layers_[layer].state].name;
}

const std::string& Animator::GetNextStateName(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].next < 0) return kEmpty;
    return controller_->layers()[layer].states[layers_[layer].next].name;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

bool Animator::IsInState(int layer, std::string_view stateName) const {
    // A missing layer reports "" as its state, so the empty name is ruled out to keep it from
    // matching.
    return GetCurrentStateName(layer) == stateName && !stateName.empty();
}

// For a 2 s clip at 5 s this gives 2.5 when the state loops and 1 when it does not.
float Animator::Normalized(const AnimatorState& s, float time) const {
    float n = time / s.length;
    return s.loop ? n : std::min(n, 1.f);
}

float Animator::GetCurrentNormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return 0;
    auto& r = layers_[layer];
    return Normalized(controller_->layers()[layer].states[r.state], r.time);
}

int Animator::FindLayerWithState(std::string_view stateName) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers().size(); ++i)
        if (controller_->layers()[i].StateIndex(stateName) >= 0) return static_cast<int>(i);
    return -1;
}

// The layer is written back because Play and CrossFade go on to index layers_ with it. They may do
// so only after a result of 0 or more, which also proves the layer is in range.
int Animator::FindState(std::string_view stateName, int& layer) const {
    if (layer < 0) layer = FindLayerWithState(stateName);
    int s = (layer >= 0 && layer < layerCount())
                ? controller_->layers()[layer].StateIndex(stateName)
                : -1;
    if (s < 0) Warn("state", stateName);
    return s;
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    const int s = FindState(stateName, layer);
    if (s < 0) return false;
    EnterState(layer, s, normalizedTime);
    return true;
}

bool Animator::CrossFade(std::string_view stateName, float duration, int layer) {
    const int s = FindState(stateName, layer);
    if (s < 0) return false;
    BeginTransition(layer, s, duration);
    return true;
}

// Jumps to the state and drops any running transition. Both indices must be valid. normalizedTime
// is in clip passes, so 0.5 in a 2 s clip starts at 1 s; events before that point are not fired.
void Animator::EnterState(int layerIndex, int state, float normalizedTime) {
    auto& r = layers_[layerIndex];
    const auto& s = controller_->layers()[layerIndex].states[state];
    r.state = state;
    r.time = normalizedTime * s.length;
    r.next = -1;
    r.transitionElapsed = r.transitionDuration = r.nextTime = 0;
}

// The source state stays current until Advance finishes the blend. Starting one while another runs
// replaces the destination and restarts its clock at 0. With no duration there is nothing to
// blend, so the state is entered at once.
void Animator::BeginTransition(int layerIndex, int toState, float duration) {
    if (duration <= 0) {
        EnterState(layerIndex, toState, 0);
        return;
    }
    auto& r = layers_[layerIndex];
    r.next = toState;
    r.transitionElapsed = 0;
    r.transitionDuration = duration;
    r.nextTime = 0;
}

// --- IK ---

void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
    ikPosition_[static_cast<int>(goal)] = position;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    ikWeight_[static_cast<int>(goal)] = mathf::Clamp01(weight);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const { return ikPosition_[static_cast<int>(goal)]; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return ikWeight_[static_cast<int>(goal)];
}

// --- Stepping ---

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        int i = controller_->ParameterIndex(c.parameter);
        if (i < 0) return false;
        const Value& v = values_[i];
        AnimatorParameterType type = controller_->parameters()[i].type;
        // Bools and triggers read as 1 or 0, so the numeric modes can compare them with a
        // threshold too.
        float x = type == AnimatorParameterType::Float ? v.f
                  : type == AnimatorParameterType::Int ? static_cast<float>(v.i)
                                                       : (v.b ? 1.f : 0.f);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
            case AnimatorConditionMode::Less: ok = x < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = x == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = x != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only for the transition being taken, so a trigger that no transition has used stays set
// over later frames. Bool parameters keep their value.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (auto& c : t.conditions) {
        int i = controller_->ParameterIndex(c.parameter);
        if (i >= 0 && controller_->parameters()[i].type == AnimatorParameterType::Trigger)
            values_[i].b = false;
    }
}

// Queues the events in the half-open span from..to, so one that lies exactly on a frame boundary
// fires in the later frame and not twice. A frame that stands still or runs backwards queues
// nothing.
void Animator::FireEvents(const AnimatorState& s, float from, float to) {
    if (s.events.empty() || to <= from) return;
    if (!s.loop) {
        for (auto& e : s.events) {
            float t = e.normalizedTime * s.length;
            if (t >= from && t < to) pendingEvents_.push_back(e.name);
        }
        return;
    }
    // State time is not wrapped at the clip's end, so passes are counted from it. With a 2 s clip
    // and a frame from 1.8 to 2.4, passes 0 and 1 are searched: an event at 0.95 fires at 1.9 and
    // one at 0.1 fires at 2.2.
    int first = static_cast<int>(std::floor(from / s.length));
    int last = std::min(static_cast<int>(std::floor(to / s.length)), first + kMaxLoopsPerFrame);
    for (int k = first; k <= last; ++k)
        for (auto& e : s.events) {
            float t = (k + e.normalizedTime) * s.length;
            if (t >= from && t < to) pendingEvents_.push_back(e.name);
        }
}

void Animator::Advance(float dt) {
    if (!controller_ || layers_.empty()) return;
    dt *= speed;
    for (int li = 0; li < layerCount(); ++li) {
        const AnimatorLayer& layer = controller_->layers()[li];
        LayerRuntime& r = layers_[li];
        if (r.state < 0) continue;

        // Conditions are looked at only while no blend is running, so a transition under way can
        // be replaced by Play or CrossFade but not by another transition.
        if (r.next < 0) {
            const AnimatorState& cur = layer.states[r.state];
            // Not clamped, and measured before this frame's step. With an exit time of 0.9, a 2 s
            // clip at 1.5 s gives 0.75 and waits; at 1.9 s it gives 0.95 and may leave. In a
            // looping state later passes stay above the mark.
            float n = r.time / cur.length;
            for (auto& t : layer.transitions) {
                bool anyState = t.from.empty();
                if (!anyState && t.from != cur.name) continue;
                int to = layer.StateIndex(t.to);
                if (to < 0) continue;
                // Without this, an any-state transition whose condition stays true would restart
                // its own state again and again.
                if (anyState && to == r.state && !t.canTransitionToSelf) continue;
                // A transition with neither conditions nor exit time waits for the clip's end.
                bool exitTime = t.hasExitTime || t.conditions.empty();
                float exitAt = t.hasExitTime ? t.exitTime : 1.f;
                if (exitTime && n < exitAt) continue;
                if (!ConditionsHold(t)) continue;
                // Must follow the full condition check, so that a transition that fails on another
                // condition does not use up the trigger.
                ConsumeTriggers(t);
                BeginTransition(li, to, t.duration);
                break;
            }
        }

        // Read afresh, since a transition without duration has just changed r.state. The state now
        // current takes this frame's step.
        const AnimatorState& cur = layer.states[r.state];
        float step = dt * cur.speed;
        FireEvents(cur, r.time, r.time + step);
        r.time += step;
        if (r.next >= 0) {
            const AnimatorState& nxt = layer.states[r.next];
            float nstep = dt * nxt.speed;
            FireEvents(nxt, r.nextTime, r.nextTime + nstep);
            r.nextTime += nstep;
            // Blend time follows the animator's speed but not the speed of either state.
            r.transitionElapsed += dt;
            if (r.transitionElapsed >= r.transitionDuration) {
                // EnterState zeroes the times, so the destination's progress is saved and put
                // back. With a 0.25 s blend into a state of speed 2, that state goes on from 0.5 s
                // instead of replaying its start and its events.
                float keep = r.nextTime;
                int to = r.next;
                EnterState(li, to, 0);
                r.time = keep;
            }
        }
    }
    // Runs once all layers have stepped, so the listener sees the new states of the whole
    // animator.
    if (ikListener_)
        for (int li = 0; li < layerCount(); ++li)
            if (controller_->layers()[li].ikPass) ikListener_->OnAnimatorIK(li);
    if (!pendingEvents_.empty()) {
        // The queue is moved to a local first, because a message handler may call back into this
        // animator and queue more events while the loop runs.
        auto events = std::move(pendingEvents_);
        pendingEvents_.clear();
        for (auto& name : events) entity().SendMessage(name);
    }
}

void Animator::Update() { Advance(Time::deltaTime()); }

}  // namespace cr
