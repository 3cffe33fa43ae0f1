// What the renderer paints, judged in real frames under a private Xvfb: the sun's shadow, and
// the surface patterns the city is dressed in.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "XDisplay.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/scene/World.h"
#include "render/GameWindow.h"

#if CR_TEST_WITH_FLIGHT
#include "platform/flight/ParticleBurst.h"
#endif

namespace cr {
namespace {

// Renders small scenes in a real window, saves a screenshot and counts pixels by colour, so the
// checks hold for whatever reaches the screen. Each test fills the fixture's world, then calls
// Draw, which opens a new window at a given quality, or Again, which goes on in the open one and
// so exercises what the renderer kept. Both return a Frame of decoded pixels, which stays empty on
// failure; the tests check its width before relying on what they counted. The top-down camera
// makes world x run left to right in the image, which the left and right counts depend on.
struct Frame {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    // y counted from the top of the image.
    Color At(int x, int y) const {
        // Rows are packed without padding, three bytes to a pixel: with w = 640, At(1, 2) starts
        // at byte (2 * 640 + 1) * 3 = 3843. There is no range check, so x and y must lie inside
        // the frame.
        const unsigned char* p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }
    static float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
};

// Bright red pixels in the left (x < 300) or the right (x >= 340) part of a frame.
int RedPixels(const Frame& f, bool left) {
    // The 40 columns from 300 to 339 belong to neither side, so a shape near the middle cannot be
    // counted for the wrong one.
    int n = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = left ? 0 : 340; x < (left ? 300 : f.w); ++x) {
            Color c = f.At(x, y);
            n += c.r > 0.5f && c.g < 0.2f && c.b < 0.2f;
        }
    return n;
}

// The display is static and shared by the whole suite, while the world, the window and the folder
// are new for each test, since the framework builds a fixture object per test.
class LookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new test::XDisplay;
        whyNot_ = display_->Start();
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        // Skipping here returns from SetUp and keeps the test body from running, but TearDown
        // still runs, with dir_ left empty.
        if (!whyNot_.empty()) GTEST_SKIP() << "no X server for the look test: " << whyNot_;
        // The process id and the test's name keep runs going on at the same time out of each
        // other's screenshots.
        dir_ = std::filesystem::temp_directory_path() /
               ("cityrush-look-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The window has to go before the suite's teardown deletes the display it was opened on.
        window_.Close();
        // With an error code, remove_all reports a failure instead of throwing, so a leftover file
        // cannot fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A camera 20 m up, looking straight down at the origin.
    void TopCamera() {
        Entity* cam = world_.CreateEntity("Camera");
        cam->node().SetPositionAndRotation({0, 20, 0}, Quat::Euler(90, 0, 0));
        cam->AddComponent<Camera>()->backgroundColor = {0.5f, 0.7f, 0.9f, 1};
    }

    Frame Draw(WindowQuality quality, const std::string& name) {
        // Closing first means each call starts with a new window and the requested quality, even
        // in the middle of a test. On the first call there is nothing open yet.
        window_.Close();
        WindowOptions o;
        o.width = 640;
        o.height = 360;
        o.quality = quality;
        // The empty frame has a width of 0, which the callers' check for 640 turns into a failure.
        if (!window_.Open(o)) return {};
        return Again(name);
    }
    // The next frames in the window already open (what it keeps between frames in use).
    Frame Again(const std::string& name) {
        Frame f;
        // Each pass handles events, steps the world and draws, in that order, so a change made by
        // the test is stepped before it is drawn. Three passes advance the world by 0.05 s, and
        // the screenshot is taken after the last.
        for (int i = 0; i < 3; ++i) {
            if (!window_.ProcessEvents(world_)) return f;
            world_.Step(1.f / 60);
            window_.Draw(world_);
        }
        auto path = dir_ / name;
        EXPECT_TRUE(window_.SaveScreenshot(path.string()));
        int n = 0;
        // Asking for 3 channels gives RGB whatever the file holds, which Frame::At counts on; n
        // only receives the file's own channel count. The decoder delivers the top row first. If
        // loading fails, data is null and rgb stays empty.
        unsigned char* data = stbi_load(path.c_str(), &f.w, &f.h, &n, 3);
        if (data) f.rgb.assign(data, data + size_t(f.w) * size_t(f.h) * 3);
        stbi_image_free(data);
        return f;
    }

    static inline test::XDisplay* display_ = nullptr;
    static inline std::string whyNot_;
    std::filesystem::path dir_;
    // Members are destroyed in reverse order, so the window goes before the world it draws.
    World world_;
    GameWindow window_;
};

TEST_F(LookTest, TheSunsShadowDarkensTheGroundBesideACarAndNowhereElse) {
    TopCamera();
    Entity* ground = world_.CreateEntity("Ground");
    ground->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{200, 1, 200}, Color{0.6f, 0.6f, 0.6f, 1});
    Entity* car = world_.CreateEntity("Car");
    car->node().SetPosition({0, 1.5f, 0});
    car->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{2, 1.5f, 4}, Color{0.9f, 0.1f, 0.1f, 1});
    // The same scene is drawn twice and only the quality differs, so a difference between the two
    // images comes from the renderer. The low frame is the one without shadows.
    Frame lit = Draw(WindowQuality::Low, "low.png");
    Frame shadowed = Draw(WindowQuality::High, "high.png");
    ASSERT_EQ(lit.w, 640);
    ASSERT_EQ(shadowed.w, 640);

    // Only every second pixel in x and y is looked at, so a count of 100 stands for about 400
    // pixels of ground.
    int darker = 0, changedFarAway = 0;
    for (int y = 0; y < lit.h; y += 2)
        for (int x = 0; x < lit.w; x += 2) {
            Color a = lit.At(x, y), b = shadowed.At(x, y);
            // The car's red is nine times its green, while grey ground has them equal, so a ratio
            // of 1.6 tells them apart under dimmer light too.
            if (a.r > 1.6f * a.g) continue;  // the car itself
            float drop = Frame::Luma(a) - Frame::Luma(b);
            // The car is about 60 x 120 px in the middle; its shadow falls within a car length.
            bool near = std::abs(x - 320) < 150 && std::abs(y - 180) < 150;
            // Near the car only a clear darkening counts. Farther out a change in either direction
            // counts, and at a much smaller size, so open ground that turned brighter would fail
            // as well.
            if (near && drop > 0.12f) ++darker;
            if (!near && std::fabs(drop) > 0.04f) ++changedFarAway;
        }
    EXPECT_GT(darker, 100) << "a car-sized patch of ground in its shadow";
    EXPECT_EQ(changedFarAway, 0) << "open ground is lit the same with and without shadows";
}

