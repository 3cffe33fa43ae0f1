// The stunt dealer's missions as the shipped city places them: every gate on a stunt place of
// the map, turned across the road it stands on, with a briefing, a path for the cut-scene and a
// count the gates can meet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "core/MGameController.h"
#include "missions/CStuntMission.h"
#include "missions/MDealers.h"
#include "platform/log/Debug.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"
#include "scenes/stunt/StuntMissions.h"

namespace cr {
namespace {

// Loads the shipped city map, builds the stunt missions on it and compares them with their plans.
// Both tests take the same path: BuildCity reads the map, BuildStuntMissions fills the lists kept
// per dealer kind, and the list under MCarStuntsDealer::kKind is matched by index with
// StuntMissionPlans(). The log is captured before the missions are built, because a missing place
// shows itself there. The map is looked up under CITYRUSH_SOURCE_DIR or, when that is unset, under
// the working directory.
std::string CityMapPath() {
    const char* src = std::getenv("CITYRUSH_SOURCE_DIR");
    return std::string(src ? src : ".") + "/data/city.map";
}

// Compares x and z only, so height plays no part, and counts a point on a rectangle's edge as
// road. One matching Road rectangle is enough, so adjoining pieces of road act as one.
bool OnRoad(const City& city, const Vec3& p) {
    for (const CityRect& r : city.layout.ground)
        if (r.kind == CityGround::Road && p.x >= r.x0 && p.x <= r.x1 && p.z >= r.z0 && p.z <= r.z1) return true;
    return false;
}

TEST(StuntCity, EveryGateStandsAcrossARoadOnOneOfTheCitysStuntPlaces) {
    World w;
    CityOptions options;
    options.buildNavMesh = false;
    City* city = BuildCity(w, CityMapPath(), options);
    ASSERT_NE(city, nullptr);
    Entity* gcEntity = w.CreateEntity("GameplayController");
    // Switched off before the controller is added, since the controller serves here only as an
    // argument to the mission builder.
    gcEntity->SetActive(false);
    auto* gc = gcEntity->AddComponent<MGameController>();

    DealerMissionLists missions;
    LogCapture log;
    BuildStuntMissions(w, *gc, *city, missions);
    // The second test shows that a missing place is logged with this prefix, so a count of zero
    // means no such complaint for any plan.
    EXPECT_EQ(log.Count("stunt:"), 0u);
    const auto& list = missions[MCarStuntsDealer::kKind];
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(list.size(), StuntMissionPlans().size());
    ASSERT_GE(list.size(), 1u);

    std::set<std::string> names;
    for (size_t m = 0; m < list.size(); ++m) {
        const StuntMissionPlan& plan = StuntMissionPlans()[m];
        SCOPED_TRACE(plan.name);
        Entity* e = list[m];
        EXPECT_FALSE(e->activeSelf()) << "a mission waits for its dealer";
        // insert() reports false for a name already in the set, so two missions sharing a name
        // fail here.
        EXPECT_TRUE(names.insert(e->name).second);
        auto* mission = e->GetComponent<CStuntMission>();
        ASSERT_NE(mission, nullptr);
        EXPECT_FALSE(mission->missionStatment.empty());
        for (auto& line : mission->missionStatment) EXPECT_FALSE(line.empty());
        EXPECT_EQ(MissionCameraPath(*e), mission->cameraPath.get());
        ASSERT_NE(mission->cameraPath.get(), nullptr);
        EXPECT_GE(mission->cameraPath->Points().size(), 2u);
        ASSERT_EQ(mission->capturePointSpawnPoint.size(), plan.gates.size());
        // Spare templates are allowed but a shortage is not: place i is built from template i.
        ASSERT_GE(mission->capturePointTemplate.size(), mission->capturePointSpawnPoint.size());
        EXPECT_LE(mission->totalPointsToCapture, int(plan.gates.size()));
        EXPECT_GT(mission->totalPointsToCapture, 0);

        for (size_t i = 0; i < plan.gates.size(); ++i) {
            SCOPED_TRACE(plan.gates[i]);
            Node* at = mission->capturePointSpawnPoint[i].get();
            ASSERT_NE(at, nullptr);
            Entity* place = city->Place("stunt", plan.gates[i]);
            ASSERT_NE(place, nullptr);
            EXPECT_LT(Distance(at->position(), place->node().position()), 0.01f);
            // Along the gate the road goes on; beside it (past the pillars) it does not.
            Vec3 p = at->position();
            // Both ways are probed, so a gate at a road's end fails too. A gate turned by 90
            // degrees would swap the two pairs of probes and fail them.
            EXPECT_TRUE(OnRoad(*city, p + at->forward() * 12.f));
            EXPECT_TRUE(OnRoad(*city, p - at->forward() * 12.f));
            EXPECT_FALSE(OnRoad(*city, p + at->right() * 8.5f));
            EXPECT_FALSE(OnRoad(*city, p - at->right() * 8.5f));

            const Template* t = mission->capturePointTemplate[i];
            ASSERT_NE(t, nullptr);
            w.BeginBuild();
            Entity* gate = Instantiate(t, at->position(), at->rotation());
            w.EndBuild();
            auto* box = gate->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger());
            // The size is in the gate's own axes, so x is its width whichever way the road runs.
            EXPECT_GE(box->size().x, 2 * CityLayout::kKerb) << "the trigger spans the whole road";
            w.Destroy(gate);
        }
    }
    // Nothing is checked after this step; it makes the world run one frame with the missions built
    // and the trial gates destroyed.
    w.Step(1.f / 60);
}

TEST(StuntCity, AStuntPlaceMissingFromTheMapIsLoggedAndTheMissionGoesOnWithout) {
    World w;
    CityOptions options;
    options.buildNavMesh = false;
    options.colliders = false;
    City* city = BuildCity(w, CityMapPath(), options);
    ASSERT_NE(city, nullptr);
    // Has to come after BuildCity, which fills the points, and before BuildStuntMissions, which
    // looks them up.
    city->stuntPoints.erase("stunt2");
    Entity* gcEntity = w.CreateEntity("GameplayController");
    gcEntity->SetActive(false);
    DealerMissionLists missions;
    LogCapture log;
    BuildStuntMissions(w, *gcEntity->AddComponent<MGameController>(), *city, missions);
    EXPECT_TRUE(log.Contains("stunt: the city has no stunt place stunt2 for StuntMission1"));
    auto* first = missions[MCarStuntsDealer::kKind].at(0)->GetComponent<CStuntMission>();
    // One gate fewer than planned, which relies on the first plan naming stunt2 exactly once.
    EXPECT_EQ(first->capturePointSpawnPoint.size(), StuntMissionPlans()[0].gates.size() - 1);
}

}  // namespace
}  // namespace cr
