#pragma once
// Loads a scene by name behind a loading panel:
//   LoadingScreen::Load(world, "OpenWorld");
// The panel (a full-screen canvas on top of everything, kept across the load) shows for at
// least one drawn frame, then the scene is replaced, then the panel hides itself. An unknown
// scene name logs one line and nothing changes.
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/World.h"

namespace cr {

class LoadingScreen {
public:
    /// Starts loading; false (with one log line) for an unknown scene. Asking again while a
    /// load is under way retargets it: the last name asked for is the one loaded.
    static bool Load(World& world, std::string_view sceneName);
    static bool IsLoading(World& world);
    /// The panel's entity ("LoadingScreen"), made on first use.
    static Entity* Panel(World& world);
    /// The canvas order of the panel: above every other canvas of the game.
    static constexpr int kSortingOrder = 10000;
};

/// The component on the panel that runs a load, frame by frame.
class LoadingPanel : public Component {
public:
    /// The scene being loaded, empty when idle.
    const std::string& target() const { return target_; }
    /// The load's steps done, 0 to 1 (drives the panel's bar): a third once the panel is
    /// drawn over the old scene, two thirds when the new one is built, 1 when it has run.
    float progress() const { return progress_; }

    void Begin(std::string sceneName);
    void Update() override;

private:
    enum class Step { Idle, Shown, Loading };
    void SetBar(float v);
    std::string target_;
    Step step_ = Step::Idle;
    float progress_ = 0;
    uint64_t shownAt_ = 0;  // frame count when the panel came up
};

}  // namespace cr