TEST_F(LookTest, LaneMarkingsShowOnTheRoadAndNotOnTheLawn) {
    TopCamera();
    // A road along z on the left half of the view, a park on the right.
    Entity* road = world_.CreateEntity("Road");
    // At 14 wide and centred on -8, the road covers x from -15 to -1; the park mirrors it from 1
    // to 15. The strip between them falls in the columns the count leaves out.
    road->node().SetPosition({-8, 0, 0});
    road->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{14, 1, 40}, Color{0.25f, 0.25f, 0.27f, 1})->pattern =
        MeshPattern::Road;
    Entity* park = world_.CreateEntity("Park");
    park->node().SetPosition({8, 0, 0});
    park->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{14, 1, 40}, Color{0.33f, 0.5f, 0.23f, 1})->pattern =
        MeshPattern::Grass;
    Frame f = Draw(WindowQuality::High, "road.png");
    ASSERT_EQ(f.w, 640);

    // White needs blue above 0.55 and yellow needs it below 0.3, so no pixel is both. The plain
    // road grey (0.25) and lawn green (0.33, 0.5, 0.23) reach neither, so what is counted comes
    // from the pattern.
    auto marking = [](const Color& c) {
        bool white = c.r > 0.6f && c.g > 0.6f && c.b > 0.55f;
        bool yellow = c.r > 0.55f && c.g > 0.45f && c.b < 0.3f;
        return white || yellow;
    };
    int onRoad = 0, onPark = 0, yellowOnRoad = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            Color c = f.At(x, y);
            // x = -8 m is left of the middle, x = +8 m right of it (both 14 m wide).
            if (x < 300) {
                onRoad += marking(c);
                yellowOnRoad += c.r > 0.55f && c.g > 0.45f && c.b < 0.3f;
            } else if (x > 340) {
                onPark += marking(c);
            }
        }
    EXPECT_GT(onRoad, 1000) << "edge lines, lane lines and the centre line";
    EXPECT_GT(yellowOnRoad, 200) << "the centre line is yellow";
    EXPECT_EQ(onPark, 0);
}

