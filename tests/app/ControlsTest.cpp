// The game at a keyboard, a mouse and a game controller, and on every screen shape, in the
// assembled scenes: each key and controller button reaches what it names through the same table
// the window uses (`key`, `gamepad`), the mouse walks by dragging, every screen passes the
// layout check at every size, and the cameras stay out of the city's walls and trees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/ConsoleRun.h"

namespace {
using cr::test::Has;
using cr::test::Outcome;
using Controls = cr::test::ConsoleTest;

// The screens to check, each at every size: 16:9, 800x480, 4:3, 19.5:9 and a notched 19.5:9
// phone with its notch and rounded corners on both long sides.
std::string AtEverySize() {
    std::string s;
    for (const char* size : {"1280 720", "800 480", "1024 768", "1560 720", "2340 1080 132 132 0 0"})
        s += std::string("screen ") + size + "; layout check; ";
    return s + "screen 1280 720; ";
}

// Every "layout:" line that is not an all-clear, and the number of all-clears.
void ExpectLaidOutWell(const Outcome& r, int checks) {
    int ok = 0;
    for (const std::string& line : r.lines) {
        if (line.rfind("layout: ok at ", 0) == 0) ++ok;
        else if (line.rfind("layout: ", 0) == 0 || line.rfind("error: layout", 0) == 0) ADD_FAILURE() << line;
    }
    EXPECT_EQ(ok, checks * 5) << r.out;
}

TEST_F(Controls, EveryScreenOfTheOpenWorldIsLaidOutForFingersAtEverySize) {
    const std::string all = AtEverySize();
    Outcome r = Play("wait 1; " + all + "tap CheatsButton; wait 0.5; " + all + "tap CheatsDialog/CloseDialog; "
                     "wait 0.3; tap PauseButton; wait 0.5; " + all + "tap PauseDialog/Keys; " + all +
                     "key Escape down; key Escape up; tap PauseDialog/ResumeGam; wait 0.3; cheat kills 3; "
                     "wait 11; " + all + "give car; enter; wait 4; " + all +
                     // `enter` takes the nearest vehicle: each new one is given far from the last.
                     "exit; wait 3; teleport 70 0 -200; give armedtank; enter; wait 5; " + all +
                     "exit; wait 3; teleport 150 0 -130; give heli; enter; wait 5; " + all +
                     "exit; wait 4; teleport 68.66 0 31.04; give jetpack; enter; wait 5; " + all +
                     "state ui; exit; wait 3; teleport 30 0 -108; wait 4.5; " + all + "tap SkipButton; wait 1; " +
                     all + "state ui");
    ASSERT_EQ(r.code, 0) << r.out;
    ExpectLaidOutWell(r, 11);
    std::vector<nlohmann::json> ui = r.Sections("ui");
    ASSERT_EQ(ui.size(), 2u) << r.out;
    EXPECT_TRUE(Has(ui[0], "DroneControls")) << "the jetpack's controls were checked: " << r.out;
    EXPECT_TRUE(Has(ui[1], "Timer")) << "a mission's clock was checked: " << r.out;

    // The countdown to the ad that comes every 90 s of play, with the wanted stars under it.
    Outcome ad = Play("cheat kills 3; wait 94; " + all + "state ui");
    ASSERT_EQ(ad.code, 0) << ad.out;
    ExpectLaidOutWell(ad, 1);
    ui = ad.Sections("ui");
    ASSERT_EQ(ui.size(), 1u) << ad.out;
    EXPECT_TRUE(Has(ui[0], "AdDialog")) << ad.out;
}

// A mission's own screens: the death screen over its clock, the out-of-time dialog and the
// mission-passed banner over the driving controls and the radio.
TEST_F(Controls, AMissionsDialogsAndBannerAreLaidOutForFingersAtEverySize) {
    const std::string all = AtEverySize();
    const std::string mission = "ad fill off; wait 1; teleport 30 0 -108; wait 4.5; tap SkipButton; wait 1; ";
    Outcome dead = Play(mission + "cheat die; wait 2; " + all + "state ui");
    Outcome late = Play(mission + "wait 200; " + all + "state ui");
    Outcome passed = Play(mission + "teleport 306 0 -233; wait 0.5; enter; wait 4; teleportcar 10 0 430; wait 1.5; " +
                          all + "state ui");
    for (const Outcome* r : {&dead, &late, &passed}) {
        ASSERT_EQ(r->code, 0) << r->out;
        ExpectLaidOutWell(*r, 1);
    }
    auto shown = [](const Outcome& r, const char* panel) {
        std::vector<nlohmann::json> ui = r.Sections("ui");
        return !ui.empty() && Has(ui.back(), panel);
    };
    EXPECT_TRUE(shown(dead, "DeadDialog") && shown(dead, "Timer")) << dead.out;
    EXPECT_TRUE(shown(late, "OutOfTimeDialog")) << late.out;
    EXPECT_TRUE(shown(passed, "MissionPassed") && shown(passed, "Radio")) << passed.out;
}

TEST_F(Controls, TheMenuAndTheTutorialAreLaidOutForFingersAtEverySize) {
    const std::string all = AtEverySize();
    Outcome menu = Game("--scene MainMenu -e \"wait 1; " + all + "tap SettingsButton; wait 0.5; " + all +
                        "tap SettingsPanel/Close; tap QuitButton; wait 1; " + all + "tap ExitDialog/NoButton; wait 1; "
                        "wait 1; tap CoinsButton; wait 0.5; " + all + "tap RewardedPanel/Close; "
                        // The large view's interstitial holds the menu until it is closed; the mode
                        // panel then comes in a second later and slides its buttons in.
                        "tap Character_Tommy; wait 1; " + all + "tap SelectTommy; wait 1.5; ad close; wait 3; " +
                        all + "key F1 down; " + all + "key F1 up; wait 0.3; rate show; wait 0.5; " + all + "\"");
    ASSERT_EQ(menu.code, 0) << menu.out;
    ExpectLaidOutWell(menu, 8);
    Outcome tutorial = Game("--scene Tutorial -e \"wait 1; " + all + "tap StartTutorial; wait 8; " + all +
                            "wait 20; " + all + "\"");
    ASSERT_EQ(tutorial.code, 0) << tutorial.out;
    ExpectLaidOutWell(tutorial, 3);
}

TEST_F(Controls, GettingIntoAJetpackByATreeTheCameraIsNeverInsideAnything) {
    // On each side of the tree, walking up to the jetpack and taking off: the on-foot camera
    // while he gets in (it once sat in his head, stopped by the pack itself), the flight camera
    // after.
    std::string script = "wait 1";
    for (const char* spot : {"74.66 0 27.5; face 0", "74.66 0 22.5; face 180", "77 0 25.04; face 90",
                             "72.3 0 25.04; face 270"})
    {
        script += std::string("; teleport ") + spot + "; wait 0.2; give jetpack; enter";
        for (int i = 0; i < 12; ++i) script += "; wait 0.2; state camera";
        script += "; exit; wait 1; teleport 0 0 0; wait 0.5";
    }
    Outcome r = Play(script);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> cam = r.Sections("camera");
    ASSERT_EQ(cam.size(), 48u) << r.out;
    for (const nlohmann::json& c : cam) EXPECT_TRUE(c["inside"].empty()) << c.dump();
    EXPECT_EQ(cam.back()["name"], "DroneCamera") << r.out;
}

TEST_F(Controls, WithoutATouchScreenTheTutorialNamesTheKeys) {
    Outcome r = Game("--scene Tutorial -e \"wait 1; tap StartTutorial; wait 3; drawn Hint_Move; touchscreen off; "
                     "frames 2; drawn Hint_Move; wait 22; drawn Hint_Vehicles\"");
    ASSERT_EQ(r.code, 0) << r.out;
    auto textOf = [](const nlohmann::json& drawn) {
        for (const nlohmann::json& d : drawn)
            if (d.contains("text")) return d["text"].get<std::string>();
        return std::string();
    };
    std::vector<nlohmann::json> drawn = r.Sections("drawn");
    ASSERT_EQ(drawn.size(), 3u) << r.out;
    EXPECT_NE(textOf(drawn[0]).find("Drag on the left"), std::string::npos) << r.out;
    EXPECT_NE(textOf(drawn[1]).find("W A S D"), std::string::npos) << r.out;
    EXPECT_NE(textOf(drawn[2]).find("press E"), std::string::npos) << r.out;
    EXPECT_NE(textOf(drawn[2]).find("F1"), std::string::npos) << r.out;
}

// Each hint rings the control it names and points an arrow at it from a side where the arrow
// covers no other button; the hint before it makes way.
TEST_F(Controls, TheTutorialsHintsRingAndPointAtTheControlTheyName) {
    struct Case {
        const char* wait;  // after START: until the hint is up
        const char* hint;
        const char* control;
    };
    const Case cases[] = {{"7", "Hint_Jump", "JumpButton"}, {"11", "Hint_Gun", "GunButton"}, {"15", "Hint_Fire", "FireButton"}};
    int arrows = 0;
    for (const char* size : {"1280 720", "1024 768", "800 480"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(size) + " " + c.hint);
            std::string w(size);
            Outcome r = Game("--scene Tutorial --width " + w.substr(0, w.find(' ')) + " --height " +
                             w.substr(w.find(' ') + 1) + " -e \"wait 1; tap StartTutorial; wait " + c.wait +
                             "; state touchable; drawn " + c.hint + "Ring; drawn " + c.hint + "Arrow; drawn Hint_Move\"");
            ASSERT_EQ(r.code, 0) << r.out;
            const std::vector<nlohmann::json> touchable = r.Sections("touchable"), drawn = r.Sections("drawn");
            ASSERT_EQ(touchable.size(), 1u);
            ASSERT_EQ(drawn.size(), 3u) << r.out;
            nlohmann::json control;
            for (const nlohmann::json& b : touchable[0])
                if (b["name"] == c.control) control = b["rect"];
            ASSERT_TRUE(control.is_array()) << "the hint's control is not up: " << touchable[0].dump();
            ASSERT_EQ(drawn[0].size(), 1u) << drawn[0].dump();
            const nlohmann::json ring = drawn[0][0]["rect"];
            auto f = [](const nlohmann::json& rect, int i) { return rect[i].get<float>(); };
            // The ring goes round the whole control.
            EXPECT_LE(f(ring, 0), f(control, 0)) << ring.dump() << control.dump();
            EXPECT_LE(f(ring, 1), f(control, 1)) << ring.dump() << control.dump();
            EXPECT_GE(f(ring, 0) + f(ring, 2), f(control, 0) + f(control, 2)) << ring.dump() << control.dump();
            EXPECT_GE(f(ring, 1) + f(ring, 3), f(control, 1) + f(control, 3)) << ring.dump() << control.dump();
            // Where there is an arrow, it lies over no other button.
            if (!drawn[1].empty()) {
                ++arrows;
                const nlohmann::json arrow = drawn[1][0]["rect"];
                for (const nlohmann::json& b : touchable[0]) {
                    if (b["name"] == c.control) continue;
                    const nlohmann::json q = b["rect"];
                    const bool apart = f(arrow, 0) + f(arrow, 2) <= f(q, 0) || f(q, 0) + f(q, 2) <= f(arrow, 0) ||
                                       f(arrow, 1) + f(arrow, 3) <= f(q, 1) || f(q, 1) + f(q, 3) <= f(arrow, 1);
                    EXPECT_TRUE(apart) << "the arrow covers " << b.dump() << ": " << arrow.dump();
                }
            }
            EXPECT_TRUE(drawn[2].empty()) << "the first hint stayed: " << drawn[2].dump();
        }
    }
    // Boxed in by buttons all round, a control keeps its ring alone; most have room for one.
    EXPECT_GE(arrows, 5);
}

