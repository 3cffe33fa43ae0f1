/*
 * Turns a plan of square nodes and straight roads into the lanes, joins and junctions of a
 * LaneGraph. AddNode and AddRoad just record the plan; Build does the work, roads first, because
 * the joins at a node start and end on lanes made in that pass. For each node it sorts the roads
 * around it by angle, links arriving car lanes to leaving ones and, with sidewalks on, adds
 * walkers' corners and crossings. Every such link is a connector lane of its own; those for cars
 * and crossings also claim cells of the node's junction.
 */
#include "platform/lanes/RoadNetwork.h"

#include <algorithm>
#include <cmath>

namespace cr {
namespace {

// Heading along +z gives +x. The result is level and has unit length when u is a level unit
// vector.
Vec3 RightOf(const Vec3& u) { return {u.z, 0, -u.x}; }

Vec3 Bezier(const Vec3& p0, const Vec3& c0, const Vec3& c1, const Vec3& p1, float t) {
    const float s = 1 - t;
    return p0 * (s * s * s) + c0 * (3 * s * s * t) + c1 * (3 * s * t * t) + p1 * (t * t * t);
}

/// Samples of a smooth way from p0 (heading d0) to p1 (heading d1), about `spacing` apart,
/// both ends included.
std::vector<Vec3> Curve(const Vec3& p0, const Vec3& d0, const Vec3& p1, const Vec3& d1,
                        float spacing) {
    const float chord = Distance(p0, p1);
    const float turn = Angle(d0, d1);
    std::vector<Vec3> out;
    if (turn < 1.f) {
        // At least two steps, so at least three samples: connect drops both ends and still has one
        // left.
        int n = std::max(2, int(std::lround(chord / spacing)));
        for (int i = 0; i <= n; ++i) out.push_back(Lerp(p0, p1, float(i) / n));
        return out;
    }
    // Control arms that make a quarter turn close to a circular arc and a U-turn a half circle.
    const float k = chord * (turn > 150.f ? 0.667f : 0.39f);
    // The second arm lies behind p1, so the curve arrives heading along d1. For a quarter turn of
    // radius 10 the chord is 14.14 and k about 5.5; for a U-turn of radius r the chord is 2r and k
    // about 1.33r.
    const Vec3 c0 = p0 + d0 * k, c1 = p1 - d1 * k;
    float length = 0;
    Vec3 prev = p0;
    // The length is measured over 32 short chords, as it is needed for the sample count. Samples
    // are then even in t, not in distance, so their spacing is approximate.
    for (int i = 1; i <= 32; ++i) {
        Vec3 p = Bezier(p0, c0, c1, p1, i / 32.f);
        length += Distance(prev, p);
        prev = p;
    }
    int n = std::max(2, int(std::lround(length / spacing)));
    for (int i = 0; i <= n; ++i) out.push_back(Bezier(p0, c0, c1, p1, float(i) / n));
    return out;
}

// Needs at least one point. Corners are kept, and repeated points are skipped, as a crossing has
// them where the sidewalk height is 0.
std::vector<Vec3> Resample(const std::vector<Vec3>& poly, float spacing) {
    std::vector<Vec3> out{poly.front()};
    for (size_t i = 1; i < poly.size(); ++i) {
        float len = Distance(poly[i - 1], poly[i]);
        if (len < 1e-4f) continue;
        int n = std::max(1, int(std::lround(len / spacing)));
        for (int k = 1; k <= n; ++k) out.push_back(Lerp(poly[i - 1], poly[i], float(k) / n));
    }
    return out;
}

// One road as seen from a node: `in` holds the car lanes that arrive there, `out` those that
// leave, so the joining code need not care at which end of the road it stands.
struct Arm {
    int road;
    bool atA;  // the road starts at this node
    Vec3 u;    // outward direction
    float angle;
    std::vector<int> in, out;  // centre lane first
};

}  // namespace

int RoadNetwork::AddNode(Vec3 center, float halfSize) {
    nodes_.push_back({center, halfSize, -1});
    return int(nodes_.size()) - 1;
}

int RoadNetwork::AddRoad(int a, int b) {
    // The node indices are not checked until Build. The -1 entries mean no such walking lane.
    roads_.push_back({a, b, {}, {}, {-1, -1}, {-1, -1}});
    return int(roads_.size()) - 1;
}

bool RoadNetwork::Build(LaneGraph& graph, const RoadNetworkOptions& o, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    connectors_ = 0;
    const int lanes = std::max(1, o.lanesEachWay);
    const Vec3 lift = Vec3::Up() * o.sidewalkHeight;

    // Roads: lanes from junction box to junction box.
    for (size_t r = 0; r < roads_.size(); ++r) {
        Road& road = roads_[r];
        if (road.a < 0 || road.b < 0 || size_t(road.a) >= nodes_.size() ||
            size_t(road.b) >= nodes_.size() || road.a == road.b)
            return fail("road " + std::to_string(r) + " does not join two nodes");
        const Node& na = nodes_[road.a];
        const Node& nb = nodes_[road.b];
        Vec3 d = nb.center - na.center;
        // Heading and length are taken on the level, while start and end keep their nodes'
        // heights, so a road may slope.
        d.y = 0;
        const float length = d.Length() - na.halfSize - nb.halfSize;
        // Nodes 30 units apart with half sizes 6 and 8 leave 16 units of road between the boxes.
        if (length < 2 * o.spacing)
            return fail("road " + std::to_string(r) + " is shorter than its junction boxes");
        const Vec3 u = d.Normalized(), right = RightOf(u);
        const Vec3 start = na.center + u * na.halfSize, end = nb.center - u * nb.halfSize;
        const std::string tag = "road " + std::to_string(r);
        road.forward.clear();
        road.backward.clear();
        for (int i = 0; i < lanes; ++i) {
            // Lane 0 lies next to the centre line: at a lane width of 3.5 the lanes run 1.75 and
            // 5.25 from it. Forward lanes lie to the right and backward ones to the left, so
            // traffic keeps right.
            const Vec3 off = right * ((i + 0.5f) * o.laneWidth);
            int f = graph.AddLane({start + off, end + off}, kRoadTraffic, o.speedLimit, o.spacing);
            int b = graph.AddLane({end - off, start - off}, kRoadTraffic, o.speedLimit, o.spacing);
            graph[f].name = tag + " >" + std::to_string(i);
            graph[b].name = tag + " <" + std::to_string(i);
            graph[f].SetUnitsPerVehicle(o.unitsPerVehicle);
            graph[b].SetUnitsPerVehicle(o.unitsPerVehicle);
            road.forward.push_back(f);
            road.backward.push_back(b);
        }
        if (o.sidewalks) {
            auto walk = [&](float offset, bool forward, const char* what) {
                const Vec3 off = right * offset + lift;
                int l = forward ? graph.AddLane({start + off, end + off}, kFootTraffic,
                                                o.walkSpeed, o.spacing)
                                : graph.AddLane({end + off, start + off}, kFootTraffic,
                                                o.walkSpeed, o.spacing);
                graph[l].name = tag + " " + what;
                graph[l].SetUnitsPerVehicle(o.unitsPerWalker);
                return l;
            };
            const float s = o.sidewalkOffset;
            if (o.walkLanesPerSidewalk >= 2) {
                // In both arrays entry 0 runs from node a to node b and entry 1 from b to a; the
                // `side` lambda below relies on this.
                road.walkRight[0] = walk(s + 0.5f, true, "walk right >");
                road.walkRight[1] = walk(s - 0.5f, false, "walk right <");
                road.walkLeft[0] = walk(-(s - 0.5f), true, "walk left >");
                road.walkLeft[1] = walk(-(s + 0.5f), false, "walk left <");
            } else {
                // A single lane runs against the cars beside it. The entries left at -1 are what
                // the later tests for negative lanes catch.
                road.walkRight[1] = walk(s, false, "walk right <");
                road.walkLeft[0] = walk(-s, true, "walk left >");
            }
        }
    }

    auto first = [&](int lane) { return graph[size_t(lane)].point(0).position; };
    auto last = [&](int lane) {
        const Lane& l = graph[size_t(lane)];
        return l.point(l.pointCount() - 1).position;
    };
    // A connector from the end of `from` to the start of `to`, through `samples` (whose end
    // points are the two lane ends and are left out).
    auto connect = [&](int from, int to, const std::vector<Vec3>& samples, VehicleTypeMask types,
                       float speed, int junction, float halfWidth, const std::string& name) {
        std::vector<Vec3> inner(samples.begin() + 1, samples.end() - 1);
        // A lane needs two points to pass Validate, so a curve with a single inner sample is
        // replaced by two points on the straight line between the ends.
        if (inner.size() < 2) inner = {Lerp(samples.front(), samples.back(), 0.33f),
                                       Lerp(samples.front(), samples.back(), 0.67f)};
        // At this spacing each piece rounds to 0 steps and is raised to 1, so AddLane copies the
        // samples.
        int c = graph.AddLane(inner, types, speed, 1e6f);  // already spaced: keep the samples
        graph[c].name = name;
        graph[c].SetUnitsPerVehicle(1e6f);  // one at a time through a turn
        graph.Connect(from, c);
        graph.Connect(c, to);
        if (junction >= 0) graph.AddToJunction(c, junction, halfWidth);
        ++connectors_;
    };

    for (size_t n = 0; n < nodes_.size(); ++n) {
        Node& node = nodes_[n];
        std::vector<Arm> arms;
        for (size_t r = 0; r < roads_.size(); ++r) {
            const Road& road = roads_[r];
            if (road.a != int(n) && road.b != int(n)) continue;
            const bool atA = road.a == int(n);
            Vec3 d = nodes_[atA ? road.b : road.a].center - node.center;
            d.y = 0;
            // At a road's a end the backward lanes arrive and the forward ones leave; at its b end
            // it is the other way round.
            Arm arm{int(r), atA, d.Normalized(), 0.f, atA ? road.backward : road.forward,
                    atA ? road.forward : road.backward};
            // The angle is 0 along +z and grows towards +x, so in sorted order the next arm is the
            // next one clockwise.
            arm.angle = std::atan2(arm.u.x, arm.u.z);
            arms.push_back(std::move(arm));
        }
        if (arms.empty()) return fail("node " + std::to_string(n) + " has no roads");
        std::sort(arms.begin(), arms.end(), [](const Arm& a, const Arm& b) { return a.angle < b.angle; });
        node.junction = graph.AddJunction(node.center, {node.halfSize, node.halfSize});
        const std::string tag = "node " + std::to_string(n);
        const size_t k = arms.size();

        // Cars.
        for (size_t ai = 0; ai < k; ++ai) {
            const Arm& A = arms[ai];
            const Vec3 d0 = -A.u;
            for (int i = 0; i < lanes; ++i) {
                bool joined = false;
                for (size_t bi = 0; bi < k; ++bi) {
                    // Turning back into the same road is left out unless it is the node's one
                    // road.
                    if (bi == ai && k > 1) continue;
                    const Arm& B = arms[bi];
                    // Positive turns go right: heading +z into an arm along +x gives +90 degrees.
                    const float turn = std::atan2(d0.z * B.u.x - d0.x * B.u.z, Dot(d0, B.u));
                    int j = -1;
                    float speed = o.turnSpeed;
                    if (k == 1) {
                        j = i;
                        speed = o.uTurnSpeed;
                    } else if (k == 2 || std::fabs(turn) < 35.f * kDeg2Rad) {
                        // With two arms the road merely bends, so each lane keeps its place
                        // however sharp the bend; otherwise this is the way straight on.
                        j = i;
                        if (std::fabs(turn) < 35.f * kDeg2Rad) speed = o.speedLimit;
                    } else if (turn > 0 && i == lanes - 1) {
                        // Right turns leave from the outermost lane and left turns from lane 0, so
                        // they do not cut across the lanes beside them. With one lane each way,
                        // that lane does both.
                        j = lanes - 1;
                    } else if (turn < 0 && i == 0) {
                        j = 0;
                    }
                    if (j < 0) continue;
                    const int from = A.in[i], to = B.out[j];
                    connect(from, to, Curve(last(from), d0, first(to), B.u, o.spacing),
                            kRoadTraffic, speed, node.junction, 0.9f,
                            tag + " lane " + std::to_string(from) + "->" + std::to_string(to));
                    joined = true;
                }
                if (!joined) {  // a lane with no turn of its own goes straight to the next arm
                    // For example, the middle one of three lanes where no arm lies straight ahead.
                    // Without this join the lane would lead nowhere and Validate would fail.
                    const Arm& B = arms[(ai + 1) % k];
                    const int from = A.in[i], to = B.out[std::min(i, lanes - 1)];
                    connect(from, to, Curve(last(from), d0, first(to), B.u, o.spacing),
                            kRoadTraffic, o.turnSpeed, node.junction, 0.9f,
                            tag + " lane " + std::to_string(from) + "->" + std::to_string(to));
                }
            }
        }

        if (!o.sidewalks) continue;
        // Sidewalk lanes of an arm on one side (+1: right of the outward direction).
        auto side = [&](const Arm& A, int s, int& in, int& out) {
            const Road& road = roads_[size_t(A.road)];
            // Outward from node a is the road's own direction; at node b it is reversed, so left
            // and right change places.
            const bool rightOfRoad = (s > 0) == A.atA;
            const int* w = rightOfRoad ? road.walkRight : road.walkLeft;
            // Entry 0 runs from a to b, so it leaves the node at the a end and arrives at the b
            // end.
            out = A.atA ? w[0] : w[1];
            in = A.atA ? w[1] : w[0];
        };
        // A node with one road has no corners; its walkers turn back over the crossing below.
        if (k > 1)
            for (size_t ai = 0; ai < k; ++ai) {
                const Arm& A = arms[ai];
                const Arm& B = arms[(ai + 1) % k];  // clockwise: on A's right
                int aIn, aOut, bIn, bOut;
                side(A, +1, aIn, aOut);
                side(B, -1, bIn, bOut);
                float gap = B.angle - A.angle;
                // Past the last arm the angle wraps: from 170 to -100 degrees is -270, which
                // becomes 90.
                if (k == 1 || gap <= 0) gap += 2 * kPi;
                // Round the inside of a corner; walk the outside of a bend along its kerbs.
                auto way = [&](int from, const Vec3& d0, int to, const Vec3& d1) {
                    const Vec3 p0 = last(from), p1 = first(to);
                    // A right-angled bend has gaps of 90 and 270 degrees: the first gets a curve,
                    // the second the kerb lines' meeting point.
                    if (gap < 190.f * kDeg2Rad) return Curve(p0, d0, p1, d1, o.spacing);
                    // Where the two sidewalk lines meet: p0 + d0 t = p1 - d1 s.
                    const float det = d0.x * d1.z - d0.z * d1.x;
                    const Vec3 w = p1 - p0;
                    // For parallel lines t is 0; the middle point then equals p0 and Resample
                    // skips it.
                    const float t = std::fabs(det) > 1e-4f ? (w.x * d1.z - w.z * d1.x) / det : 0.f;
                    return Resample({p0, p0 + d0 * t, p1}, o.spacing);
                };
                if (aIn >= 0 && bOut >= 0)
                    connect(aIn, bOut, way(aIn, -A.u, bOut, B.u), kFootTraffic, o.walkSpeed, -1,
                            0.5f, tag + " corner");
                if (bIn >= 0 && aOut >= 0)
                    connect(bIn, aOut, way(bIn, -B.u, aOut, A.u), kFootTraffic, o.walkSpeed, -1,
                            0.5f, tag + " corner");
            }
        // Crossings over every road at the junction box.
        for (const Arm& A : arms) {
            for (int s : {+1, -1}) {
                int in, out, otherIn, otherOut;
                side(A, s, in, out);
                side(A, -s, otherIn, otherOut);
                if (in < 0 || otherOut < 0) continue;
                // Across at the junction box, down the kerb, over the road, up the far kerb.
                const Vec3 p0 = last(in), p1 = first(otherOut);
                const Vec3 right = RightOf(A.u);
                const float kerb = lanes * o.laneWidth, h = o.sidewalkHeight;
                // The two directions cross on separate lines inside the box: with a half size of
                // 8, at 6.8 and 5.6 units from the centre.
                const float along = Dot(p0 - node.center, A.u) - (s > 0 ? 1.2f : 2.4f);
                const float latIn = Dot(p0 - node.center, right), latOut = Dot(p1 - node.center, right);
                // Sign of the side the walker starts from; the waypoints below go from this kerb
                // to the one with the opposite sign.
                const float side = latIn > 0 ? 1.f : -1.f;
                auto at = [&](float lat, float y) {
                    return Vec3{node.center.x, node.center.y + y, node.center.z} + A.u * along + right * lat;
                };
                // The crossing joins the same junction as the car connectors, so walkers and cars
                // compete for the cells where their ways meet. The corners above pass -1 and claim
                // none.
                connect(in, otherOut,
                        Resample({p0, at(latIn, h), at(side * kerb, h), at(side * kerb, 0),
                                  at(-side * kerb, 0), at(-side * kerb, h), at(latOut, h), p1},
                                 o.spacing),
                        kFootTraffic, o.walkSpeed, node.junction, 0.5f, tag + " crossing");
            }
        }
    }
    return true;
}

}  // namespace cr
