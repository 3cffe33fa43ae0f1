#include "app/DemoDriver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <unordered_map>

#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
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

// The lane to start on: the nearest car lane point within 30 units whose lane runs along
// `heading`, else the nearest car lane point of all.
bool StartLane(const LaneGraph& g, const Vec3& from, const Vec3& heading, int& lane, size_t& point) {
    const Vec3 h = FlatUnit(heading);
    int nearLane = -1;
    size_t nearPoint = 0;
    float best = 1e30f, nearest = 1e30f;
    lane = -1;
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
    return lane >= 0;
}
}  // namespace

std::vector<Vec3> PlanRoute(const LaneGraph& g, const Vec3& from, const Vec3& heading, RouteChoice choice,
                            const Vec3& away, float length, int seed) {
    std::vector<Vec3> out;
    int lane = -1;
    size_t point = 0;
    if (!StartLane(g, from, heading, lane, point)) return out;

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

std::vector<Vec3> PlanRouteTo(const LaneGraph& g, const Vec3& from, const Vec3& heading, const Vec3& target) {
    std::vector<Vec3> out;
    int start = -1;
    size_t startPoint = 0;
    if (!StartLane(g, from, heading, start, startPoint)) return out;
    // Every car lane's point nearest the target; the lanes that pass close to it are the goals
    // (either side of a street: the way decides which one is nearer to drive).
    struct Goal {
        size_t point = 0;
        float off = 1e30f;
    };
    std::vector<Goal> goals(g.size());
    float closest = 1e30f;
    for (size_t i = 0; i < g.size(); ++i) {
        const Lane& l = g[i];
        if (!l.Admits(VehicleType::Car) || l.pointCount() < 2) continue;
        for (size_t j = 0; j < l.pointCount(); ++j)
            if (float d = Flat(l.point(j).position, target); d < goals[i].off) goals[i] = {j, d};
        closest = std::min(closest, goals[i].off);
    }
    const float near = std::max(12.f, closest + 4.f);
    // Where lanes cross: at each junction a car may leave its lane for any other lane through
    // it, at the points of the two nearest the junction's middle.
    struct Crossing {
        size_t point;
        size_t junction;
    };
    std::vector<std::vector<Crossing>> crossings(g.size());
    std::vector<std::vector<std::pair<int, size_t>>> members(g.junctionCount());
    for (size_t k = 0; k < g.junctionCount(); ++k) {
        const Junction& junction = g.junction(k);
        for (int li : junction.lanes()) {
            const Lane* l = g.at(li);
            if (!l || !l->Admits(VehicleType::Car) || l->pointCount() < 2) continue;
            size_t best = 0;
            for (size_t j = 1; j < l->pointCount(); ++j)
                if (Flat(l->point(j).position, junction.center()) < Flat(l->point(best).position, junction.center()))
                    best = j;
            members[k].push_back({li, best});
            crossings[size_t(li)].push_back({best, k});
        }
    }
    // Shortest way (Dijkstra) over "on lane L from point P"; a turn costs a few metres more.
    constexpr float kTurnCost = 8;
    auto key = [](int lane, size_t point) { return (static_cast<long long>(lane) << 24) | static_cast<long long>(point); };
    struct Came {
        long long from;
        size_t exit;  // the point of the lane before where the car left it
    };
    std::unordered_map<long long, float> cost;
    std::unordered_map<long long, Came> came;
    using Item = std::pair<float, long long>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const long long first = key(start, startPoint);
    cost[first] = 0;
    open.push({0, first});
    long long goal = -1;
    float goalCost = 1e30f;
    auto reach = [&](long long from, size_t exit, int lane, size_t point, float c) {
        const long long k = key(lane, point);
        if (auto it = cost.find(k); it != cost.end() && it->second <= c) return;
        cost[k] = c;
        came[k] = {from, exit};
        open.push({c, k});
    };
    while (!open.empty()) {
        auto [c, k] = open.top();
        open.pop();
        if (c > cost[k] || c >= goalCost) continue;
        const int li = static_cast<int>(k >> 24);
        const size_t p = static_cast<size_t>(k & 0xffffff);
        const Lane& l = g[size_t(li)];
        const Goal& gl = goals[size_t(li)];
        if (gl.off <= near && gl.point >= p) {
            float total = c + l.distanceAt(gl.point) - l.distanceAt(p) + gl.off * 2;
            if (total < goalCost) {
                goalCost = total;
                goal = k;
            }
        }
        for (int n : CarLanesAfter(g, l)) reach(k, l.pointCount() - 1, n, 1, c + l.length() - l.distanceAt(p));
        for (const Crossing& x : crossings[size_t(li)]) {
            if (x.point <= p && !(k == first && x.point == p)) continue;
            const float at = c + l.distanceAt(x.point) - l.distanceAt(p) + kTurnCost;
            for (auto [ml, mp] : members[x.junction])
                if (ml != li && mp + 1 < g[size_t(ml)].pointCount()) reach(k, x.point, ml, mp, at);
        }
    }
    if (goal < 0) return out;
    // Back from the goal: the lanes in order, each with where it was left.
    struct Leg {
        int lane;
        size_t from, to;
    };
    std::vector<Leg> legs;
    size_t to = goals[size_t(goal >> 24)].point;
    for (long long k = goal;;) {
        legs.push_back({static_cast<int>(k >> 24), static_cast<size_t>(k & 0xffffff), to});
        auto it = came.find(k);
        if (it == came.end()) break;
        to = it->second.exit;
        k = it->second.from;
    }
    std::reverse(legs.begin(), legs.end());
    for (const Leg& leg : legs) {
        const Lane& l = g[size_t(leg.lane)];
        for (size_t j = leg.from; j <= leg.to && j < l.pointCount(); ++j) out.push_back(l.point(j).position);
    }
    // Off the lane to the point itself, and on past it.
    // Past it the way goes on along the street: a gate across it is driven through, not
    // turned away from at the curb.
    Vec3 last = out.empty() ? from : out.back();
    Vec3 dir = out.size() >= 2 ? FlatUnit(out.back() - out[out.size() - 2]) : FlatUnit(target - last);
    for (float s = 1.f; s < Flat(target, last); s += 1.f) out.push_back(last + FlatUnit(target - last) * s);
    out.push_back(target);
    for (int k = 1; k <= 12; ++k) out.push_back(target + dir * (2.f * float(k)));
    return out;
}

void DemoDriver::PlanTo(const LaneGraph& g, Entity& car, const Vec3& target, double now) {
    target_ = target;
    const Vec3 pos = car.node().position(), fwd = car.node().forward();
    const Vec3 heading = stuckInRow_ >= 3 ? fwd * -1.f : fwd;
    route_ = PlanRouteTo(g, pos, heading, target);
    // From a standstill the way the other way round may be much shorter: turn the car first,
    // backing off with the wheel over, as a driver turns in the street.
    if (stuckInRow_ < 3 && speed_ < 3) {
        std::vector<Vec3> back = PlanRouteTo(g, pos, fwd * -1.f, target);
        if (!back.empty() && (route_.empty() || back.size() + 80 < route_.size())) {
            route_ = std::move(back);
            reverseUntil_ = now + 2.5;
            reverseSteer_ = 1;
            dodgeUntil_ = 0;
        }
    }
    if (route_.empty()) route_ = PlanRoute(g, pos, heading, RouteChoice::Wander, target, 300, 0);
    at_ = 0;
    stuckInRow_ = 0;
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

void DemoWalker::Stop() {
    Input::SetAxis(InputSource::Console, "Horizontal", 0);
    Input::SetAxis(InputSource::Console, "Vertical", 0);
}

bool DemoWalker::Walk(Entity& player, const Vec3& target, double now, float arrive) {
    const Vec3 pos = player.node().position();
    if (Flat(pos, target) < arrive) {
        Stop();
        return true;
    }
    // The way: again every few seconds, and whenever the point moved.
    if (path_.empty() || now - planAt_ > 3 || Flat(target, planned_) > 2) {
        NavMeshPath p;
        path_.clear();
        if (NavMesh::CalculatePath(pos, target, NavMesh::AllAreas, p) && p.corners.size() >= 2)
            path_.assign(p.corners.begin() + 1, p.corners.end());
        if (path_.empty() || Flat(path_.back(), target) > arrive) path_.push_back(target);
        at_ = 0;
        planned_ = target;
        planAt_ = now;
    }
    while (at_ + 1 < path_.size() && Flat(pos, path_[at_]) < 0.8f) ++at_;
    Vec3 dir = FlatUnit(path_[at_] - pos);
    // Held where he is (a car, a post): a second to one side, then the way again; held again
    // and again (along a tank, a row of cars), longer each time and a step back first.
    if (now - checkTime_ > 2) {
        if (Flat(pos, checkAt_) < 0.6f) {
            heldInRow_ = std::min(heldInRow_ + 1, 5);
            asideUntil_ = now + heldInRow_;
            side_ = heldInRow_ % 2 ? -side_ : side_;
            planAt_ = -100;
        } else if (now >= asideUntil_) {
            heldInRow_ = 0;
        }
        checkAt_ = pos;
        checkTime_ = now;
    }
    if (now < asideUntil_)
        dir = FlatUnit(Vec3{-dir.z, 0, dir.x} * side_ + dir * (heldInRow_ > 1 ? -0.5f : 0.3f));
    // The stick is the camera's: up pushes along the view.
    Vec3 forward{0, 0, 1};
    if (Camera* cam = Camera::Active()) forward = FlatUnit(cam->node().forward());
    if (forward.SqrLength() < 0.5f) forward = {0, 0, 1};
    const Vec3 right = Cross(Vec3::Up(), forward);
    float h = Dot(dir, right), v = Dot(dir, forward);
    const float l = std::sqrt(h * h + v * v);
    if (l > 1e-3f) {
        h /= l;
        v /= l;
    }
    Input::SetAxis(InputSource::Console, "Horizontal", h);
    Input::SetAxis(InputSource::Console, "Vertical", v);
    return false;
}

}  // namespace cr
