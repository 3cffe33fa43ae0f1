/*
 * Keeps what each source holds now apart from what the game reads. Setters write into sources_ at
 * once, and SetButton also notes press and release edges of the merged state in the pending sets.
 * Latch then merges the sources into axes_ and held_ and moves the pending edges into down_ and
 * up_, which the getters read until the next latch. The Input functions forward to the current
 * world's system.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Debug.h"

namespace cr {

namespace {
template <class Set>
bool Has(const Set& s, std::string_view name) {
    return s.find(std::string(name)) != s.end();
}
}  // namespace

// Looks at the live sources, not at held_, so SetButton can see a change before the next latch.
bool InputSystem::MergedHeld(const std::string& name) const {
    for (auto& s : sources_)
        if (s.buttons.count(name)) return true;
    return false;
}

void InputSystem::Latch() {
    axes_.clear();
    for (auto& s : sources_)
        for (auto& [name, v] : s.axes) {
            float& merged = axes_[name];
            // Strictly greater, so on equal magnitudes the earlier source in the enum wins: Touch
            // 0.5 against Keyboard -0.5 gives 0.5.
            if (std::fabs(v) > std::fabs(merged)) merged = v;
        }
    held_.clear();
    for (auto& s : sources_) held_.insert(s.buttons.begin(), s.buttons.end());
    down_ = std::move(pendingDown_);
    up_ = std::move(pendingUp_);
    // A moved-from set has unspecified contents, so it is emptied explicitly or old edges could
    // show up again.
    pendingDown_.clear();
    pendingUp_.clear();
}

bool InputSystem::SetAxis(InputSource source, std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Debug::LogError("input: axis \"" + std::string(name) + "\" needs a finite value");
        return false;
    }
    value = value < -1.f ? -1.f : (value > 1.f ? 1.f : value);
    auto& axes = sources_[static_cast<int>(source)].axes;
    // Zero is stored as no entry, which keeps resting axes out of the merged snapshot; the getters
    // return 0 for a missing name.
    if (value == 0.f)
        axes.erase(std::string(name));
    else
        axes[std::string(name)] = value;
    return true;
}

void InputSystem::SetButton(InputSource source, std::string_view name, bool held) {
    std::string key(name);
    bool before = MergedHeld(key);
    auto& buttons = sources_[static_cast<int>(source)].buttons;
    if (held)
        buttons.insert(key);
    else
        buttons.erase(key);
    bool after = MergedHeld(key);
    // Edges follow the merged state: if Touch already holds "fire", a Keyboard press adds no down,
    // and letting go of one adds no up while the other holds. A quick tap leaves the name in both
    // pending sets.
    if (!before && after) pendingDown_.insert(key);
    if (before && !after) pendingUp_.insert(key);
}

void InputSystem::ClearSource(InputSource source) {
    auto& s = sources_[static_cast<int>(source)];
    // Iterates over a copy because SetButton erases from the set itself. Going through SetButton
    // also records the release edges, which a plain clear would lose.
    auto names = s.buttons;
    for (auto& name : names) SetButton(source, name, false);
    s.axes.clear();
}

void InputSystem::Clear() {
    for (int i = 0; i < kInputSourceCount; ++i) ClearSource(static_cast<InputSource>(i));
}

float InputSystem::GetAxis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it == axes_.end() ? 0.f : it->second;
}
bool InputSystem::GetButton(std::string_view name) const { return Has(held_, name); }
bool InputSystem::GetButtonDown(std::string_view name) const { return Has(down_, name); }
bool InputSystem::GetButtonUp(std::string_view name) const { return Has(up_, name); }

std::vector<std::string> InputSystem::HeldButtons() const {
    std::vector<std::string> out(held_.begin(), held_.end());
    // The set has no defined order, so sorting keeps the result stable.
    std::sort(out.begin(), out.end());
    return out;
}

float InputSystem::SourceAxis(InputSource source, std::string_view name) const {
    auto& axes = sources_[static_cast<int>(source)].axes;
    auto it = axes.find(std::string(name));
    return it == axes.end() ? 0.f : it->second;
}
bool InputSystem::SourceButton(InputSource source, std::string_view name) const {
    return Has(sources_[static_cast<int>(source)].buttons, name);
}

namespace Input {
namespace {
bool gTouchScreen = true;
}  // namespace
bool touchScreen() { return gTouchScreen; }
void SetTouchScreen(bool present) { gTouchScreen = present; }

InputSystem* System() {
    World* w = World::Current();
    return w ? &w->System<InputSystem>() : nullptr;
}
float GetAxis(std::string_view name) {
    auto* s = System();
    return s ? s->GetAxis(name) : 0.f;
}
bool GetButton(std::string_view name) {
    auto* s = System();
    return s && s->GetButton(name);
}
bool GetButtonDown(std::string_view name) {
    auto* s = System();
    return s && s->GetButtonDown(name);
}
bool GetButtonUp(std::string_view name) {
    auto* s = System();
    return s && s->GetButtonUp(name);
}
bool SetAxis(InputSource source, std::string_view name, float value) {
    auto* s = System();
    return s && s->SetAxis(source, name, value);
}
void SetButton(InputSource source, std::string_view name, bool held) {
    if (auto* s = System()) s->SetButton(source, name, held);
}
void ClearSource(InputSource source) {
    if (auto* s = System()) s->ClearSource(source);
}
}  // namespace Input

}  // namespace cr
