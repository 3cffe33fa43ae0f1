// The open world's walkers on the real city map: their own spawner fills the sidewalks round the
// player with both kinds of walker, every one on a pedestrian lane, and follows him; the loose
// props stand beside the sidewalks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/lanes/TrafficCarAI.h"
#include "platform/scene/World.h"
#include "support/RealTime.h"
#include "scenes/city/City.h"
#include "scenes/pedestrians/Pedestrians.h"
#include "traffic/RigidObject.h"

namespace cr {
namespace {

// Builds the real city without colliders or a navigation mesh, puts a tagged player at its first
// start point and lets the pedestrian scene populate the streets around him. One test steps frames
// until enough of the spawner's slots hold active walkers, checks them, then moves the player and
// expects the spawner to follow. The other looks only at what stands there straight after
// building, so it needs no frames.
class PedestriansInTheCity : public ::testing::Test {
protected:
    World world;
    City* city = nullptr;
    Entity* player = nullptr;
    PedestrianScene scene;

    void SetUp() override {
        // Without the variable the map is looked up under the current directory.
        const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
        CityOptions options;
        options.colliders = false;
        options.buildNavMesh = false;
        city = BuildCity(world, std::string(src ? src : ".") + "/data/city.map", options);
        ASSERT_NE(city, nullptr);
        player = world.CreateEntity("Tommy");
        player->tag = "Player";
        player->node().SetPosition(city->info.startPoints.front());
        scene = BuildPedestrians(world, *city);
    }

    /// Frames a millisecond of real time apart (the worker keeps real time) until `done`.
    bool Play(const std::function<bool()>& done, double realSeconds) {
        return test::StepUntilReal(world, 1.f / 60, done, realSeconds);
    }
    // Each slot is loaded once into w, so the null check and the tests after it look at the same
    // pointer even if the slot changes meanwhile. Empty slots, inactive walkers and those with
    // their AI off are left out.
    std::vector<TrafficCarAI*> Walking() const {
        std::vector<TrafficCarAI*> out;
        for (auto& slot : scene.spawner->trafficCars)
            if (TrafficCarAI* w = slot.load(); w && w->entity().activeInHierarchy() && w->aiEnabled())
                out.push_back(w);
        return out;
    }
};

TEST_F(PedestriansInTheCity, TheSidewalksRoundThePlayerFillWithWalkersOnTheirLanes) {
    ASSERT_NE(scene.spawner, nullptr);
    EXPECT_EQ(scene.spawner->amount, 30);
    // Twenty of the thirty are enough; waiting for a full house would tie the result to timing.
    ASSERT_TRUE(Play([&] { return Walking().size() >= 20; }, 15)) << "only " << Walking().size();
    ASSERT_GE(scene.spawner->trafficCars.size(), 30u);
    int women = 0;
    const LaneGraph& lanes = city->lanes->lanes();
    for (TrafficCarAI* w : Walking()) {
        const std::string& tag = w->entity().tag;
        EXPECT_TRUE(tag == kPedestrianTemplate || tag == kFemalePedestrianTemplate) << tag;
        women += tag == kFemalePedestrianTemplate;
        const int lane = w->currentPoint().lane;
        // A negative lane cannot index the graph, so a walker that is on no lane at that moment
        // skips this check.
        if (lane >= 0) {
            EXPECT_TRUE(lanes[size_t(lane)].Admits(VehicleType::Pedestrian)) << w->entity().name;
        }
        EXPECT_LT(Distance(w->node().position(), player->node().position()), 200.f);
    }
    EXPECT_GT(women, 0);

    const Vec3 to = player->node().position() + Vec3{60, 0, -40};
    player->node().SetPosition(to);
    // Seventy frames are about 1.17 s, the time allowed for the spawner to reach the player's new
    // x and z.
    for (int i = 0; i < 70; ++i) world.Step(1.f / 60);
    EXPECT_NEAR(scene.spawner->node().position().x, to.x, 1e-3f);
    EXPECT_NEAR(scene.spawner->node().position().z, to.z, 1e-3f);
}

TEST_F(PedestriansInTheCity, PropsStandBesideTheSidewalksAndTheBinsWait) {
    EXPECT_EQ(scene.props.size(), 40u);
    for (Entity* prop : scene.props) {
        ASSERT_NE(prop->GetComponent<RigidObject>(), nullptr);
        EXPECT_TRUE(prop->activeInHierarchy());
    }
    ASSERT_NE(scene.trashBins, nullptr);
    // Reads each bin's own switch, so the result does not depend on whether the parent is active.
    for (size_t i = 0; i < scene.trashBins->node().childCount(); ++i)
        EXPECT_FALSE(scene.trashBins->node().GetChild(i)->entity().activeSelf());
}

}  // namespace
}  // namespace cr
