#include "app/DemoTour.h"

#include <algorithm>
#include <cmath>

#include "app/GameApp.h"
#include "combat/RewardedPowerHandler.h"
#include "platform/character/DriveAbility.h"
#include "platform/character/PlayerCommands.h"
#include "platform/input/Input.h"
#include "platform/ui/TouchControls.h"
#include "platform/ui/TouchTargets.h"
#include "platform/ui/UiSystem.h"

namespace cr {
namespace {

constexpr int kTourFinger = 1002;  // apart from the window's fingers and the console's
const char* const kLeaveButtons[] = {"ExitButton", "FlyExitButton"};
const char* const kRocketButtons[] = {"RocketButton", "FireButton2", "CarControls/FireButton"};
const char* const kPowerNames[] = {"BLAST", "SPIRIT", "ULTI"};

bool OnFoot(const PlayerDescription& me) { return me.mode == "foot" && me.ride == "none"; }

// The nearest vehicle one of the player's drive abilities could take, within `radius`.
Entity* NearestRide(Entity* player, float radius) {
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

// One of the two is the other or holds it (a drive ability may name a vehicle's body).
bool SameVehicle(const Entity* a, const Entity* b) {
    if (!a || !b) return false;
    for (const Node* n = &a->node(); n; n = n->parent())
        if (&n->entity() == b) return true;
    for (const Node* n = &b->node(); n; n = n->parent())
        if (&n->entity() == a) return true;
    return false;
}

// The reward dialog's drop of that kind nearest to the player (its entities are named after the
// reward: "CheatCar0", "CheatHeli0", ...).
Entity* Drop(World& w, Entity* player, const std::string& prefix, float* distance) {
    Entity* best = nullptr;
    float bestD = 1e9f;
    for (Entity* e : w.Entities()) {
        if (!e || e->destroyed() || !e->activeInHierarchy() || e->name.rfind(prefix, 0) != 0) continue;
        float d = Distance(e->node().position(), player->node().position());
        if (d < bestD) {
            best = e;
            bestD = d;
        }
    }
    if (distance) *distance = bestD;
    return best;
}

void HoldStick(float x, float y) {
    Input::SetAxis(InputSource::Console, "Horizontal", x);
    Input::SetAxis(InputSource::Console, "Vertical", y);
}

}  // namespace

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
}

void DemoTour::AddRide(const std::string& reward, int index) {
    static const char* const kNames[] = {"car", "bike", "tank", "helicopter", "jetpack"};
    const std::string what = kNames[index];
    // The reward dialog, the reward, its ad watched to the end: the drop lands beside him.
    steps_.push_back({"reward: " + what, 60, [this, reward](Entity* player, const PlayerDescription& me, double t) {
        if (t < 0.05) asked_ = false;
        if (!OnFoot(me)) return Result::Going;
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
    steps_.push_back({"ride the reward " + what, 60, [this, what, reward](Entity* player, const PlayerDescription& me, double t) {
        const double now = app_.world().clock().time();
        if (t < 0.05) {
            rideName_.clear();
            rocketFired_ = false;
            taps_ = 0;
        }
        if (rideName_.empty()) {
            if (!me.vehicle.empty() && me.ride == "seated") {
                rideName_ = me.vehicle;
                app_.console().Print("demo: riding " + rideName_);
                if (rideName_.rfind("Cheat" + reward, 0) != 0) return Result::GiveUp;  // the wrong one
                rideFrom_ = player->node().position();
                nextTry_ = now + 4;
                return Result::Going;
            }
            if (!OnFoot(me)) return Result::Going;
            // Right up to the drop, so that ENTER takes it and not a vehicle ridden before.
            float d = 0;
            Entity* v = Drop(app_.world(), player, "Cheat" + reward, &d);
            if (!v || d > 20) return Result::GiveUp;
            if (!SameVehicle(NearestRide(player, 5), v)) {
                Vec3 at = v->node().position();
                PlayerCommands::WalkTo(player, at.x, at.z);
            } else if (now >= nextTry_ && Tap(app_, "ActionButton")) {
                // A drop whose doors he cannot reach (it came down against a wall) is left.
                if (++taps_ > 4) return Result::GiveUp;
                nextTry_ = now + 3;
            }
            return Result::Going;
        }
        // Riding: on and up, a rocket once, then off, and a few steps away from it, so that the
        // next drop beside him is the nearest vehicle.
        if (OnFoot(me)) {
            HoldStick(0, 0);
            float d = 0;
            Entity* left = Drop(app_.world(), player, rideName_, &d);
            if (!left || d > 10) return Result::Done;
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

void DemoTour::Next() {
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
    Result r = s.run(player, me, now - stepStart_);
    if (rocketFired_) mark("a rocket");
    if (r == Result::Done) {
        mark(s.stage);
        Next();
    } else if (r == Result::GiveUp || now - stepStart_ > s.timeout) {
        app_.console().Print("demo: gave up on: " + s.stage);
        HoldStick(0, 0);
        Next();
    }
}

}  // namespace cr
