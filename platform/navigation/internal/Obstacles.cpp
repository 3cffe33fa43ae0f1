// Obstacles in the crowd and in the mesh: every enabled obstacle is a few circles that
// agents steer round (moving traffic included), and a carving one that stands still is also
// cut out of the mesh through the tile cache.
#include <DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/log/Debug.h"
#include "platform/navigation/internal/SystemImpl.h"
#include "platform/scene/Entity.h"

namespace cr {

using namespace nav;

namespace {

constexpr float kCarveYawThreshold = 5.f;  // degrees of turn that count as moving
// The tile cache schedules at most 64 tile rebuilds at once and silently drops the rest, and it
// only takes new requests when its schedule is empty: requests go in only then, within 64 tiles.
constexpr int kTileScheduleLimit = 64;

/// The carved shape: reaching down by a step, so a body riding a little above the road still
/// cuts it, and out by the agent radius, the clearance the build keeps from every other wall.
void CarveShape(const ObstaclePose& pose, const NavMeshSettings& s, float* center, float* halfExtents) {
    center[0] = pose.center.x;
    // Lowering the centre and growing the half height by the same half step moves only the bottom.
    // With a climb of 0.4, a body from y 0 to 2 is carved from -0.4 to 2.
    center[1] = pose.center.y - s.agentMaxClimb * 0.5f;
    center[2] = pose.center.z;
    halfExtents[0] = pose.halfExtents.x + s.agentRadius;
    halfExtents[1] = pose.halfExtents.y + s.agentMaxClimb * 0.5f;
    halfExtents[2] = pose.halfExtents.z + s.agentRadius;
}

}  // namespace

// Mirrored scales and negative sizes are made positive here, so the code that uses the pose can
// rely on half extents that are not negative.
ObstaclePose NavigationSystem::Impl::PoseOf(const NavMeshObstacle& o) const {
    const Node& n = o.node();
    Vec3 s = n.lossyScale();
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    ObstaclePose pose;
    pose.center = n.TransformPoint(o.center);
    pose.yawDegrees = YawDegrees(n);
    pose.box = o.shape == NavMeshObstacleShape::Box;
    if (pose.box) {
        pose.halfExtents = {std::fabs(o.size.x) * s.x * 0.5f, std::fabs(o.size.y) * s.y * 0.5f,
                            std::fabs(o.size.z) * s.z * 0.5f};
    } else {
        // A capsule's footprint stays round under uneven scale: the larger horizontal scale wins,
        // so the circle covers the stretched shape.
        float r = std::fabs(o.radius) * std::max(s.x, s.z);
        pose.halfExtents = {r, std::fabs(o.height) * s.y * 0.5f, r};
    }
    return pose;
}

void NavigationSystem::Impl::ClearCircles(ObstacleRec& r) {
    if (crowd)
        for (int idx : r.circles) crowd->removeAgent(idx);
    r.circles.clear();
}

// Counts the tiles a carve could touch, for the schedule budget. The square around the footprint's
// half diagonal holds the box at any yaw: half extents 3 and 4 give r = 5. The count may be too
// high for a turned box, but that only delays a carve.
int NavigationSystem::Impl::TilesUnder(const ObstaclePose& pose) const {
    float c[3], he[3];
    CarveShape(pose, data->settings(), c, he);
    const float r = pose.box ? std::sqrt(he[0] * he[0] + he[2] * he[2]) : he[0];
    const float bmin[3] = {c[0] - r, c[1] - he[1], c[2] - r};
    const float bmax[3] = {c[0] + r, c[1] + he[1], c[2] + r};
    dtCompressedTileRef tiles[DT_MAX_TOUCHED_TILES];
    int n = 0;
    data->impl().tileCache->queryTiles(bmin, bmax, tiles, &n, DT_MAX_TOUCHED_TILES);
    return n;
}

// Asks the tile cache for a hole at the stored pose. On false, wantCarve stays set, so
// UpdateCarving tries again when the cache is next free; the tiles are taken off the budget only
// once the request is accepted.
bool NavigationSystem::Impl::Carve(ObstacleRec& r, int& tileBudget) {
    dtTileCache* tc = data->impl().tileCache;
    const ObstaclePose& pose = r.pose;
    const int tiles = TilesUnder(pose);
    if (tiles > tileBudget) return false;
    float c[3], he[3];
    CarveShape(pose, data->settings(), c, he);
    dtObstacleRef ref = 0;
    dtStatus st;
    if (pose.box) {
        st = tc->addBoxObstacle(c, he, pose.yawDegrees * kDeg2Rad, &ref);
    } else {
        // Detour's cylinder call takes the bottom centre and the full height, while its box call
        // takes the centre and half extents.
        const float bottom[3] = {c[0], c[1] - he[1], c[2]};
        st = tc->addObstacle(bottom, he[0], he[1] * 2, &ref);
    }
    if (dtStatusFailed(st)) {
        // Detour reports this when no obstacle slot is free. A full request queue fails with
        // another code and is just retried.
        if (st & DT_OUT_OF_MEMORY) {
            r.carveRefused = true;
            if (!carveFullWarned)
                Debug::LogWarning("navigation: more than " + std::to_string(kMaxCarvingObstacles) +
                                  " carving obstacles; the rest only steer agents aside");
            carveFullWarned = true;
        }
        return false;
    }
    tileBudget -= tiles;
    r.carveRef = ref;
    r.wantCarve = false;
    // The pose that was really cut is kept, since later movement is measured from the hole and not
    // from the previous frame.
    r.carveCenter = pose.center;
    r.carveYaw = pose.yawDegrees;
    tileCacheDirty = true;
    return true;
}

// Hands the hole to pendingUncarve instead of lifting it at once, because the tile cache may be
// busy. Clearing carveRef now frees the record for a new carve, while the old hole waits in the
// list.
void NavigationSystem::Impl::Uncarve(ObstacleRec& r) {
    r.wantCarve = false;
    if (!r.carveRef) return;
    if (data && data->impl().tileCache) pendingUncarve.push_back(r.carveRef);
    r.carveRef = 0;
}

// Runs before UpdateCarving has anything to do: it refreshes each live obstacle's pose, moves its
// circles in the crowd, and decides through wantCarve whether a hole is due.
void NavigationSystem::Impl::SyncObstacles(float dt) {
    for (ObstacleRec& r : obstacles) {
        if (!r.obstacle) continue;
        const NavMeshObstacle& o = *r.obstacle;
        const ObstaclePose pose = PoseOf(o);
        r.pose = pose;
        // The first sync has no earlier centre, so velocity starts at zero instead of a jump from
        // the origin; a zero dt gives zero as well.
        r.velocity = r.havePose && dt > 0 ? (pose.center - r.lastCenter) / dt : Vec3{};
        if (!r.havePose) {
            r.stillCenter = pose.center;
            r.stillYaw = pose.yawDegrees;
        }
        r.lastCenter = pose.center;
        r.havePose = true;

        // Avoidance: circles covering the footprint, each at most the crowd's largest radius.
        float hx = std::max(pose.halfExtents.x, 0.05f), hz = std::max(pose.halfExtents.z, 0.05f);
        int nx = 1, nz = 1;
        float radius = hx;
        if (pose.box) {
            float cell = std::min(hx, hz);
            // The box is split into nx by nz cells, each inside its own circle. Half extents 4 and
            // 1 give 4 x 1 cells and a radius of 1.41. Half extents 3 and 3 first give one circle
            // of 4.24, over the 2.5 limit, so the second attempt uses a cell of 1.75 and gets 2 x
            // 2 circles of 2.12.
            for (int attempt = 0; attempt < 2; ++attempt) {
                // The small subtraction stops a ratio that rounding left just above a whole number
                // from adding another row of circles.
                nx = std::max(1, static_cast<int>(std::ceil(hx / cell - 1e-3f)));
                nz = std::max(1, static_cast<int>(std::ceil(hz / cell - 1e-3f)));
                while (nx * nz > kMaxObstacleCircles) (nx >= nz ? nx : nz) -= 1;
                radius = std::sqrt((hx / nx) * (hx / nx) + (hz / nz) * (hz / nz));
                if (radius <= kMaxAgentRadius) break;
                cell = kMaxAgentRadius * 0.7f;
            }
        }
        radius = std::min(radius, kMaxAgentRadius);
        const size_t want = static_cast<size_t>(nx * nz);
        // Circles are created again only when their number changes; otherwise they are moved in
        // place and keep their crowd indices.
        if (r.circles.size() != want) {
            ClearCircles(r);
            dtCrowdAgentParams p{};
            p.radius = radius;
            p.height = std::max(pose.halfExtents.y * 2, 0.1f);
            p.collisionQueryRange = radius * 2;
            p.pathOptimizationRange = 1;
            for (size_t i = 0; i < want; ++i) {
                int idx = crowd->addAgent(F(pose.center), &p);
                // The crowd has no free slot. The obstacle keeps the circles it got, and the count
                // mismatch makes the next sync try again.
                if (idx < 0) break;
                // Not walking: the crowd leaves it alone but others see it as a neighbour.
                crowd->getEditableAgent(idx)->state = DT_CROWDAGENT_STATE_INVALID;
                r.circles.push_back(idx);
            }
        }
        const float c = std::cos(pose.yawDegrees * kDeg2Rad), s = std::sin(pose.yawDegrees * kDeg2Rad);
        const float bottom = pose.center.y - pose.halfExtents.y;
        for (size_t i = 0; i < r.circles.size(); ++i) {
            // Index i walks the grid row by row: with nx = 4, i = 5 is column 1 of row 1. For hx =
            // 4 the column centres lie at -3, -1, 1 and 3.
            int ix = static_cast<int>(i) % nx, iz = static_cast<int>(i) / nx;
            float lx = -hx + hx / nx * (2 * ix + 1), lz = -hz + hz / nz * (2 * iz + 1);
            dtCrowdAgent* ag = crowd->getEditableAgent(r.circles[i]);
            ag->npos[0] = pose.center.x + lx * c + lz * s;
            ag->npos[1] = bottom;
            ag->npos[2] = pose.center.z - lx * s + lz * c;
            // Neighbours predict a circle's path from its current and desired velocity, so both
            // must carry the obstacle's real motion.
            dtVcopy(ag->vel, F(r.velocity));
            dtVcopy(ag->dvel, F(r.velocity));
            dtVcopy(ag->nvel, F(r.velocity));
            ag->params.radius = radius;
            ag->params.height = std::max(pose.halfExtents.y * 2, 0.1f);
        }

        // Carving.
        if (!o.carving) {
            Uncarve(r);
            continue;
        }
        auto movedFrom = [&](const Vec3& at, float yaw) {
            return Distance(pose.center, at) > o.carvingMoveThreshold ||
                   std::fabs(mathf::DeltaAngle(pose.yawDegrees, yaw)) > kCarveYawThreshold;
        };
        if (r.carveRef) {
            if (movedFrom(r.carveCenter, r.carveYaw)) {
                // The hole is in the wrong place now. Since carveRef is cleared, the block below
                // runs in this same call, so an obstacle that need not stand still can ask for its
                // new hole at once.
                Uncarve(r);
                r.stillCenter = pose.center;
                r.stillYaw = pose.yawDegrees;
                r.stillTime = 0;
            }
        }
        if (!r.carveRef && !r.carveRefused) {
            if (movedFrom(r.stillCenter, r.stillYaw)) {
                r.stillCenter = pose.center;
                r.stillYaw = pose.yawDegrees;
                r.stillTime = 0;
            } else {
                r.stillTime += dt;
            }
            // Set anew at every sync, so an obstacle that starts moving before its turn in the
            // tile cache loses its claim.
            r.wantCarve = !o.carveOnlyStationary || r.stillTime >= o.carvingTimeToStationary;
        }
    }
}

void NavigationSystem::Impl::UpdateCarving() {
    dtTileCache* tc = data->impl().tileCache;
    if (!tc) return;
    // While an earlier batch is still being rebuilt, new requests wait and only the update loop
    // below runs.
    if (!tileCacheDirty) {
        // Free: lift holes first, then cut new ones, as far as the tile schedule goes.
        int budget = kTileScheduleLimit;
        while (!pendingUncarve.empty()) {
            const dtTileCacheObstacle* ob = tc->getObstacleByRef(pendingUncarve.back());
            const int tiles = ob ? ob->ntouched : 0;
            // The first removal goes ahead whatever its size, so a large hole cannot block the
            // list for good; later ones must fit in what is left.
            if (tiles > budget && budget < kTileScheduleLimit) break;
            // The reference is popped only after the removal was accepted, so a refused one stays
            // for the next free frame.
            if (dtStatusFailed(tc->removeObstacle(pendingUncarve.back()))) break;
            pendingUncarve.pop_back();
            budget -= tiles;
            tileCacheDirty = true;
        }
        for (ObstacleRec& r : obstacles)
            if (r.obstacle && r.wantCarve && !r.carveRef && budget > 0) Carve(r, budget);
    }
    if (!tileCacheDirty) return;
    const auto t0 = std::chrono::steady_clock::now();
    dtNavMesh* mesh = data->impl().mesh;
    uint64_t steps = 0;
    // Each update rebuilds at most one tile. The clock is read after the step, so even a zero
    // budget makes progress by one tile a frame; the remainder continues next frame because
    // tileCacheDirty stays set.
    for (;;) {
        bool upToDate = false;
        dtStatus st = tc->update(0, mesh, &upToDate);
        ++steps;
        if (dtStatusFailed(st) || upToDate) {
            tileCacheDirty = false;
            break;
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (ms >= owner->carveBudgetMilliseconds) break;
    }
    counters.tileRebuilds += steps;
    revision = ++data->impl().revision;
}

}  // namespace cr
