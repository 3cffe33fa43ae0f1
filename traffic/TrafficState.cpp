/*
 * Takes a snapshot of a traffic spawner's slots and writes it as JSON text. Two entry points
 * differ in the spawner they pick: TrafficState() passes over one that handles pedestrians alone,
 * while PedestrianStateJson wants one that handles pedestrians. Both then use the same slot count,
 * TrafficState(spawner), which also finds the vehicle nearest the player.
 */
#include "traffic/TrafficState.h"

#include <cmath>
#include <cstdio>

#include "core/MGameController.h"
#include "platform/lanes/TrafficCarAI.h"
#include "platform/scene/World.h"
#include "traffic/MTSTrafficSpawner.h"

namespace cr {

namespace {
// Looked up in the current world rather than through MGameController::Instance, which may
// still name the controller of a scene that is gone.
MGameController* Controller() {
    World* w = World::Current();
    return w ? w->FindObjectOfType<MGameController>(true) : nullptr;
}

// Two decimals at most, with trailing zeros and a bare point trimmed: 12.5 prints as "12.50" and
// becomes "12.5", 3 becomes "3". The point stops the trimming, so 100 keeps its zeros. JSON has no
// NaN or infinity, so those become 0.
std::string Number(float v) {
    if (!std::isfinite(v)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A small negative such as -0.001 prints as "-0.00" and is trimmed to "-0".
    return s == "-0" ? "0" : s;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", ch);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}
}  // namespace

std::string TrafficStateInfo::ToJson() const {
    std::string j = "{\"slots\": " + std::to_string(slots) + ", \"onRoad\": " + std::to_string(onRoad) +
                    ", \"far\": " + std::to_string(far) + ", \"taken\": " + std::to_string(taken) +
                    ", \"amount\": " + std::to_string(amount) +
                    ", \"workerThread\": " + (workerThread ? "true" : "false") +
                    ", \"farthest\": " + Number(farthest) + ", \"nearest\": ";
    // Without a nearest vehicle the field is null, so a reader cannot take default values for a
    // real position.
    if (!hasNearest) return j + "null}";
    return j + "{\"name\": " + Quoted(nearestName) + ", \"position\": [" + Number(nearestPosition.x) + ", " +
           Number(nearestPosition.y) + ", " + Number(nearestPosition.z) +
           "], \"distance\": " + Number(nearestDistance) + "}}";
}

// Each slot falls into exactly one of three counts: empty is `taken`, flagged far is `far`, the
// rest `onRoad`. With 40 slots, 3 empty and 12 far, 25 are on the road.
TrafficStateInfo TrafficState(MTSTrafficSpawner& spawner) {
    TrafficStateInfo s;
    s.present = true;
    s.slots = int(spawner.trafficCars.size());
    s.amount = spawner.amount.load();
    s.workerThread = spawner.threadsCount == 1;
    const Vec3 center = spawner.node().position();
    // Two reference points are in use: `farthest` is measured from the spawner, `nearest` from the
    // player, or from the spawner too when there is no player.
    Vec3 from = center;
    if (MGameController* gc = Controller())
        if (Node* p = gc->player.get()) from = p->position();
    float nearestSqr = 0;
    for (size_t i = 0; i < spawner.trafficCars.size(); ++i) {
        TrafficCarAI* v = spawner.trafficCars[i].load();
        if (!v) {
            ++s.taken;
            continue;
        }
        if (spawner.trafficCarsFarIndexes[i]) {
            ++s.far;
            continue;
        }
        ++s.onRoad;
        Node* n = spawner.trafficCarsTransform[i].get();
        // Already counted as on the road; it only adds no distance.
        if (!n) continue;
        const Vec3 p = n->position();
        s.farthest = std::max(s.farthest, Distance(p, center));
        const float d2 = (p - from).SqrLength();
        // Squared distances order the same as real ones, so a single root after the loop is
        // enough. The first vehicle is accepted through `hasNearest`, whatever `nearestSqr` starts
        // at.
        if (!s.hasNearest || d2 < nearestSqr) {
            s.hasNearest = true;
            nearestSqr = d2;
            s.nearestName = n->entity().name;
            s.nearestPosition = p;
        }
    }
    if (s.hasNearest) s.nearestDistance = std::sqrt(nearestSqr);
    return s;
}

namespace {
// Equality, not a bit test: a spawner that mixes pedestrians with other types does not count as
// walkers only.
bool WalkersOnly(const MTSTrafficSpawner& s) { return s.roadUsers() == MaskOf(VehicleType::Pedestrian); }
}  // namespace

TrafficStateInfo TrafficState() {
    MTSTrafficSpawner* spawner = nullptr;
    if (MGameController* gc = Controller()) spawner = gc->trafficSpawner.get();
    if (!spawner) spawner = MTSTrafficSpawner::mainInstance.get();
    // A walkers-only choice is dropped here, which sends the search on to the world's other
    // spawners.
    if (spawner && WalkersOnly(*spawner)) spawner = nullptr;
    if (!spawner)
        if (World* w = World::Current())
            for (MTSTrafficSpawner* s : w->FindObjectsOfType<MTSTrafficSpawner>(true))
                if (!WalkersOnly(*s)) {
                    spawner = s;
                    break;
                }
    return spawner ? TrafficState(*spawner) : TrafficStateInfo{};
}

std::string PedestrianStateJson() {
    MTSTrafficSpawner* spawner = nullptr;
    if (World* w = World::Current())
        for (MTSTrafficSpawner* s : w->FindObjectsOfType<MTSTrafficSpawner>(true))
            if (s->roadUsers() & MaskOf(VehicleType::Pedestrian)) {
                spawner = s;
                break;
            }
    if (!spawner) return "";
    const TrafficStateInfo t = TrafficState(*spawner);
    std::string j = "{\"slots\": " + std::to_string(t.slots) + ", \"onSidewalk\": " + std::to_string(t.onRoad) +
                    ", \"far\": " + std::to_string(t.far) + ", \"nearest\": ";
    if (!t.hasNearest) return j + "null}";
    return j + "{\"name\": " + Quoted(t.nearestName) + ", \"position\": [" + Number(t.nearestPosition.x) + ", " +
           Number(t.nearestPosition.y) + ", " + Number(t.nearestPosition.z) +
           "], \"distance\": " + Number(t.nearestDistance) + "}}";
}

}  // namespace cr
