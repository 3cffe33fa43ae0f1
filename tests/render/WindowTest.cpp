// The real window under a private Xvfb: scene, HUD, fog, far clip, pause and screenshots.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <filesystem>

#include "XDisplay.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/GameWindow.h"

#if CR_TEST_WITH_AUDIO
#include "platform/audio/AudioSource.h"
#endif
#if CR_TEST_WITH_MINIMAP
#include "platform/minimap/MinimapMarker.h"
#endif
#if CR_TEST_WITH_PHYSICS
#include "platform/physics/Colliders.h"
#endif

namespace cr {
namespace {

// Pixels of one screenshot as tightly packed RGBA bytes, row after row from the top, so rgba holds
// w * h * 4 bytes. An image that could not be read stays 0 by 0 with no pixels. At needs 0 <= x <
// w and 0 <= y < h.
struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // y counted from the top of the image.
    Color At(int x, int y) const {
        // Widened to size_t before multiplying. In a 1280 wide image At(640, 360) is pixel 360 *
        // 1280 + 640 = 461440, which starts at byte 1845760.
        const unsigned char* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        // Bytes scale to 0..1 so they compare directly with the scene's colours; the stored alpha
        // is ignored and reported as 1.
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }
};

Png LoadPng(const std::filesystem::path& path) {
    Png out;
    int n = 0;
    // The last argument makes stb_image deliver four channels whatever the file holds; n receives
    // the file's own channel count, which is not needed here.
    unsigned char* data = stbi_load(path.c_str(), &out.w, &out.h, &n, 4);
    if (!data) return out;
    // Copied out because the decoder's buffer is released on the next line.
    out.rgba.assign(data, data + size_t(out.w) * size_t(out.h) * 4);
    stbi_image_free(data);
    return out;
}

// Compares channel by channel, limits included, and leaves alpha out. One channel beyond the
// tolerance is enough to fail.
bool Near(const Color& a, const Color& b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// Reddest of red, greenest of green: lit flat colours keep their dominant channel.
bool Dominant(const Color& c, int channel) {
    // The steps (channel + 1) % 3 and (channel + 2) % 3 reach the two other channels. The 0.25
    // floor rejects nearly black pixels, where a ratio means little. The background (0.5, 0.7,
    // 0.9) is not dominantly blue, since 0.9 is below 1.6 * 0.7 = 1.12.
    float v[3] = {c.r, c.g, c.b};
    return v[channel] > 0.25f && v[channel] > 1.6f * v[(channel + 1) % 3] &&
           v[channel] > 1.6f * v[(channel + 2) % 3];
}

// One X server serves the whole suite, while googletest builds a fresh fixture, and so a fresh
// world, window and directory, for each test. A typical test calls BuildScene, opens window_, runs
// frames and reads pixels back through Shot.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Started before any window opens, because SDL reads DISPLAY when its video part starts.
        display_ = new test::XDisplay;
        whyNot_ = display_->Start();
    }
    static void TearDownTestSuite() {
        // The destructor stops the server and puts DISPLAY back.
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body does not run. TearDown still does, then
        // with an empty dir_ and a window that was not opened.
        if (!whyNot_.empty()) GTEST_SKIP() << "no X server for the window test: " << whyNot_;
        // Process id and test name together keep test processes running side by side out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("cityrush-render-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Closed here, while world_ and its camera still exist.
        window_.Close();
        std::error_code ec;
        // The overload with an error code does not throw on a failed removal, so cleanup cannot
        // fail the test.
        std::filesystem::remove_all(dir_, ec);
    }

