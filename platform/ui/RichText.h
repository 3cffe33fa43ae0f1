#pragma once
// The rich-text subset the game's labels use:
//   <color=red>..</color>  <color=#RRGGBB>..</color>  <color=#RRGGBBAA>..</color>
//   <b>..</b>  <i>..</i>  <size=N>..</size>
// Tags nest. A tag that is not understood, has a bad value, is never closed, or closes
// something other than the innermost open tag is shown as the plain text it is.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace cr::ui {

struct TextStyle {
    Color color = Color::White();
    int size = 14;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle&) const = default;
};

/// A piece of text drawn in one style. Neighbouring runs of equal style are merged.
struct TextRun {
    std::string text;
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

/// Splits rich text into styled runs starting from the base style. No tag processing at all
/// when `richText` is false.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base,
                                   bool richText = true);
/// The text as it reads, tags removed (malformed tags stay, as they show).
std::string StripRichText(std::string_view text);
/// A colour name (red, green, blue, white, black, yellow, cyan, magenta, grey/gray, orange,
/// purple, brown, lime, clear, ...) or #RRGGBB / #RRGGBBAA. False for anything else.
bool ParseColor(std::string_view text, Color& out);

}  // namespace cr::ui
