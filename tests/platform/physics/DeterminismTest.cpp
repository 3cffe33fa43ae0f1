// The same scene stepped twice gives the same world, bit for bit.
#include <cstring>

#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

namespace cr::test {
namespace {

// Two runs of one scene are compared by a single running hash. RunScene builds a fresh world,
// steps it 600 times with scripted inputs and feeds the position and rotation of each moving
// entity through Mix, then adds the callback logs of the ground and the zone. Mix depends on the
// order of its bytes, so objects and steps must be visited in the same order in both runs. The
// test needs equal hashes for equal input and a different one for a tiny change.
uint64_t Mix(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;  // FNV-1a
    return h;
}

/// A small busy scene: a stack that topples, balls thrown into it, a kinematic sweeper, a
/// trigger that counts visitors and a driven car; returns a hash of 600 steps.
uint64_t RunScene(float throwSpeed) {
    // The world is local to the call, so the second run starts without bodies, contacts or sleep
    // states from the first.
    World world;
    Entity* ground = world.CreateEntity("Ground");
    ground->AddComponent<PlaneCollider>();
    auto* log = ground->AddComponent<Recorder>();
    std::vector<Entity*> moving;
    for (int i = 0; i < 6; ++i) {
        Entity* e = world.CreateEntity("Crate" + std::to_string(i));
        // Odd crates are shifted by 5 cm, so the stack rests unevenly from the start.
        e->node().SetPosition({0.05f * float(i % 2), 0.5f + float(i), 4});
        e->AddComponent<BoxCollider>();
        e->AddComponent<Rigidbody>()->SetMass(2);
        moving.push_back(e);
    }
    for (int i = 0; i < 4; ++i) {
        Entity* e = world.CreateEntity("Ball" + std::to_string(i));
        e->node().SetPosition({-6.f + float(i), 1 + 0.5f * float(i), 4});
        e->AddComponent<SphereCollider>()->SetRadius(0.3f);
        auto* rb = e->AddComponent<Rigidbody>();
        rb->SetVelocity({throwSpeed, 2, 0.1f * float(i)});
        e->AddComponent<Recorder>();
        moving.push_back(e);
    }
    Entity* zone = world.CreateEntity("Zone");
    zone->node().SetPosition({3, 1, 4});
    auto* zb = zone->AddComponent<BoxCollider>();
    zb->SetSize({2, 2, 2});
    zb->SetTrigger(true);
    auto* zoneLog = zone->AddComponent<Recorder>();
    Entity* sweeper = world.CreateEntity("Sweeper");
    sweeper->node().SetPosition({-10, 0.5f, 8});
    sweeper->AddComponent<BoxCollider>()->SetSize({1, 1, 6});
    sweeper->AddComponent<Rigidbody>()->SetKinematic(true);
    Entity* car = world.CreateEntity("Car");
    car->node().SetPosition({0, 0.3f, -6});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1000);
    rb->SetCenterOfMass({0, -0.2f, 0});
    auto* body = car->AddComponent<BoxCollider>();
    body->SetSize({1.8f, 0.6f, 4});
    body->SetCenter({0, 0.5f, 0});
    std::vector<WheelCollider*> wheels;
    for (float x : {-0.8f, 0.8f})
        for (float z : {1.3f, -1.3f}) {
            Entity* w = world.CreateEntity("Wheel", &car->node());
            w->node().SetLocalPosition({x, 0.3f, z});
            wheels.push_back(w->AddComponent<WheelCollider>());
            wheels.back()->radius = 0.35f;
        }
    moving.push_back(car);
    moving.push_back(sweeper);

    uint64_t h = 1469598103934665603ull;
    for (int step = 0; step < 600; ++step) {
        sweeper->node().Translate({0.03f, 0, 0}, false);
        for (auto* w : wheels) {
            // Drive lasts for steps 0 to 299 and steering begins at 201, so the car goes straight
            // under power, then turns under power, then coasts in a turn.
            w->motorTorque = step < 300 ? 250.f : 0.f;
            w->steerAngle = step > 200 ? 15.f : 0.f;
        }
        world.Step(Clock::kFixedDeltaTime);
        // The vector keeps the order of creation, which makes the hash independent of where the
        // entities lie in memory.
        for (Entity* e : moving) {
            Vec3 p = e->node().position();
            Quat q = e->node().rotation();
            // The raw bytes go in with no rounding, so a difference in the last bit of one float
            // at any step changes the input to everything after it.
            h = Mix(h, &p, sizeof p);
            h = Mix(h, &q, sizeof q);
        }
    }
    // Logs add the text, number and order of callbacks, which positions alone might not reveal.
    for (auto* l : {log, zoneLog})
        for (auto& line : l->log) h = Mix(h, line.data(), line.size());
    return h;
}

TEST(PhysicsDeterminism, SixHundredStepsTwiceGiveTheSameWorld) {
    // A plain TEST has no fixture to prepare the thread, so it is claimed here before the first
    // world is made.
    MainThread::Claim();
    uint64_t first = RunScene(8);
    EXPECT_EQ(RunScene(8), first);
    // This guards the test itself: a hash that ignored the motion would pass the equality above
    // every time.
    EXPECT_NE(RunScene(8.001f), first) << "the hash sees a millimetre-per-second change";
}

}  // namespace
}  // namespace cr::test