    // A camera at the origin looking down +z over a ground plane, a red box ahead, a green HUD
    // panel in the bottom-left corner and a label.
    void BuildScene() {
        // The camera stands at (0, 1.5, -6), level with the centre of the red box. The box's front
        // face is at z = -1, 5 units away, so it covers the middle of the screen; the pixel checks
        // at the image centre rely on that.
        Entity* cam = world_.CreateEntity("Camera");
        cam->node().SetPosition({0, 1.5f, -6});
        camera_ = cam->AddComponent<Camera>();
        // The tests compare pixels with this value to tell drawn from empty, so no object here is
        // given a similar colour.
        camera_->backgroundColor = {0.5f, 0.7f, 0.9f, 1};
        Entity* ground = world_.CreateEntity("Ground");
        ground->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{200, 1, 200}, Color{0.4f, 0.4f, 0.4f, 1});
        Entity* box = world_.CreateEntity("Box");
        box->node().SetPosition({0, 1.5f, 0});
        box->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{2, 2, 2}, Color{0.9f, 0.1f, 0.1f, 1});
        struct Part { MeshKind kind; Vec3 pos, size; };
        // One of each remaining shape, kept to the sides so that none covers the box at the
        // centre. With the ground and the box they make the 6 shapes the first test counts.
        for (Part p : {Part{MeshKind::Sphere, {-4, 1, 2}, {1.5f, 1.5f, 1.5f}},
                       Part{MeshKind::Capsule, {4, 1, 2}, {0.8f, 2, 0.8f}},
                       Part{MeshKind::Cylinder, {-3, 0.5f, -2}, {1, 1, 1}},
                       Part{MeshKind::Wheel, {3, 0.5f, -2}, {0.4f, 1, 1}}}) {
            Entity* e = world_.CreateEntity(MeshKindName(p.kind));
            e->node().SetPosition(p.pos);
            e->AddComponent<MeshRenderer>(p.kind, p.size, Color{0.9f, 0.8f, 0.2f, 1});
        }
        Entity* canvas = world_.CreateEntity("Canvas");
        canvas->AddComponent<ui::Canvas>();
        Entity* panel = world_.CreateEntity("Panel", &canvas->node());
        auto* rt = panel->AddComponent<ui::RectTransform>();
        // Both anchors in one corner give the panel a fixed size. With the pivot in the same
        // corner it spans 20..220 across and 20..120 up from the bottom, at one canvas unit per
        // pixel.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {20, 20};
        rt->sizeDelta = {200, 100};
        panel->AddComponent<ui::Image>()->color = {0.1f, 0.9f, 0.2f, 1};
        Entity* label = world_.CreateEntity("Label", &panel->node());
        // Stretched over its parent, so the label takes its area from the panel.
        label->AddComponent<ui::RectTransform>()->Stretch();
        auto* text = label->AddComponent<ui::Text>();
        text->text = "Busted <color=red>3</color>";
        text->fontSize = 24;
    }

    // Runs n frames in the order events, step, draw. An event pushed before the call is therefore
    // handled before the first step, and one frame is enough to see its effect. Returns false as
    // soon as ProcessEvents does, without finishing that frame.
    bool RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            if (!window_.ProcessEvents(world_)) return false;
            // A fixed step, so game time does not depend on how long a frame really takes.
            world_.Step(1.f / 60);
            window_.Draw(world_);
        }
        return true;
    }

    Png Shot(const std::string& name) {
        auto path = dir_ / name;
        // EXPECT rather than ASSERT, because an ASSERT macro can only return from a void function.
        // If saving fails, the caller gets whatever LoadPng makes of the path, a 0 by 0 image when
        // there is no file.
        EXPECT_TRUE(window_.SaveScreenshot(path.string()));
        return LoadPng(path);
    }

    // Queues a window event for the next ProcessEvents. The window must be open and its GL context
    // current on this thread, since the window id is taken from there.
    static void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
    }

    // Static because it has to outlive the single fixtures; whyNot_ stays empty when the server
    // runs.
    static inline test::XDisplay* display_ = nullptr;
    static inline std::string whyNot_;
    std::filesystem::path dir_;
    World world_;
    // Set by BuildScene and null until then; the component lives on an entity of world_.
    Camera* camera_ = nullptr;
    // Declared after world_, so it is destroyed first.
    GameWindow window_;
};

