#pragma once
// The second half of the demo's playthrough, after the chase: everything else a player does in
// the open world, each through the HUD as a finger would press it (the buttons where they are
// drawn, refused when a finger could not press them) and the stick:
//   out of the car; the scope (ZOOM held with the sniper rifle); each of the three powers; each
//   reward of the reward dialog (car, bike, tank, helicopter, jetpack) taken after its ad, then
//   ridden: ENTER, a few seconds of driving or flying, a rocket where the ride has a launcher,
//   and the ride's own leave button.
// A step that cannot be done in its time is given up with a line naming it, and the tour goes
// on with the next; the demo's summary names every stage that did not happen.
#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace cr {

class Entity;
class GameApp;
struct PlayerDescription;

class DemoTour {
public:
    explicit DemoTour(GameApp& app);
    /// The stages it marks, in order (the demo lists them with its own).
    static std::vector<std::string> StageNames();
    /// One frame of the tour; `mark` reports a stage that happened.
    void Frame(Entity* player, const PlayerDescription& me, const std::function<void(const std::string&)>& mark);
    bool finished() const { return step_ >= steps_.size(); }

    /// Presses the HUD button NAME the way a finger does, holding it `frames` frames; false when
    /// no finger could press it now.
    static bool Tap(GameApp& app, const std::string& name, int frames = 1);

private:
    enum class Result { Going, Done, GiveUp };
    struct Step {
        std::string stage;  // marked when it is done; empty for a step that only leads up to one
        double timeout;
        std::function<Result(Entity* player, const PlayerDescription& me, double t)> run;
    };
    void Next();
    void AddRide(const std::string& reward, int index);

    GameApp& app_;
    std::vector<Step> steps_;
    size_t step_ = 0;
    double stepStart_ = -1;
    double nextTry_ = 0;
    int counts_[3] = {0, 0, 0};  // the powers' counts when their step began
    std::string rideName_;
    Vec3 rideFrom_{};
    bool rocketFired_ = false;
    bool asked_ = false;
    int taps_ = 0;  // ENTER pressed beside the drop  // the reward is asked for: the drop comes with the ad's end
};

}  // namespace cr
