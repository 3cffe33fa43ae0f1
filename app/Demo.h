#pragma once
// The autopilot of `cityrush --demo`: it plays the open world as a player would, through the
// same controls a player has (the stick and buttons, walking to a point, the drive abilities'
// enter and leave, the HUD's buttons and the console's kill report), prints one status line per
// second and a summary, and says which stages of its route happened.
#include <string>
#include <vector>

#include <memory>

#include "app/DemoDriver.h"
#include "app/DemoTour.h"
#include "platform/math/Math.h"

namespace cr {

class GameApp;
class Entity;

class Demo {
public:
    /// Longest a player may be left with nothing to press before the run fails.
    static constexpr double kMaxNoWaySeconds = 10;
    /// Headless run length without --seconds (game time and the ads' pauses): the whole
    /// playthrough fits with room to spare.
    static constexpr double kDefaultSeconds = 2400;
    /// `tourRequired`: the tour after the chase decides the verdict too (else only the route).
    Demo(GameApp& app, bool tourRequired);
    /// Called once per frame after the world stepped.
    void Frame();
    /// Prints the summary; returns 0 when every stage happened, else 1.
    int Finish();

    struct Stage {
        std::string name;
        bool done = false;
        bool required = true;  // the run fails without it
    };
    const std::vector<Stage>& stages() const { return stages_; }

private:
    enum class Step { Start, WalkToCar, TakeCar, Drive, GetWanted, Chased, GetOut, ShotAt,
                      WalkToPoliceCar, TakePoliceCar, LeaveWrongCar, Escape, Roam };
    void Mark(const std::string& name);
    bool StageDone(const std::string& name) const;
    void Go(Step next);
    void Status();
    /// Watches that the player always has a way on: some button a finger can press.
    void WatchWayOn();
    std::string Doing() const;
    bool Timeout(double seconds, const char* stage);
    /// At the wheel along a way through the city; plans a new one when it loses the way.
    void DriveOn(Entity* player, RouteChoice choice, float cruise);
    /// On foot toward a point, stepping aside when something holds him.
    void WalkToward(Entity* player, const Vec3& target);
    /// The police car to take: the nearest standing one (its officer out), else the nearest.
    Entity* PoliceCarToTake(Entity* player, float& distance, bool& standing);
    bool NearestOfficer(Entity* player, Vec3& at);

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
    bool died_ = false;
    std::string dieStage_ = "die and revive";  // the stage's name (it says so when the console killed him)
    bool cheated_ = false;
    double revivedAt_ = -1, tourEnd_ = 0;
    Vec3 revivedWhere_{};
    DemoWalker walker_;
    bool ended_ = false;  // the summary is out: the run ends
    double nextRevive_ = 0;
    double nextDialogCheck_ = 0;  // real time
    bool outOfTimeUp_ = false;
    std::string moreTimeFor_;  // the mission try more time was bought for
    std::string outOfTimeChoice_;  // the out-of-time dialog's button he presses
    Vec3 escapeFrom_{};
    // Where the getaway car was when last checked: one that has not got anywhere for a long
    // while (wedged against another car) is left for another.
    Vec3 escapeCheckAt_{};
    double escapeCheckTime_ = 0;
    DemoDriver driver_;
    int plans_ = 0;
    // The walker: where he was when last checked, and a step aside under way.
    Vec3 walkCheckAt_{};
    double walkCheckTime_ = 0, sidestepUntil_ = 0, nextWalk_ = 0;
    int sidesteps_ = 0;
    // The police car he went for, and one that would not let him in.
    const Entity* takingCar_ = nullptr;
    const Entity* skipCar_ = nullptr;
    double skipUntil_ = 0;
    std::vector<Vec3> avoid_;  // where cars he does not want stand
    int enterFails_ = 0;
    // The car he walks to, the nearest he came to it and since when: a car he comes no nearer
    // to (the way to it blocked) is given up for another.
    const Entity* approachCar_ = nullptr;
    float approachBest_ = 0;
    double approachSince_ = 0;
    std::unique_ptr<DemoTour> tour_;
    // The longest stretch with no way on (nothing a finger could press), real seconds, and
    // what the run was doing then.
    double noWaySince_ = -1, longestNoWay_ = 0;
    std::string noWayDuring_;
};

}  // namespace cr