TEST_F(WindowTest, Draws120FramesOfSceneAndHud) {
    BuildScene();
    // Default options: the checks below expect 1280 by 720, the size of the screen Xvfb is started
    // with.
    ASSERT_TRUE(window_.Open({}));
    EXPECT_EQ(window_.drawableWidth(), 1280);
    EXPECT_EQ(window_.drawableHeight(), 720);
    ASSERT_TRUE(RunFrames(120));
    Png png = Shot("frame.png");
    // Sizes are asserted before any pixel is read, because At indexes without checking.
    ASSERT_EQ(png.w, 1280);
    ASSERT_EQ(png.h, 720);

    // Not blank: plenty of pixels differ from the clear colour.
    int differing = 0;
    // Every fourth pixel both ways gives 320 * 180 = 57600 samples, and more than a quarter of
    // them, 14400, must differ from the background.
    for (int y = 0; y < png.h; y += 4)
        for (int x = 0; x < png.w; x += 4)
            if (!Near(png.At(x, y), camera_->backgroundColor, 0.02f)) ++differing;
    EXPECT_GT(differing, (png.w / 4) * (png.h / 4) / 4);

    EXPECT_TRUE(Dominant(png.At(640, 360), 0)) << "the red box is straight ahead";
    // Image rows count from the top and the HUD from the bottom, hence 720 - 40: a point 40 pixels
    // in from both edges, inside the panel.
    EXPECT_TRUE(Dominant(png.At(40, 720 - 40), 1)) << "the green HUD panel, bottom-left";
    // One instanced call per shape kind in use, plus the sky: not one per shape.
    EXPECT_LE(window_.stats().drawCalls, kMeshKindCount + 1);
    // Ground, box and the four side shapes. The HUD panel and its label do not count as shapes.
    EXPECT_EQ(window_.stats().shapes, 6);
}

TEST_F(WindowTest, FogSwitchAndFarClip) {
    BuildScene();
    // Far enough to sit deep in the fog, but inside the far clip.
    camera_->farClipPlane = 40;
    // Seen from z = -6 the centre is 37 units away. With a depth of 2 the box runs from 36 to 38,
    // just short of the far clip at 40.
    world_.Find("Box")->node().SetPosition({0, 1.5f, 31});
    // Made larger so that it still covers the middle of the screen at that distance.
    world_.Find("Box")->GetComponent<MeshRenderer>()->size = {12, 12, 2};
    // With the ground hidden, only the box can cover the screen centre.
    world_.Find("Ground")->GetComponent<MeshRenderer>()->visible = false;
    ASSERT_TRUE(window_.Open({}));
    ASSERT_TRUE(RunFrames(2));
    Png fogged = Shot("fog.png");
    // Camera settings changed while the window is open count from the next frame, so one frame is
    // enough before each shot.
    camera_->fog = false;
    ASSERT_TRUE(RunFrames(1));
    Png clear = Shot("nofog.png");
    // Now 66 units from the camera, well past the far clip at 40.
    world_.Find("Box")->node().SetPosition({0, 1.5f, 60});
    ASSERT_TRUE(RunFrames(1));
    Png clipped = Shot("clipped.png");

    Color bg = camera_->backgroundColor;
    // The tolerance is wide but still tells them apart: the plain box colour is 0.4, 0.6 and 0.8
    // away from the background in red, green and blue.
    EXPECT_TRUE(Near(fogged.At(640, 360), bg, 0.2f)) << "the fog hides the far box";
    EXPECT_TRUE(Dominant(clear.At(640, 360), 0)) << "without fog the far box shows red";
    EXPECT_FALSE(Dominant(clipped.At(640, 360), 0)) << "beyond the far clip nothing is drawn";
}