// The city's shapes are merged into batches: a building moved, built or pulled down shows where
// it is now, in the frame itself, and the merged lawn and road keep their looks.
TEST_F(LookTest, MergedStaticShapesAreDrawnWhereTheyAreNow) {
    TopCamera();
    // Makes a shape that is merged with the other static ones. Its place, colour and pattern are
    // all set before SetStatic.
    auto still = [&](const char* name, Vec3 at, MeshKind kind, Vec3 size, Color c, MeshPattern p) {
        Entity* e = world_.CreateEntity(name);
        e->node().SetPosition(at);
        auto* mr = e->AddComponent<MeshRenderer>(kind, size, c);
        mr->pattern = p;
        mr->SetStatic(true);
        return e;
    };
    still("Road", {-8, 0, 0}, MeshKind::Plane, {14, 1, 40}, {0.25f, 0.25f, 0.27f, 1}, MeshPattern::Road);
    still("Park", {8, 0, 0}, MeshKind::Plane, {14, 1, 40}, {0.33f, 0.5f, 0.23f, 1}, MeshPattern::Grass);
    Entity* kiosk = still("Kiosk", {-6, 1, 0}, MeshKind::Box, {3, 2, 3}, {0.9f, 0.1f, 0.1f, 1}, MeshPattern::None);
    // Uses the same colour limits as the lane marking test. The red kiosk meets neither, but it
    // hides part of the road, so fewer markings are left to count.
    auto markings = [](const Frame& f, bool left) {
        int n = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = left ? 0 : 340; x < (left ? 300 : f.w); ++x) {
                Color c = f.At(x, y);
                n += (c.r > 0.6f && c.g > 0.6f && c.b > 0.55f) || (c.r > 0.55f && c.g > 0.45f && c.b < 0.3f);
            }
        return n;
    };
    Frame f = Draw(WindowQuality::High, "first.png");
    ASSERT_EQ(f.w, 640);
    EXPECT_GT(RedPixels(f, true), 500) << "the kiosk on the road";
    EXPECT_EQ(RedPixels(f, false), 0);
    EXPECT_GT(markings(f, true), 800) << "lane markings on the merged road";
    EXPECT_EQ(markings(f, false), 0) << "none on the merged lawn";

    // The kiosk is moved through its node alone, with no MarkChanged call, so the merged batch has
    // to notice the move by itself.
    kiosk->node().SetPosition({6, 1, 0});
    f = Again("moved.png");
    EXPECT_EQ(RedPixels(f, true), 0) << "nothing left where it stood";
    EXPECT_GT(RedPixels(f, false), 500) << "on the lawn now";
    // Opening a new window throws away what the old one had uploaded, so the batches must be built
    // again from the world.
    f = Draw(WindowQuality::Low, "reopened.png");
    EXPECT_GT(RedPixels(f, false), 500) << "a new GL context draws the merged city again";

    Entity* shop = still("Shop", {-6, 1, 0}, MeshKind::Box, {3, 2, 3}, {0.9f, 0.1f, 0.1f, 1}, MeshPattern::None);
    // The shop already stands where the kiosk first stood when the kiosk is destroyed, and no
    // frame is drawn in between, so one update has to handle both an arrival and a removal.
    world_.Destroy(kiosk);
    f = Again("rebuilt.png");
    EXPECT_GT(RedPixels(f, true), 500) << "a new shop on the road";
    EXPECT_EQ(RedPixels(f, false), 0) << "the kiosk pulled down";
    world_.Destroy(shop);
    f = Again("gone.png");
    EXPECT_EQ(RedPixels(f, true) + RedPixels(f, false), 0);
}

// A moving shape (a car) is drawn where it is in the very frame: parked and put back on the road,
// driven across, and gone once destroyed, even when a new one takes its place in the same frame.
TEST_F(LookTest, AMovingShapeIsDrawnWhereItIsParkedOrNotAndNotOnceDestroyed) {
    TopCamera();
    Entity* ground = world_.CreateEntity("Ground");
    // The ground is static and the cars are not, so merged and moving shapes are drawn together in
    // the same frames.
    ground->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{60, 1, 40}, Color{0.5f, 0.5f, 0.5f, 1})->SetStatic(true);
    auto car = [&](const char* name, float x) {
        Entity* e = world_.CreateEntity(name);
        e->node().SetPosition({x, 0.5f, 0});
        e->AddComponent<MeshRenderer>(MeshKind::Box, Vec3{2, 1, 4}, Color{0.9f, 0.1f, 0.1f, 1});
        return e;
    };
    Entity* first = car("Car", -6);
    Frame f = Draw(WindowQuality::High, "car.png");
    ASSERT_EQ(f.w, 640);
    EXPECT_GT(RedPixels(f, true), 300) << "the car on the left";
    EXPECT_EQ(RedPixels(f, false), 0);
    first->SetActive(false);
    f = Again("parked.png");
    EXPECT_EQ(RedPixels(f, true) + RedPixels(f, false), 0) << "parked: not drawn";
    // The car is moved while inactive. Drawing it at the place remembered from before it was
    // parked would put red pixels on the left.
    first->node().SetPosition({6, 0.5f, 0});
    first->SetActive(true);
    f = Again("unparked.png");
    EXPECT_EQ(RedPixels(f, true), 0);
    EXPECT_GT(RedPixels(f, false), 300) << "put back on the right";
    // No step or frame separates the removal from the new car, so something remembered about the
    // old one could be taken for the new one.
    world_.Destroy(first);
    car("Another", -6);
    f = Again("replaced.png");
    EXPECT_GT(RedPixels(f, true), 300) << "the new car on the left";
    EXPECT_EQ(RedPixels(f, false), 0) << "nothing left of the destroyed one";
}

