/*
 * Answers point, path and ray queries on the current mesh and keeps the tables of agents and
 * obstacles that the per-frame step works on. SetMesh swaps what belongs to one mesh (queries,
 * crowd, mesh data) and resets the records, which outlive it; without a mesh the point, path and
 * ray queries return false. Area costs are kept apart from the mesh: one-off queries build a
 * filter from them on the spot, while agents share up to sixteen filter slots that are copied into
 * the crowd. Table slots are reused, and a generation number changes whenever one is handed out or
 * freed.
 */
#include "platform/navigation/NavigationSystem.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/log/Debug.h"
#include "platform/navigation/internal/SystemImpl.h"

namespace cr {

using nav::F;
using nav::V;

namespace {
// How far from a query point the mesh is looked for by paths and rays (half extents).
constexpr Vec3 kQueryHalfExtents{2.f, 4.f, 2.f};

/// The nearest polygon by true 3D distance, with a cheap bounds test before the exact one.
struct NearestPolyQuery final : dtPolyQuery {
    const dtNavMeshQuery& query;
    float center[3];
    // Starts at the squared search radius and shrinks with each better find, so a polygon beyond
    // the radius can never become the best.
    float bestSq;
    dtPolyRef best = 0;
    float bestPoint[3] = {0, 0, 0};
    NearestPolyQuery(const dtNavMeshQuery& q, const Vec3& c, float maxDistance)
        : query(q), center{c.x, c.y, c.z}, bestSq(maxDistance * maxDistance) {}

    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            const dtPoly* p = polys[i];
            // Off-mesh connections are stored as polygons too, but they are two-point links
            // without a surface to stand on.
            if (p->getType() != DT_POLYTYPE_GROUND) continue;
            float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
            for (int k = 0; k < p->vertCount; ++k) {
                const float* v = &tile->verts[p->verts[k] * 3];
                dtVmin(lo, v);
                dtVmax(hi, v);
            }
            float boundSq = 0;
            for (int a = 0; a < 3; ++a) {
                // How far the centre lies outside the box on this axis: with lo 2 and hi 5, a
                // centre at 1 gives 1, at 7 gives 2 and at 4 gives 0.
                float d = center[a] < lo[a] ? lo[a] - center[a] : (center[a] > hi[a] ? center[a] - hi[a] : 0);
                boundSq += d * d;
            }
            // The detail surface may lie a little off the polygon's own vertices in height.
            if (boundSq > bestSq + 1.f) continue;
            float pt[3];
            if (dtStatusFailed(query.closestPointOnPoly(refs[i], center, pt, nullptr))) continue;
            float d2 = dtVdistSqr(pt, center);
            // Equality counts, so a point exactly at the maximum distance is found, and a maximum
            // of 0 still accepts a point lying on the surface.
            if (d2 <= bestSq) {
                bestSq = d2;
                best = refs[i];
                dtVcopy(bestPoint, pt);
            }
        }
    }
};

// Falls back to area 0 when the lookup fails, so callers still have a bit index to shift by.
int AreaOf(const dtNavMesh& mesh, dtPolyRef ref) {
    unsigned char area = 0;
    if (dtStatusFailed(mesh.getPolyArea(ref, &area))) return 0;
    return area;
}

}  // namespace

// ---------------------------------------------------------------- Impl: mesh and filters

NavigationSystem::Impl::Impl(World& w) : world(w) {
    areaCost.fill(1.f);
    filterMasks.fill(0);
    // Slot 0 has to stay the all-areas filter, because FilterSlot hands it out when the table is
    // full.
    filterMasks[0] = NavMesh::AllAreas;
    pathBuffer.resize(nav::kMaxPathPolys);
    RefreshFilters();
}

// The crowd and the queries are Detour objects that need Detour's own free functions, which
// ReleaseMesh calls.
NavigationSystem::Impl::~Impl() { ReleaseMesh(); }

// Detour's polygon flags are 16 bits wide, so only the low half of the mask counts. A polygon
// passes when it shares at least one bit with it.
dtQueryFilter NavigationSystem::Impl::MakeFilter(int areaMask) const {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    f.setExcludeFlags(0);
    for (int a = 0; a < NavArea::kMaxAreas; ++a) f.setAreaCost(a, areaCost[a]);
    return f;
}

// The crowd holds its own copy of each filter, so a change of cost or a new crowd takes effect for
// agents only after this has run.
void NavigationSystem::Impl::RefreshFilters() {
    for (int i = 0; i < filterCount; ++i) {
        filters[i] = MakeFilter(filterMasks[i]);
        if (crowd) *crowd->getEditableFilter(i) = filters[i];
    }
}

