#pragma once
// Looping attention-getters for buttons and hints: each starts when its entity comes on and
// goes back and forth for as long as it stays on.
#include "platform/scene/Entity.h"
#include "platform/tween/Tween.h"

namespace cr {
namespace ui {
class RectTransform;
}

/// Fades a UI element (its UI group when it has one, else its image or text) to `to` over
/// `time` seconds and back.
class MAlphaAnimation : public Component {
public:
    float to = 1;
    float time = 1;
    Ref<ui::RectTransform> rect;

    void OnEnable() override;
    void OnDisable() override;

private:
    TweenHandle fade_;
};

/// Bobs its entity up to a local height of `yValue` over `tTime` seconds and back (a UI
/// element's height is its anchored y).
class MUpDownAnimation : public Component {
public:
    float yValue = 1;
    float tTime = 0.3f;

    void OnEnable() override;
    void OnDisable() override;
};

/// Pulses its entity's scale to `scaleUp` over `animTime` seconds and back; switched off, it
/// is left at scale 1.
class ScaleAnimation : public Component {
public:
    float scaleUp = 1.3f;
    float animTime = 0.3f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cr
