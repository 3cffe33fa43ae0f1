#pragma once
// Shared fixtures of the navigation tests: the test city's mesh, built once per test process
// and handed out as fresh copies (from its baked bytes), and a world with that mesh loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestCity.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Entity.h"
#include "platform/scene/World.h"

namespace cr::test {

inline CityPlan TestPlan() {
    CityPlan p;
    p.blocks = 3;
    p.parkEvery = 5;  // block (1, 1), the middle one, is a park
    return p;
}

inline NavMeshSettings TestSettings() {
    NavMeshSettings s;
    s.tileSize = 48;
    return s;
}

inline const std::vector<uint8_t>& TestCityBytes() {
    static const std::vector<uint8_t> bytes = [] {
        auto mesh = NavMeshData::Build(MakeCity(TestPlan()), TestSettings());
        return mesh ? mesh->ToBytes() : std::vector<uint8_t>{};
    }();
    return bytes;
}

inline std::unique_ptr<NavMeshData> TestCityMesh() { return NavMeshData::FromBytes(TestCityBytes(), 0); }

/// A world with the test city's mesh.
struct NavWorld {
    World world;
    NavigationSystem& nav = world.System<NavigationSystem>();
    CityPlan plan = TestPlan();
    static constexpr float kFrame = 1.f / 30;

    NavWorld() {
        nav.SetNavMesh(TestCityMesh());
        // Carving finishes within the frame however slow the machine (sanitizers): tests
        // count frames, never milliseconds.
        nav.carveBudgetMilliseconds = 1e6f;
    }

    NavMeshAgent* Walker(const Vec3& at, const std::string& name = "Walker") {
        Entity* e = world.CreateEntity(name);
        e->node().SetPosition(at);
        return e->AddComponent<NavMeshAgent>();
    }
    /// Runs frames until `done` holds or `seconds` of game time pass; true when it held.
    template <class Pred>
    bool RunUntil(Pred done, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            world.Step(kFrame);
            if (done()) return true;
        }
        return false;
    }
    void Run(float seconds) {
        RunUntil([] { return false; }, seconds);
    }
};

/// A scratch directory, removed with its contents afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("cityrush-nav-" + std::string(info ? info->name() : "x") + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

inline float Horizontal(const Vec3& a, const Vec3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace cr::test
