// The layout check on a small screen of buttons: what a finger and an eye would trip over is
// found, what a dialog's shade covers is left out, and the safe area counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/Text.h"

namespace cr::ui::testing {
namespace {

class LayoutCheckTest : public UiFixture {
protected:
    Entity* canvas = &MakeCanvas()->entity();
    Entity* AddButton(const std::string& name, Vec2 pos, Vec2 size, Entity* parent = nullptr) {
        RectTransform* rt = MakeElement(name, parent ? parent : canvas, pos, size);
        rt->entity().AddComponent<Image>();
        rt->entity().AddComponent<Button>();
        return &rt->entity();
    }
    Text* AddText(const std::string& name, Vec2 pos, const std::string& s, int size, Entity* parent = nullptr) {
        RectTransform* rt = MakeElement(name, parent ? parent : canvas, pos, {400, 60});
        auto* t = rt->entity().AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        return t;
    }
    bool Found(const std::vector<std::string>& problems, const std::string& part) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(part) != std::string::npos; });
    }
};

TEST_F(LayoutCheckTest, FindsOverlapsSmallTargetsSmallTextsAndWhatIsOffTheScreen) {
    Screen::SetSize(800, 480);
    AddButton("Fire", {300, -150}, {80, 80});
    AddButton("Jump", {340, -150}, {80, 80});     // half over Fire
    AddButton("Tiny", {0, 0}, {30, 30});          // under a finger
    AddButton("Gone", {420, 0}, {80, 80});         // past the right edge
    AddText("Small", {0, 150}, "READ ME", 10);
    auto problems = CheckLayout(world);
    EXPECT_TRUE(Found(problems, "Fire is covered by Jump"));
    EXPECT_TRUE(Found(problems, "Tiny is 30x30 px"));
    EXPECT_TRUE(Found(problems, "Gone is off the screen"));
    EXPECT_TRUE(Found(problems, "text Small \"READ ME\" is 10.0 px high, under 14 px"));
}

TEST_F(LayoutCheckTest, ACleanScreenPassesAndADialogsShadeLeavesTheHudBehindOut) {
    AddButton("Fire", {500, -250}, {100, 100});
    AddText("Title", {0, 250}, "PAUSED", 30);
    EXPECT_TRUE(CheckLayout(world).empty());

    // A dialog over everything: its shade covers the HUD, whose crowding no longer counts.
    AddButton("Under", {500, -250}, {100, 100});
    Entity* dialog = &MakeElement("Dialog", canvas, {}, {1280, 720})->entity();
    dialog->AddComponent<Image>()->color = Color{0, 0, 0, 0.5f};
    AddButton("Resume", {0, 0}, {260, 80}, dialog);
    auto problems = CheckLayout(world);
    EXPECT_TRUE(problems.empty()) << problems.front();
    // ...but a text of the dialog laid over its button does: it takes the finger's touch.
    AddText("Line", {10, 5}, "RESUME THE GAME", 30, dialog);
    problems = CheckLayout(world);
    EXPECT_TRUE(Found(problems, "Dialog/Resume is covered by Dialog/Line")) << (problems.empty() ? "" : problems.front());
}

TEST_F(LayoutCheckTest, AButtonInsideTheNotchIsOffTheSafeArea) {
    Screen::SetSize(2340, 1080);
    RectTransform* rt = MakeElement("Pause", canvas, {}, {100, 100});
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->anchoredPosition = {60, -60};
    rt->entity().AddComponent<Image>();
    rt->entity().AddComponent<Button>();
    // With no reference resolution the canvas is the screen at one unit a pixel: 100 px is
    // under a finger at this size, so look at the safe area only.
    Screen::SetSafeInsets({0, 0, 0, 0});
    EXPECT_FALSE(Found(CheckLayout(world), "off the screen"));
    // Canvases lay out inside the safe area, so the button moves out of the notch with it.
    Screen::SetSafeInsets({132, 132, 0, 0});
    EXPECT_FALSE(Found(CheckLayout(world), "off the screen"));
    EXPECT_NEAR(rt->ScreenRect().min.x, 132 + 10, 1e-3);
    Screen::SetSafeInsets({});
}

}  // namespace
}  // namespace cr::ui::testing