TEST_F(WindowTest, FocusLossPausesAndRestoresTheGamesOwnTimeScale) {
    BuildScene();
    ASSERT_TRUE(window_.Open({}));
    // Not the usual 1, so a window that merely reset the scale to 1 on return would fail the check
    // at the end.
    world_.clock().SetTimeScale(0.5f);
#if CR_TEST_WITH_AUDIO
    AudioListener::SetVolume(0.8f);
#endif
    ASSERT_TRUE(RunFrames(2));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(RunFrames(1));
    EXPECT_TRUE(window_.paused());
#if CR_TEST_WITH_AUDIO
    EXPECT_EQ(AudioListener::volume(), 0.f);
#endif
    // Taken after the frame that handled the focus loss, so the ten frames that follow must leave
    // the clock at exactly the same value.
    double before = world_.clock().time();
    ASSERT_TRUE(RunFrames(10));
    EXPECT_EQ(world_.clock().time(), before) << "no game time passes while paused";
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(RunFrames(1));
    EXPECT_FALSE(window_.paused());
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 0.5f);
#if CR_TEST_WITH_AUDIO
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.8f);
    // The volume is static and outlasts this test's world, so it goes back to 1 for the tests that
    // follow.
    AudioListener::SetVolume(1.f);
#endif
}

// The window may put the old time scale back only if nobody changed it during the pause. Here it
// is set to 0.25 while paused, and coming back must leave that alone.
TEST_F(WindowTest, GameThatResumesItselfWhilePausedKeepsItsOwnTimeScale) {
    BuildScene();
    ASSERT_TRUE(window_.Open({}));
    // Minimising pauses just as losing focus does, and restoring is the matching way back.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_TRUE(window_.paused());
    world_.clock().SetTimeScale(0.25f);  // e.g. a dialog that set the pace by itself
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(RunFrames(1));
    EXPECT_FALSE(window_.paused());
    EXPECT_FLOAT_EQ(world_.clock().timeScale(), 0.25f);
}

#if CR_TEST_WITH_PHYSICS
// Colliders are the look of objects without a mesh; triggers and objects that carry a mesh
// show nothing of their colliders.
TEST_F(WindowTest, CollidersShowWhereNoMeshDoes) {
    BuildScene();
    // The red box would reach up behind the car's lower half and turn the last pixel checked below
    // red.
    world_.Find("Box")->SetActive(false);
    // A static box shows as itself even where its hierarchy holds a mesh elsewhere (a city block
    // beside a figure standing in the same city).
    Entity* block = world_.CreateEntity("Block");
    Entity* figure = world_.CreateEntity("Figure", &block->node());
    // Lifted 50 units, out of the picture: the figure matters only as a mesh elsewhere in the same
    // hierarchy.
    figure->node().SetPosition({0, 50, 0});
    figure->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{0.5f, 0.5f, 0.5f}, Color{0.1f, 0.9f, 0.1f, 1});
    // A sibling of the figure, so the mesh is neither on this object nor beneath it and its
    // collider must still be drawn.
    Entity* enemy = world_.CreateEntity("Gang", &block->node());
    enemy->tag = "Enemy";
    enemy->node().SetPosition({-2.5f, 1.5f, 0});
    enemy->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    Entity* zone = world_.CreateEntity("Zone");
    zone->tag = "Enemy";  // would show red if it were drawn
    zone->node().SetPosition({2.5f, 1.5f, 0});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->SetSize({2, 2, 2});
    // The same size and tag as the enemy's box, mirrored to the right; being a trigger is what
    // must hide it.
    trigger->SetTrigger(true);
    Entity* car = world_.CreateEntity("Car");
    car->tag = "Enemy";
    car->node().SetPosition({0, 3.2f, 0});
    car->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    // Here the mesh sits beneath the object with the collider, unlike the figure beside the enemy,
    // and that must hide the collider.
    Entity* body = world_.CreateEntity("Body", &car->node());
    // Blue, so the mesh cannot be mistaken for the red of an enemy's collider.
    body->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{0.5f, 0.5f, 0.5f}, Color{0.1f, 0.2f, 0.9f, 1});
    ASSERT_TRUE(window_.Open({}));
    ASSERT_TRUE(RunFrames(2));
    Png png = Shot("colliders.png");
    // Camera at (0, 1.5, -6): x = -2.5 at depth 6 is about 330 px left of the centre.
    EXPECT_TRUE(Dominant(png.At(640 - 330, 360), 0)) << "the enemy's box, in the enemy colour";
    EXPECT_FALSE(Dominant(png.At(640 + 330, 360), 0)) << "a trigger is invisible";
    // The car 1.7 above the eye at depth 6: about 177 px above the centre.
    EXPECT_TRUE(Dominant(png.At(640, 360 - 177), 2)) << "the car's own mesh";
    // 60 pixels lower the point is 117 above the centre: below the small mesh, yet inside the
    // collider's front face, whose lower edge would lie about 87 above it. Red here would mean the
    // collider was drawn.
    EXPECT_FALSE(Dominant(png.At(640, 360 - 177 + 60), 0)) << "not its collider";
}
#endif