TEST_F(LookTest, HighQualitySmoothsTheStairStepsOfEdges) {
    TopCamera();
    Entity* ground = world_.CreateEntity("Ground");
    ground->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{200, 1, 200}, Color{0.6f, 0.6f, 0.6f, 1});
    // A flat tile turned 30 degrees: slanted edges, two flat colours, no shadow to speak of.
    Entity* tile = world_.CreateEntity("Tile");
    // Lifting the tile by 0.01 keeps it from sharing a depth with the ground, where the two would
    // flicker into each other and spoil the count.
    tile->node().SetPositionAndRotation({0, 0.01f, 0}, Quat::Euler(0, 30, 0));
    tile->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{8, 1, 8}, Color{0.9f, 0.1f, 0.1f, 1});
    auto between = [](const Frame& f) {
        // The two reference colours are read from the frame itself, the tile at the middle and the
        // ground near the lower left corner, so the lighting of either quality does not matter. A
        // pixel close to neither counts as a blend.
        Color red = f.At(320, 180), grey = f.At(20, 340);
        int n = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                Color c = f.At(x, y);
                auto near = [&](const Color& o) {
                    return std::fabs(c.r - o.r) < 0.06f && std::fabs(c.g - o.g) < 0.06f && std::fabs(c.b - o.b) < 0.06f;
                };
                n += !near(red) && !near(grey);
            }
        return n;
    };
    Frame hard = Draw(WindowQuality::Low, "low.png");
    Frame smooth = Draw(WindowQuality::High, "high.png");
    ASSERT_EQ(hard.w, 640);
    ASSERT_EQ(smooth.w, 640);
    EXPECT_LT(between(hard), 20) << "low draws every pixel in one of the two colours";
    EXPECT_GT(between(smooth), 150) << "high blends the pixels along the tile's edges";
}

#if CR_TEST_WITH_FLIGHT
TEST_F(LookTest, AParticleBurstShowsAsGlowingSparksThatGoWhenItEnds) {
    TopCamera();
    Entity* ground = world_.CreateEntity("Ground");
    ground->AddComponent<MeshRenderer>(MeshKind::Plane, Vec3{200, 1, 200}, Color{0.2f, 0.2f, 0.2f, 1});
    Entity* spark = world_.CreateEntity("Sparks");
    spark->node().SetPosition({0, 10, 0});
    auto* burst = spark->AddComponent<ParticleBurst>();
    burst->count = 60;
    burst->duration = 0;
    burst->size = 0.4f;
    // Equal minimum and maximum take the spread out of speed and lifetime. At 40 units per second
    // the sparks get at most about 2 units away in the three frames of 1/60 s, and a lifetime of 5
    // s keeps them alive well past the screenshot.
    burst->minSpeed = burst->maxSpeed = 40.f;
    burst->minLifetime = burst->maxLifetime = 5.f;
    burst->gravity = 0;
    burst->color = {1.f, 0.5f, 0.1f, 1};
    auto orange = [](const Frame& f) {
        int n = 0;
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                Color c = f.At(x, y);
                // The burst's colour passes, since 1 is more than 1.6 * 0.5 = 0.8, while the grey
                // ground fails on red alone.
                n += c.r > 0.5f && c.r > 1.6f * c.g && c.b < 0.3f;
            }
        return n;
    };
    Frame sparks = Draw(WindowQuality::High, "sparks.png");
    EXPECT_GT(orange(sparks), 200);
    // Without this the sparks would still be alive in the second image, only a fraction of a
    // second later. The new frames also show that the burst does not start again by itself.
    burst->Clear();
    Frame after = Draw(WindowQuality::High, "after.png");
    EXPECT_EQ(orange(after), 0);
}
#endif

}  // namespace
}  // namespace cr