int NavigationSystem::Impl::FilterSlot(int areaMask) {
    // Masks with all sixteen low bits set filter alike, so they are folded into one value: 0xFFFF
    // and -1 then share a slot instead of using up two.
    if ((areaMask & 0xffff) == 0xffff) areaMask = NavMesh::AllAreas;
    for (int i = 0; i < filterCount; ++i)
        if (filterMasks[i] == areaMask) return i;
    if (filterCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!filterWarned)
            Debug::LogWarning("navigation: more than 16 different agent area masks; the extra ones walk every area");
        filterWarned = true;
        return 0;
    }
    int i = filterCount++;
    filterMasks[i] = areaMask;
    filters[i] = MakeFilter(areaMask);
    if (crowd) *crowd->getEditableFilter(i) = filters[i];
    return i;
}

// Detour reports success with a zero reference when the box holds no matching polygon, so both are
// tested. `out` is written only when something was found.
dtPolyRef NavigationSystem::Impl::Nearest(const Vec3& p, const Vec3& halfExtents,
                                          const dtQueryFilter& f, Vec3& out) const {
    if (!query) return 0;
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(query->findNearestPoly(F(p), F(halfExtents), &f, &ref, pt)) || !ref) return 0;
    out = V(pt);
    return ref;
}

// Agents and obstacles stay registered; only what refers to this mesh is wiped, since crowd
// indices, paths and carve references mean nothing to the next one.
void NavigationSystem::Impl::ReleaseMesh() {
    for (auto& r : agents) {
        r.crowdIndex = -1;
        r.state = nav::AgentRec::State::Idle;
        r.path.clear();
        r.queued = false;
        r.requeue = false;
        r.writtenPose = 0;  // placed again on the next mesh
    }
    for (auto& o : obstacles) {
        o.circles.clear();
        o.carveRef = 0;
        o.carveRefused = false;
        o.stillTime = 0;
    }
    requests.clear();
    searching = false;
    pendingUncarve.clear();
    tileCacheDirty = false;
    // The crowd and the queries point into the mesh, so they go before the data that owns it.
    if (crowd) dtFreeCrowd(crowd);
    if (search) dtFreeNavMeshQuery(search);
    if (query) dtFreeNavMeshQuery(query);
    crowd = nullptr;
    search = query = nullptr;
    data.reset();
}

// The new mesh is stored only after each query and the crowd have been set up. If that fails, the
// old mesh is already gone and the new one is freed with the parameter, leaving the system without
// navigation.
void NavigationSystem::Impl::SetMesh(std::unique_ptr<NavMeshData> mesh) {
    ReleaseMesh();
    counters.tileRebuilds = 0;
    counters.pathSearches = 0;
    if (!mesh) return;
    dtNavMesh* nm = mesh->impl().mesh;
    query = dtAllocNavMeshQuery();
    search = dtAllocNavMeshQuery();
    crowd = dtAllocCrowd();
    if (!query || !search || !crowd || dtStatusFailed(query->init(nm, nav::kQueryNodes)) ||
        dtStatusFailed(search->init(nm, nav::kQueryNodes)) ||
        !crowd->init(nav::kMaxCrowdAgents, nav::kMaxAgentRadius, nm)) {
        Debug::LogError("navigation: out of memory for the navigation queries; running without navigation");
        ReleaseMesh();
        return;
    }
    // Avoidance qualities, from cheap to thorough (velocity samples per agent: ~11, ~21, ~45, ~66).
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = levels[i][0];
        p.adaptiveRings = levels[i][1];
        p.adaptiveDepth = levels[i][2];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    data = std::move(mesh);
    revision = data->impl().revision;
    // The new crowd starts with default filters, so the slots agents already hold must be written
    // into it again.
    RefreshFilters();
}

// ---------------------------------------------------------------- NavigationSystem

NavigationSystem::NavigationSystem(World& world) : impl_(std::make_unique<Impl>(world)) {
    impl_->owner = this;
}

NavigationSystem::~NavigationSystem() = default;

bool NavigationSystem::LoadOrBuild(const NavMeshBuildInput& input, const NavMeshSettings& settings,
                                   const std::string& cachePath) {
    auto mesh = NavMeshData::LoadOrBuild(input, settings, cachePath);
    bool ok = mesh != nullptr;
    // Runs on failure too: the null mesh then replaces the one in use, so no old mesh stays behind
    // in the new scene.
    SetNavMesh(std::move(mesh));
    return ok;
}

void NavigationSystem::SetNavMesh(std::unique_ptr<NavMeshData> mesh) { impl_->SetMesh(std::move(mesh)); }
bool NavigationSystem::hasNavMesh() const { return impl_->data != nullptr; }
const NavMeshData* NavigationSystem::navMesh() const { return impl_->data.get(); }

