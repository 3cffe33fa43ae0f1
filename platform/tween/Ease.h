#pragma once
// Ease curves: map a tween's progress 0..1 to the fraction of the way it has moved. Every
// curve starts at 0 and ends at 1; Back and Elastic overshoot on the way.
#include <string_view>

namespace cr {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

/// The eased fraction at progress t (clamped to 0..1).
float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace cr
