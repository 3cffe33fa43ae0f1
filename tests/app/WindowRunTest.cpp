// The game in a real window (a private Xvfb) as a player sees and hears it: without a sound
// system it says so once and plays silently, the radio's pause button shows whether the radio
// plays or is paused, and losing the focus pauses the game.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/ConsoleRun.h"
#include "tests/app/FocusChecks.h"
#include "tests/render/XDisplay.h"

namespace {
using cr::test::Outcome;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    /// Mean colour of a rectangle given from the bottom-left, as `state touchable` gives it.
    std::array<float, 3> Mean(const nlohmann::json& rect) const {
        std::array<float, 3> sum{};
        int n = 0;
        const int x0 = int(rect[0].get<float>()), y0 = int(rect[1].get<float>());
        const int x1 = x0 + int(rect[2].get<float>()), y1 = y0 + int(rect[3].get<float>());
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                const unsigned char* p = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
                for (int c = 0; c < 3; ++c) sum[size_t(c)] += p[c] / 255.f;
                ++n;
            }
        for (float& s : sum) s /= float(std::max(n, 1));
        return sum;
    }
};

Picture Load(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
    if (data) {
        p.rgba.assign(data, data + size_t(p.w) * size_t(p.h) * 4);
        stbi_image_free(data);
    }
    return p;
}

float Difference(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}


class WindowRun : public cr::test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        if (std::string why = x_.Start(); !why.empty()) GTEST_SKIP() << "no X server: " << why;
    }
    /// The game in a window, with no sound system (this machine has none; the test makes sure).
    Outcome Windowed(const std::string& args) {
        const std::string cmd = "env -u PULSE_SERVER -u SDL_AUDIODRIVER " + std::string(CITYRUSH_BIN) +
                                " --data-dir " + dir + " " + args + " 2>&1";
        Outcome o;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return o;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
        const int status = pclose(p);
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        cr::test::ReadOutput(o);
        return o;
    }
    cr::test::XDisplay x_;
};

TEST_F(WindowRun, NoSoundSystemIsOneLineAndTheRadiosPauseButtonShowsItsState) {
#ifndef CITYRUSH_TEST_WINDOWED
    GTEST_SKIP() << "this build of the game opens no window";
#endif
    if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
    const std::string a = dir + "/playing.png", b = dir + "/paused.png", c = dir + "/again.png";
    Outcome r = Windowed("--scene OpenWorld --seconds 40 -e \"state log; give car; enter; wait 5; state touchable; "
                         "screenshot " + a + "; tap RadioPause; wait 0.3; state audio; screenshot " + b +
                         "; tap RadioPause; wait 0.3; state audio; screenshot " + c + "; quit\"");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> log = r.Sections("log");
    ASSERT_EQ(log.size(), 1u) << r.out;
    int said = 0;
    for (const nlohmann::json& line : log[0]) said += line.get<std::string>().find("audio: no sound system") != std::string::npos;
    EXPECT_EQ(said, 1) << log[0].dump();

    std::vector<nlohmann::json> touchable = r.Sections("touchable");
    ASSERT_EQ(touchable.size(), 1u) << r.out;
    nlohmann::json rect;
    for (const nlohmann::json& button : touchable[0])
        if (button["name"] == "RadioPause") rect = button["rect"];
    ASSERT_TRUE(rect.is_array()) << "a finger cannot press the radio's pause button: " << touchable[0].dump();
    const auto playing = Load(a).Mean(rect), paused = Load(b).Mean(rect), again = Load(c).Mean(rect);
    EXPECT_GT(Difference(playing, paused), 0.15f) << "paused, the button looks as it did playing";
    EXPECT_LT(Difference(playing, again), 0.05f) << "playing again, the button looks as it did";
    // And the radio is heard only while it plays.
    std::vector<nlohmann::json> audio = r.Sections("audio");
    ASSERT_EQ(audio.size(), 2u) << r.out;
    auto heardSong = [](const nlohmann::json& heard) {
        for (const nlohmann::json& clip : heard)
            if (clip.get<std::string>().rfind("RadioSong", 0) == 0) return true;
        return false;
    };
    EXPECT_FALSE(heardSong(audio[0]["heard"])) << audio[0].dump();
    EXPECT_TRUE(heardSong(audio[1]["heard"])) << audio[1].dump();
}

