// The menu as a player meets it through the binary: every button is big enough for a finger
// and on top where it is drawn at the usual screen shapes, the ways back lead somewhere, and YES
// in the quit dialog ends the game (in a window and headless) with the stored settings kept;
// losing the focus pauses the game and regaining it resumes it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/ConsoleRun.h"
#include "tests/app/FocusChecks.h"
#include "tests/render/XDisplay.h"

namespace {
using cr::test::Outcome;
using MenuRun = cr::test::ConsoleTest;

std::vector<std::string> Errors(const Outcome& o) {
    std::vector<std::string> out;
    for (const std::string& l : o.lines)
        if (l.rfind("error:", 0) == 0) out.push_back(l);
    return out;
}


bool Touchable(const nlohmann::json& list, const std::string& name) {
    for (const nlohmann::json& b : list)
        if (b["name"] == name) return true;
    return false;
}

TEST_F(MenuRun, EveryButtonTakesAFingerAtEveryScreenShape) {
    // Through the carousel, its popups, the large view and the mode panel and both ways back.
    const std::string script =
        "wait 1; tap QuitButton; wait 1.2; tap ExitDialog/NoButton; wait 1.5; tap SettingsButton; wait 1; "
        "tap SettingsPanel/Quality1; tap SettingsPanel/Close; wait 1.2; tap CoinsButton; wait 0.5; tap RewardedPanel/Close; wait 1; tap SwitchCharacter; "
        "tap SwitchCharacter; tap Character_Tommy; wait 7; tap AdClose; wait 0.5; tap SelectTommy; wait 1.5; tap BackToCharacter; "
        "wait 1; tap SelectTommy; wait 1.5; tap GoBack; wait 2.5; state touchable; tap SelectCharacter; "
        "wait 1.5; tap Close; wait 2.5; state touchable";
    for (const char* size : {"1280 720", "1024 768", "1560 720", "800 480"}) {
        SCOPED_TRACE(size);
        std::string w(size);
        const std::string width = w.substr(0, w.find(' ')), height = w.substr(w.find(' ') + 1);
        Outcome r = Game("--scene MainMenu --width " + width + " --height " + height + " -e \"" + script + "\"");
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(Errors(r), std::vector<std::string>{}) << r.out;
        std::vector<nlohmann::json> seen = r.Sections("touchable");
        ASSERT_EQ(seen.size(), 2u) << r.out;
        for (const nlohmann::json& t : seen) {
            // Back on the carousel after BACK from a character picked in the large view, and
            // after X from one picked in the carousel: one SELECT, the carousel's.
            EXPECT_TRUE(Touchable(t, "SelectCharacter")) << t.dump();
            EXPECT_FALSE(Touchable(t, "SelectTommy")) << t.dump();
        }
    }
}

TEST_F(MenuRun, YesInTheQuitDialogEndsTheGameHeadlessAndInAWindowKeepingTheSettings) {
    const std::string script =
        "settings set quitProbe 42; wait 1; tap QuitButton; wait 1.2; tap ExitDialog/YesButton; wait 5; state scene";
    Outcome headless = Game("--scene MainMenu --seconds 30 -e \"" + script + "\"");
    EXPECT_EQ(headless.code, 0) << headless.out;
    EXPECT_EQ(headless.Sections("scene").size(), 0u) << "the game went on after YES:\n" << headless.out;
    EXPECT_EQ(Errors(headless), std::vector<std::string>{}) << headless.out;
    Outcome kept = Game("--scene MainMenu -e \"settings get quitProbe\"");
    EXPECT_NE(kept.out.find("quitProbe = 42"), std::string::npos) << kept.out;

    cr::test::XDisplay x;
    if (std::string why = x.Start(); !why.empty()) GTEST_SKIP() << "no X server: " << why;
    const std::string cmd = std::string(CITYRUSH_BIN) + " --data-dir " + dir +
                            " --scene MainMenu --seconds 20 -e \"" + script + "\" 2>&1";
    const auto start = std::chrono::steady_clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    Outcome windowed;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) windowed.out.append(buf, n);
    const int status = pclose(p);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cr::test::ReadOutput(windowed);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << windowed.out;
    EXPECT_EQ(windowed.Sections("scene").size(), 0u) << "the window stayed open after YES:\n" << windowed.out;
    EXPECT_LT(seconds, 15.0) << windowed.out;
    Outcome after = Game("--scene MainMenu -e \"settings get quitProbe\"");
    EXPECT_NE(after.out.find("quitProbe = 42"), std::string::npos) << after.out;
}

TEST_F(MenuRun, LosingTheFocusPausesAndRegainingItResumes) {
    ExpectFocusPausesAndResumes(Game("--scene MainMenu -e \"wait 1; timescale 0; focus off; wait 1; state time; focus on; wait 0.5; state time; load OpenWorld; wait 2; timescale 0.5; focus off; wait 1; state time; focus on; wait 0.5; state time\""));
}

// What the renderer is handed for a panel, as name -> text (or sprite) and the bar's fill.
std::map<std::string, std::string> Drawn(const nlohmann::json& d, float* fill = nullptr) {
    std::map<std::string, std::string> out;
    for (const nlohmann::json& e : d) {
        out[e["name"]] = e.contains("text") ? e["text"].get<std::string>() : e["sprite"].get<std::string>();
        if (fill && e["name"] == "Bar" && e.contains("fill")) *fill = e["fill"].get<float>();
    }
    return out;
}

