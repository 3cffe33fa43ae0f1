#include "app/DemoDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/lanes/LaneGraph.h"
#include "platform/scene/Entity.h"

namespace cr {
namespace {
float Flat(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, 0, a.z - b.z}.Length(); }

Vec3 FlatUnit(const Vec3& v) {
    Vec3 f{v.x, 0, v.z};
    float l = f.Length();
    return l > 1e-4f ? f * (1.f / l) : Vec3{};
}

// The angle from `fwd` to `to` around the up axis, in degrees; positive to the right.
float TurnAngle(const Vec3& fwd, const Vec3& to) {
    Vec3 f = FlatUnit(fwd), t = FlatUnit(to);
    return std::atan2(Cross(f, t).y, Dot(f, t)) * kRad2Deg;
}

Vec3 LaneDirection(const Lane& lane, size_t i) {
    size_t n = lane.pointCount();
    size_t a = i + 1 < n ? i : i - 1;
    return FlatUnit(lane.point(a + 1).position - lane.point(a).position);
}

std::vector<int> CarLanesAfter(const LaneGraph& g, const Lane& lane) {
    std::vector<int> out;
    for (int n : lane.next())
        if (const Lane* l = g.at(n); l && l->Admits(VehicleType::Car)) out.push_back(n);
    return out;
}

// How far from `away` a way into lane `n` gets within two lanes (a junction's connector is
// short: what counts is the street after it).
float Reach(const LaneGraph& g, int n, const Vec3& away) {
    const Lane* l = g.at(n);
    float best = Flat(l->point(l->pointCount() - 1).position, away);
    for (int m : CarLanesAfter(g, *l)) {
        const Lane* after = g.at(m);
        best = std::max(best, Flat(after->point(after->pointCount() - 1).position, away));
    }
    return best;
}
}  // namespace

std::vector<Vec3> PlanRoute(const LaneGraph& g, const Vec3& from, const Vec3& heading, RouteChoice choice,
                            const Vec3& away, float length, int seed) {
    std::vector<Vec3> out;
    const Vec3 h = FlatUnit(heading);
    int lane = -1, nearLane = -1;
    size_t point = 0, nearPoint = 0;
    float best = 1e30f, nearest = 1e30f;
    for (size_t i = 0; i < g.size(); ++i) {
        const Lane& l = g[i];
        if (!l.Admits(VehicleType::Car) || l.pointCount() < 2) continue;
        for (size_t j = 0; j < l.pointCount(); ++j) {
            float d = Flat(l.point(j).position, from);
            if (d < nearest) {
                nearest = d;
                nearLane = static_cast<int>(i);
                nearPoint = j;
            }
            if (d < 30 && d < best && Dot(LaneDirection(l, j), h) > 0.5f) {
                best = d;
                lane = static_cast<int>(i);
                point = j;
            }
        }
    }
    if (lane < 0) {
        lane = nearLane;
        point = nearPoint;
    }
    if (lane < 0) return out;

    float total = 0;
    Vec3 prev = from;
    unsigned turn = static_cast<unsigned>(seed);
    for (const Lane* l = g.at(lane); l && total < length && out.size() < 100000;) {
        for (size_t j = point; j < l->pointCount(); ++j) {
            const Vec3& p = l->point(j).position;
            total += Flat(p, prev);
            prev = p;
            out.push_back(p);
        }
        std::vector<int> next = CarLanesAfter(g, *l);
        if (next.empty()) break;
        int pick = next[turn++ % next.size()];
        if (choice == RouteChoice::Away) {
            float far = -1;
            for (int n : next)
                if (float r = Reach(g, n, away); r > far) {
                    far = r;
                    pick = n;
                }
        }
        l = g.at(pick);
        point = 1;  // a lane starts where the one before it ends
    }
    return out;
}

