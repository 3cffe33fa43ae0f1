#include "platform/lanes/TrafficDrive.h"

#include <cmath>

namespace cr {
namespace {
constexpr float kPlanBrakeShare = 0.7f;  // plans stops at 70% of the hardest braking
constexpr float kPriorityAfter = 2.f;    // seconds at a line before asking for priority
constexpr float kPriorityLease = 8.f;    // then gives it back if still not through
constexpr float kReleaseMargin = 0.25f;  // a point is freed once the next one is behind the rear
}  // namespace

bool TrafficDrive::Claim(Lane& lane, int point) {
    if (lane.BlockedAt(point)) return false;
    auto& slot = lane.point(size_t(point)).reservationID;
    // Look before taking: a vehicle queued behind another asks every step, and a plain read
    // leaves the other's cache line alone.
    if (slot.load(std::memory_order_relaxed) != 0) return false;
    int32_t expected = 0;
    return slot.compare_exchange_strong(expected, id, std::memory_order_acq_rel);
}

void TrafficDrive::Push(Lane& lane, int point) {
    LanePoint& lp = lane.point(size_t(point));
    Entry e{&lp, lane.index(), point, lp.position, lane.speedLimit(), 0.0};
    backLane = &lane;
    bool newLane = true;
    if (count > 0) {
        const Entry& b = Back();
        e.s = b.s + Distance(b.pos, e.pos);
        newLane = b.lane != e.lane;
    } else {
        e.s = 0;
    }
    if (newLane) {
        lane.AddVehicle();
        if (limitCount == 0 || limits[limitCount - 1].limit != e.limit) {
            if (limitCount == kMaxLimitChanges) {  // keep the nearest ones
                for (int i = 1; i < limitCount; ++i) limits[i - 1] = limits[i];
                --limitCount;
            }
            limits[limitCount++] = {e.s, e.limit};
        }
    }
    q[(head + count) & kMask] = e;
    ++count;
}

void TrafficDrive::PopFront() {
    const Entry e = At(0);
    int32_t mine = id;
    e.held->reservationID.compare_exchange_strong(mine, 0, std::memory_order_acq_rel);
    head = (head + 1) & kMask;
    --count;
    if (cursor > 0) --cursor;
    // A limit change left behind no longer matters once the next one is behind too.
    while (limitCount >= 2 && count > 0 && limits[1].s <= At(0).s) {
        for (int i = 1; i < limitCount; ++i) limits[i - 1] = limits[i];
        --limitCount;
    }
    if (count == 0) limitCount = 0;
    if (count == 0 || At(0).lane != e.lane) {
        (*graph)[size_t(e.lane)].RemoveVehicle();
        // Left the connector: its junction cells are free for others.
        for (int i = 0; i < heldCount; ++i)
            if (held[i].lane == e.lane) {
                graph->junction(size_t(held[i].junction)).Give(held[i].cells);
                held[i] = held[--heldCount];
                break;
            }
    }
}

void TrafficDrive::ReleaseAll() {
    if (!graph) {
        count = 0;
        heldCount = 0;
        return;
    }
    while (count > 0) PopFront();
    backLane = nullptr;
    for (int i = 0; i < heldCount; ++i)
        graph->junction(size_t(held[i].junction)).Give(held[i].cells);
    heldCount = 0;
    limitCount = 0;
    if (hasPriority && waitJunction >= 0) graph->junction(size_t(waitJunction)).DropPriority(id);
    hasPriority = false;
    waitJunction = -1;
    waited = 0;
    nextLane = pendingExit = -1;
    head = cursor = 0;
    sCenter = 0;
    speed = 0;
}

int TrafficDrive::ChooseNext(const Lane& lane) {
    int candidates = 0;
    for (int n : lane.next())
        if ((*graph)[size_t(n)].Admits(type)) ++candidates;
    if (candidates == 0) return -1;
    int pick = candidates == 1 ? 0 : rng.Range(0, candidates);
    for (int n : lane.next())
        if ((*graph)[size_t(n)].Admits(type) && pick-- == 0) return n;
    return -1;
}

bool TrafficDrive::InitialWay() {
    Lane* lane = graph->at(initLane);
    if (!lane || lane->pointCount() < 2) return false;
    const int first = std::clamp(initPoint, 0, int(lane->pointCount()) - 2);
    const float want = 2 * halfLength + gap;
    int last = first;
    while (last + 1 < int(lane->pointCount()) &&
           (last == first || lane->distanceAt(size_t(last)) - lane->distanceAt(size_t(first)) < want))
        ++last;
    for (int i = first; i <= last; ++i)
        if (!Claim(*lane, i)) {
            for (int j = first; j < i; ++j) lane->ReleasePoint(size_t(j), id);
            return false;
        }
    for (int i = first; i <= last; ++i) Push(*lane, i);
    sCenter = std::max(At(0).s + halfLength, (At(0).s + Back().s) * 0.5);
    if (sCenter > Back().s) sCenter = Back().s;
    cursor = 0;
    return true;
}

bool TrafficDrive::EnterJunction(Lane& connector) {
    Junction& j = graph->junction(size_t(connector.junction()));
    if (pendingExit < 0) pendingExit = ChooseNext(connector);
    Lane* exit = graph->at(pendingExit);
    if (!exit) return false;
    // The exit stretch lets the whole vehicle clear the junction.
    const float clear = 2 * halfLength + gap + 1.f;
    int exitPoints = 0;
    while (exitPoints < int(exit->pointCount()) && exit->distanceAt(size_t(exitPoints)) < clear)
        ++exitPoints;
    if (exitPoints < int(exit->pointCount())) ++exitPoints;
    const int n = int(connector.pointCount());
    if (count + uint32_t(n + exitPoints) > kCapacity || heldCount >= kMaxPassages) return false;

    const JunctionCells cells = connector.cells();
    if (waitJunction != j.index()) {
        if (hasPriority && waitJunction >= 0)
            graph->junction(size_t(waitJunction)).DropPriority(id);
        hasPriority = false;
        waitJunction = j.index();
        waited = 0;
    }
    if (!j.TryTake(cells, id)) return false;
    int taken = 0, takenExit = 0;
    bool ok = true;
    for (; taken < n; ++taken)
        if (!Claim(connector, taken)) {
            ok = false;
            break;
        }
    if (ok)
        for (; takenExit < exitPoints; ++takenExit)
            if (!Claim(*exit, takenExit)) {
                ok = false;
                break;
            }
    if (!ok) {
        for (int i = 0; i < taken; ++i) connector.ReleasePoint(size_t(i), id);
        for (int i = 0; i < takenExit; ++i) exit->ReleasePoint(size_t(i), id);
        j.Give(cells);
        return false;
    }
    for (int i = 0; i < n; ++i) Push(connector, i);
    for (int i = 0; i < exitPoints; ++i) Push(*exit, i);
    held[heldCount++] = {j.index(), connector.index(), cells};
    if (hasPriority) j.DropPriority(id);
    hasPriority = false;
    waitJunction = -1;
    waited = 0;
    nextLane = pendingExit = -1;
    return true;
}

bool TrafficDrive::ExtendOnce(bool& waitingAtJunction) {
    Entry& b = Back();
    Lane& lane = *backLane;
    if (b.point + 1 < int(lane.pointCount())) {
        if (!Claim(lane, b.point + 1)) return false;
        Push(lane, b.point + 1);
        return true;
    }
    if (nextLane < 0) nextLane = ChooseNext(lane);
    Lane* next = graph->at(nextLane);
    if (!next) return false;
    if (next->junction() >= 0) {
        if (EnterJunction(*next)) return true;
        waitingAtJunction = true;
        return false;
    }
    if (!Claim(*next, 0)) return false;
    Push(*next, 0);
    nextLane = -1;
    return true;
}

Vec3 TrafficDrive::PositionAt(double s) const {
    if (count == 0) return {};
    if (s <= At(0).s) return At(0).pos;
    if (s >= At(count - 1).s) return At(count - 1).pos;
    uint32_t i = std::min(cursor, count - 1);
    while (i > 0 && At(i).s > s) --i;
    while (i + 1 < count && At(i + 1).s <= s) ++i;
    const Entry& a = At(i);
    if (i + 1 >= count) return a.pos;
    const Entry& b = At(i + 1);
    const double len = b.s - a.s;
    return len > 1e-9 ? Lerp(a.pos, b.pos, float((s - a.s) / len)) : b.pos;
}

void TrafficDrive::PlaceNear(const Vec3& worldPos) {
    if (count == 0) return;
    const Vec3 p = worldPos - offset;
    double bestS = At(0).s;
    float best = 1e30f;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const Entry& a = At(i);
        const Entry& b = At(i + 1);
        Vec3 ab = b.pos - a.pos;
        float l2 = ab.SqrLength();
        float t = l2 > 1e-9f ? std::clamp(Dot(p - a.pos, ab) / l2, 0.f, 1.f) : 0.f;
        float d = (a.pos + ab * t - p).SqrLength();
        if (d < best) {
            best = d;
            bestS = a.s + (b.s - a.s) * t;
        }
    }
    // Whole vehicle on its points: the front may not pass the last one.
    sCenter = std::min(bestS, Back().s - double(halfLength));
    if (sCenter < At(0).s) sCenter = At(0).s;
    cursor = 0;
    while (cursor + 1 < count && At(cursor + 1).s <= sCenter) ++cursor;
}

