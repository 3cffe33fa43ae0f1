// The tour's last part: the city's own rides (a parked car, the motorcycle, the armed tank, the
// jet, a traffic bike) and the three dealers' missions, each played to its banner. Like the rest
// of the tour it acts only through the HUD's buttons as a finger presses them, the stick (the
// keys' axes) and the look axes a finger dragging on the right half moves.
#include <algorithm>
#include <cmath>

#include "app/DemoPlay.h"
#include "app/DemoTour.h"
#include "app/GameApp.h"
#include "combat/RewardedPowerHandler.h"
#include "missions/StolenCar.h"
#include "platform/character/DriveAbility.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/lanes/LaneGraphManager.h"
#include "platform/ui/UiSystem.h"
#include "scenes/city/City.h"
#include "traffic/MPlayerCarSpawner.h"
#include "vehicles/BikeDriveSources.h"
#include "vehicles/CarDriveSource.h"
#include "vehicles/JetDriveSource.h"
#include "vehicles/TankDriveSources.h"

namespace cr {
using namespace demo;
namespace {

// Metres a second on the straight with a mission's clock running.
constexpr float kMissionCruise = 20;

float Flat(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, 0, a.z - b.z}.Length(); }

Vec3 At(const Json& j) {
    if (!j.is_array() || j.size() < 3) return {};
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The vehicle the player rides (or is getting into), or null.
Entity* Riding(Entity* player) {
    DriveAbilityBase* a = DriveAbilities::Current(player);
    return a ? a->vehicle() : nullptr;
}

// The nearest active vehicle carrying drive source S, but not the one he rides.
template <class S>
Entity* NearestWith(World& w, Entity* player, const std::function<bool(Entity*)>& keep = {}) {
    Entity* best = nullptr;
    float bestD = 1e9f;
    for (S* s : w.FindObjectsOfType<S>()) {
        Entity* e = &s->entity();
        if (!s->isActiveAndEnabled() || SameVehicle(e, Riding(player)) || (keep && !keep(e))) continue;
        if (float d = Flat(e->node().position(), player->node().position()); d < bestD) {
            best = e;
            bestD = d;
        }
    }
    return best;
}

bool Seated(const PlayerDescription& me) { return me.ride == "seated"; }

}  // namespace

bool DemoTour::DriveTo(Entity* player, const Vec3& target, float arrive, float cruise) {
    City* city = FindCity(app_.world());
    const double now = app_.world().clock().time();
    if (Flat(player->node().position(), target) < arrive) {
        HoldStick(0, 0);
        Input::SetButton(InputSource::Console, "handbrake", true);
        return true;
    }
    Input::SetButton(InputSource::Console, "handbrake", false);
    if (!city || !city->lanes) return false;
    // Slower for the last stretch, so that the car stops at the spot or takes a gate.
    const float speed = Flat(player->node().position(), target) < 40 ? std::min(cruise, 9.f) : cruise;
    if (!driver_.planned() || Flat(driver_.target(), target) > 5 || !driver_.Drive(*player, now, speed)) {
        driver_.PlanTo(city->lanes->lanes(), *player, target, now);
        driver_.Drive(*player, now, speed);
    }
    return false;
}

bool DemoTour::LeaveRide(const PlayerDescription& me) {
    if (OnFoot(me)) {
        Input::SetButton(InputSource::Console, "handbrake", false);
        return true;
    }
    const double now = app_.world().clock().time();
    HoldStick(0, 0);
    Input::SetButton(InputSource::Console, "handbrake", true);
    if (Seated(me) && now >= nextTry_) {
        for (const char* b : kLeaveButtons)
            if (Tap(app_, b)) break;
        nextTry_ = now + 2;
    }
    return false;
}

bool DemoTour::TakeRide(Entity* player, const PlayerDescription& me, Entity* vehicle) {
    if (!vehicle) return false;
    if (SameVehicle(Riding(player), vehicle)) {
        if (Seated(me)) {
            taking_.reset();
            return true;
        }
        // On the way to a door he does not get to: the stick away from it cuts the walk short.
        const double now = app_.world().clock().time();
        if (now - takingSince_ > 14) {
            const Vec3 away = player->node().position() - vehicle->node().position();
            walker_.Walk(*player, player->node().position() + away.Normalized() * 5.f, now, 0.5f);
        } else {
            WalkStop();
        }
        return false;
    }
    if (!OnFoot(me)) {
        LeaveRide(me);  // in another one: out first
        return false;
    }
    const double now = app_.world().clock().time();
    if (!(taking_ == vehicle)) {
        taking_ = vehicle;
        takingSince_ = now;
    }
    // Up to it until ENTER would take this one and not another standing by (round to its far
    // side; after a while right up to its middle).
    Entity* nearest = NearestRide(player, 5);
    if (!SameVehicle(nearest, vehicle)) {
        Vec3 at = vehicle->node().position();
        if (nearest && now - takingSince_ < 10) {
            Vec3 off = at - nearest->node().position();
            off.y = 0;
            if (off.Length() > 0.1f) at = at + off.Normalized() * 3.f;
        }
        walker_.Walk(*player, at, now, 1.f);
    } else {
        WalkStop();
        if (now >= nextTry_ && Tap(app_, "ActionButton")) nextTry_ = now + 3;
    }
    return false;
}

void DemoTour::WalkStop() { DemoWalker::Stop(); }

bool DemoTour::GoTo(Entity* player, const PlayerDescription& me, const Vec3& target, float arrive) {
    const double now = app_.world().clock().time();
    const Vec3 p = player->node().position();
    Entity* car = car_.get();
    const bool inCar = Seated(me) && (me.mode == "car" || me.mode == "bike");
    if (inCar) {
        // Held in a queue or against something for a while with the spot in sight: the rest
        // on foot.
        if (now - goCheckAt_ > 5) {
            goHeld_ = Flat(p, goCheckWhere_) < 3 && Flat(p, target) < 150;
            goCheckAt_ = now;
            goCheckWhere_ = p;
        }
        // The last stretch on foot: the spot may be off the street, behind a kerb or a post.
        if (goHeld_ || Flat(p, target) < std::max(arrive, 40.f)) return LeaveRide(me) && Flat(p, target) < arrive;
        DriveTo(player, target, 0, kMissionCruise);
        return false;
    }
    goHeld_ = false;
    if (!OnFoot(me)) {
        LeaveRide(me);
        return false;
    }
    // A long way and his car at hand: drive (unless he could not get into it for long).
    if (car && Flat(p, target) > 150 && Flat(car->node().position(), p) < 60) {
        TakeRide(player, me, car);
        if (now - takingSince_ > 25) {
            app_.console().Print("demo: cannot get into " + car->name + "; on foot");
            car_.reset();
        }
        return false;
    }
    return walker_.Walk(*player, target, now, arrive);
}

bool DemoTour::LookAt(const Vec3& at) {
    Camera* cam = Camera::Active();
    if (!cam) return false;
    const Vec3 f = cam->node().forward();
    const Vec3 to = (at - cam->node().position()).Normalized();
    Vec3 ff{f.x, 0, f.z}, tt{to.x, 0, to.z};
    const float yaw = std::atan2(Cross(ff, tt).y, Dot(ff, tt)) * kRad2Deg;  // positive: to the right
    const float pitch = (std::asin(std::clamp(to.y, -1.f, 1.f)) - std::asin(std::clamp(f.y, -1.f, 1.f))) * kRad2Deg;
    // A full deflection turns the view 180 degrees a second: ease in on the last few.
    Input::SetAxis(InputSource::Console, "Mouse X", std::clamp(yaw / 8.f, -1.f, 1.f));
    Input::SetAxis(InputSource::Console, "Mouse Y", std::clamp(pitch / 8.f, -1.f, 1.f));
    return std::fabs(yaw) < 1.5f && std::fabs(pitch) < 1.5f;
}

void DemoTour::AddCityRide(const std::string& stage, const std::string& setup, std::function<Entity*(Entity*)> find,
                           std::function<bool(Entity*, double)> ride, std::function<Vec3(Entity*)> seek) {
    steps_.push_back({stage, 240, [this, setup, find, ride, seek](Entity* player, const PlayerDescription& me, double t) {
        const double now = app_.world().clock().time();
        if (t <= 0) {
            phase_ = 0;
            seekSince_ = -1;
            setupAt_ = 0;
            rideTarget_.reset();
        }
        switch (phase_) {
            case 0:  // out of whatever he rides, then to it
                if (!LeaveRide(me)) return Result::Going;
                if (seekSince_ < 0) seekSince_ = now;
                if (!setup.empty() && now >= setupAt_) {
                    app_.console().RunNow(setup);
                    setupAt_ = now + 3;
                    nextTry_ = 0;  // ENTER at once: a bike in traffic does not wait
                }
                // Looking round is slow (every vehicle in the world): twice a second.
                if (now < nextLook_) {
                    if (seek && t < 150) walker_.Walk(*player, seekAt_, now, 3);
                    return Result::Going;
                }
                nextLook_ = now + 0.5;
                if (seek) seekAt_ = seek(player);
                rideTarget_ = find(player);
                // None there yet (the spawner parks cars round him every few seconds, where the
                // city has parking spots): on toward where they stand, looking out for one.
                if (!rideTarget_) {
                    if (seek && t < 150) walker_.Walk(*player, seekAt_, now, 3);
                    return t > (seek ? 150 : 20) ? Result::GiveUp : Result::Going;
                }
                DemoWalker::Stop();
                app_.console().Print("demo: going for " + rideTarget_->name);
                phase_ = 1;
                return Result::Going;
            case 1:
                if (!rideTarget_ && setup.empty()) return Result::GiveUp;
                // A bike in traffic that rode off before he got to it: beside another one.
                if (!setup.empty() && !Riding(player) &&
                    (!rideTarget_ || Flat(rideTarget_->node().position(), player->node().position()) > 12)) {
                    phase_ = 0;
                    return Result::Going;
                }
                // One that will not take him (its doors against a wall): a few steps away and
                // another look.
                if (!Seated(me) && now - takingSince_ > 20 && taking_ == rideTarget_.get()) {
                    app_.console().Print("demo: cannot get into " + rideTarget_->name + "; another look");
                    badCar_ = rideTarget_;
                    seekAt_ = player->node().position() + (player->node().position() - rideTarget_->node().position()).Normalized() * 12.f;
                    rideTarget_.reset();
                    taking_.reset();
                    phase_ = 4;
                    phaseStart_ = now;
                    return Result::Going;
                }
                if (TakeRide(player, me, rideTarget_.get())) {
                    phase_ = 2;
                    phaseStart_ = now;
                    app_.console().Print("demo: riding " + me.vehicle);
                }
                return Result::Going;
            case 2:
                if (OnFoot(me)) return Result::GiveUp;  // thrown off
                if (ride(player, now - phaseStart_)) phase_ = 3;
                return Result::Going;
            case 3:
                return LeaveRide(me) ? Result::Done : Result::Going;
            default:  // stepping away from one that would not take him
                if (walker_.Walk(*player, seekAt_, now, 1.5f) || now - phaseStart_ > 6) {
                    DemoWalker::Stop();
                    phase_ = 0;
                }
                return Result::Going;
        }
    }});
}

void DemoTour::AddCityRides() {
    World& w = app_.world();
    // A car the spawner parked near him, driven to the plaza where the city's motorcycle and
    // tanks stand: the way there along the streets.
    AddCityRide("ride the parked car", "",
                [this, &w](Entity* player) {
                    std::vector<Entity*> parked;
                    if (MPlayerCarSpawner* s = MPlayerCarSpawner::inst)
                        for (const Ref<Entity>& c : s->playerSpawnedCars)
                            if (Entity* e = c.get(); e && e->activeInHierarchy()) parked.push_back(e);
                    Entity* car = NearestWith<CarDriveSource>(w, player, [this, parked](Entity* e) {
                        return !SameVehicle(e, badCar_.get()) &&
                               std::any_of(parked.begin(), parked.end(), [e](Entity* p) { return SameVehicle(e, p); });
                    });
                    // The spawner's cars all out elsewhere (or its spots held by its tanks and
                    // motorcycles): after a long look the console parks one beside him, as he
                    // would walk on to one.
                    if (!car && w.clock().time() - seekSince_ > 60 && app_.console().RunNow("give car")) {
                        app_.console().Print("demo: no parked car came his way; `give car` parks one beside him");
                        car = NearestRideNow(player, 8);
                    }
                    return car;
                },
                [this, &w](Entity* player, double t) {
                    if (t <= 0) {
                        Entity* moto = NearestWith<MotorcycleDriveSource>(w, player);
                        // Short of the plaza's vehicles, clear of them.
                        seekAt_ = moto ? moto->node().position() + Vec3{0, 0, 30} : player->node().position();
                    }
                    if (t > 80) return true;
                    if (!DriveTo(player, seekAt_, 10, 15)) return false;
                    car_ = Riding(player);
                    return true;
                },
                [&w](Entity* player) {
                    Entity* moto = NearestWith<MotorcycleDriveSource>(w, player);
                    return moto ? moto->node().position() : player->node().position();
                });
    // A little way on, then stopped: the next ride stands near by.
    auto forAWhile = [](Entity*, double t) {
        HoldStick(0, t < 2 ? 0.5f : 0.f);
        return t > 4;
    };
    AddCityRide("ride the motorcycle", "", [&w](Entity* p) { return NearestWith<MotorcycleDriveSource>(w, p); },
                forAWhile);
    // The armed tank: a few metres on, then its rockets from both fire buttons.
    AddCityRide("ride the armed tank", "", [&w](Entity* p) { return NearestWith<ArmedTankDriveSource>(w, p); },
                [this](Entity*, double t) {
                    const auto fired = [this] {
                        Json r = app_.console().StateSection("rockets")["rockets"];
                        return r.is_object() ? r["fired"].get<int>() : 0;
                    };
                    if (t <= 0) firedBefore_ = fired();
                    const double now = app_.world().clock().time();
                    HoldStick(0, t < 2 ? 0.6f : 0.f);
                    if (now < nextLook_) return false;
                    nextLook_ = now + 0.3;
                    if (t > 2 && now >= nextTry_) {
                        for (const char* b : {"FireButton", "FireButton2"})
                            if (Tap(app_, b)) break;
                        nextTry_ = now + 1.2;
                    }
                    if (fired() >= firedBefore_ + 2) {
                        marks_.push_back("rockets from the armed tank");
                        return true;
                    }
                    return t > 20;
                });
    // The jet on its pad: seated, the engines up for a moment, out again (at full speed it is
    // into a house before the leave button is pressed).
    AddCityRide("ride the jet", "", [&w](Entity* p) { return NearestWith<JetDriveSource>(w, p); },
                [](Entity*, double t) {
                    HoldStick(0, 0);
                    return t > 3;
                });
    // A traffic bike on the road; the console puts him beside the nearest one, as a walk to it would.
    AddCityRide("ride a traffic bike", "teleportnear trafficbike",
                [&w](Entity* p) {
                    return NearestWith<MotobikeDriveSource>(w, p, [p](Entity* e) {
                        return Flat(e->node().position(), p->node().position()) < 8;
                    });
                },
                forAWhile);
}

void DemoTour::AddMission(const std::string& kind, const std::string& stage) {
    steps_.push_back({stage, 480, [this, kind](Entity* player, const PlayerDescription& me, double t) {
        if (t <= 0) {
            phase_ = 0;
            attempts_ = 0;
            nextPower_ = 0;
        }
        return MissionFrame(kind, player, me, app_.world().clock().time()) ? Result::Done : Result::Going;
    }});
}

// One frame of a mission: to the dealer on foot, the briefing skipped, then its objective.
bool DemoTour::MissionFrame(const std::string& kind, Entity* player, const PlayerDescription& me, double now) {
    // What the HUD shows of the mission (its clock, its marks, the banner), four times a second.
    if (now >= nextLook_) {
        nextLook_ = now + 0.25;
        mission_ = app_.console().StateSection("mission")["mission"];
        Json c = app_.console().StateSection("city")["city"];
        if (c.is_object() && c["dealers"].contains(kind)) seekAt_ = At(c["dealers"][kind]);
        stolen_.reset();
        for (StolenCar* s : app_.world().FindObjectsOfType<StolenCar>())
            if (s->isActiveAndEnabled()) stolen_ = &s->entity();
    }
    const Json& m = mission_;
    if (!m.is_object()) return false;
    // The banner of this mission (the last one's may still be closing when this one begins).
    const bool passed = m["dialogs"].dump().find("MissionPassed") != std::string::npos;
    if (passed && phase_ >= 3) {
        DemoWalker::Stop();
        Input::SetAxis(InputSource::Console, "Mouse X", 0);
        Input::SetAxis(InputSource::Console, "Mouse Y", 0);
        Input::SetButton(InputSource::Console, "handbrake", false);
        return true;
    }
    // Its clock runs (the mission's kind stays named after a failure, until it is passed).
    const bool timing = m["timerRunning"].is_boolean() && m["timerRunning"].get<bool>();
    const bool running = m["current"] == kind && timing;
    // Another mission under way (driven into its dealer on the way): given up from the pause
    // menu, as a player would, so that the dealers come back.
    if (timing && m["current"] != kind) {
        // The pause menu stops the game's clock: the next press waits on real time.
        const double real = app_.world().clock().realtimeSinceStartup();
        if (real >= pauseTapAt_) {
            if (!Tap(app_, "PauseDialog/CloseDialog")) Tap(app_, "PauseButton");
            pauseTapAt_ = real + 1.5;
        }
        return false;
    }
    auto next = [&](int p) {
        phase_ = p;
        phaseStart_ = now;
        noCarSince_ = now;
    };
    // The clock stops for the out-of-time dialog too (more time may be bought there): only a
    // clock stopped with no dialog up for a few seconds is a mission failed.
    const bool outOfTime = m["dialogs"].dump().find("OutOfTimeDialog") != std::string::npos;
    if (running || outOfTime) stoppedSince_ = now;
    if (phase_ >= 1 && now - stoppedSince_ > 3) {
        // Failed (out of time, dead and given up): from the dealer again.
        app_.console().Print("demo: the mission ended without its banner; again");
        ++attempts_;
        next(0);
    }
    switch (phase_) {
        case 0: {
            const Vec3 dealer = seekAt_;
            if (Riding(player) && me.mode != "flying") car_ = Riding(player);
            if (passed) return false;
            if (running) {
                DemoWalker::Stop();
                next(1);
            } else {
                GoTo(player, me, dealer, 0.8f);
            }
            return false;
        }
        case 1:
            // The cut-scene, then the briefing: SKIP once it shows.
            // No SKIP for long: the briefing is over (a mission taken on the way).
            if (Tap(app_, "SkipButton") || now - phaseStart_ > 15) next(2);
            return false;
        case 2:
            if (now - phaseStart_ > 1) next(3);
            return false;
        default:
            break;
    }
    const Vec3 p = player->node().position();
    if (kind == "MCarStollenDealer") {
        Entity* stolen = stolen_.get();
        const bool inStolen = stolen && SameVehicle(Riding(player), stolen);
        if (m["parkingPoint"].is_array() && Seated(me) && me.mode == "car") {
            DriveTo(player, At(m["parkingPoint"]), 0, kMissionCruise);
        } else if (stolen && !inStolen) {
            const Vec3 at = stolen->node().position();
            if (Flat(p, at) > 14) GoTo(player, me, at, 12);
            else TakeRide(player, me, stolen);
        } else if (inStolen && !Seated(me)) {
            DemoWalker::Stop();
        }
        return false;
    }
    if (kind == "MCarStuntsDealer") {
        // Through the gates in a car: the nearest standing, kept until it is taken.
        bool standing = false;
        Vec3 gate{};
        float best = 1e9f;
        for (const Json& g : m["stuntPoints"]["at"]) {
            if (Flat(At(g), gate_) < 1) standing = true;
            if (float d = Flat(At(g), p); d < best) {
                best = d;
                gate = At(g);
            }
        }
        if (best > 1e8f) return false;
        if (standing) gate = gate_;
        gate_ = gate;
        const bool driving = Seated(me) && (me.mode == "car" || me.mode == "bike");
        if (!driving) {
            stuntCheckAt_ = p;  // on foot: the stuck clock starts again in the next car
            stuntCheckTime_ = now;
        }
        if (driving) {
            // Stuck for good (wedged, on its side): out, and another one.
            if (stuckCar_ && SameVehicle(Riding(player), stuckCar_.get())) {
                LeaveRide(me);
                return false;
            }
            if (Flat(p, stuntCheckAt_) > 4) {
                stuntCheckAt_ = p;
                stuntCheckTime_ = now;
            }
            if (now - stuntCheckTime_ > 20) {
                app_.console().Print("demo: the car is stuck for good; out and another car");
                badCar_ = stuckCar_ = Riding(player);
                car_.reset();
                stuntCheckTime_ = now;
                return false;
            }
            DriveTo(player, gate, 0, kMissionCruise);
        } else if (car_ && Flat(car_->node().position(), p) > 150) {
            car_.reset();  // gone off (a pool takes its cars far away): another one
        } else if (car_) {
            TakeRide(player, me, car_.get());
            // Its doors against a wall or a car: another one.
            if (now - takingSince_ > 15) {
                app_.console().Print("demo: cannot get into " + car_->name + "; another car");
                badCar_ = car_;
                car_.reset();
            }
        } else if (now >= nextTry_) {
            // His car is gone or will not take him: the nearest other one.
            car_ = NearestWith<CarDriveSource>(app_.world(), player, [this, p](Entity* e) {
                const Vec3 at = e->node().position();
                return !SameVehicle(e, badCar_.get()) && Flat(at, p) < 150 && std::fabs(at.x) < 500 &&
                       std::fabs(at.z) < 500 && std::fabs(at.y) < 20;
            });
            nextTry_ = now + 1;
            // None about for long: the console parks one beside him (a last resort, said so).
            if (!car_ && now - noCarSince_ > 20 && app_.console().RunNow("give car")) {
                app_.console().Print("demo: no car near; `give car` parks one beside him");
                car_ = NearestRideNow(player, 8);
                noCarSince_ = now;
            }
        }
        if (car_) noCarSince_ = now;
        else walker_.Walk(*player, gate, now, 3);  // on, where more cars may be
        return false;
    }
    // The officers: up to the nearest of the squad, the view on him, FIRE.
    Vec3 target{};
    float best = 1e9f;
    for (const Json& g : m["targets"]["at"])
        if (float d = Flat(At(g), p); d < best) {
            best = d;
            target = At(g);
        }
    if (best > 1e8f) return false;
    if (!OnFoot(me)) {
        LeaveRide(me);
        return false;
    }
    // No one down for a while from here (a corner, a car between them): closer.
    const int killed = m["targets"]["killed"].is_number() ? m["targets"]["killed"].get<int>() : 0;
    if (killed != kills_ || phaseStart_ > lastKill_) {
        kills_ = killed;
        lastKill_ = now;
    }
    const float range = now - lastKill_ > 12 ? 7.f : 16.f;
    // The squad well within a blast of him: a power he still has (BLAST, else ULTI) downs those
    // round him at once, before their fire does him in.
    if (best < 30 && now >= nextPower_) {
        const auto counts = RewardedPowerHandler::StoredCounts();
        for (int i : {0, 2})
            if (counts[size_t(i)] > 0) {
                if (Tap(app_, "Power" + std::to_string(i))) {
                    app_.console().Print(std::string("demo: the officers round him; power ") + (i ? "ULTI" : "BLAST"));
                    nextPower_ = now + 10;
                }
                break;
            }
    }
    if (best > range + 4) {
        Input::SetAxis(InputSource::Console, "Mouse X", 0);
        Input::SetAxis(InputSource::Console, "Mouse Y", 0);
        walker_.Walk(*player, target, now, range);
        return false;
    }
    if (now - lastKill_ > 24) lastKill_ = now;  // near and still no one: from afar again
    DemoWalker::Stop();
    if (LookAt(target + Vec3{0, 1.2f, 0}) && now >= nextTry_) {
        Tap(app_, "FireButton", 3);
        nextTry_ = now + 0.6;
    }
    return false;
}

}  // namespace cr