bool NavigationSystem::SamplePosition(const Vec3& point, NavMeshHit& hit, float maxDistance,
                                      int areaMask) const {
    hit = NavMeshHit{};
    hit.position = point;
    hit.distance = std::numeric_limits<float>::infinity();
    const Impl& m = *impl_;
    // Written as a negated comparison so that a NaN distance is refused as well. The sum stops
    // being finite as soon as one coordinate is NaN or infinite, which makes one test do for
    // three.
    if (!m.query || !(maxDistance >= 0) || !std::isfinite(point.x + point.y + point.z)) return false;
    if ((areaMask & 0xffff) == 0) return false;
    // Lets callers pass infinity: the box and the squared radius (1e10 at most) stay finite.
    maxDistance = std::min(maxDistance, 1e5f);
    dtQueryFilter filter = m.MakeFilter(areaMask);
    NearestPolyQuery q(*m.query, point, maxDistance);
    // A distance of 0 still needs a box with some thickness to touch a polygon; the exact limit
    // stays in the query object.
    const float r = std::max(maxDistance, 1e-3f);
    const float half[3] = {r, r, r};
    // The box is only a first cut. With r = 2 its corners are about 3.46 away, and the squared
    // radius in the query object rejects what lies out there.
    m.query->queryPolygons(F(point), half, &filter, &q);
    if (!q.best) return false;
    hit.position = V(q.bestPoint);
    hit.distance = std::sqrt(q.bestSq);
    hit.mask = 1 << AreaOf(*m.data->impl().mesh, q.best);
    hit.hit = true;
    return true;
}

bool NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to, int areaMask,
                                     NavMeshPath& path) const {
    path.Clear();
    const Impl& m = *impl_;
    if (!m.query || (areaMask & 0xffff) == 0) return false;
    dtQueryFilter filter = m.MakeFilter(areaMask);
    Vec3 start, end;
    // Both ends are snapped to the mesh first, reaching 2 units sideways and 4 up or down; an end
    // with nothing in that box means no path.
    dtPolyRef startRef = m.Nearest(from, kQueryHalfExtents, filter, start);
    dtPolyRef endRef = m.Nearest(to, kQueryHalfExtents, filter, end);
    if (!startRef || !endRef) return false;
    std::vector<dtPolyRef> polys(nav::kMaxPathPolys);
    int n = 0;
    dtStatus st = m.query->findPath(startRef, endRef, F(start), F(end), &filter, polys.data(), &n,
                                    nav::kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // A search that cannot reach the goal still succeeds, with a route to the nearest polygon it
    // found, so the last polygon is compared with the goal as well.
    bool partial = (st & DT_PARTIAL_RESULT) || polys[n - 1] != endRef;
    if (partial) {
        float pt[3];
        // Pulls the end back onto the last polygon reached, so the corners finish on the route and
        // not at the unreachable goal.
        if (dtStatusSucceed(m.query->closestPointOnPoly(polys[n - 1], F(end), pt, nullptr))) end = V(pt);
    }
    constexpr int kMaxCorners = 4096;
    std::vector<float> corners(kMaxCorners * 3);
    int nc = 0;
    // Pulls the chain of polygons taut into corner points, with the start and the end among them.
    m.query->findStraightPath(F(start), F(end), polys.data(), n, corners.data(), nullptr, nullptr,
                              &nc, kMaxCorners);
    path.corners.reserve(nc);
    for (int i = 0; i < nc; ++i) path.corners.push_back(V(&corners[i * 3]));
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    path.polygonCount = n;
    return true;
}

bool NavigationSystem::Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask) const {
    hit = NavMeshHit{};
    hit.position = from;
    const Impl& m = *impl_;
    if (!m.query || (areaMask & 0xffff) == 0) return false;
    dtQueryFilter filter = m.MakeFilter(areaMask);
    Vec3 start;
    dtPolyRef startRef = m.Nearest(from, kQueryHalfExtents, filter, start);
    if (!startRef) return false;
    constexpr int kMaxRayPolys = 1024;
    dtPolyRef polys[kMaxRayPolys];
    int n = 0;
    float t = 0, normal[3] = {0, 0, 0};
    // Detour casts the ray in the horizontal plane, so the target's height is replaced by the
    // start's and has no influence on the result.
    Vec3 end{to.x, start.y, to.z};
    if (dtStatusFailed(m.query->raycast(startRef, F(start), F(end), &filter, &t, normal, polys, &n,
                                        kMaxRayPolys)))
        return false;
    dtPolyRef last = n > 0 ? polys[n - 1] : startRef;
    // Detour sets t to FLT_MAX when the ray arrives unhindered. A t of 0.25 on a ray 8 units long
    // means a wall 2 units from the start.
    bool blocked = t <= 1.f;
    Vec3 p = blocked ? start + (end - start) * t : end;
    float h = p.y;
    // Puts the point back on the surface of the last polygon crossed, as the ray itself knows no
    // slopes.
    if (dtStatusSucceed(m.query->getPolyHeight(last, F(p), &h))) p.y = h;
    hit.position = p;
    hit.normal = V(normal);
    // Measured from the snapped start, not from the point the caller passed in.
    hit.distance = Distance(start, p);
    hit.mask = 1 << AreaOf(*m.data->impl().mesh, last);
    hit.hit = blocked;
    return blocked;
}

