#pragma once
// A UI label. Its string may carry the rich-text subset of RichText.h; the renderer draws the
// runs from Runs().
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"

namespace cr::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    std::string text;
    /// Pixels per line at canvas scale 1.
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;

    /// The string split into styled runs; colours are `color` (or a tag's), alpha multiplied
    /// by the UI groups like finalColor().
    std::vector<TextRun> Runs() const;
    /// The runs with every alpha multiplied by `tint` instead of the label's own alpha and its
    /// groups' (the draw list passes what it has already gathered walking down the tree).
    std::vector<TextRun> RunsTinted(float tint) const;
    /// The string as the player reads it (tags removed).
    std::string PlainText() const;
};

}  // namespace cr::ui