TEST_F(Controls, TheWalkingHintRingsWhereTheThumbRestsOnATouchScreenOnly) {
    auto f = [](const nlohmann::json& rect, int i) { return rect[i].get<float>(); };
    for (const char* size : {"1280 720", "1024 768", "800 480", "1560 720"}) {
        SCOPED_TRACE(size);
        std::string w(size);
        Outcome r = Game("--scene Tutorial --width " + w.substr(0, w.find(' ')) + " --height " +
                         w.substr(w.find(' ') + 1) +
                         " -e \"wait 1; tap StartTutorial; wait 3; state touchable; drawn Hint_MoveRing; "
                         "touchscreen off; frames 2; drawn Hint_MoveRing\"");
        ASSERT_EQ(r.code, 0) << r.out;
        const std::vector<nlohmann::json> touchable = r.Sections("touchable"), drawn = r.Sections("drawn");
        ASSERT_EQ(drawn.size(), 2u) << r.out;
        ASSERT_EQ(drawn[0].size(), 1u) << r.out;
        const nlohmann::json ring = drawn[0][0]["rect"];
        const float width = std::stof(w.substr(0, w.find(' ')));
        EXPECT_LT(f(ring, 0) + f(ring, 2), width / 2) << "on the left half, where the stick is: " << ring.dump();
        for (const nlohmann::json& b : touchable[0]) {
            const nlohmann::json q = b["rect"];
            const bool apart = f(ring, 0) + f(ring, 2) <= f(q, 0) || f(q, 0) + f(q, 2) <= f(ring, 0) ||
                               f(ring, 1) + f(ring, 3) <= f(q, 1) || f(q, 1) + f(q, 3) <= f(ring, 1);
            EXPECT_TRUE(apart) << "the ring covers " << b.dump() << ": " << ring.dump();
        }
        EXPECT_TRUE(drawn[1].empty()) << "at a keyboard the hint speaks of keys: " << drawn[1].dump();
    }
}

