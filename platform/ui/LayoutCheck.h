#pragma once
// Checks the UI on the screen now as a player's fingers and eyes meet it: every button and
// slider a finger can reach lies inside the screen's safe area, is at least a finger wide, and
// overlaps no other one; texts are big enough to read, stay on the screen and run into no other
// text, button or HUD indicator. Whatever a full-screen panel (a dialog's shade) covers is left
// out: only what is in front counts. Markers that follow the world (entities instantiated from
// a template, "...(Clone)") are left out as well.
//
// Sizes are given for an 800x480 screen: a finger's target grows with the screen's shorter side,
// as it does for `tap`; a text's height with the smaller of the screen's ratios to 800x480.
#include <string>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace cr {
class World;
}

namespace cr::ui {

struct LayoutRules {
    /// A finger's target at 800x480, pixels (both sides).
    float minTarget = 44;
    /// Text height at 800x480, pixels.
    float minText = 14;
    /// How much two rectangles may share before it counts, pixels of each side.
    float tolerance = 1;
};

/// The pixels at this screen that `sizeAt800x480` pixels at 800x480 stand for.
float ScaledToScreen(float sizeAt800x480);

/// The problems found, one line each ("RadioNext is 45x36 px, under a finger's 44 px"); empty
/// when the screen is laid out well.
std::vector<std::string> CheckLayout(World& world, const LayoutRules& rules = {});

/// Where a text's letters are drawn, estimated from its font size, lines, length and alignment
/// inside its box (the box itself is often far larger than its letters).
Rect TextExtent(const struct DrawItem& item);

}  // namespace cr::ui
