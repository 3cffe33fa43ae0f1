#pragma once
// A UI image: a sprite (by name; none = a plain coloured rectangle) tinted by its colour, and
// optionally cut by a fill amount (bars, radial timers).
#include <string>

#include "platform/ui/Graphic.h"

namespace cr::ui {

enum class ImageType { Simple, Sliced, Filled };
/// How a Filled image is cut. Horizontal and Vertical keep the part from the origin edge;
/// the radial kinds sweep an angle around a corner (90), an edge centre (180) or the centre
/// (360).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    /// Sprite name the renderer looks up; empty = untextured.
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 = from the left, 1 = from the right. Vertical: 0 = bottom, 1 = top.
    /// Radial: which corner or edge the sweep starts from (0..3, counter-clockwise from the
    /// bottom-left / bottom).
    int fillOrigin = 0;
    bool fillClockwise = true;

    /// 0..1; only Filled images are cut by it.
    float fillAmount() const { return fillAmount_; }
    /// Clamped to 0..1 (a NaN reads as 0).
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.f;
};

}  // namespace cr::ui