TEST_F(Controls, TheTutorialShowsTheGunsNameOnlyWithItsButton) {
    Outcome r = Game("--scene Tutorial -e \"wait 1; tap StartTutorial; wait 3; drawn GunIcon4; drawn GunButton; "
                     "wait 9; drawn GunIcon4; drawn GunButton\"");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<nlohmann::json> drawn = r.Sections("drawn");
    ASSERT_EQ(drawn.size(), 4u) << r.out;
    EXPECT_TRUE(drawn[0].empty() && drawn[1].empty()) << r.out;
    EXPECT_FALSE(drawn[2].empty() || drawn[3].empty()) << r.out;
}

TEST_F(Controls, TheLayoutCheckFindsWhatIsWrongAndTheCommandLineSizesTheScreen) {
    // At 800x480 from the command line, then a screen whose safe area is a narrow strip.
    Outcome r = Game("--width 800 --height 480 --scene OpenWorld -e \"wait 1; layout check; screen 200 100; "
                     "screen 1280 720 -5 0 0 0; layout check; screen 1280 720 400 400 0 0; layout check\"");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("layout: ok at 800x480"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: screen: bad number \"-5\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: screen: the screen is at least 320x240"), std::string::npos) << r.out;
    // Insets that leave the HUD a narrow strip of the screen pile its buttons on each other.
    EXPECT_NE(r.out.find("error: layout: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("layout: PlayerControls/JumpButton is covered by Powers/"), std::string::npos) << r.out;
}

// One row: a key (or controller button), and what it must reach.
struct Reach {
    const char* key;
    const char* button = nullptr;  // an input button held while it is down
    const char* axis = nullptr;    // an input axis...
    float value = 0;               // ...at this value
    const char* hud = nullptr;     // a HUD button it presses, as a finger would
    const char* after = "";        // what the test does next (a new gun is offered by a video)
};

// Presses each row's key, reads `state input` while it is held, lets go and gives the HUD a
// moment to come back (the sniper's zoom hides it). HUD rows press once.
std::string PressEach(const std::vector<Reach>& rows, const std::string& how) {
    std::string s;
    for (const Reach& r : rows)
        s += how + " " + r.key + " down; frames 2; state input; " + how + " " + r.key + " up; wait 0.4; " +
             r.after + "; ";
    return s;
}

void ExpectReached(const std::vector<Reach>& rows, const std::vector<nlohmann::json>& states, const Outcome& out) {
    ASSERT_EQ(states.size(), rows.size()) << out.out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Reach& r = rows[i];
        const nlohmann::json& s = states[i];
        SCOPED_TRACE(r.key);
        if (r.button) {
            EXPECT_TRUE(Has(s["buttons"], r.button)) << s.dump();
        }
        if (r.axis) {
            EXPECT_NEAR(s["axes"].value(r.axis, 0.0), r.value, 1e-3) << s.dump();
        }
        if (r.hud) {
            ASSERT_FALSE(s["pressed"].empty()) << s.dump();
            EXPECT_EQ(s["pressed"].back(), r.hud) << s.dump();
        }
    }
}

