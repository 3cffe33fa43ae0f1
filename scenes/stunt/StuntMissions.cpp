/*
 * Turns a fixed table of stunt missions into mission entities on the stunt dealer's list. For each
 * plan the city is asked for the named stunt places, and each place found gets a yaw from the
 * nearest road. These positions and yaws go to the mission builder, which adds the camera path and
 * one spawn point per gate. A mission holds just the spawn points, paired with one shared template
 * whose build function makes the arch.
 */
#include "scenes/stunt/StuntMissions.h"

#include <cmath>
#include <limits>

#include "missions/CStuntMission.h"
#include "missions/MDealers.h"
#include "missions/StuntPoint.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/log/Debug.h"
#include "platform/minimap/MinimapMarker.h"
#include "platform/pathmover/WaypointPath.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "scenes/city/City.h"

namespace cr {
namespace {

// The gate spans a whole road (two lanes each way, 7 units either side of the centre line)
// with a unit to spare, stands high enough for a tank, and is a few units deep so that a car at
// full speed is inside it for at least one physics step.
constexpr float kGateWidth = 16.f;
constexpr float kGateHeight = 7.f;
constexpr float kGateDepth = 4.f;
constexpr float kPillar = 0.8f;
constexpr Color kGateColor{1.0f, 0.75f, 0.1f, 1};
constexpr Color kStripeColor{1, 1, 1, 1};
// The cut-scene camera flies this high over the streets.
constexpr float kCameraHeight = 30.f;

// Keep at least pointsToCapture gates in each plan, since a place the city lacks takes one away:
// the first plan has none to spare, the second has two. The closing numbers are points, minutes
// and seconds.
const std::vector<StuntMissionPlan> kPlans = {
    {"StuntMission1",
     {"Think you can drive? Show me.",
      "I set up three stunt gates on the roads west of here.",
      "Grab any ride and pass through all three before the clock runs out."},
     {"stunt2", "stunt1", "stunt3"},
     3, 1, 30},
    {"StuntMission2",
     {"Five gates this time, all over town.",
      "Any three of them will do. Pick your way, pick your ride.",
      "Bikes, tanks, choppers: everything counts but your feet."},
     {"stunt4", "stunt5", "stunt6", "stunt7", "stunt8"},
     3, 2, 30},
};

// Positions are local to the root, so the yaw given to a gate turns its parts with it.
void Part(Entity& root, const char* name, MeshKind kind, const Vec3& at, const Vec3& size, const Color& c) {
    Entity* e = root.world().CreateEntity(name, &root.node());
    e->node().SetLocalPosition(at);
    e->AddComponent<MeshRenderer>(kind, size, c);
}

void BuildGate(Entity& root) {
    auto* box = root.AddComponent<BoxCollider>();
    box->SetSize({kGateWidth, kGateHeight, kGateDepth});
    // Raised by half its height, the box runs from the root's level up to 7 units, so a gate's
    // root belongs on the road surface.
    box->SetCenter({0, kGateHeight / 2, 0});
    box->SetTrigger(true);
    const float side = kGateWidth / 2;
    Part(root, "PillarLeft", MeshKind::Cylinder, {-side, kGateHeight / 2, 0}, {kPillar, kGateHeight, kPillar}, kGateColor);
    Part(root, "PillarRight", MeshKind::Cylinder, {side, kGateHeight / 2, 0}, {kPillar, kGateHeight, kPillar}, kGateColor);
    Part(root, "Beam", MeshKind::Box, {0, kGateHeight, 0}, {kGateWidth + kPillar, 1.2f, kPillar}, kGateColor);
    // The stripe is 0.05 deeper than the beam, so it shows on both faces instead of being buried
    // inside it.
    Part(root, "Stripe", MeshKind::Box, {0, kGateHeight, 0}, {kGateWidth * 0.6f, 0.4f, kPillar + 0.05f}, kStripeColor);
    Part(root, "Ball", MeshKind::Sphere, {0, kGateHeight + 1.4f, 0}, {1.6f, 1.6f, 1.6f}, kGateColor);
    auto* mark = root.AddComponent<MinimapMarker>();
    mark->icon = "stunt";
    mark->color = kGateColor;
    mark->size = 12.f;
    mark->clampToBorder = true;
    root.AddComponent<StuntPoint>();
}

// Works on the ground plane and ignores height. `dir` receives the whole step from a to b, not
// normalised, and is zero when both ends coincide.
float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b, Vec3& dir) {
    Vec3 ab{b.x - a.x, 0, b.z - a.z};
    float len2 = ab.x * ab.x + ab.z * ab.z;
    // The fraction of the way from a to b nearest to p; a zero-length road uses its start and
    // avoids dividing by zero. With a at x 0, b at x 10 and p at x 12, t is 1.2 and the clamp
    // brings it back to b.
    float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2 : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    float dx = p.x - (a.x + ab.x * t), dz = p.z - (a.z + ab.z * t);
    dir = ab;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

const std::vector<StuntMissionPlan>& StuntMissionPlans() { return kPlans; }

const Template* StuntGateTemplate() {
    // The static registers the template on the first call; later calls return the same pointer.
    static const Template* gate = TemplateStore::Register("StuntGate", BuildGate);
    return gate;
}

float StuntGateYaw(const City& city, const Vec3& p, float fallback) {
    const RoadNetwork& roads = city.layout.roads;
    float best = std::numeric_limits<float>::max();
    Vec3 bestDir{};
    for (const RoadNetwork::Road& r : roads.roads()) {
        Vec3 dir;
        float d = DistanceToSegment(p, roads.nodes()[r.a].center, roads.nodes()[r.b].center, dir);
        if (d < best) best = d, bestDir = dir;
    }
    // With no roads at all `best` is still the largest float, so that case ends in the fallback
    // too.
    if (best > CityLayout::kKerb || (bestDir.x == 0 && bestDir.z == 0)) return fallback;
    // Taking x before z makes +z zero degrees and +x 90. A road stored from its other end gives
    // the opposite yaw, which leaves the symmetric arch looking the same.
    return std::atan2(bestDir.x, bestDir.z) * kRad2Deg;
}

CStuntMission* BuildStuntMission(World& w, const StuntMissionPlan& plan, const Vec3& from,
                                 const std::vector<std::pair<Vec3, float>>& gates) {
    w.BeginBuild();
    auto* m = AddMissionEntity<CStuntMission>(w, plan.name, plan.statements, plan.minutes, plan.seconds);
    m->totalPointsToCapture = plan.pointsToCapture;
    Entity* e = &m->entity();

    // The cut-scene rises over the dealer and heads for the first gate.
    const Vec3 to = gates.empty() ? from + Vec3{0, 0, 60} : gates.front().first;
    m->cameraPath = RiseAndFlyCameraPath(w, *e, from, to, kCameraHeight);

    const Template* gate = StuntGateTemplate();
    for (size_t i = 0; i < gates.size(); ++i) {
        Entity* at = w.CreateEntity("CapturePoint" + std::to_string(i), &e->node());
        at->node().SetPositionAndRotation(gates[i].first, Quat::Euler(0, gates[i].second, 0));
        // The two lists grow together: entry i of one belongs with entry i of the other.
        m->capturePointSpawnPoint.emplace_back(&at->node());
        m->capturePointTemplate.push_back(gate);
    }
    w.EndBuild();
    return m;
}

void BuildStuntMissions(World& w, MGameController&, City& city, DealerMissionLists& missions) {
    Entity* dealer = city.Place("dealer", MCarStuntsDealer::kKind);
    // Without a dealer in the city the camera paths start from the world origin.
    Vec3 from = dealer ? dealer->node().position() : Vec3{};
    auto& list = missions[MCarStuntsDealer::kKind];
    for (const StuntMissionPlan& plan : kPlans) {
        std::vector<std::pair<Vec3, float>> gates;
        for (const std::string& name : plan.gates) {
            Entity* place = city.Place("stunt", name);
            if (!place) {
                Debug::LogWarning("stunt: the city has no stunt place " + name + " for " + plan.name);
                // Skipped places leave no gap, so the remaining gates are still numbered from zero
                // in plan order.
                continue;
            }
            Vec3 p = place->node().position();
            gates.push_back({p, StuntGateYaw(city, p, place->node().eulerAngles().y)});
        }
        list.push_back(&BuildStuntMission(w, plan, from, gates)->entity());
    }
}

}  // namespace cr
