// The traffic driver thrown out of his car, the bike rider, the traffic pause trigger, the
// player's seated figure and the jetpack trace.
#include "platform/animation/Animator.h"
#include "platform/log/Debug.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/VehicleFactory.h"
#include "scenes/vehicles/VehicleLooks.h"
#include "tests/vehicles/DriveWorld.h"
#include "traffic/MBikeTrafficDriver.h"
#include "traffic/TrafficPauseOnPlayer.h"
#include "vehicles/CarDriver.h"
#include "vehicles/MJetPack.h"

namespace cr::test {
namespace {

// Times are counted from the take. The checks sit 0.05 s before and after each step, so a step
// that comes early fails as surely as a late one.
class ThrownOutDriver : public DriveWorld {
protected:
    struct Ejection {
        Entity* driver = nullptr;
        MTrafficDriver* component = nullptr;
        // Read before Take() is called, so any game time Take() uses counts towards the seconds
        // given to RunTo().
        double at = 0;  // game time of the take
    };
    /// Takes the first traffic car on the road; returns its driver, now on his own.
    Ejection TakeCar(bool male) {
        TrafficCar c = CarOnRoad();
        EXPECT_TRUE(c);
        // A function that returns a value cannot use ASSERT, so a failed search gives an empty
        // Ejection and the caller's ASSERT_NE on the driver ends the test.
        if (!c) return {};
        Entity* d = c.source->tDriver.get();
        EXPECT_NE(d, nullptr);
        // Set before the take, because the scream a second later is chosen by it.
        d->GetComponent<MTrafficDriver>()->isMaleGender = male;
        audio->hitAudioSource->Stop();
        audio->hitAudioSource->clip = nullptr;
        // The driver's pointers are kept from here on, since the source's tDriver is empty once
        // the player is seated.
        Ejection e{d, d->GetComponent<MTrafficDriver>(), world->clock().time()};
        Take(*c.source);
        return e;
    }
    /// Runs to `seconds` after the take.
    void RunTo(const Ejection& e, double seconds) {
        while (world->clock().time() - e.at < seconds) world->Step(kDt);
    }
    // Needs the clip to be playing still, so it has to be asked soon after the scream starts; a
    // finished scream counts as none.
    bool Screamed(bool male) {
        AudioSource& s = *audio->hitAudioSource;
        const auto& set = male ? audio->menDieClips : audio->womenDieClips;
        return s.isPlaying() && std::find(set.begin(), set.end(), s.clip) != set.end();
    }
};

// The steps fall at 1 s (scream, agent and body collider), 3 s (rigid body, capsule and walk) and
// 13 s (pool). Each gender gets a freshly loaded world.
TEST_F(ThrownOutDriver, GetsOutScreamsWalksOffAndGoesToThePool) {
    for (bool male : {true, false}) {
        Load();
        Ejection e = TakeCar(male);
        ASSERT_NE(e.driver, nullptr);
        Entity& d = *e.driver;
        auto* agent = d.GetComponent<NavMeshAgent>();
        auto* capsule = d.GetComponent<CapsuleCollider>();
        Collider* body = e.component->colliders.front().get();

        // Out at once: his own node, the exit animation.
        EXPECT_EQ(d.node().parent(), nullptr);
        // The exit trigger needs an animator update before the state changes, hence the frame.
        Frames(1);
        EXPECT_EQ(d.GetComponent<Animator>()->GetCurrentStateName(), "Exit");

        RunTo(e, 0.95);
        EXPECT_FALSE(Screamed(male));
        EXPECT_FALSE(agent->enabled());
        EXPECT_FALSE(body->enabled());
        RunTo(e, 1.05);
        EXPECT_TRUE(Screamed(male)) << (male ? "men's" : "women's");
        EXPECT_FALSE(Screamed(!male));
        EXPECT_TRUE(body->enabled());
        EXPECT_TRUE(agent->enabled());
        // The capsule is not the body collider: it stays off until the rigid body arrives at 3 s.
        EXPECT_FALSE(capsule->enabled());

        RunTo(e, 2.95);
        EXPECT_EQ(d.GetComponent<Rigidbody>(), nullptr);
        RunTo(e, 3.05);
        ASSERT_NE(d.GetComponent<Rigidbody>(), nullptr);
        EXPECT_EQ(e.component->rigid.get(), d.GetComponent<Rigidbody>());
        EXPECT_TRUE(capsule->enabled());
        EXPECT_FLOAT_EQ(agent->speed, 1.f);
        EXPECT_LT(Distance(agent->destination(), e.component->dest), 0.5f);
        // Towards the sidewalk to his left (here all ground is walkable: the point itself).
        const Vec3 start = d.node().position();
        RunTo(e, 6.0);
        // From 3.05 s to 6 s at speed 1 he can cover at most about 2.95 units; asking for 1.5
        // leaves room for speeding up and turning.
        EXPECT_GT(Distance(d.node().position(), start), 1.5f);

        RunTo(e, 12.95);
        EXPECT_TRUE(d.activeSelf());
        RunTo(e, 13.05);
        EXPECT_FALSE(d.activeSelf());
        EXPECT_EQ(d.node().parent(), gc->trafficDriverPool.get());
        EXPECT_FALSE(e.component->enabled());
        EXPECT_FALSE(agent->enabled());
        EXPECT_FALSE(capsule->enabled());
        // BackToPool() switches off the agent, capsule and component but does not touch this
        // collider, so the driver has to see to it separately.
        EXPECT_FALSE(body->enabled());
        // BackToPool() only asks for the body to be destroyed; a frame passes before it is
        // expected to be gone.
        Frames(1);
        EXPECT_EQ(d.GetComponent<Rigidbody>(), nullptr);
        // Still set, because BackToPool() deactivates the entity right after setting it and the
        // animator has no update in which to use it up.
        EXPECT_TRUE(d.GetComponent<Animator>()->GetTrigger("Driver"));
    }
}

TEST_F(ThrownOutDriver, APooledDriverIsSeatedAgainAndThrownOutTheSameWay) {
    // One car throws its driver out, the other takes him in.
    options.trafficCars = 2;
    Load();
    Ejection first = TakeCar(true);
    ASSERT_NE(first.driver, nullptr);
    RunTo(first, 13.1);
    ASSERT_EQ(first.driver->node().parent(), gc->trafficDriverPool.get());

    // The other car, put back on the road without a driver, takes him from the pool.
    PutPlayer({-20, 0, -20});
    TrafficCar other;
    // The taken car has no driver any more and is passed over, so what remains is a car whose
    // driver is still seated.
    for (size_t i = 0; i < spawner->trafficCars.size(); ++i)
        if (Car(int(i)).source && Car(int(i)).source->tDriver) other = Car(int(i));
    ASSERT_TRUE(other);
    Entity* oldDriver = other.source->tDriver.get();
    oldDriver->SetActive(false);
    // Both the old driver and the reference to him must go: with tDriver still set, the car would
    // not need anyone from the pool. Switching the carrier off and on then makes it fetch one.
    other.source->tDriver.reset();
    other.carrier->SetActive(false);
    other.carrier->SetActive(true);
    ASSERT_EQ(other.source->tDriver.get(), first.driver);
    EXPECT_TRUE(first.driver->activeInHierarchy());
    Run(1.0);
    EXPECT_EQ(first.driver->node().parent(), other.source->trafficDriverLocation.get());
    // After a second in the seat he still has no body, so nothing left over from the first
    // ejection acts on him.
    EXPECT_EQ(first.driver->GetComponent<Rigidbody>(), nullptr);

    // Filled in by hand, since TakeCar() would let CarOnRoad() choose the car. He is still male
    // from the first take, hence Screamed(true) below.
    Ejection again{first.driver, first.component, world->clock().time()};
    // Stopping is enough here without clearing the clip, as Screamed() also asks whether it is
    // playing.
    audio->hitAudioSource->Stop();
    Take(*other.source);
    EXPECT_EQ(again.driver->node().parent(), nullptr);
    RunTo(again, 1.05);
    EXPECT_TRUE(Screamed(true));
    RunTo(again, 3.05);
    EXPECT_NE(again.driver->GetComponent<Rigidbody>(), nullptr);  // a fresh body
    RunTo(again, 13.05);
    EXPECT_FALSE(again.driver->activeSelf());
    EXPECT_EQ(again.driver->node().parent(), gc->trafficDriverPool.get());
    Frames(1);
    EXPECT_EQ(again.driver->GetComponents<Rigidbody>().size(), 0u);
}

TEST_F(ThrownOutDriver, WalkPointIsTheNearestSidewalkToHisLeftOrTheOrigin) {
    Load();
    // He is made without a car, because the point depends only on where he stands and which way he
    // faces.
    Entity* d = Instantiate(TemplateStore::Find(kMaleDriverTemplate), {40, 0, -20});
    auto* driver = d->GetComponent<MTrafficDriver>();
    // Facing +z, his left is -x: 50 units left of (40, 0, -20) is (-10, 0, -20), walkable.
    Vec3 p = driver->RandomNavmeshLocation(50);
    // Height is left out of the comparison; only the place on the ground matters.
    EXPECT_LT(Distance({p.x, 0, p.z}, {-10, 0, -20}), 0.6f);
    // Far outside the ground no point lies within the radius.
    d->node().SetPosition({900, 0, 900});
    // The probe is at x = 850 while the ground ends at 180, far more than 50 away, so
    // SidewalkNear() falls back to the origin.
    EXPECT_EQ(driver->RandomNavmeshLocation(50), Vec3{});
    // Nearer than the radius to the edge: the nearest point inside.
    d->node().SetPosition({240, 0, 60});  // 50 left is x = 190, the ground ends at 180
    p = driver->RandomNavmeshLocation(50);
    // The probe at x = 190 is 10 units past the edge, well within the radius of 50, so the search
    // lands on the edge at 180.
    EXPECT_NEAR(p.x, 180.f, 1.f);
    EXPECT_NEAR(p.z, 60.f, 1.f);
}

// The bike rider gets off where the player's ride begins and runs for it.
class BikeRider : public DriveWorld {
protected:
    Entity* bike = nullptr;
    Node* seat = nullptr;
    Entity* rider = nullptr;
    void MakeBike(bool withStart) {
        world->BeginBuild();
        VehicleParams p;
        p.position = {0, 0, 100};
        bike = BuildBike(*world, p);
        seat = bike->node().Find("Seat");
        if (withStart) {
            Entity* start = world->CreateEntity("AbilityStartLocation", &bike->node());
            start->node().SetLocalPosition({-1.2f, -0.4f, 0});
        }
        rider = world->CreateEntity("BikeRider", seat);
        rider->AddComponent<CapsuleCollider>()->SetEnabled(false);
        auto* agent = rider->AddComponent<NavMeshAgent>();
        agent->SetEnabled(false);
        auto* r = rider->AddComponent<MBikeTrafficDriver>();
        r->agent = agent;
        // Left off so that each test enables it at a moment it knows; enabling is what makes the
        // rider get off.
        r->SetEnabled(false);
        world->EndBuild();
        Frames(1);
    }
};

TEST_F(BikeRider, RunsOffFromTheRideStartAndIsPooledTenSecondsLater) {
    options.trafficCars = 0;
    Load();
    MakeBike(true);  // the ride start beside the seat the rider sits on
    Node* start = bike->node().Find("AbilityStartLocation");
    auto* r = rider->GetComponent<MBikeTrafficDriver>();
    const double t0 = world->clock().time();
    const Vec3 from = start->position();
    r->SetEnabled(true);
    EXPECT_EQ(rider->node().parent(), nullptr);
    // No frame has run since SetEnabled(), so he must be moved to the ride start within that call.
    EXPECT_LT(Distance(rider->node().position(), from), 1e-4f);
    Frames(2);
    auto* agent = r->agent.get();
    EXPECT_TRUE(agent->enabled());
    EXPECT_FLOAT_EQ(agent->speed, 5.f);
    ASSERT_NE(rider->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(rider->GetComponent<CapsuleCollider>()->enabled());
    // About 350 units to his left, pulled back inside the ground's edge (x = -60).
    EXPECT_NEAR(r->dest.x, -60.f, 1.f);
    while (world->clock().time() - t0 < 9.9) world->Step(kDt);
    EXPECT_TRUE(rider->activeSelf());
    while (world->clock().time() - t0 < 10.1) world->Step(kDt);
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_EQ(rider->node().parent(), gc->bikeTrafficDriverPool.get());
    EXPECT_FALSE(r->enabled());
}

TEST_F(BikeRider, WithoutARideStartHeStaysOnWithAnError) {
    options.trafficCars = 0;
    Load();
    MakeBike(false);
    LogCapture log;
    rider->GetComponent<MBikeTrafficDriver>()->SetEnabled(true);
    EXPECT_TRUE(log.Contains("AbilityStartLocation"));
    EXPECT_EQ(rider->node().parent(), seat);
    // Longer than the ten seconds after which a rider is pooled, which shows that no such
    // countdown was started.
    Run(11);
    EXPECT_TRUE(rider->activeSelf());
}

// A traffic car stops and honks while the player stands in its sensor.
class PauseOnPlayer : public DriveWorld {};

TEST_F(PauseOnPlayer, StopsAndHonksForThePlayerOnly) {
    struct Case {
        const char* tag;
        bool pauses;
    };
    for (Case k : {Case{"Player", true}, Case{"Pedestrain", false}, Case{"TrafficCar", false}}) {
        Load();
        TrafficCar c = CarOnRoad();
        ASSERT_TRUE(c);
        // Waits until the car is really driving, so that standing still later can only come from
        // the pause.
        ASSERT_TRUE(RunUntil([&] { return c.ai->movingSteps() > 30; }));
        auto* pause = c.car->GetComponent<TrafficPauseOnPlayer>();
        ASSERT_EQ(pause->AiVehicle.get(), c.ai);
        audio->CillisionAudioSouce->Stop();
        // The honk is recognised by the clip being set at all, so an earlier one must be cleared.
        audio->CillisionAudioSouce->clip = nullptr;

        // Someone steps into the sensor, in front of the bumper.
        Entity* walker = world->CreateEntity("Walker");
        walker->tag = k.tag;
        auto* rb = walker->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        walker->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
        BoxCollider& sensor = *c.source->m_SensorBoxCollider;
        // Worked out from the car's present position on every call, as the sensor moves with the
        // car. The capsule's centre ends up 0.5 above the sensor's: 1 up from the walker, less the
        // 0.5 taken off.
        auto place = [&] {
            walker->node().SetPosition(c.car->node().TransformPoint(sensor.center()) -
                                       Vec3{0, 0.5f, 0});
        };
        place();
        Frames(3);
        EXPECT_EQ(c.ai->paused(), k.pauses) << k.tag;
        EXPECT_EQ(!c.ai->enabled(), k.pauses) << k.tag;
        const bool honked = audio->CillisionAudioSouce->clip != nullptr;
        EXPECT_EQ(honked, k.pauses) << k.tag;
        if (k.pauses) {
            const Vec3 held = c.car->node().position();
            for (int i = 0; i < 30; ++i) {
                place();
                Frames(1);
            }
            EXPECT_LT(Distance(c.car->node().position(), held), 0.05f);
        }
        // He walks away: it drives on.
        walker->node().SetPosition({-50, 0, -50});
        Frames(3);
        // For the other two tags this checks that the car was not disturbed at all.
        EXPECT_FALSE(c.ai->paused()) << k.tag;
        EXPECT_TRUE(c.ai->enabled()) << k.tag;
        EXPECT_TRUE(c.ai->aiEnabled()) << k.tag;
    }
}

// The player's seated figure opens the door as it appears and closes it a second later.
class SeatedFigure : public DriveWorld {};

TEST_F(SeatedFigure, OpensTheDoorAtOnceAndClosesItASecondLater) {
    Load();
    TrafficCar c = CarOnRoad();
    ASSERT_TRUE(c);
    Entity* figure = gc->CarDrive.get();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->GetComponent<CarDriver>(), nullptr);
    Take(*c.source);
    EXPECT_EQ(figure->GetComponent<CarDriver>()->carAnim.get(), c.source->m_Animator.get());
    EXPECT_EQ(audio->audioSource->clip, audio->doorCarOpenClips[0]);
    EXPECT_TRUE(audio->audioSource->isPlaying());
    Frames(2);
    EXPECT_EQ(c.source->m_Animator->GetCurrentStateName(), "Open");
    // Still short of the second at which the door closes; the 0.15 s that follow take it past.
    Run(0.9);
    EXPECT_EQ(audio->audioSource->clip, audio->doorCarOpenClips[0]);
    Run(0.15);
    EXPECT_EQ(audio->audioSource->clip, audio->doorCarCloseClips[0]);
    Frames(2);
    EXPECT_EQ(c.source->m_Animator->GetCurrentStateName(), "Closed");

    // Hidden as the player leaves: its own exit animation.
    c.source->ExitVehicle(player);
    // ExitVehicle() also deactivates the figure, so its animator has not used the trigger up.
    EXPECT_TRUE(figure->GetComponent<Animator>()->GetTrigger("CarExit"));
}

TEST_F(SeatedFigure, JetpackTriggerLogsThePlayerOnly) {
    options.trafficCars = 0;
    Load();
    Entity* pack = world->CreateEntity("JetPack");
    pack->node().SetPosition({-30, 0, 30});
    auto* trigger = pack->AddComponent<BoxCollider>();
    trigger->SetTrigger(true);
    trigger->SetSize({3, 3, 3});
    pack->AddComponent<MJetPack>();
    LogCapture log;
    Entity* someone = world->CreateEntity("Someone");
    someone->tag = "Pedestrain";
    someone->AddComponent<Rigidbody>()->SetKinematic(true);
    someone->AddComponent<SphereCollider>();
    // He stands exactly where the player will, so only the tag tells the two apart.
    someone->node().SetPosition({-30, 0, 30});
    Frames(3);
    EXPECT_FALSE(log.Contains("Player   "));
    PutPlayer({-30, 0, 30});
    Frames(3);
    EXPECT_TRUE(log.Contains("Player   " + player->name));
}

}  // namespace
}  // namespace cr::test
