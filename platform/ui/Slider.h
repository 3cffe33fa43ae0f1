#pragma once
// A UI slider: a value between minValue and maxValue (0..1 unless set), notifying its
// listeners once per actual change. With a fill rect (a child element) the slider keeps the
// fill's anchors at its value, so the renderer only draws images.
#include "platform/scene/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ValueEvent.h"

namespace cr::ui {

class Slider : public Component {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    /// Rounds every value to a whole number.
    bool wholeNumbers = false;
    /// Called with the new value whenever the value changes (not when it is set to what it is).
    ValueEvent<float> onValueChanged;
    /// Optional: the element whose anchors show the value (stretched along the direction).
    Ref<RectTransform> fillRect;

    float value() const { return value_; }
    /// Clamps (and rounds with wholeNumbers); notifies when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// Sets both ends (swapped when given the wrong way round) and clamps the value into them,
    /// notifying when that changed it.
    void SetRange(float minValue, float maxValue);
    /// The value as a fraction 0..1 of the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    /// Sets the value from a screen point over the slider (a finger dragging it).
    void SetFromScreenPoint(Vec2 screenPixels);

    bool IsInteractable() const;
    void OnEnable() override { UpdateVisuals(); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float value_ = 0.f, min_ = 0.f, max_ = 1.f;
};

}  // namespace cr::ui