TEST_F(Controls, EveryKeyReachesTheActionItNames) {
    const std::vector<Reach> foot = {
        {"W", nullptr, "Vertical", 1},     {"Up", nullptr, "Vertical", 1},       {"S", nullptr, "Vertical", -1},
        {"Down", nullptr, "Vertical", -1}, {"A", nullptr, "Horizontal", -1},     {"Left", nullptr, "Horizontal", -1},
        {"D", nullptr, "Horizontal", 1},   {"Right", nullptr, "Horizontal", 1},  {"Space", "jump"},
        {"E", "action"},                   {"F", "fire"},                        {"Z", "zoom"},
        {"LeftShift", "boost"},            {"RightShift", "boost"},              {"Q", nullptr, nullptr, 0, "GunButton", "ad close; wait 0.5"},
        {"Tab", nullptr, nullptr, 0, "GunButton", "ad close; wait 0.5"}, {"1", nullptr, nullptr, 0, "Power0"},
        {"2", nullptr, nullptr, 0, "Power1"},       {"3", nullptr, nullptr, 0, "Power2"},
        {"G", nullptr, nullptr, 0, "CheatsButton"}, {"Escape", nullptr, nullptr, 0, "CheatsDialog/CloseDialog"},
        {"Escape", nullptr, nullptr, 0, "PauseButton"}, {"Escape", nullptr, nullptr, 0, "PauseDialog/ResumeGam"},
        {"F1", nullptr, nullptr, 0, nullptr},       {"Backspace", nullptr, nullptr, 0, "HelpOverlay/Close"},
    };
    const std::vector<Reach> car = {
        {"Space", "handbrake"}, {"LeftShift", "boost"},
        {"H", nullptr, nullptr, 0, "HornButton"},     {"Period", nullptr, nullptr, 0, "RadioNext"},
        {"Comma", nullptr, nullptr, 0, "RadioPrevious"}, {"M", nullptr, nullptr, 0, "RadioPause"},
        {"Minus", nullptr, nullptr, 0, "RadioVolumeDown"}, {"Equals", nullptr, nullptr, 0, "RadioVolumeUp"},
        {"E", "action"},
    };
    const std::vector<Reach> tank = {{"R", nullptr, nullptr, 0, "FireButton2"}};
    Outcome r = Play("wait 1; " + PressEach(foot, "key") + "state ui; give car; enter; wait 4; " +
                     PressEach(car, "key") + "wait 3; teleport 70 0 -200; give armedtank; enter; wait 5; " +
                     PressEach(tank, "key") +
                     "key Nokey down; key W sideways");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> in = r.Sections("input");
    ASSERT_EQ(in.size(), foot.size() + car.size() + tank.size()) << r.out;
    ExpectReached(foot, {in.begin(), in.begin() + long(foot.size())}, r);
    ExpectReached(car, {in.begin() + long(foot.size()), in.begin() + long(foot.size() + car.size())}, r);
    ExpectReached(tank, {in.end() - long(tank.size()), in.end()}, r);
    // F1 opened the help that Backspace (like Esc) closed; E in the car left it.
    std::vector<nlohmann::json> ui = r.Sections("ui");
    ASSERT_EQ(ui.size(), 1u);
    EXPECT_FALSE(Has(ui[0], "PauseDialog")) << r.out;
    EXPECT_NE(r.out.find("error: key: no key \"Nokey\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: key: expected a key name and down or up"), std::string::npos) << r.out;
}

