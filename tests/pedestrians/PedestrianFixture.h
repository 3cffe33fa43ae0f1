#pragma once
// A small world for the street-life tests: a ground plane, the real templates, and a clock
// stepped in frames of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Colliders.h"
#include "platform/scene/World.h"
#include "scenes/pedestrians/Pedestrians.h"
#include "scenes/pedestrians/StreetProps.h"

namespace cr::test {

class StreetWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60;
    World world;

    void SetUp() override {
        RegisterPedestrianTemplates();
        RegisterStreetPropTemplates();
        world.CreateEntity("Ground")->AddComponent<PlaneCollider>();
    }
    void Run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    Entity* Make(const char* templateName, const Vec3& at = {}) {
        return Instantiate(TemplateStore::Find(templateName), at);
    }
};

}  // namespace cr::test