#if CR_TEST_WITH_MINIMAP
TEST_F(WindowTest, MinimapShowsMarksAroundThePlayerTurningWithHim) {
    BuildScene();
    Entity* player = world_.CreateEntity("Tommy(Clone)");
    player->tag = "Player";
    // The turn is what gives the test its force: on a map that did not turn with the player, a
    // mark along +x would not lie straight above the centre.
    player->node().SetRotation(Quat::Euler(0, 90, 0));  // facing +x
    Entity* map = world_.CreateEntity("Minimap", &world_.Find("Canvas")->node());
    auto* rt = map->AddComponent<ui::RectTransform>();
    // Anchored by its top-right corner and 20 units in from both edges; with a size of 200 its
    // centre is 20 + 100 = 120 from the top and from the right.
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->anchoredPosition = {-20, -20};
    rt->sizeDelta = {200, 200};
    // A mark half the map's range ahead of the player (along +x): drawn straight above the
    // map's centre. One behind him and past the range stays off the map.
    Entity* dealer = world_.CreateEntity("Dealer");
    dealer->node().SetPosition({75, 0, 0});
    auto* mark = dealer->AddComponent<MinimapMarker>();
    // Magenta and cyan occur nowhere else in this scene, so a pixel of either colour must come
    // from a mark.
    mark->color = {1, 0, 1, 1};
    mark->size = 20;
    Entity* far = world_.CreateEntity("Far");
    far->node().SetPosition({-400, 0, 0});
    far->AddComponent<MinimapMarker>()->color = {0, 1, 1, 1};
    ASSERT_TRUE(window_.Open({}));
    ASSERT_TRUE(RunFrames(2));
    Png png = Shot("map.png");
    // Map centre: (1280 - 120, 120) from the top-left; radius 100 less a small rim.
    int cx = 1280 - 120, cy = 120;
    // Half the range should appear at half the usable radius: about 96 once the rim is taken off,
    // so 48 pixels up. The mark's size of 20 leaves room for rounding.
    Color at = png.At(cx, cy - 48);
    EXPECT_TRUE(at.r > 0.8f && at.b > 0.8f && at.g < 0.3f) << at.r << " " << at.g << " " << at.b;
    int cyan = 0;
    // Scans the map's whole 200 by 200 square, so a mark clamped to the rim would be found as well
    // as one drawn in the wrong place.
    for (int y = 20; y < 220; ++y)
        for (int x = 1280 - 220; x < 1280 - 20; ++x) {
            Color c = png.At(x, y);
            if (c.g > 0.8f && c.b > 0.8f && c.r < 0.3f) ++cyan;
        }
    EXPECT_EQ(cyan, 0) << "a mark past the map's range is not drawn";
}
#endif

TEST_F(WindowTest, ComingBackFromTheBackgroundRebuildsGraphics) {
    BuildScene();
    ASSERT_TRUE(window_.Open({}));
    ASSERT_TRUE(RunFrames(2));
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    // SDL copies the event into its queue, so e can be reused for the way back.
    SDL_PushEvent(&e);
    ASSERT_TRUE(RunFrames(1));
    EXPECT_TRUE(window_.paused());
    EXPECT_EQ(world_.clock().timeScale(), 0.f);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    ASSERT_TRUE(RunFrames(2));
    EXPECT_FALSE(window_.paused());
    // BuildScene leaves the time scale alone, so the value to come back to is the normal 1.
    EXPECT_EQ(world_.clock().timeScale(), 1.f);
    Png png = Shot("back.png");
    EXPECT_TRUE(Dominant(png.At(640, 360), 0)) << "the scene draws with the new GL objects";
}