TEST_F(MenuRun, TheTitleGreetsFromTheBootToTheLoadingPanelAndTheCarouselNamesItsCharacter) {
    Outcome r = Game("-e \"wait 0.05; drawn BootScreen; wait 1; state scene; drawn Logo; drawn CharacterSelection; "
                     "drawn SettingsButton; tap SwitchCharacter; wait 0.5; drawn CharacterSelection; tap SelectCharacter; "
                     "wait 2; tap ModeSelection/PlayButton; drawn LoadingScreen; wait 0.001; drawn LoadingScreen\"");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Errors(r), std::vector<std::string>{}) << r.out;
    ASSERT_EQ(r.Sections("scene").size(), 1u) << r.out;
    EXPECT_EQ(r.Sections("scene")[0], "MainMenu") << "the boot took longer than it did";
    std::vector<nlohmann::json> d = r.Sections("drawn");
    ASSERT_EQ(d.size(), 7u) << r.out;
    for (int i : {0, 1, 5, 6}) {
        SCOPED_TRACE(i);
        auto shown = Drawn(d[i]);
        EXPECT_EQ(shown["LogoTitle"], "CITYRUSH") << d[i].dump();
        EXPECT_EQ(shown["LogoArt"], "logo") << d[i].dump();
    }
    auto tommy = Drawn(d[2]), rope = Drawn(d[4]);
    EXPECT_EQ(tommy["CharacterName"], "TOMMY");
    EXPECT_EQ(rope["CharacterName"], "ROPE HERO");
    EXPECT_FALSE(tommy["CharacterLine"].empty());
    EXPECT_NE(tommy["CharacterLine"], rope["CharacterLine"]);
    EXPECT_EQ(Drawn(d[3])["Label"], "SETTINGS");
    float before = -1, after = -1;
    auto loading = Drawn(d[5], &before);
    Drawn(d[6], &after);
    EXPECT_EQ(loading["Tip"].rfind("TIP: ", 0), 0u) << d[5].dump();
    EXPECT_GT(before, 0.f);
    EXPECT_GT(after, before) << "the bar stood still through the load";
}

// The showroom shows the carousel's character, turning, and the large view the figure of the
// character it offers; a character picked there stays on the stage behind the mode panel.
TEST_F(MenuRun, TheStageShowsTheFigureOfTheCharacterOnOffer) {
    Outcome r = Game("--scene MainMenu -e \"ad fill off; wait 1; state showroom; wait 1; state showroom; "
                     "tap SwitchCharacter; wait 0.2; state showroom; tap SwitchCharacter; tap Character_Megan; wait 0.5; "
                     "state showroom; tap SelectMegan; wait 1.5; state showroom\"");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Errors(r), std::vector<std::string>{}) << r.out;
    std::vector<nlohmann::json> s = r.Sections("showroom");
    ASSERT_EQ(s.size(), 5u) << r.out;
    const char* expected[] = {"Tommy", "Tommy", "RopeHero", "BigMeganFigure", "BigMeganFigure"};
    for (size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(s[i].size(), 1u) << "one figure on the stage at a time: " << s[i].dump();
        EXPECT_EQ(s[i][0]["name"], expected[i]);
        EXPECT_GT(s[i][0]["shapes"].get<int>(), 10) << "the figure is not drawn whole: " << s[i].dump();
    }
    const float turned = std::fabs(s[1][0]["yaw"].get<float>() - s[0][0]["yaw"].get<float>());
    EXPECT_GT(std::min(turned, 360 - turned), 5.f) << "the figure stands still: " << s[0].dump() << s[1].dump();
}

// A button is drawn pressed in (darker, a little smaller) while a finger holds it, and as before
// once the finger lets go over it, which also clicks it.
TEST_F(MenuRun, AButtonLooksPressedWhileAFingerHoldsIt) {
    Outcome where = Game("--scene MainMenu -e \"wait 1; state touchable\"");
    nlohmann::json rect;
    const std::vector<nlohmann::json> touchable = where.Sections("touchable");
    ASSERT_EQ(touchable.size(), 1u) << where.out;
    for (const nlohmann::json& b : touchable[0])
        if (b["name"] == "SettingsButton") rect = b["rect"];
    ASSERT_TRUE(rect.is_array()) << where.out;
    const int x = int(rect[0].get<float>() + rect[2].get<float>() / 2), y = int(rect[1].get<float>() + rect[3].get<float>() / 2);
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    Outcome r = Game("--scene MainMenu -e \"wait 1; drawn SettingsButton; touch down 7 " + at +
                     "; wait 0.3; drawn SettingsButton; touch up 7 " + at + "; wait 0.1; drawn SettingsButton; state ui\"");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Errors(r), std::vector<std::string>{}) << r.out;
    std::vector<nlohmann::json> d = r.Sections("drawn");
    ASSERT_EQ(d.size(), 3u) << r.out;
    auto plate = [](const nlohmann::json& drawn) {
        for (const nlohmann::json& e : drawn)
            if (e["name"] == "SettingsButton") return e;
        return nlohmann::json();
    };
    const nlohmann::json up = plate(d[0]), held = plate(d[1]), again = plate(d[2]);
    ASSERT_FALSE(up.is_null() || held.is_null() || again.is_null()) << r.out;
    auto brightness = [](const nlohmann::json& e) {
        return e["color"][0].get<float>() + e["color"][1].get<float>() + e["color"][2].get<float>();
    };
    EXPECT_LT(brightness(held), brightness(up) * 0.8f) << held.dump() << up.dump();
    EXPECT_LT(held["rect"][2].get<float>(), up["rect"][2].get<float>());
    EXPECT_EQ(again["color"], up["color"]);
    EXPECT_EQ(again["rect"], up["rect"]);
    const nlohmann::json ui = r.Sections("ui").at(0);
    EXPECT_NE(std::find(ui.begin(), ui.end(), "SettingsPanel"), ui.end()) << "letting go did not click: " << ui.dump();
}

}  // namespace