TEST_F(WindowRun, LosingTheFocusPausesAndRegainingItResumes) {
    // The console's `focus` goes through the window's own focus events.
    ExpectFocusPausesAndResumes(Windowed("--scene MainMenu --seconds 30 -e \"wait 1; timescale 0; focus off; wait 1; state time; focus on; wait 0.5; state time; load OpenWorld; wait 2; timescale 0.5; focus off; wait 1; state time; focus on; wait 0.5; state time; quit\""));
}

// The same gunfire and rocket in a window and headless: the window shows the flash, the tracer,
// the puff where the bullet struck, the rocket's trail and its explosion; headless nothing is
// made for the eye at all.
TEST_F(WindowRun, GunfireAndARocketPlayTheirEffectsInAWindowAndNoneHeadless) {
#ifndef CITYRUSH_TEST_WINDOWED
    GTEST_SKIP() << "this build of the game opens no window";
#endif
    const std::string script =
        "--seed 3 --scene OpenWorld --seconds 40 -e \"wait 1; tap FireButton 0.6; wait 0.2; state effects; "
        "teleport 190 0 -66; face 45; give armedtank; enter; wait 5; teleportcar 190 0 -70 45; wait 0.5; "
        "tap FireButton; wait 1; state effects; state rockets; quit\"";
    Outcome shown = Windowed(script);
    ASSERT_EQ(shown.code, 0) << shown.out;
    std::vector<nlohmann::json> fx = shown.Sections("effects");
    ASSERT_EQ(fx.size(), 2u) << shown.out;
    const nlohmann::json& gun = fx[0]["played"];
    EXPECT_TRUE(fx[0]["on"].get<bool>());
    EXPECT_GE(gun["muzzle-flash"].get<int>(), 1) << fx[0].dump();
    EXPECT_EQ(gun["tracer"], gun["muzzle-flash"]) << "a tracer with every shot";
    EXPECT_GE(gun["hit-wall"].get<int>() + gun["hit-body"].get<int>(), 1) << "the shots struck nothing";
    const nlohmann::json& rocket = fx[1]["played"];
    EXPECT_GE(rocket["rocket-trail"].get<int>(), 5) << fx[1].dump();
    std::vector<nlohmann::json> rockets = shown.Sections("rockets");
    ASSERT_EQ(rockets.size(), 1u);
    EXPECT_EQ(rocket["explosion"].get<int>(), rockets[0]["exploded"].get<int>()) << rockets[0].dump();
    EXPECT_GE(rocket["explosion"].get<int>(), 1) << rockets[0].dump();

    const std::string fresh = dir + "/headless";
    std::filesystem::create_directories(fresh);
    Outcome headless = cr::test::RunGame(fresh, script);
    ASSERT_EQ(headless.code, 0) << headless.out;
    std::vector<nlohmann::json> none = headless.Sections("effects");
    ASSERT_EQ(none.size(), 2u) << headless.out;
    EXPECT_FALSE(none[1]["on"].get<bool>());
    EXPECT_EQ(none[1]["live"], 0);
    for (const auto& [kind, count] : none[1]["played"].items()) EXPECT_EQ(count, 0) << kind;
}

