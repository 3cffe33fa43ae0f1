// The demo's ways through the city: laid along the car lanes of the real map, connected,
// starting where the car is and the way it points, and (when running from the police) taking
// it far from where the chase began.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DemoDriver.h"
#include "platform/lanes/LaneGraph.h"
#include "platform/lanes/LaneGraphManager.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"

namespace cr {
namespace {

float Flat(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, 0, a.z - b.z}.Length(); }

struct DemoRoute : ::testing::Test {
    static inline World* world = nullptr;
    static inline City* city = nullptr;
    static void SetUpTestSuite() {
        world = new World;
        const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
        CityOptions options;
        options.buildNavMesh = false;  // the ways need the lanes only
        city = BuildCity(*world, std::string(src ? src : ".") + "/data/city.map", options);
    }
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
        city = nullptr;
    }
    void SetUp() override { ASSERT_NE(city, nullptr); }
    const LaneGraph& lanes() { return city->lanes->lanes(); }
};

TEST_F(DemoRoute, FollowsTheLanesFromWhereTheCarIsTheWayItPoints) {
    struct Case {
        Vec3 from, heading;
        RouteChoice choice;
        bool onRoad;
    };
    // Along streets both ways, and from inside a block (the nearest lane, whichever way it runs).
    const Case cases[] = {
        {{211, 0, -150}, {0, 0, 1}, RouteChoice::Wander, true},
        {{211, 0, -150}, {0, 0, -1}, RouteChoice::Wander, true},
        {{100, 0, -230}, {1, 0, 0}, RouteChoice::Away, true},
        {{-60, 0, -230}, {-1, 0, 0}, RouteChoice::Away, true},
        {{150, 0, -250}, {0, 0, 1}, RouteChoice::Wander, false},
    };
    int seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from.x << "," << c.from.z << " heading " << c.heading.x
                                        << "," << c.heading.z);
        std::vector<Vec3> way = PlanRoute(lanes(), c.from, c.heading, c.choice, c.from, 800, seed++);
        ASSERT_GE(way.size(), 2u);
        EXPECT_LT(Flat(way.front(), c.from), c.onRoad ? 30 : 40);
        Vec3 first = way[std::min<size_t>(5, way.size() - 1)] - way.front();
        if (c.onRoad) {
            EXPECT_GT(Dot(Vec3{first.x, 0, first.z}.Normalized(), c.heading), 0.5f);
        }
        float length = Flat(way.front(), c.from), longestStep = 0;
        for (size_t i = 1; i < way.size(); ++i) {
            float step = Flat(way[i], way[i - 1]);
            length += step;
            longestStep = std::max(longestStep, step);
        }
        EXPECT_GE(length, 800);
        EXPECT_LT(longestStep, 3.f) << "the way jumps: it must run from lane to joined lane";
    }
}

TEST_F(DemoRoute, RunningAwayGetsFartherThanWanderingWould) {
    // Three stars are shaken off 200 units from where the chase began; a way of 600 units must
    // get there, street after street, without coming back.
    const Vec3 start{100, 0, -230};
    for (Vec3 heading : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}}) {
        std::vector<Vec3> way = PlanRoute(lanes(), start, heading, RouteChoice::Away, start, 600, 0);
        ASSERT_FALSE(way.empty());
        float farthest = 0;
        for (const Vec3& p : way) farthest = std::max(farthest, Flat(p, start));
        EXPECT_GT(farthest, 250) << "heading " << heading.x;
        EXPECT_GT(Flat(way.back(), start), 200) << "the way turns back toward the chase";
    }
}

TEST(DemoRouteEmpty, NoCarLaneNoWay) {
    LaneGraph g;
    g.AddLane({{0, 0, 0}, {0, 0, 10}}, MaskOf(VehicleType::Bike), 10);
    EXPECT_TRUE(PlanRoute(g, {}, {0, 0, 1}, RouteChoice::Wander, {}, 100, 0).empty());
}

}  // namespace
}  // namespace cr
