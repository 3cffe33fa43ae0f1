#pragma once
// Makes the escape area marker blink while the chase runs: its colour swings to `secondColor`
// and back every 0.2 s; once the marker is hidden it is plain opaque blue again.
// The marker's look is the MeshRenderer on the same entity.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace cr {

class PoliceEsacpeAreaAnimation : public Component {
public:
    /// The colour the marker blinks to.
    Color secondColor{1, 1, 1, 1};

    void OnEnable() override;
    void OnDisable() override;

    /// Seconds of one swing toward `secondColor` (and of one swing back).
    static constexpr float kBlinkSeconds = 0.2f;
};

}  // namespace cr
