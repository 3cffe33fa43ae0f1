#include "app/DemoTour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/DemoDriver.h"
#include "app/DemoPlay.h"
#include "app/GameApp.h"
#include "combat/RewardedPowerHandler.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/PlayerCommands.h"
#include "platform/input/Input.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/TouchTargets.h"
#include "platform/ui/UiSystem.h"
#include "scenes/city/City.h"

namespace cr {
using namespace demo;
namespace {
const char* const kPowerNames[] = {"BLAST", "SPIRIT", "ULTI"};

// The reward dialog's drop of that kind nearest to the player (its entities are named after the
// reward: "CheatCar0", "CheatHeli0", ...).
Entity* Drop(World& w, Entity* player, const std::string& prefix, float* distance) {
    Entity* best = nullptr;
    float bestD = 1e9f;
    for (Entity* e : w.Entities()) {
        if (!e || e->destroyed() || !e->activeInHierarchy() || e->name.rfind(prefix, 0) != 0) continue;
        // Only the drop itself: "CheatJetPack0", not a marker named after it ("CheatJetPack0 start").
        if (e->name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        float d = Distance(e->node().position(), player->node().position());
        if (d < bestD) {
            best = e;
            bestD = d;
        }
    }
    if (distance) *distance = bestD;
    return best;
}


}  // namespace

namespace demo {
Entity* NearestRide(Entity* player, float radius) {
    // Every drive ability looks through every vehicle in the world: a fresh look a few times a
    // second is enough for a walker.
    static Ref<Entity> lastPlayer, last;
    static float lastRadius = -1;
    static double lastAt = -1;
    const double now = player->world().clock().time();
    if (lastPlayer == player && lastRadius == radius && now >= lastAt && now - lastAt < 0.3) return last.get();
    lastPlayer = player;
    lastRadius = radius;
    lastAt = now;
    last = NearestRideNow(player, radius);
    return last.get();
}

Entity* NearestRideNow(Entity* player, float radius) {
    Entity* best = nullptr;
    float bestD = radius;
    for (auto* a : player->GetComponents<DriveAbilityBase>()) {
        if (!a->isActiveAndEnabled()) continue;
        float d = 0;
        if (Entity* v = a->FindNearestVehicle(radius, &d); v && d <= bestD) {
            best = v;
            bestD = d;
        }
    }
    return best;
}

bool SameVehicle(const Entity* a, const Entity* b) {
    if (!a || !b) return false;
    for (const Node* n = &a->node(); n; n = n->parent())
        if (&n->entity() == b) return true;
    for (const Node* n = &b->node(); n; n = n->parent())
        if (&n->entity() == a) return true;
    return false;
}

void HoldStick(float x, float y) {
    Input::SetAxis(InputSource::Console, "Horizontal", x);
    Input::SetAxis(InputSource::Console, "Vertical", y);
}
}  // namespace demo

bool DemoTour::Tap(GameApp& app, const std::string& name, int frames) {
    ui::TouchTarget t;
    std::string why;
    if (!ui::FindTouchTarget(app.world(), name, t, why)) return false;
    app.world().System<ui::TouchControls>().Tap(app.world(), kTourFinger, t.point, frames);
    return true;
}

std::vector<std::string> DemoTour::StageNames() {
    std::vector<std::string> names = {"leave the car", "the scope"};
    for (const char* p : kPowerNames) names.push_back(std::string("power ") + p);
    for (const char* r : {"car", "bike", "tank", "helicopter", "jetpack"}) {
        names.push_back(std::string("reward: ") + r);
        names.push_back(std::string("ride the reward ") + r);
    }
    names.push_back("a rocket");
    for (const char* r : {"ride the parked car", "ride the motorcycle", "ride the armed tank",
                          "rockets from the armed tank", "ride the jet", "ride a traffic bike",
                          "mission: the stolen car delivered", "mission: the stunt gates", "mission: the officers"})
        names.push_back(r);
    return names;
}

DemoTour::DemoTour(GameApp& app) : app_(app) {
    // Out of whatever he drives, the car stopped first.
    steps_.push_back({"leave the car", 20, [this](Entity*, const PlayerDescription& me, double t) {
        if (OnFoot(me)) {
            HoldStick(0, 0);
            Input::SetButton(InputSource::Console, "handbrake", false);
            return Result::Done;
        }
        HoldStick(0, 0);
        Input::SetButton(InputSource::Console, "handbrake", true);
        if (t > 1.5 && app_.world().clock().time() >= nextTry_) {
            for (const char* b : kLeaveButtons)
                if (Tap(app_, b)) break;
            nextTry_ = app_.world().clock().time() + 2;
        }
        return Result::Going;
    }});
    // Through the scope: the player carries the sniper rifle from the start.
    steps_.push_back({"the scope", 10, [this](Entity*, const PlayerDescription& me, double t) {
        if (!OnFoot(me)) return Result::Going;
        Json s = app_.console().StateSection("sniper")["sniper"];
        if (s.is_object() && s["scoped"].get<bool>()) return Result::Done;
        if (app_.world().clock().time() >= nextTry_ && Tap(app_, "ZoomButton", 90))
            nextTry_ = app_.world().clock().time() + 3;
        return Result::Going;
    }});
    for (int i = 0; i < 3; ++i)
        steps_.push_back({std::string("power ") + kPowerNames[i], 20,
                          [this, i](Entity*, const PlayerDescription& me, double t) {
                              auto counts = RewardedPowerHandler::StoredCounts();
                              if (t < 0.05) counts_[i] = counts[size_t(i)];
                              // Used (its count went down) and over: he is back on his feet.
                              if (counts[size_t(i)] < counts_[i]) return t > 6 && OnFoot(me) ? Result::Done : Result::Going;
                              if (OnFoot(me) && app_.world().clock().time() >= nextTry_ &&
                                  Tap(app_, "Power" + std::to_string(i)))
                                  nextTry_ = app_.world().clock().time() + 2;
                              return Result::Going;
                          }});
    AddRide("Car", 0);
    AddRide("Bike", 1);
    AddRide("Tank", 2);
    AddRide("Heli", 3);
    AddRide("JetPack", 4);
    AddCityRides();
    AddMission("MCarStollenDealer", "mission: the stolen car delivered");
    AddMission("MCarStuntsDealer", "mission: the stunt gates");
    AddMission("MOfficersDealer", "mission: the officers");
}

void DemoTour::AddRide(const std::string& reward, int index) {
    static const char* const kNames[] = {"car", "bike", "tank", "helicopter", "jetpack"};
    const std::string what = kNames[index];
    // The reward dialog, the reward, its ad watched to the end: the drop lands beside him.
    steps_.push_back({"reward: " + what, 90, [this, reward](Entity* player, const PlayerDescription& me, double t) {
        const double now = app_.world().clock().time();
        if (t < 0.05) asked_ = false;
        if (!OnFoot(me)) {
            // Still in a vehicle that was not the drop: out first.
            if (me.ride == "seated" && now >= nextTry_) {
                HoldStick(0, 0);
                for (const char* b : kLeaveButtons)
                    if (Tap(app_, b)) break;
                nextTry_ = now + 3;
            }
            return Result::Going;
        }
        // The last drop could not be taken where it came down: to the street first, where
        // the next one has room.
        if (relocateUntil_ > 0) {
            const Vec3 p = player->node().position();
            if (now < relocateUntil_ && Distance(Vec3{p.x, 0, p.z}, Vec3{relocateTo_.x, 0, relocateTo_.z}) > 2.5f) {
                // Held where he stands (between vehicles, against a wall): a few steps another
                // way, turning a quarter each time.
                if (now - relocateCheckTime_ > 4) {
                    if (Distance(p, relocateCheckAt_) < 1) {
                        Vec3 away{1, 0, 0};
                        if (Entity* n = NearestRide(player, 8)) away = p - n->node().position();
                        away.y = 0;
                        away = away.Length() > 0.1f ? away.Normalized() : Vec3{1, 0, 0};
                        for (int k = 0; k < turns_ % 4; ++k) away = Vec3{-away.z, 0, away.x};
                        ++turns_;
                        relocateTo_ = p + away * 12.f;
                    }
                    relocateCheckAt_ = p;
                    relocateCheckTime_ = now;
                }
                if (now >= nextTry_) {
                    PlayerCommands::WalkTo(player, relocateTo_.x, relocateTo_.z);
                    nextTry_ = now + 1;
                }
                return Result::Going;
            }
            relocateUntil_ = 0;
            nextTry_ = 0;
        }
        Json ads = app_.console().StateSection("ads")["ads"];
        const bool showing = ads.is_object() && !ads["showing"].is_null();
        auto panels = ui::ActivePanels(app_.world());
        const bool dialog = std::find(panels.begin(), panels.end(), "CheatsDialog") != panels.end();
        if (showing) return Result::Going;
        float d = 0;
        if (asked_ && !dialog && Drop(app_.world(), player, "Cheat" + reward, &d) && d < 15) return Result::Done;
        if (app_.world().clock().time() < nextTry_) return Result::Going;
        if (!dialog) {
            Tap(app_, "CheatsButton");
        } else if (Tap(app_, "CheatsDialog/" + reward)) {
            asked_ = true;
        }
        nextTry_ = app_.world().clock().time() + 1;
        return Result::Going;
    }});
    // To it, ENTER, a few seconds on it (a rocket where there is a launcher), and off again.
    steps_.push_back({"ride the reward " + what, 50, [this, what, reward](Entity* player, const PlayerDescription& me, double t) {
        const double now = app_.world().clock().time();
        if (t < 0.05) {
            rideName_.clear();
            rocketFired_ = false;
            taps_ = 0;
            offAt_ = -1;
        }
        if (rideName_.empty()) {
            if (!me.vehicle.empty() && me.ride == "seated") {
                rideName_ = me.vehicle;
                app_.console().Print("demo: riding " + rideName_);
                if (rideName_.rfind("Cheat" + reward, 0) != 0) return Result::Retry;  // the wrong one
                rideFrom_ = player->node().position();
                nextTry_ = now + 4;
                return Result::Going;
            }
            if (!OnFoot(me)) return Result::Going;
            // Right up to the drop, so that ENTER takes it and not a vehicle ridden before.
            float d = 0;
            Entity* v = Drop(app_.world(), player, "Cheat" + reward, &d);
            if (!v || d > 20) return Result::Retry;
            // Not taken in half its time (held off it): asked for again from elsewhere.
            if (t > 25) return Result::Retry;
            if (Entity* n = NearestRide(player, 5); !SameVehicle(n, v)) {
                Vec3 at = v->node().position();
                // Another vehicle (one ridden before) is nearer: round to the drop's far side.
                if (n) {
                    Vec3 off = at - n->node().position();
                    off.y = 0;
                    if (off.Length() > 0.1f) at = at + off.Normalized() * 3.5f;
                }
                PlayerCommands::WalkTo(player, at.x, at.z);
            } else if (now >= nextTry_ && Tap(app_, "ActionButton")) {
                // A drop whose doors he cannot reach (it came down against a wall) is left.
                if (++taps_ > 4) return Result::Retry;
                nextTry_ = now + 3;
            }
            return Result::Going;
        }
        // Riding: on and up, a rocket once, then off, and a few steps away from it, so that the
        // next drop beside him is the nearest vehicle.
        if (OnFoot(me)) {
            HoldStick(0, 0);
            if (offAt_ < 0) offAt_ = now;
            float d = 0;
            Entity* left = Drop(app_.world(), player, rideName_, &d);
            // Away from it, or as far as he gets (a wall, the city's edge): the ride is over.
            if (!left || d > 10 || now - offAt_ > 8) return Result::Done;
            Vec3 away = player->node().position() - left->node().position();
            away.y = 0;
            away = away.Length() > 0.1f ? away.Normalized() : Vec3{1, 0, 0};
            if (now >= nextTry_) {
                const Vec3 to = left->node().position() + away * 14.f;
                PlayerCommands::WalkTo(player, to.x, to.z);
                nextTry_ = now + 2;
            }
            return Result::Going;
        }
        if (now < nextTry_) {
            HoldStick(0.1f, 1);
            if (!rocketFired_) {
                for (const char* b : kRocketButtons)
                    if (Tap(app_, b)) {
                        rocketFired_ = true;
                        app_.console().Print("demo: a rocket from the " + what);
                        break;
                    }
            }
            return Result::Going;
        }
        HoldStick(0, 0);
        for (const char* b : kLeaveButtons)
            if (Tap(app_, b)) break;
        nextTry_ = now + 3;
        return Result::Going;
    }});
}

void DemoTour::Relocate(Entity* player) {
    City* city = FindCity(app_.world());
    const Vec3 from = player->node().position();
    relocateTo_ = from;
    if (city && city->lanes) {
        // The end of a short way along the car lanes: the middle of a street, away from walls.
        Vec3 heading = player->node().forward();
        if (retries_ % 2 == 0) heading = heading * -1.f;
        auto way = PlanRoute(city->lanes->lanes(), from, heading, RouteChoice::Wander, from, 30, retries_ + int(step_));
        if (!way.empty()) relocateTo_ = way.back();
    }
    relocateUntil_ = app_.world().clock().time() + 25;
    relocateCheckAt_ = from;
    relocateCheckTime_ = app_.world().clock().time();
}

void DemoTour::Next() {
    retries_ = 0;
    ++step_;
    stepStart_ = -1;
    nextTry_ = 0;
}

void DemoTour::Frame(Entity* player, const PlayerDescription& me,
                     const std::function<void(const std::string&)>& mark) {
    if (finished() || !player) return;
    const double now = app_.world().clock().time();
    if (stepStart_ < 0) stepStart_ = now;
    Step& s = steps_[step_];
    if (me.ride == "seated") taking_.reset();  // the next go for a vehicle is timed afresh
    Result r = s.run(player, me, now - stepStart_);
    if (rocketFired_) mark("a rocket");
    for (const std::string& m : marks_) mark(m);
    marks_.clear();
    if (r == Result::Done) {
        mark(s.stage);
        Next();
    } else if (r == Result::Retry && retries_ < 3 && step_ > 0) {
        // Back to the step before (the reward asked for again), from a street some way off.
        ++retries_;
        app_.console().Print("demo: again: " + steps_[step_ - 1].stage);
        HoldStick(0, 0);
        Relocate(player);
        --step_;
        stepStart_ = -1;
        nextTry_ = 0;
    } else if (r != Result::Going || now - stepStart_ > s.timeout) {
        app_.console().Print("demo: gave up on: " + s.stage);
        HoldStick(0, 0);
        Next();
    }
}

}  // namespace cr
