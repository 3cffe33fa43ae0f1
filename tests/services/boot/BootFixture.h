#pragma once
// Launches of the game from its boot scene, on a temporary data directory: each Launch() is a
// new process start (a fresh world) over the same stored settings and remote configuration.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/scene/World.h"

namespace cr::testing {

class BootTest : public ::testing::Test {
protected:
    BootTest();
    ~BootTest() override;

    /// What the remote-config file says from now on.
    void Serve(const std::string& json);
    /// A previous launch that fetched and activated what is served now.
    void ActivateServed();
    /// Starts the game at the boot scene.
    void Launch();
    /// Frames of 1/30 s for `seconds` of real time.
    void Run(float seconds);

    std::string dir;
    std::unique_ptr<World> world;
};

}  // namespace cr::testing
