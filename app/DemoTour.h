#pragma once
// The second half of the demo's playthrough, after the chase: everything else a player does in
// the open world, each through the HUD as a finger would press it (the buttons where they are
// drawn, refused when a finger could not press them) and the stick:
//   out of the car; the scope (ZOOM held with the sniper rifle); each of the three powers; each
//   reward of the reward dialog (car, bike, tank, helicopter, jetpack) taken after its ad, then
//   ridden: ENTER, a few seconds of driving or flying, a rocket where the ride has a launcher,
//   and the ride's own leave button; then the city's own rides (app/DemoMissions.cpp): a parked
//   car driven to the plaza, the motorcycle, the armed tank and its rockets, the jet and a
//   traffic bike; then the three dealers' missions, each played to its banner.
// A step that cannot be done in its time is given up with a line naming it, and the tour goes
// on with the next; the demo's summary names every stage that did not happen.
#include <functional>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/DemoDriver.h"
#include "platform/math/Math.h"
#include "platform/scene/Object.h"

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
    enum class Result { Going, Done, GiveUp, Retry };  // Retry: the step before again
    struct Step {
        std::string stage;  // marked when it is done; empty for a step that only leads up to one
        double timeout;
        std::function<Result(Entity* player, const PlayerDescription& me, double t)> run;
    };
    void Next();
    /// Picks a street some way off to walk to before the next reward.
    void Relocate(Entity* player);
    void AddRide(const std::string& reward, int index);
    // The city's rides and the missions (app/DemoMissions.cpp).
    void AddCityRides();
    /// A ride of the city's: `find` names the vehicle (after `setup`, a console line standing for
    /// the walk a player would make to it, when not empty); `ride` plays the time on it and says
    /// when it is over; while none is found he walks toward `seek` (when given).
    void AddCityRide(const std::string& stage, const std::string& setup, std::function<Entity*(Entity*)> find,
                     std::function<bool(Entity*, double)> ride, std::function<Vec3(Entity*)> seek = {});
    void AddMission(const std::string& kind, const std::string& stage);
    bool MissionFrame(const std::string& kind, Entity* player, const PlayerDescription& me, double now);
    /// At the wheel toward `target`: true, brakes on, once within `arrive`.
    bool DriveTo(Entity* player, const Vec3& target, float arrive, float cruise);
    /// Brakes, then the ride's leave button; true on foot.
    bool LeaveRide(const PlayerDescription& me);
    /// Walks up to `vehicle` and presses ENTER beside it; true once seated in it.
    bool TakeRide(Entity* player, const PlayerDescription& me, Entity* vehicle);
    /// To `target`: in the car he came with when it is at hand and the way is long, else on foot.
    bool GoTo(Entity* player, const PlayerDescription& me, const Vec3& target, float arrive);
    /// Turns the view toward `at` with the look axes (as a finger dragging on the right half);
    /// true when the screen's middle is on it.
    bool LookAt(const Vec3& at);
    static void WalkStop();

    GameApp& app_;
    std::vector<Step> steps_;
    size_t step_ = 0;
    double stepStart_ = -1;
    double nextTry_ = 0;
    int counts_[3] = {0, 0, 0};  // the powers' counts when their step began
    std::string rideName_;
    Vec3 rideFrom_{};
    bool rocketFired_ = false;
    bool asked_ = false;  // the reward is asked for: the drop comes with the ad's end
    int retries_ = 0;
    Vec3 relocateTo_{};
    double relocateUntil_ = 0;
    Vec3 relocateCheckAt_{};  // where he was when last checked on the way
    double relocateCheckTime_ = 0;
    int turns_ = 0;
    double offAt_ = -1;  // when he got off the ride
    int taps_ = 0;  // ENTER pressed beside the drop
    // The city's rides and the missions.
    DemoWalker walker_;
    DemoDriver driver_;
    Ref<Entity> rideTarget_, car_;  // the vehicle gone for; the car he came with
    int phase_ = 0, attempts_ = 0, firedBefore_ = 0;
    double phaseStart_ = 0;
    Vec3 gate_{};  // the stunt gate he drives for
    Vec3 seekAt_{};  // where he heads while looking for a ride; the dealer's place
    double nextLook_ = 0;  // the slow looks (every vehicle, the mission's state) twice a second or so
    Json mission_;
    Ref<Entity> stolen_;
    double pauseTapAt_ = 0;  // real time
    double stoppedSince_ = 0, noCarSince_ = 0;  // the mission's clock stopped; no car about
    int kills_ = 0;  // the officers' mission: kills seen, and when the last one came
    double lastKill_ = 0;
    double nextPower_ = 0;
    Vec3 stuntCheckAt_{};  // the stunt gates: where his car was, and when
    double stuntCheckTime_ = 0;
    Ref<Entity> stuckCar_;  // the stunt gates: the car stuck for good, being left  // the officers' mission: when a power may be used again
    Ref<Entity> badCar_;  // one that would not let him in
    Ref<Entity> taking_;  // the vehicle TakeRide goes for, since when
    double takingSince_ = 0;
    double seekSince_ = -1, setupAt_ = 0;  // a city ride: looking for it since; the setup's next run
    // GoTo at the wheel: where the car was at the last check, and whether it was held there.
    double goCheckAt_ = 0;
    Vec3 goCheckWhere_{};
    bool goHeld_ = false;
    std::vector<std::string> marks_;  // stages a step saw happen on the way
};

}  // namespace cr