void DemoDriver::Plan(const LaneGraph& g, Entity& car, RouteChoice choice, const Vec3& away, int seed) {
    // Held again and again where it is (boxed in, nose against a wall): the other way.
    const Vec3 heading = stuckInRow_ >= 3 ? car.node().forward() * -1.f : car.node().forward();
    route_ = PlanRoute(g, car.node().position(), heading, choice, away, 1500, seed);
    at_ = 0;
    stuckInRow_ = 0;
}

bool DemoDriver::Drive(Entity& car, double now, float cruise) {
    const Vec3 pos = car.node().position();
    const Vec3 fwd = car.node().forward();
    if (lastTime_ >= 0 && now > lastTime_) {
        float v = Flat(pos, last_) / static_cast<float>(now - lastTime_);
        speed_ += (v - speed_) * 0.2f;
    }
    last_ = pos;
    lastTime_ = now;
    if (route_.empty()) return false;

    // Along the way: the point to steer for lies a little further on the faster the car goes.
    const float look = 6.f + speed_ * 0.35f;
    while (at_ + 1 < route_.size() &&
           (Flat(pos, route_[at_]) < look || (Dot(fwd, route_[at_] - pos) < 0 && Flat(pos, route_[at_]) < 15)))
        ++at_;
    // Far from the way it was on: lost it, plan again from here. A way just planned may start
    // far off (a car that stands in a square, away from every street): drive to its start.
    const bool lost = at_ > 0 && Flat(pos, route_[at_]) > 30;
    if (at_ + 5 >= route_.size() || lost || stuckInRow_ >= 3) return false;

    // After backing off from something in the way, round it: a lane to one side for a while.
    Vec3 target = route_[at_];
    if (now < dodgeUntil_) {
        Vec3 d = FlatUnit(route_[at_ + 1] - route_[at_]);
        target = target + Vec3{d.z, 0, -d.x} * (4.f * dodgeSide_);
    }
    const float angle = TurnAngle(fwd, target - pos);
    // A corner coming: the way turns within braking distance.
    size_t soon = std::min(route_.size() - 1, at_ + 10 + static_cast<size_t>(speed_ * 1.5f));
    float bend = std::fabs(TurnAngle(route_[at_ + 1] - route_[at_], route_[soon] - route_[soon - 1]));
    float want = cruise;
    if (bend > 30) want = std::min(want, 8.f);
    if (std::fabs(angle) > 25) want = std::min(want, 5.f);

    if (now < reverseUntil_) {
        Input::SetAxis(InputSource::Console, "Vertical", -1);
        Input::SetAxis(InputSource::Console, "Horizontal", reverseSteer_);
        return true;
    }
    // Held where it is for a second and a half: back off, the wheel turned so that the nose
    // swings toward the way.
    if (now - stuckSince_ > 1.5) {
        float moved = Flat(pos, stuckAt_);
        if (moved < 1.f) {
            reverseUntil_ = now + (stuckInRow_ > 0 ? 2.5 : 1.4);
            dodgeUntil_ = reverseUntil_ + 3;
            dodgeSide_ = -dodgeSide_;
            reverseSteer_ = std::fabs(angle) > 10 ? (angle > 0 ? -1.f : 1.f) : -reverseSteer_;
            ++stuck_;
            ++stuckInRow_;
        } else if (moved > 6.f) {
            stuckInRow_ = 0;
        }
        stuckAt_ = pos;
        stuckSince_ = now;
    }
    float throttle = mathf::Clamp((want - speed_) * 0.3f, -0.8f, 1.f);
    // Crawling at full throttle (pushing a car that stands in the lane): round it.
    if (throttle < 1.f || speed_ > 4.f) slowSince_ = now;
    else if (now - slowSince_ > 2.5 && now >= dodgeUntil_) {
        dodgeUntil_ = now + 4;
        dodgeSide_ = -dodgeSide_;
        slowSince_ = now;
    }
    Input::SetAxis(InputSource::Console, "Vertical", throttle);
    Input::SetAxis(InputSource::Console, "Horizontal", mathf::Clamp(angle / 30.f, -1, 1));
    return true;
}

}  // namespace cr