TEST_F(Controls, EveryControllerButtonAndStickReachesTheActionItNames) {
    const std::vector<Reach> foot = {
        {"a", "jump"}, {"y", "action"}, {"b", "boost"},
        {"leftshoulder", nullptr, nullptr, 0, "GunButton", "ad close; wait 0.5"}, {"dpleft", nullptr, nullptr, 0, "Power0"},
        {"dpup", nullptr, nullptr, 0, "Power1"},            {"dpright", nullptr, nullptr, 0, "Power2"},
        {"back", nullptr, nullptr, 0, nullptr},             {"start", nullptr, nullptr, 0, "HelpOverlay/Close"},
        {"start", nullptr, nullptr, 0, "PauseButton"},      {"guide", nullptr, nullptr, 0, "PauseDialog/ResumeGam"},
    };
    const std::vector<Reach> car = {{"a", "handbrake"}, {"x", nullptr, nullptr, 0, "HornButton"},
                                    {"dpdown", nullptr, nullptr, 0, "RadioNext"}};
    Outcome r = Play("wait 1; " + PressEach(foot, "gamepad") +
                     "gamepad leftx 0.5; gamepad lefty -1; gamepad righttrigger 1; gamepad rightx 0.05; "
                     "frames 2; state input; gamepad leftx 0; gamepad lefty 0; gamepad righttrigger 0; frames 2; "
                     "state input; give car; enter; wait 4; " + PressEach(car, "gamepad") +
                     "gamepad z down; gamepad leftx 3");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> in = r.Sections("input");
    ASSERT_EQ(in.size(), foot.size() + 2 + car.size()) << r.out;
    ExpectReached(foot, {in.begin(), in.begin() + long(foot.size())}, r);
    ExpectReached(car, {in.end() - long(car.size()), in.end()}, r);
    const nlohmann::json& sticks = in[foot.size()];
    EXPECT_NEAR(sticks["axes"].value("Horizontal", 0.0), 0.5, 1e-3) << sticks.dump();
    EXPECT_NEAR(sticks["axes"].value("Vertical", 0.0), 1, 1e-3) << "the stick's y grows downwards: " << sticks.dump();
    EXPECT_EQ(sticks["axes"].value("Mouse X", 0.0), 0) << "inside the dead zone: " << sticks.dump();
    EXPECT_TRUE(Has(sticks["buttons"], "fire")) << sticks.dump();
    const nlohmann::json& rest = in[foot.size() + 1];
    EXPECT_FALSE(Has(rest["buttons"], "fire")) << rest.dump();
    EXPECT_EQ(rest["axes"].value("Horizontal", 0.0), 0) << rest.dump();
    EXPECT_NE(r.out.find("error: gamepad: no controller button \"z\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("error: gamepad: axis value must be from -1 to 1"), std::string::npos) << r.out;
}

TEST_F(Controls, AMouseDragOnTheLeftWalksAndKeysGiveTheViewTheMouse) {
    Outcome r = Play("wait 1; state player; mouse down left 300 200; mouse move 300 320; wait 1; "
                     "mouse up left 300 320; state player; wait 0.5; state player; "
                     "mouse down left 1000 200; mouse move 1000 320; wait 1; mouse up left 1000 320; state player; "
                     "state input; key W down; key W up; frames 2; state input; state camera; "
                     "mouse move 1100 320; frames 2; state camera; key Escape down; key Escape up; frames 2; "
                     "state input");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> p = r.Sections("player");
    ASSERT_EQ(p.size(), 4u) << r.out;
    auto moved = [&](int a, int b) {
        double dx = p[b]["position"][0].get<double>() - p[a]["position"][0].get<double>();
        double dz = p[b]["position"][2].get<double>() - p[a]["position"][2].get<double>();
        return std::sqrt(dx * dx + dz * dz);
    };
    EXPECT_GT(moved(0, 1), 3.0) << "a drag on the left half walks: " << r.out;
    EXPECT_LT(moved(2, 3), 0.3) << "a drag on the right half only looks: " << r.out;
    std::vector<nlohmann::json> in = r.Sections("input");
    ASSERT_EQ(in.size(), 3u) << r.out;
    EXPECT_FALSE(in[0]["pointerCaptured"].get<bool>()) << r.out;
    EXPECT_TRUE(in[1]["pointerCaptured"].get<bool>()) << "a key gives the view the mouse: " << r.out;
    EXPECT_FALSE(in[2]["pointerCaptured"].get<bool>()) << "the pause dialog gives it back: " << r.out;
    std::vector<nlohmann::json> cam = r.Sections("camera");
    ASSERT_EQ(cam.size(), 2u) << r.out;
    EXPECT_NE(cam[0]["position"], cam[1]["position"]) << "moving the held mouse turns the view: " << r.out;
}

TEST_F(Controls, TheCamerasKeepOutOfATreeTheFigureOffTheAimPointAndTheCarLow) {
    // A tree stands at (74.7, 25.0) in the park north of the start; the jetpack given here
    // stands 6 units east of the player, heading north, so its camera's place is in that tree.
    Outcome r = Play("wait 1; state camera; teleport 68.66 0 31.04; give jetpack; enter; wait 3; state player; "
                     "state camera; wait 1; state camera; exit; wait 3; teleport 70 0 -130; give car; enter; "
                     "wait 4; axis Vertical 1; wait 2; state camera");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> cam = r.Sections("camera");
    ASSERT_EQ(cam.size(), 4u) << r.out;
    const nlohmann::json& car = cam.back();
    EXPECT_EQ(car["name"], "CarCamera") << r.out;
    ASSERT_TRUE(car["player"].is_array()) << r.out;
    EXPECT_NEAR(car["player"][0].get<double>(), 0.5, 0.05) << "the car in the middle: " << car.dump();
    EXPECT_NEAR(car["player"][1].get<double>(), 1.0 / 3, 0.05) << "in the lower third: " << car.dump();
    cam.pop_back();
    EXPECT_NE(cam[0]["aimAt"], "Tommy(Clone)") << "the figure covers the aim point: " << r.out;
    EXPECT_LT(cam[0]["player"][0].get<double>(), 0.47) << "the figure stands left of the centre: " << r.out;
    std::vector<nlohmann::json> p = r.Sections("player");
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0]["mode"], "flying") << r.out;
    for (size_t i = 1; i < cam.size(); ++i) {
        EXPECT_EQ(cam[i]["name"], "DroneCamera") << r.out;
        EXPECT_TRUE(cam[i]["inside"].empty()) << cam[i].dump();
    }
}

}  // namespace
