#pragma once
// A flat test ground with real physics, and the measurements a driving test rig makes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleFactory.h"
#include "platform/vehicle/VehicleRegistry.h"

namespace cr::test {

/// One frame per physics step keeps the measurements exact.
constexpr float kStep = 0.02f;

struct DrivingRig {
    World world;
    PhysicsWorld& physics = world.System<PhysicsWorld>();
    Entity* ground = nullptr;

    DrivingRig() {
        ground = world.CreateEntity("Ground");
        ground->AddComponent<PlaneCollider>();
        Input::System()->Clear();
    }

    void Step(float seconds = kStep) {
        int n = std::max(1, static_cast<int>(std::lround(seconds / kStep)));
        for (int i = 0; i < n; ++i) world.Step(kStep);
    }
    /// Steps until `done` holds or `limit` seconds pass; returns the seconds it took (or a
    /// value above the limit).
    template <class Pred>
    float StepUntil(Pred done, float limit) {
        float t = 0;
        while (t <= limit) {
            if (done()) return t;
            world.Step(kStep);
            t += kStep;
        }
        return t;
    }

    Entity* Box(const char* name, const Vec3& center, const Vec3& size) {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(center);
        e->AddComponent<BoxCollider>()->SetSize(size);
        return e;
    }

    /// A car that has settled on its wheels, engine running, in the player's hands.
    CarController* PlayerCar(VehicleKind kind = VehicleKind::Car, const VehicleParams& p = {}) {
        Entity* e = BuildVehicle(world, kind, p);
        Step(1.f);  // settle on the springs
        auto* car = e->GetComponent<CarController>();
        car->StartEngine();
        Vehicles::RegisterPlayerVehicle(car);
        return car;
    }

    static void Stick(float vertical, float horizontal = 0) {
        Input::SetAxis(InputSource::Console, "Vertical", vertical);
        Input::SetAxis(InputSource::Console, "Horizontal", horizontal);
    }
    static void Button(const char* name, bool held) { Input::SetButton(InputSource::Console, name, held); }
};

/// Heading of a node in degrees (0 = +z, 90 = +x).
inline float Heading(const Node& n) {
    Vec3 f = n.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

}  // namespace cr::test