TEST_F(WindowTest, BackQuoteOpensTheConsoleWhichRunsTheTypedLine) {
    BuildScene();
    ASSERT_TRUE(window_.Open({}));
    std::vector<std::string> ran;
    // The handler records each line it is given, which lets the test check both the text and how
    // often it ran.
    window_.SetConsole([&](const std::string& line) {
        ran.push_back(line);
        return std::string("ok");
    });
    // Fills in both the scancode and the key symbol, the latter looked up from SDL's current
    // layout, so the event looks the same as one from a keyboard.
    auto key = [](SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    };
    // SDL reports typed characters as text events apart from key events, so a test has to push
    // both to imitate typing.
    auto text = [](const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds a fixed-size array; snprintf cuts longer text and always ends it with a
        // zero.
        std::snprintf(e.text.text, sizeof e.text.text, "%s", t);
        SDL_PushEvent(&e);
    };
    key(SDL_SCANCODE_GRAVE, true);
    text("`");  // the key's own character never lands in the line
    key(SDL_SCANCODE_GRAVE, false);
    ASSERT_TRUE(RunFrames(3));
    EXPECT_TRUE(window_.consoleOpen());
    text("state");
    // Lets the window take in the text before Return is pressed.
    ASSERT_TRUE(RunFrames(2));
    key(SDL_SCANCODE_RETURN, true);
    ASSERT_TRUE(RunFrames(2));
    key(SDL_SCANCODE_RETURN, false);
    ASSERT_TRUE(RunFrames(2));
    // Exactly one line, without the back quote: holding Return over two frames must not run it
    // twice.
    EXPECT_EQ(ran, (std::vector<std::string>{"state"}));
    key(SDL_SCANCODE_GRAVE, true);
    // Press and release arrive within one frame here, and the console must still close.
    key(SDL_SCANCODE_GRAVE, false);
    ASSERT_TRUE(RunFrames(1));
    EXPECT_FALSE(window_.consoleOpen());
}

TEST_F(WindowTest, HiddenWindowDrawsOffscreenAtTheAskedSize) {
    BuildScene();
    WindowOptions o;
    // A size other than the default, to show that the options reach the drawing surface. The shape
    // stays 16:9, so the box is still at the centre, now (320, 180).
    o.width = 640;
    o.height = 360;
    o.hidden = true;
    ASSERT_TRUE(window_.Open(o));
    ASSERT_TRUE(RunFrames(3));
    Png png = Shot("hidden.png");
    ASSERT_EQ(png.w, 640);
    ASSERT_EQ(png.h, 360);
    EXPECT_TRUE(Dominant(png.At(320, 180), 0));
}

TEST_F(WindowTest, ScreenshotRefusesNamesThatAreNotPngAndBeforeAnyFrame) {
    BuildScene();
    ASSERT_TRUE(window_.Open({}));
    // Created before the refused calls so that it catches their messages.
    LogCapture log;
    // The window is open but nothing has been drawn yet, so there is no picture to save.
    EXPECT_FALSE(window_.SaveScreenshot((dir_ / "early.png").string()));
    ASSERT_TRUE(RunFrames(1));
    EXPECT_FALSE(window_.SaveScreenshot((dir_ / "frame.jpg").string()));
    // The name is acceptable this time, but its directory does not exist and the call must report
    // that as a failure too.
    EXPECT_FALSE(window_.SaveScreenshot((dir_ / "no-such-dir" / "frame.png").string()));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "frame.jpg"));
    EXPECT_TRUE(log.Contains("render: screenshot"));
}

}  // namespace
}  // namespace cr
