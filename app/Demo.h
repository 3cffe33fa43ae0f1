#pragma once
// The autopilot of `cityrush --demo`: it plays the open world as a player would, through the
// same controls a player has (the stick and buttons, walking to a point, the drive abilities'
// enter and leave, the HUD's buttons and the console's kill report), prints one status line per
// second and a summary, and says which stages of its route happened.
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace cr {

class GameApp;
class Entity;

class Demo {
public:
    explicit Demo(GameApp& app);
    /// Called once per frame after the world stepped.
    void Frame();
    /// Prints the summary; returns 0 when every stage happened, else 1.
    int Finish();

    struct Stage {
        std::string name;
        bool done = false;
    };
    const std::vector<Stage>& stages() const { return stages_; }

private:
    enum class Step { Start, WalkToCar, TakeCar, Drive, GetWanted, Chased, GetOut, ShotAt,
                      WalkToPoliceCar, TakePoliceCar, Escape, Roam };
    void Mark(const std::string& name);
    void Go(Step next);
    void Status();
    bool Timeout(double seconds, const char* stage);
    void Steer(Entity* player, const Vec3& target, float throttle);

    GameApp& app_;
    std::vector<Stage> stages_;
    Step step_ = Step::Start;
    double stepStart_ = 0;
    double nextStatus_ = 1;
    double nextPlan_ = 0;
    double lastWall_ = 0;
    long lastFrame_ = 0;
    Vec3 mark_{};
    float health_ = 100;
    bool reported_ = false;
    Vec3 escapeTo_{};
    Vec3 roadTarget_{};
    Vec3 stuckAt_{};
    double stuckSince_ = 0, reverseUntil_ = 0;
    float reverseSteer_ = 1;
    int turns_ = 0;
};

}  // namespace cr
