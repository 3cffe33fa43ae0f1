#include "app/Demo.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/GameApp.h"
#include "platform/character/PlayerCommands.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "platform/lanes/LaneGraphManager.h"
#include "police/MPoliceCar.h"
#include "scenes/city/City.h"
#include "police/PoliceState.h"
#include "traffic/TrafficState.h"

namespace cr {
namespace {
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
std::optional<PlayerDescription> Me(Entity* p) { return p ? PlayerCommands::Describe(p) : std::nullopt; }

// A point `ahead` lane points further along the car lane nearest to `from`, into the next lane
// at its end: where a driver who keeps to the road is heading. `turn` picks among the ways on.
bool RoadAhead(World& w, const Vec3& from, int ahead, int turn, Vec3& out) {
    City* city = FindCity(w);
    if (!city || !city->lanes) return false;
    const LaneGraph& g = city->lanes->lanes();
    PointRef at;
    if (!g.Nearest(from, VehicleType::Car, at)) return false;
    const Lane* lane = g.at(at.lane);
    int i = at.point;
    for (int k = 0; k < ahead && lane; ++k) {
        if (++i >= static_cast<int>(lane->pointCount())) {
            const auto& next = lane->next();
            if (next.empty()) break;
            lane = g.at(next[static_cast<size_t>(turn) % next.size()]);
            i = 0;
        }
    }
    if (!lane) return false;
    out = lane->point(static_cast<size_t>(std::min<int>(i, static_cast<int>(lane->pointCount()) - 1))).position;
    return true;
}
}  // namespace

Demo::Demo(GameApp& app) : app_(app) {
    for (const char* s : {"appear", "walk to a traffic car", "take it", "drive through the traffic", "wanted",
                          "chased", "get out", "shot at", "take a police car", "escape"})
        stages_.push_back({s, false});
    lastWall_ = WallSeconds();
}

void Demo::Mark(const std::string& name) {
    for (auto& s : stages_)
        if (s.name == name && !s.done) {
            s.done = true;
            app_.console().Print("demo: " + name);
        }
}

void Demo::Go(Step next) {
    step_ = next;
    stepStart_ = app_.world().clock().time();
    nextPlan_ = 0;
}

bool Demo::Timeout(double seconds, const char* stage) {
    if (app_.world().clock().time() - stepStart_ < seconds) return false;
    app_.console().Print(std::string("demo: gave up on: ") + stage);
    return true;
}

// Drives toward a point with the stick: throttle forward, steer by the angle to the target.
// Stuck against something for two seconds, it backs off with the wheel turned, as a driver
// would, and tries again.
void Demo::Steer(Entity* player, const Vec3& target, float throttle) {
    Vec3 pos = player->node().position();
    double now = app_.world().clock().time();
    if (now < reverseUntil_) {
        Input::SetAxis(InputSource::Console, "Vertical", -1);
        Input::SetAxis(InputSource::Console, "Horizontal", reverseSteer_);
        return;
    }
    if (now - stuckSince_ > 2.0) {
        if (Distance(pos, stuckAt_) < 1.5f) {
            reverseUntil_ = now + 1.5;
            reverseSteer_ = reverseSteer_ > 0 ? -1.f : 1.f;
        }
        stuckAt_ = pos;
        stuckSince_ = now;
    }
    Vec3 fwd = player->node().forward();
    Vec3 to = target - pos;
    float side = Cross(Vec3{fwd.x, 0, fwd.z}, Vec3{to.x, 0, to.z}).y;  // > 0: target to the left
    float steer = mathf::Clamp(-side / std::max(1.f, Vec3{to.x, 0, to.z}.Length()) * 2.f, -1, 1);
    Input::SetAxis(InputSource::Console, "Vertical", throttle);
    Input::SetAxis(InputSource::Console, "Horizontal", steer);
}

void Demo::Frame() {
    World& w = app_.world();
    double now = w.clock().time();
    Console& console = app_.console();
    Entity* player = PlayerCommands::FindPlayer();
    auto me = Me(player);
    if (me) Mark("appear");
    if (me && me->health < health_) {
        if (step_ >= Step::GetOut) Mark("shot at");
        health_ = me->health;
    }
    bool plan = now >= nextPlan_;
    if (plan) nextPlan_ = now + 0.5;

    switch (step_) {
        case Step::Start:
            if (me && now > 1) Go(Step::WalkToCar);
            break;
        case Step::WalkToCar: {
            // Walk toward the traffic car nearest to the player; traffic stops for a pedestrian
            // in front of it, and the drive ability takes it once it is in reach.
            TrafficStateInfo t = TrafficState();
            if (me && t.hasNearest && plan) {
                if (t.nearestDistance < 9) {
                    Mark("walk to a traffic car");
                    console.RunNow("enter");
                    Go(Step::TakeCar);
                } else {
                    PlayerCommands::WalkTo(player, t.nearestPosition.x, t.nearestPosition.z);
                }
            }
            if (Timeout(90, "walk to a traffic car")) Go(Step::GetWanted);
            break;
        }
        case Step::TakeCar:
            if (me && me->mode == "car") {
                Mark("take it");
                mark_ = player->node().position();
                Go(Step::Drive);
            } else if ((plan && me && me->ride == "none") || Timeout(15, "take it")) {
                Go(Step::WalkToCar);  // missed it: go for the next one
            }
            break;
        case Step::Drive:
            // Along the road, as traffic does.
            if (player && plan) RoadAhead(w, player->node().position(), 18, turns_++, roadTarget_);
            if (player) Steer(player, roadTarget_, 0.7f);
            if (player && Distance(player->node().position(), mark_) > 40) Mark("drive through the traffic");
            if ((stages_[3].done && now - stepStart_ > 10) || now - stepStart_ > 25) Go(Step::GetWanted);
            break;
        case Step::GetWanted:
            if (!reported_) {
                console.RunNow("cheat kills 8");
                reported_ = true;
            }
            // Wait for them where we are: brakes on.
            Input::SetAxis(InputSource::Console, "Vertical", 0);
            Input::SetAxis(InputSource::Console, "Horizontal", 0);
            Input::SetButton(InputSource::Console, "handbrake", true);
            if (PoliceState().stars > 0) {
                Mark("wanted");
                Go(Step::Chased);
            } else if (Timeout(15, "wanted")) {
                Go(Step::GetOut);
            }
            break;
        case Step::Chased:
            // Let them come: slow driving keeps the chase close.
            Input::SetAxis(InputSource::Console, "Vertical", 0);
            if (PoliceState().cars > 0) {
                Mark("chased");
                if (now - stepStart_ > 12) Go(Step::GetOut);
            } else if (Timeout(30, "chased")) {
                Go(Step::GetOut);
            }
            break;
        case Step::GetOut:
            Input::SetAxis(InputSource::Console, "Vertical", 0);
            Input::SetAxis(InputSource::Console, "Horizontal", 0);
            Input::SetButton(InputSource::Console, "handbrake", false);
            if (me && me->mode == "foot" && me->ride == "none") {
                Mark("get out");
                Go(Step::ShotAt);
            } else if (plan && me && me->ride == "seated") {
                console.RunNow("exit");
            }
            if (Timeout(10, "get out")) Go(Step::ShotAt);
            break;
        case Step::ShotAt:
            if (stages_[7].done || Timeout(40, "shot at")) Go(Step::WalkToPoliceCar);
            break;
        case Step::WalkToPoliceCar: {
            // The nearest police car, and walk to it.
            Vec3 best{};
            float bestD = std::numeric_limits<float>::max();
            for (MPoliceCar* car : w.FindObjectsOfType<MPoliceCar>())
                if (player) {
                    float d = Distance(car->node().position(), player->node().position());
                    if (d < bestD) {
                        bestD = d;
                        best = car->node().position();
                    }
                }
            if (plan && bestD < std::numeric_limits<float>::max()) {
                if (bestD < 9) {
                    console.RunNow("enter");
                    Go(Step::TakePoliceCar);
                } else {
                    PlayerCommands::WalkTo(player, best.x, best.z);
                }
            }
            if (Timeout(60, "take a police car")) Go(Step::Escape);
            break;
        }
        case Step::TakePoliceCar:
            if (me && me->mode == "car") {
                if (me->vehicle.find("Police") != std::string::npos) Mark("take a police car");
                mark_ = player->node().position();
                Go(Step::Escape);
            } else if (plan && me && me->ride == "none" && now - stepStart_ > 3) {
                Go(Step::WalkToPoliceCar);
            }
            break;
        case Step::Escape: {
            // Away from where the chase began: across the city to its far corner.
            if (player && now - stepStart_ < 0.05) {
                Vec3 p = player->node().position();
                escapeTo_ = {p.x > 0 ? -400.f : 400.f, 0, p.z > 0 ? -400.f : 400.f};
            }
            if (player && plan) RoadAhead(w, player->node().position(), 22, turns_++, roadTarget_);
            if (player && me && me->mode == "car") Steer(player, roadTarget_, 0.9f);
            if (me && me->mode == "foot" && plan) {
                // Still on foot: run away instead.
                if (player) PlayerCommands::WalkTo(player, escapeTo_.x, escapeTo_.z);
            }
            if (stages_[4].done && !PoliceState().active) {
                Mark("escape");
                Go(Step::Roam);
            }
            if (Timeout(200, "escape")) Go(Step::Roam);
            break;
        }
        case Step::Roam:
            Input::SetAxis(InputSource::Console, "Vertical", 0.6f);
            Input::SetAxis(InputSource::Console, "Horizontal", 0.2f * std::sin(now * 0.3));
            break;
    }
    if (w.clock().realtimeSinceStartup() + 1e-9 >= nextStatus_) {
        Status();
        nextStatus_ += 1;
    }
}

void Demo::Status() {
    World& w = app_.world();
    double wall = WallSeconds();
    long frames = static_cast<long>(w.clock().frameCount());
    double fps = (frames - lastFrame_) / std::max(1e-6, wall - lastWall_);
    lastWall_ = wall;
    lastFrame_ = frames;
    std::string mode = "-", vehicle = "-";
    if (auto d = Me(PlayerCommands::FindPlayer())) {
        mode = d->mode;
        if (!d->vehicle.empty()) vehicle = d->vehicle;
    }
    TrafficStateInfo t = TrafficState();
    PoliceStateInfo p = PoliceState();
    char line[256];
    Vec3 at{};
    if (Entity* pl = PlayerCommands::FindPlayer()) at = pl->node().position();
    std::snprintf(line, sizeof line,
                  "demo %6.1fs  %7.0f frames/s  %-4s %-14s at %6.0f %6.0f  traffic %3d  stars %d  police cars %d",
                  w.clock().time(), fps, mode.c_str(), vehicle.c_str(), at.x, at.z, t.onRoad, p.stars, p.cars);
    app_.console().Print(line);
}

int Demo::Finish() {
    std::string missing;
    int done = 0;
    for (auto& s : stages_) {
        if (s.done) ++done;
        else missing += (missing.empty() ? "" : ", ") + s.name;
    }
    app_.console().Print("demo: " + std::to_string(done) + " of " + std::to_string(stages_.size()) +
                         " stages" + (missing.empty() ? "" : "; missing: " + missing));
    return missing.empty() ? 0 : 1;
}

}  // namespace cr
