/*
 * Checks how marked-up text is split into styled runs, how tags are stripped, and how colour
 * values are read. A tag takes effect only with a valid value and a matching closer; otherwise its
 * characters stay in the text. Parsing and stripping must agree on which tags are valid.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

using namespace cr;
using namespace cr::ui;

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};

// The defaults repeat those of TextStyle, which the parser is given as its base style, so the two
// have to change together.
struct RunSpec {
    std::string text;
    Color color = kWhite;
    int size = 14;
    bool bold = false, italic = false;
};

struct RichCase {
    const char* input;
    std::vector<RunSpec> runs;
};

class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, ParsesIntoStyledRuns) {
    const RichCase& c = GetParam();
    auto runs = ParseRichText(c.input, TextStyle{});
    // Stops the test on a mismatch, because the loop below indexes the expected runs by the parsed
    // count.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(std::string(c.input) + " run " + std::to_string(i));
        EXPECT_EQ(runs[i].text, c.runs[i].text);
        EXPECT_EQ(runs[i].style.color, c.runs[i].color);
        EXPECT_EQ(runs[i].style.size, c.runs[i].size);
        EXPECT_EQ(runs[i].style.bold, c.runs[i].bold);
        EXPECT_EQ(runs[i].style.italic, c.runs[i].italic);
    }
}

// Eight hex digits include alpha: 80 is 128, so 128 / 255, about 0.5, while six digits leave alpha
// at 1. Text between two tagged parts, even a single space, is a run of its own in the base style.
// Rejected tags do not split the text around them, so "a < b > c" stays one run.
INSTANTIATE_TEST_SUITE_P(
    UiRichText, RichTextTest,
    ::testing::Values(
        RichCase{"", {}},
        RichCase{"plain", {{"plain"}}},
        // The ad countdown's label.
        RichCase{"AD SHOWING IN <color=red>5</color>", {{"AD SHOWING IN "}, {"5", kRed}}},
        RichCase{"<color=#00FF0080>go</color>!", {{"go", {0, 1, 0, 128 / 255.f}}, {"!"}}},
        RichCase{"<color=#0000ff><b>x</b></color>", {{"x", {0, 0, 1, 1}, 14, true}}},
        RichCase{"<size=30>Big</size> <i>it</i>", {{"Big", kWhite, 30}, {" "}, {"it", kWhite, 14, false, true}}},
        RichCase{"<b><i>both</i></b>", {{"both", kWhite, 14, true, true}}},
        // Malformed tags read as the text they are.
        RichCase{"<color=red>5", {{"<color=red>5"}}},
        RichCase{"5</color>", {{"5</color>"}}},
        RichCase{"<color=reddish>5</color>", {{"<color=reddish>5</color>"}}},
        RichCase{"<color=#12345>x</color>", {{"<color=#12345>x</color>"}}},
        RichCase{"<size=-3>x</size>", {{"<size=-3>x</size>"}}},
        RichCase{"<size=12px>x</size>", {{"<size=12px>x</size>"}}},
        RichCase{"<u>under</u>", {{"<u>under</u>"}}},
        RichCase{"a < b > c", {{"a < b > c"}}},
        RichCase{"<b", {{"<b"}}},
        // Crossed tags: the inner close is honoured, the outer pair is text.
        RichCase{"<b><i>x</b></i>", {{"<b>"}, {"x</b>", kWhite, 14, false, true}}},
        // A stray closer inside a valid pair stays text, in the pair's style.
        RichCase{"<b>a</i>b</b>", {{"a</i>b", kWhite, 14, true}}}));

// An opener without its closer is kept here just as the parser keeps it, so stripping never
// removes characters that would be displayed.
TEST(UiRichTextStrip, RemovesOnlyValidTags) {
    EXPECT_EQ(StripRichText("AD SHOWING IN <color=red>3</color>"), "AD SHOWING IN 3");
    EXPECT_EQ(StripRichText("<color=red>3"), "<color=red>3");
}

TEST(UiRichTextStrip, ColourNamesAreCaseInsensitiveAndHexNeedsAllDigits) {
    Color c;
    EXPECT_TRUE(ParseColor("RED", c));
    EXPECT_EQ(c, kRed);
    EXPECT_TRUE(ParseColor("#FFffFF", c));
    EXPECT_EQ(c, kWhite);
    // A digit count that fits is not enough, since G is no hex digit. What the output holds after
    // a failure is not checked, so callers should go by the return value.
    EXPECT_FALSE(ParseColor("#GG0000", c));
    EXPECT_FALSE(ParseColor("", c));
    EXPECT_FALSE(ParseColor("#", c));
}

}  // namespace
