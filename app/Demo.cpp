#include "app/Demo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/GameApp.h"
#include "platform/character/Health.h"
#include "platform/character/PlayerCommands.h"
#include "platform/input/Input.h"
#include "platform/lanes/LaneGraph.h"
#include "platform/lanes/LaneGraphManager.h"
#include "platform/ui/TouchTargets.h"
#include "platform/ui/UiSystem.h"
#include "police/MPoliceCar.h"
#include "police/MPoliceMan.h"
#include "police/PoliceState.h"
#include "scenes/city/City.h"
#include "traffic/TrafficState.h"
#include "platform/ads/AdNetwork.h"

namespace cr {
namespace {
// Game seconds of walking to a police car without coming a metre nearer before he tries another.
constexpr double kGiveUpApproach = 8;
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
std::optional<PlayerDescription> Me(Entity* p) { return p ? PlayerCommands::Describe(p) : std::nullopt; }
// At the wheel or the handlebars of something on the road.
bool Driving(const std::optional<PlayerDescription>& me) { return me && (me->mode == "car" || me->mode == "bike"); }

}  // namespace

Demo::Demo(GameApp& app, bool tourRequired) : app_(app) {
    for (const char* s : {"appear", "walk to a traffic car", "take it", "drive through the traffic", "wanted",
                          "chased", "get out", "shot at", "take a police car", "escape"})
        stages_.push_back({s, false, true});
    // The rest of the playthrough, after the chase.
    for (const std::string& s : DemoTour::StageNames()) stages_.push_back({s, false, tourRequired});
    // Dead (shot by the police or a gang, thrown from a craft) and revived after the ad, then on
    // his feet again; a run that never died is killed by the console at the end.
    stages_.push_back({dieStage_, false, tourRequired});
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

void Demo::DriveOn(Entity* player, RouteChoice choice, float cruise) {
    City* city = FindCity(app_.world());
    if (!city || !city->lanes) return;
    double now = app_.world().clock().time();
    if (!driver_.planned() || !driver_.Drive(*player, now, cruise)) {
        Vec3 away = choice == RouteChoice::Away ? escapeFrom_ : player->node().position();
        driver_.Plan(city->lanes->lanes(), *player, choice, away, plans_++);
        driver_.Drive(*player, now, cruise);
    }
}

void Demo::WalkToward(Entity* player, const Vec3& target) {
    double now = app_.world().clock().time();
    Vec3 pos = player->node().position();
    if (now - walkCheckTime_ > 2.5) {
        // Held against something (a car, a corner) for a while: a few steps to the side.
        if (now >= sidestepUntil_ && Distance(pos, walkCheckAt_) < 0.7f && Distance(pos, target) > 3) {
            Vec3 to = target - pos;
            Vec3 side = Vec3{-to.z, 0, to.x}.Normalized() * ((sidesteps_++ % 2) ? -6.f : 6.f);
            PlayerCommands::WalkTo(player, pos.x + side.x, pos.z + side.z);
            sidestepUntil_ = now + 1.5;
        }
        walkCheckAt_ = pos;
        walkCheckTime_ = now;
    }
    if (now < sidestepUntil_ || now < nextWalk_) return;
    PlayerCommands::WalkTo(player, target.x, target.z);
    nextWalk_ = now + 1;
}

Entity* Demo::PoliceCarToTake(Entity* player, float& distance, bool& standing) {
    const Vec3 me = player->node().position();
    const bool skipping = app_.world().clock().time() < skipUntil_;
    // A car that stands right next to another one he could take is no good: "enter" takes the
    // nearest, and that may be the other. Such cars only when there is nothing else.
    auto crowded = [this](const Vec3& p) {
        for (const Vec3& a : avoid_)
            if (Distance(a, p) < 7) return true;
        return false;
    };
    for (bool allowCrowded : {false, true}) {
        Entity* best = nullptr;
        standing = false;
        distance = std::numeric_limits<float>::max();
        for (MPoliceCar* car : app_.world().FindObjectsOfType<MPoliceCar>()) {
            if (skipping && &car->entity() == skipCar_) continue;
            if (!allowCrowded && crowded(car->node().position())) continue;
            bool stands = car->entity().layer() == MPoliceCar::kStoppedLayer;
            float d = Distance(car->node().position(), me);
            if ((stands && !standing) || (stands == standing && d < distance)) {
                best = &car->entity();
                distance = d;
                standing = stands;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

bool Demo::NearestOfficer(Entity* player, Vec3& at) {
    float best = std::numeric_limits<float>::max();
    for (MPoliceMan* officer : app_.world().FindObjectsOfType<MPoliceMan>()) {
        auto* health = officer->entity().GetComponent<Health>();
        if (!officer->isActiveAndEnabled() || (health && !health->IsAlive())) continue;
        float d = Distance(officer->node().position(), player->node().position());
        if (d < best) {
            best = d;
            at = officer->node().position();
        }
    }
    return best < std::numeric_limits<float>::max();
}

void Demo::Frame() {
    World& w = app_.world();
    if (ended_) return;
    // Headless, the run ends once nothing more is to come: every stage asked for happened, or
    // the tour (the last part) is over.
    if (app_.options().headless &&
        (std::all_of(stages_.begin(), stages_.end(), [](const Stage& s) { return s.done || !s.required; }) ||
         (tour_ && tour_->finished() && (StageDone(dieStage_) || w.clock().time() - tourEnd_ > 40)))) {
        ended_ = true;
        app_.Quit(Finish());
        return;
    }
    double now = w.clock().time();
    Console& console = app_.console();
    if (w.clock().realtimeSinceStartup() + 1e-9 >= nextStatus_) {
        Status();
        nextStatus_ += 1;
    }
    WatchWayOn();
    Entity* player = PlayerCommands::FindPlayer();
    auto me = Me(player);
    if (me) Mark("appear");
    if (me && me->health < health_) {
        if (step_ >= Step::GetOut) Mark("shot at");
        health_ = me->health;
    }
    bool plan = now >= nextPlan_;
    if (plan) nextPlan_ = now + 0.5;

    // Driven into a dealer, he got a mission whose clock ran out: its dialog stops the game
    // (so only real time goes on here). Give it up and go on with the run.
    if (const double real = w.clock().realtimeSinceStartup(); real >= nextDialogCheck_) {
        nextDialogCheck_ = real + 0.5;
        auto panels = ui::ActivePanels(w);
        // A full-screen ad holds the game until its close button is tapped, once it shows.
        if (AdNetwork* ads = w.FindSystem<AdNetwork>(); ads && ads->closable()) DemoTour::Tap(app_, "AdClose");
        // Out of time: more time for an ad, as a player keen to finish would (once a mission:
        // the next time it is given up).
        const bool up = std::find(panels.begin(), panels.end(), "OutOfTimeDialog") != panels.end();
        if (up && !outOfTimeUp_) {
            // Which try of which mission this is: its kind and the stages done so far.
            Json m = console.StateSection("mission")["mission"];
            std::string attempt = m.is_object() ? m["current"].dump() : "";
            attempt += "/" + std::to_string(std::count_if(stages_.begin(), stages_.end(), [](const Stage& s) { return s.done; }));
            outOfTimeChoice_ = attempt != moreTimeFor_ ? "GetMoreTime" : "CloseDialog";
            if (outOfTimeChoice_ == "GetMoreTime") moreTimeFor_ = attempt;
            console.Print(outOfTimeChoice_ == "GetMoreTime" ? "demo: a mission ran out of time; watching an ad for more"
                                                            : "demo: a mission ran out of time; giving it up");
        }
        // Pressed until the dialog goes (it takes no finger while it fades in).
        if (up) DemoTour::Tap(app_, outOfTimeChoice_);
        outOfTimeUp_ = up;
    }

    // Shot dead: watch the ad that revives him, as a player who wants to go on would (again
    // a little later when no ad was ready to show).
    // Revived: he plays on once he is up and walking again.
    if (me && me->alive && died_ && !StageDone(dieStage_)) {
        if (revivedAt_ < 0) {
            revivedAt_ = now;
            revivedWhere_ = player->node().position();
        }
        if (Distance(player->node().position(), revivedWhere_) > 2) Mark(dieStage_);
    }
    if (me && !me->alive) {
        died_ = true;
        revivedAt_ = -1;
        if (plan && now >= nextRevive_) {
            auto panels = ui::ActivePanels(w);
            if (std::find(panels.begin(), panels.end(), "DeadDialog") != panels.end()) {
                if (DemoTour::Tap(app_, "RefillHealth")) {
                    console.Print("demo: dead; watching an ad to revive");
                    nextRevive_ = now + 10;
                } else {
                    DemoTour::Tap(app_, "CheatsDialog/CloseDialog");  // the reward dialog in front of it
                }
            }
        }
        return;
    }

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
                    DemoTour::Tap(app_, "ActionButton");
                    Go(Step::TakeCar);
                } else {
                    PlayerCommands::WalkTo(player, t.nearestPosition.x, t.nearestPosition.z);
                }
            }
            if (Timeout(90, "walk to a traffic car")) Go(Step::GetWanted);
            break;
        }
        case Step::TakeCar:
            if (Driving(me)) {
                Mark("take it");
                mark_ = player->node().position();
                Go(Step::Drive);
            } else if ((plan && me && me->ride == "none") || Timeout(15, "take it")) {
                Go(Step::WalkToCar);  // missed it: go for the next one
            }
            break;
        case Step::Drive:
            // Through the streets, as traffic does.
            if (player && Driving(me)) DriveOn(player, RouteChoice::Wander, 11);
            if (player && Distance(player->node().position(), mark_) > 40) Mark("drive through the traffic");
            if ((stages_[3].done && now - stepStart_ > 10) || now - stepStart_ > 40) Go(Step::GetWanted);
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
            // Let them come: a car standing still keeps the chase close.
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
                avoid_.push_back(player->node().position());  // the car he left stands here
                Mark("get out");
                Go(Step::ShotAt);
            } else if (plan && me && me->ride == "seated") {
                DemoTour::Tap(app_, "ExitButton");
            }
            if (Timeout(10, "get out")) Go(Step::ShotAt);
            break;
        case Step::ShotAt:
        case Step::WalkToPoliceCar: {
            // The police come to a player on foot: wait for them, then walk into their sight,
            // to the car an officer left (or, when none stops for long, toward the nearest).
            float d = 0;
            bool standing = false;
            Entity* car = me && me->mode == "foot" && me->ride == "none" ? PoliceCarToTake(player, d, standing)
                                                                          : nullptr;
            Vec3 officer{};
            if (car && step_ == Step::ShotAt && d < 7 && now - stepStart_ > 15 && NearestOfficer(player, officer)) {
                WalkToward(player, officer);  // at the car and nobody shoots: go and meet them
            } else if (car && (standing || now - stepStart_ > 15)) {
                // To the door on his side: the middle of the car is no place to walk to.
                Vec3 right = car->node().right();
                Vec3 door = car->node().position() + right * 2.5f;
                Vec3 other = car->node().position() - right * 2.5f;
                if (Distance(other, player->node().position()) < Distance(door, player->node().position()))
                    door = other;
                if (standing && d < 6.5f && plan && step_ == Step::WalkToPoliceCar) {
                    if (DemoTour::Tap(app_, "ActionButton")) {
                        takingCar_ = car;
                        Go(Step::TakePoliceCar);
                    } else {
                        skipCar_ = car;  // it will not take him: another one
                        skipUntil_ = now + 30;
                    }
                } else if (Distance(door, player->node().position()) > 1.5f) {
                    if (car != approachCar_ || d < approachBest_ - 1) {
                        approachCar_ = car;
                        approachBest_ = d;
                        approachSince_ = now;
                    } else if (now - approachSince_ > kGiveUpApproach) {
                        skipCar_ = car;
                        skipUntil_ = now + 30;
                        approachCar_ = nullptr;
                    }
                    WalkToward(player, door);
                }
            }
            if (step_ == Step::ShotAt && (stages_[7].done || Timeout(40, "shot at"))) Go(Step::WalkToPoliceCar);
            if (step_ == Step::WalkToPoliceCar && Timeout(60, "take a police car")) Go(Step::Escape);
            break;
        }
        case Step::TakePoliceCar:
            if (Driving(me)) {
                if (me->vehicle.find("Police") != std::string::npos) {
                    Mark("take a police car");
                    Go(Step::Escape);
                } else {
                    avoid_.push_back(player->node().position());
                    skipCar_ = takingCar_;
                    skipUntil_ = now + 30;
                    Go(Step::LeaveWrongCar);  // the car next to it: out again
                }
            } else if (plan && me && me->ride == "none" && now - stepStart_ > 3) {
                // He could not get in (its doors against something): another one next time.
                if (++enterFails_ % 2 == 0) {
                    skipCar_ = takingCar_;
                    skipUntil_ = now + 30;
                }
                Go(Step::WalkToPoliceCar);
            }
            break;
        case Step::LeaveWrongCar:
            if (me && me->mode == "foot" && me->ride == "none") Go(Step::WalkToPoliceCar);
            else if (plan && me && me->ride == "seated") DemoTour::Tap(app_, "ExitButton");
            if (Timeout(10, "take a police car")) Go(Step::Escape);
            break;
        case Step::Escape: {
            // Away from where the chase began, street after street, faster than they bust.
            if (player && now - stepStart_ < 0.05) {
                escapeFrom_ = player->node().position();
                driver_ = DemoDriver{};
                escapeCheckAt_ = player->node().position();
                escapeCheckTime_ = now;
            }
            if (player && Driving(me) && now - escapeCheckTime_ > 30) {
                if (Distance(player->node().position(), escapeCheckAt_) < 5 && takingCar_) {
                    app_.console().Print("demo: the car is stuck; another one");
                    skipCar_ = takingCar_;
                    skipUntil_ = now + 60;
                    Go(Step::LeaveWrongCar);
                    break;
                }
                escapeCheckAt_ = player->node().position();
                escapeCheckTime_ = now;
            }
            if (player && Driving(me)) {
                DriveOn(player, RouteChoice::Away, 17);
            } else if (player && me && me->mode == "foot" && me->ride == "none") {
                // Still on foot: run away instead.
                Vec3 p = player->node().position();
                WalkToward(player, {p.x > 0 ? -400.f : 400.f, 0, p.z > 0 ? -400.f : 400.f});
            }
            if (stages_[4].done && !PoliceState().active) {
                Mark("escape");
                Go(Step::Roam);
            }
            if (Timeout(200, "escape")) Go(Step::Roam);
            break;
        }
        case Step::Roam:
            if (!tour_) tour_ = std::make_unique<DemoTour>(app_);
            if (me && !tour_->finished()) {
                tour_->Frame(player, *me, [this](const std::string& stage) { Mark(stage); });
                tourEnd_ = now;
            } else if (me && !StageDone(dieStage_)) {
                // Never killed in the whole run: the console's `cheat die` is the last resort (the
                // stage's name says so); the revival is played as ever, then a few steps on.
                if (!died_ && !cheated_) {
                    cheated_ = true;
                    for (Stage& s : stages_)
                        if (s.name == dieStage_) s.name = dieStage_ =
                                "die (the console's cheat die, the last resort) and revive";
                    console.RunNow("cheat die");
                } else if (player && me->alive) {
                    walker_.Walk(*player, revivedWhere_ + Vec3{6, 0, 0}, now, 0.5f);
                }
            } else if (player && Driving(me)) {
                DriveOn(player, RouteChoice::Wander, 11);
            }
            break;
    }
}

bool Demo::StageDone(const std::string& name) const {
    for (const Stage& s : stages_)
        if (s.name == name) return s.done;
    return false;
}

std::string Demo::Doing() const {
    // The last stage that happened, and the first one still to come.
    std::string last = "the start", next = "the end";
    for (const Stage& s : stages_) {
        if (s.done) last = s.name;
        else if (next == "the end") next = s.name;
    }
    return "after \"" + last + "\", before \"" + next + "\"";
}

void Demo::WatchWayOn() {
    World& w = app_.world();
    const double real = w.clock().realtimeSinceStartup();
    // A full-screen ad the player asked for (or the timed one) ends by itself: waiting it out is
    // not being stuck, and its close button counts once it shows.
    const AdNetwork* ads = w.FindSystem<AdNetwork>();
    if ((ads && ads->showing() != AdShowing::None && !ads->closable()) || ui::AnyTouchTarget(w)) {
        noWaySince_ = -1;
        return;
    }
    if (noWaySince_ < 0) {
        noWaySince_ = real;
        return;
    }
    const double stuck = real - noWaySince_;
    if (stuck > longestNoWay_) {
        if (stuck > kMaxNoWaySeconds && longestNoWay_ <= kMaxNoWaySeconds) {
            noWayDuring_ = Doing();
            app_.console().Print("demo: no way on for " + std::to_string(int(kMaxNoWaySeconds)) + " s " + noWayDuring_);
        }
        longestNoWay_ = stuck;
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
    float health = 0;
    if (auto d = Me(PlayerCommands::FindPlayer())) {
        mode = d->mode;
        health = d->health;
        if (!d->vehicle.empty()) vehicle = d->vehicle;
    }
    TrafficStateInfo t = TrafficState();
    PoliceStateInfo p = PoliceState();
    char line[256];
    Vec3 at{};
    if (Entity* pl = PlayerCommands::FindPlayer()) at = pl->node().position();
    std::snprintf(line, sizeof line,
                  "demo %6.1fs  %7.0f frames/s  %-4s %-16s at %6.0f %6.0f  health %3.0f  traffic %3d  stars %d  "
                  "police cars %d",
                  w.clock().time(), fps, mode.c_str(), vehicle.c_str(), at.x, at.z, health, t.onRoad, p.stars, p.cars);
    app_.console().Print(line);
}

int Demo::Finish() {
    std::string missing, extra;
    int done = 0, required = 0;
    for (auto& s : stages_) {
        if (s.required) ++required;
        if (s.done && s.required) ++done;
        if (!s.done) (s.required ? missing : extra) += ((s.required ? missing : extra).empty() ? "" : ", ") + s.name;
    }
    app_.console().Print("demo: " + std::to_string(done) + " of " + std::to_string(required) + " stages" +
                         (missing.empty() ? "" : "; missing: " + missing));
    if (!extra.empty()) app_.console().Print("demo: not yet played: " + extra);
    if (longestNoWay_ > kMaxNoWaySeconds) {
        char line[160];
        std::snprintf(line, sizeof line, "demo: the player had no way on for %.1f s", longestNoWay_);
        app_.console().Print(std::string(line) + " " + noWayDuring_);
        return 1;
    }
    return missing.empty() ? 0 : 1;
}

}  // namespace cr
