#pragma once
// A small open world for the stolen-car mission: the mission world's controller and HUD (its
// statement box laid out, with text and a drawn skip button, and the game's screen indicator),
// the three dealers, and the stolen-car dealer offering two missions built by the open world's
// own builder: a car to steal at kCarSpot, a parking point at kParkingSpot, and (in the second
// mission) two guards on a short route. On a ground plane, on a fresh data directory; driven by
// walking into triggers, pressing buttons by name and letting time pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/CSMission.h"
#include "missions/MParkingPoint.h"
#include "missions/StolenCar.h"
#include "scenes/stolencar/StolenCarScene.h"
#include "../MissionWorld.h"

namespace cr::testing {

inline constexpr const char* kStolenCarScene = "StolenCarTest";
inline constexpr Vec3 kCarSpot{0, 0, 60};
inline constexpr Vec3 kParkingSpot{60, 0, 60};
inline const std::vector<std::string> kStatements = {"Steal the yellow coupe.", "Mind the gang.",
                                                     "Bring it to the lot."};

inline Node* Spot(World& w, const std::string& name, const Vec3& at, float yaw = 0) {
    Entity* e = w.CreateEntity(name);
    e->node().SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
    return &e->node();
}

inline void BuildStolenCarTestScene(World& w) {
    RegisterMissionRunner("StolenCarRunner");
    w.CreateEntity("AdManager")->AddComponent<AdManager>();
    w.CreateEntity("Ground")->AddComponent<PlaneCollider>();
    MGameController* gc = BuildMissionController(
        w, kAway, {.statementText = true, .skipImage = true, .laidOut = true, .screenIndicator = ScreenIndicatorTemplate()});

    StolenCarMissionSetup first;
    first.name = "StolenCarMission0";
    first.statements = kStatements;
    first.carSpots = {Spot(w, "CarSpot", kCarSpot, 90)};
    first.parkingSpot = Spot(w, "ParkingSpot", kParkingSpot);
    StolenCarMissionSetup second = first;
    second.name = "StolenCarMission1";
    second.guardSpots = {Spot(w, "GuardSpot0", kCarSpot + Vec3{-6, 0, 0}), Spot(w, "GuardSpot1", kCarSpot + Vec3{6, 0, 0})};
    Entity* route = w.CreateEntity("GuardRoute");
    for (float x : {-10.f, 10.f}) {
        Entity* p = w.CreateEntity("Waypoint", &route->node());
        p->node().SetPosition(kCarSpot + Vec3{x, 0, -4});
    }
    second.guardRoute = route;
    DealerMissionLists lists;
    lists["MCarStollenDealer"] = {BuildStolenCarMission(w, first), BuildStolenCarMission(w, second)};
    BuildDealersAt(w, *gc, kDealerPlaces, lists);
}

/// Settles for a second; no menu or open world scenes are registered.
class StolenCarWorld : public MissionTestWorld {
protected:
    StolenCarWorld() : MissionTestWorld(kStolenCarScene, /*settle=*/1) {
        AdsReady(/*sdkKey=*/false);
        World::RegisterScene(kStolenCarScene, BuildStolenCarTestScene);
    }
    ~StolenCarWorld() override { MGameManager::Instance().reward = 1000; }

    /// Presses the button if it can be pressed; a frame goes by either way.
    bool Press(const std::string& name) {
        bool pressed = ui::PressButton(*world, name);
        world->Step(kFrame);
        return pressed;
    }
    CSMission* Mission(int i) const {
        Entity* e = Find("StolenCarMission" + std::to_string(i));
        return e ? e->GetComponent<CSMission>() : nullptr;
    }
    /// Walks into the stolen-car dealer and steps frames until his mission comes on; the
    /// mission has then run for one frame.
    CSMission* TakeMission() {
        EnterDealer(kDealerPlaces.at("MCarStollenDealer"), kAway);
        CSMission* m = Mission(DealerProgress("MCarStollenDealer"));
        for (int i = 0; i < 200 && m && !m->isActiveAndEnabled(); ++i) world->Step(kFrame);
        EXPECT_TRUE(m && m->isActiveAndEnabled()) << "the dealer did not start his mission";
        world->Step(kFrame);
        return m;
    }
    std::string Statement() const { return gc()->dialogText ? gc()->dialogText->text : ""; }
    std::string Clock() const { return gc()->timer->Display(); }
    /// The marked cars standing (their bodies carry StolenCar).
    std::vector<StolenCar*> Cars() const {
        std::vector<StolenCar*> out;
        for (StolenCar* c : world->FindObjectsOfType<StolenCar>(true))
            if (!c->entity().destroyed()) out.push_back(c);
        return out;
    }
    std::vector<MParkingPoint*> ParkingPoints() const {
        std::vector<MParkingPoint*> out;
        for (MParkingPoint* p : world->FindObjectsOfType<MParkingPoint>(true))
            if (!p->entity().destroyed()) out.push_back(p);
        return out;
    }
    int Indicators() const {
        int n = 0;
        for (auto& i : gc()->indicatorHolder)
            if (i) ++n;
        return n;
    }
    bool Offered(const std::string& kind) const {
        Entity* d = Find(kind);
        return d && d->GetComponent<BoxCollider>()->enabled();
    }
    /// The player gets into a marked car: its drive source sends this when he has sat down.
    void GetInto(StolenCar* car) {
        ASSERT_NE(car, nullptr);
        car->entity().SendMessage("UpdateStolenCar");
        world->Step(kFrame);
    }
};

}  // namespace cr::testing