TEST_F(WindowRun, EachPowerFromItsButtonPlaysItsOwnEffect) {
#ifndef CITYRUSH_TEST_WINDOWED
    GTEST_SKIP() << "this build of the game opens no window";
#endif
    Outcome r = Windowed("--seed 3 --scene OpenWorld --seconds 30 -e \"wait 1; tap Power0; wait 3; state effects; "
                         "tap Power1; wait 3; state effects; tap Power2; wait 3; state effects; quit\"");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> fx = r.Sections("effects");
    ASSERT_EQ(fx.size(), 3u) << r.out;
    auto played = [&](size_t i, const char* kind) { return fx[i]["played"][kind].get<int>(); };
    // The blast bursts round the player; the spirit bomb glows along its flight; the ultimate
    // throws fire balls from both hands and ends in a shock ring.
    EXPECT_GE(played(0, "explosion"), 1) << fx[0].dump();
    EXPECT_EQ(played(0, "spirit-bomb"), 0);
    EXPECT_GE(played(1, "spirit-bomb"), 1) << fx[1].dump();
    EXPECT_EQ(played(1, "ulti"), 0);
    EXPECT_EQ(played(1, "fire-ball"), 0);
    EXPECT_GE(played(2, "fire-ball"), 1) << fx[2].dump();
    EXPECT_EQ(played(2, "ulti"), 1) << fx[2].dump();
}

// Share of sampled pixels (every third on each axis) where two pictures of one size differ
// clearly in some channel.
float ChangedShare(const Picture& a, const Picture& b) {
    if (a.w != b.w || a.h != b.h || a.rgba.empty()) return 1.f;
    int changed = 0, n = 0;
    for (int y = 0; y < a.h; y += 3)
        for (int x = 0; x < a.w; x += 3, ++n) {
            const size_t i = (size_t(y) * size_t(a.w) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 24) {
                    ++changed;
                    break;
                }
        }
    return float(changed) / float(std::max(n, 1));
}

TEST_F(WindowRun, TheGalleryPicturesEveryThingOnceAndEachLooksLikeNoOther) {
#ifndef CITYRUSH_TEST_WINDOWED
    GTEST_SKIP() << "this build of the game opens no window";
#endif
    for (const auto& [args, said] : {std::pair<std::string, std::string>{"--gallery \"\"", "expected a folder"},
                                     {"--gallery /proc/cityrush", "cannot make the folder"}}) {
        Outcome bad = Windowed(args);
        EXPECT_EQ(bad.code, 2) << args;
        EXPECT_NE(bad.out.find("error: --gallery: " + said), std::string::npos) << bad.out;
    }
    const std::string out = dir + "/gallery";
    Outcome r = Windowed("--width 640 --height 360 --gallery " + out);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> names;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("gallery: wrote ", 0) == 0) names.push_back(line.substr(15));
    for (const char* expected :
         {"tommy", "megan", "ropehero", "pedestrian", "people-poses", "officer", "gang-member", "sedan",
          "hatchback", "taxi",
          "van", "sports", "police-car", "bicycle", "motorcycle", "tank", "armed-tank", "helicopter", "jet",
          "jetpack", "prop-cone", "prop-wreck", "effect-muzzle-flash", "effect-tracer", "effect-hit-wall",
          "effect-hit-body", "effect-explosion", "effect-wreck-smoke", "effect-rocket-trail",
          "effect-nitro-flame", "effect-fire-ball", "effect-spirit-bomb", "effect-ulti", "effect-skid-dust",
          "city-street", "city-above", "screen-boot", "screen-menu", "screen-menu-megan", "screen-menu-modes",
          "screen-loading", "screen-rate", "screen-tutorial-hint", "screen-pause", "screen-wasted",
          "screen-mission-passed", "screen-out-of-time", "screen-menu-4x3", "screen-wasted-4x3"}) {
        const std::string path = out + "/" + expected + ".png";
        EXPECT_NE(std::find(names.begin(), names.end(), path), names.end()) << expected << " not listed\n" << r.out;
    }
    std::vector<Picture> pictures;
    for (const std::string& path : names) {
        pictures.push_back(Load(path));
        const Picture& p = pictures.back();
        // The screens also at 4:3, as high and narrower.
        const bool narrow = path.size() > 8 && path.compare(path.size() - 8, 8, "-4x3.png") == 0;
        ASSERT_EQ(p.w, narrow ? 480 : 640) << path;
        ASSERT_EQ(p.h, 360) << path;
        // Not one flat colour: the sky, the floor and the thing on it.
        Picture flat = p;
        for (size_t i = 0; i + 3 < flat.rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c) flat.rgba[i + size_t(c)] = p.rgba[size_t(c)];
        // A screen may be mostly its dark backdrop (the boot, the loading panel): its title and
        // bar still show.
        const bool screen = path.find("/screen-") != std::string::npos;
        EXPECT_GT(ChangedShare(p, flat), screen ? 0.02f : 0.2f) << path << " is blank";
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(ChangedShare(pictures[i], pictures[j]), 0.002f) << names[i] << " looks like " << names[j];
}

}  // namespace