void TrafficDrive::ComputePose() {
    if (count == 0) return;
    const Vec3 centre = PositionAt(sCenter);
    const double reach = std::max(0.5f, halfLength * 0.8f);
    const Vec3 front = PositionAt(std::min(sCenter + reach, Back().s));
    const Vec3 rear = PositionAt(std::max(sCenter - reach, At(0).s));
    const Vec3 dir = front - rear;
    pose.position = centre + offset;
    // On a straight the heading does not change: keep the rotation instead of rebuilding it.
    const float len2 = dir.SqrLength();
    if (len2 > 1e-8f) {
        const Vec3 c = Cross(dir, heading);
        if (c.SqrLength() > 1e-12f * len2 * heading.SqrLength() || Dot(dir, heading) <= 0) {
            pose.rotation = Quat::LookRotation(dir, Vec3::Up());
            heading = dir;
        }
    }
    pose.speed = speed;
    hasPose = true;
}

void TrafficDrive::Step(float dt) {
    if (!graph || dt <= 0) return;
    if (count == 0 && !InitialWay()) return;

    // Reserve ahead: the vehicle, the gap and the stopping distance at this speed.
    const float planBrake = brake * kPlanBrakeShare;
    const double want = sCenter + halfLength + gap + speed * speed / (2 * planBrake) + 2.0;
    bool waitingAtJunction = false;
    for (int guard = 0; Back().s < want && guard < 64; ++guard)
        if (!ExtendOnce(waitingAtJunction)) break;
    if (waitingAtJunction && waitJunction >= 0) {
        waited += dt;
        Junction& j = graph->junction(size_t(waitJunction));
        if (!hasPriority && waited > kPriorityAfter) {
            Lane* connector = graph->at(nextLane);
            if (connector) hasPriority = j.TakePriority(id, connector->cells());
        } else if (hasPriority && waited > kPriorityAfter + kPriorityLease) {
            j.DropPriority(id);
            hasPriority = false;
            waited = 0;
        }
    }

    // Speed: stop in time before the last point held, keep under the limits ahead.
    const double front = sCenter + halfLength;
    const float avail = float(std::max(0.0, Back().s - gap - front));
    float target = std::min(cruise, std::sqrt(2 * planBrake * avail));
    // The limit in force under the vehicle, and lower ones ahead within stopping reach.
    for (int i = 0; i < limitCount; ++i) {
        const LimitChange& c = limits[i];
        if (i + 1 < limitCount && limits[i + 1].s <= sCenter - halfLength) continue;  // left behind
        if (c.limit >= target) continue;
        const float d = float(std::max(0.0, c.s - front));
        target = std::min(target, std::sqrt(c.limit * c.limit + 2 * planBrake * d));
    }
    if (obstacle.load(std::memory_order_relaxed)) target = 0;
    const float before = speed;
    if (target > speed) speed = std::min(target, speed + accel * dt);
    else speed = std::max(target, speed - brake * dt);
    float advance = speed * dt;
    if (advance > avail) {
        advance = avail;
        speed = advance / dt;
    }
    sCenter += advance;
    while (cursor + 1 < count && At(cursor + 1).s <= sCenter) ++cursor;

    // Free what the rear has left.
    const double rear = sCenter - halfLength;
    while (count >= 2 && At(1).s < rear - kReleaseMargin && cursor >= 1) PopFront();

    const Vec3 oldHeading = heading;
    if (advance > 0 || !hasPose) {
        ComputePose();
        movingSteps.fetch_add(1, std::memory_order_relaxed);
    } else {
        pose.speed = speed;  // standing: the pose stays as it is
    }

    // What a driver's hands and feet would do: for animated walkers and sounds.
    const float accelNow = (speed - before) / dt;
    throttleOut = accelNow >= -0.01f && cruise > 0 ? std::clamp(target / cruise, 0.f, 1.f) : 0.f;
    brakeOut = accelNow < -0.01f ? std::clamp(-accelNow / brake, 0.f, 1.f)
                                 : (speed < 0.01f && target < 0.01f ? 1.f : 0.f);
    // The turn of this step, as sine and cosine (scaled); the angle is worked out only when
    // someone asks for the steering.
    turnSin = oldHeading.z * heading.x - oldHeading.x * heading.z;
    turnCos = oldHeading.x * heading.x + oldHeading.z * heading.z;
    turnDt = dt;
}

float TrafficDrive::Steering() const {
    if (turnSin == 0.f) return 0.f;
    const float turn = std::atan2(turnSin, turnCos);
    // Right turns positive; full lock at about 90 degrees a second.
    return std::clamp(turn * kRad2Deg / (90.f * turnDt), -1.f, 1.f);
}

}  // namespace cr
