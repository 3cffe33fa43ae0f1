#pragma once
// Base of everything the UI draws (Image, Text): a colour and whether it catches touches.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr::ui {

class Graphic : public Component {
public:
    Color color = Color::White();
    /// Catches touches and clicks (and so blocks what lies beneath it).
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    /// The colour to draw: `color` with the UI groups' alpha multiplied in.
    Color finalColor() const;
};

}  // namespace cr::ui