// A dialog's box is opaque: inside it, wherever none of its buttons, words or title bar lie,
// the screenshot shows the box's own colour and nothing of the street behind, while the street
// keeps moving (time runs behind the dead dialog). Its main action stands out in its own colour.
TEST_F(WindowRun, ADialogsBoxHidesTheSceneBehindItAndItsMainActionStandsOut) {
#ifndef CITYRUSH_TEST_WINDOWED
    GTEST_SKIP() << "this build of the game opens no window";
#endif
    const std::string a = dir + "/dead1.png", b = dir + "/dead2.png";
    Outcome r = Windowed("--scene OpenWorld --seconds 40 -e \"ad fill off; wait 2; cheat die; wait 1.6; drawn DeadDialog; "
                         "screenshot " + a + "; wait 1; screenshot " + b + "; quit\"");
    EXPECT_EQ(r.code, 0) << r.out;
    std::vector<nlohmann::json> drawn = r.Sections("drawn");
    ASSERT_EQ(drawn.size(), 1u) << r.out;
    nlohmann::json box, mainAction, other;
    std::vector<nlohmann::json> inside;
    for (const nlohmann::json& e : drawn[0]) {
        if (e["name"] == "Box") box = e["rect"];
        else if (e["name"] != "Shade") inside.push_back(e["rect"]);
        if (e["name"] == "RefillHealth") mainAction = e["rect"];
        if (e["name"] == "Restart") other = e["rect"];
    }
    ASSERT_TRUE(box.is_array() && mainAction.is_array() && other.is_array()) << drawn[0].dump();
    for (const std::string& path : {a, b}) {
        SCOPED_TRACE(path);
        const Picture pic = Load(path);
        ASSERT_GT(pic.w, 0);
        // Clear of the plate's rounded corners, its darker lip along the bottom and the light
        // along its top.
        const float bh = box[3].get<float>();
        const int x0 = int(box[0].get<float>()) + 20, y0 = int(box[1].get<float>() + bh * 0.06f) + 8;
        const int x1 = int(box[0].get<float>() + box[2].get<float>()) - 20;
        const int y1 = int(box[1].get<float>() + bh) - 40;
        auto covered = [&](int x, int y) {
            for (const nlohmann::json& q : inside) {
                const float qx = q[0].get<float>(), qy = q[1].get<float>();
                if (x >= qx - 4 && x <= qx + q[2].get<float>() + 4 && y >= qy - 4 && y <= qy + q[3].get<float>() + 4)
                    return true;
            }
            return false;
        };
        int seen = 0, through = 0;
        const unsigned char* ref = nullptr;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (covered(x, y)) continue;
                const unsigned char* p = &pic.rgba[(size_t(pic.h - 1 - y) * size_t(pic.w) + size_t(x)) * 4];
                if (!ref) ref = p;
                ++seen;
                if (std::abs(p[0] - ref[0]) + std::abs(p[1] - ref[1]) + std::abs(p[2] - ref[2]) > 6) ++through;
            }
        EXPECT_GT(seen, 5000) << "too little of the box is bare to judge";
        EXPECT_EQ(through, 0) << "the scene shows through the box at " << through << " of " << seen << " pixels";
        EXPECT_GT(Difference(pic.Mean(mainAction), pic.Mean(other)), 0.3f) << "REVIVE looks like RESTART";
    }
}