void NavigationSystem::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= NavArea::kMaxAreas || !std::isfinite(cost)) {
        Debug::LogWarning("navigation: no area " + std::to_string(area) + " to set a cost for");
        return;
    }
    // Below 1 the path search's distance estimate would overshoot and paths stop being shortest.
    impl_->areaCost[area] = std::max(cost, 1.f);
    // Needed for the agents' stored filters; one-off queries read the cost table afresh on each
    // call.
    impl_->RefreshFilters();
}

float NavigationSystem::GetAreaCost(int area) const {
    return area >= 0 && area < NavArea::kMaxAreas ? impl_->areaCost[area] : 0.f;
}

NavigationStats NavigationSystem::stats() const {
    NavigationStats s = impl_->counters;
    // Recounted from the records on every call, while the rebuild and search totals come over from
    // the running counters.
    s.agents = s.agentsOnMesh = s.obstacles = s.carvedObstacles = s.pendingPaths = 0;
    for (const auto& r : impl_->agents) {
        // Freed slots stay in the table with a null pointer until they are reused.
        if (!r.agent) continue;
        ++s.agents;
        if (r.crowdIndex >= 0) ++s.agentsOnMesh;
        if (r.queued) ++s.pendingPaths;
    }
    for (const auto& o : impl_->obstacles) {
        if (!o.obstacle) continue;
        ++s.obstacles;
        if (o.obstacle->isCarved()) ++s.carvedObstacles;
    }
    return s;
}

void NavigationSystem::AfterUpdate() { impl_->Step(impl_->world.clock().deltaTime()); }

void NavigationSystem::SceneUnloaded() { impl_->SetMesh(nullptr); }

int NavigationSystem::AddAgent(NavMeshAgent& agent) {
    Impl& m = *impl_;
    int slot;
    if (!m.freeAgents.empty()) {
        slot = m.freeAgents.back();
        m.freeAgents.pop_back();
    } else {
        slot = static_cast<int>(m.agents.size());
        m.agents.emplace_back();
    }
    nav::AgentRec& r = m.agents[slot];
    // Clearing the record would wipe its generation too, so the number is carried over and
    // advanced; whoever noted the old one can tell that the slot changed hands.
    uint32_t generation = r.generation + 1;
    r = nav::AgentRec{};
    r.generation = generation;
    r.agent = &agent;
    r.filter = m.FilterSlot(agent.areaMask);
    // Without a mesh the agent is only registered and remains unplaced.
    if (m.crowd) m.Place(r);
    return slot;
}

void NavigationSystem::RemoveAgent(int slot) {
    Impl& m = *impl_;
    nav::AgentRec* r = m.Agent(slot);
    if (!r) return;
    m.Unplace(*r);
    r->agent = nullptr;
    r->path.clear();
    r->path.shrink_to_fit();
    // Changes the number at removal already, so that one noted earlier stops matching before the
    // slot is reused.
    ++r->generation;
    m.freeAgents.push_back(slot);
}

int NavigationSystem::AddObstacle(NavMeshObstacle& obstacle) {
    Impl& m = *impl_;
    int slot;
    if (!m.freeObstacles.empty()) {
        slot = m.freeObstacles.back();
        m.freeObstacles.pop_back();
    } else {
        slot = static_cast<int>(m.obstacles.size());
        m.obstacles.emplace_back();
    }
    nav::ObstacleRec& r = m.obstacles[slot];
    uint32_t generation = r.generation + 1;
    r = nav::ObstacleRec{};
    r.generation = generation;
    r.obstacle = &obstacle;
    return slot;
}

// An out-of-range slot such as -1 or one already freed is ignored, which keeps a second removal
// from putting the same slot on the free list twice.
void NavigationSystem::RemoveObstacle(int slot) {
    Impl& m = *impl_;
    if (slot < 0 || slot >= static_cast<int>(m.obstacles.size()) || !m.obstacles[slot].obstacle) return;
    nav::ObstacleRec& r = m.obstacles[slot];
    // The avoidance circles and the hole are withdrawn while the record still describes them;
    // afterwards the slot may go to another obstacle.
    m.ClearCircles(r);
    m.Uncarve(r);
    r.obstacle = nullptr;
    ++r.generation;
    m.freeObstacles.push_back(slot);
}

}  // namespace cr
