// The per-frame work of the navigation system for agents: in and out of the crowd, their long
// paths searched a slice at a time and fed to the crowd's 256-polygon corridors, and the
// crowd's positions written back to the nodes. Obstacles are in Obstacles.cpp.
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/Debug.h"
#include "platform/navigation/internal/SystemImpl.h"
#include "platform/scene/Entity.h"

namespace cr {

using namespace nav;

namespace {

constexpr Vec3 kDestinationHalfExtents{4.f, 8.f, 4.f};
constexpr float kStallSeconds = 1.f;       // barely moving this long while it should walk
constexpr float kPushSeconds = 1.f;        // then it walks that long without avoidance

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange &&
           a.separationWeight == b.separationWeight && a.updateFlags == b.updateFlags &&
           a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.queryFilterType == b.queryFilterType;
}

/// The edge (or the part of a tile-border edge) that leads from one polygon to the next.
bool PortalEdge(const dtNavMesh& mesh, dtPolyRef from, dtPolyRef to, float* p0, float* p1) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(from, &tile, &poly))) return false;
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
        const dtLink& link = tile->links[i];
        if (link.ref != to) continue;
        const float* a = &tile->verts[poly->verts[link.edge] * 3];
        const float* b = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
        float t0 = 0, t1 = 1;
        if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
            t0 = link.bmin / 255.f;
            t1 = link.bmax / 255.f;
        }
        dtVlerp(p0, a, b, t0);
        dtVlerp(p1, a, b, t1);
        return true;
    }
    return false;
}

bool Centroid(const dtNavMesh& mesh, dtPolyRef ref, float* c) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly)) || poly->vertCount == 0) return false;
    dtVset(c, 0, 0, 0);
    for (int i = 0; i < poly->vertCount; ++i) dtVadd(c, c, &tile->verts[poly->verts[i] * 3]);
    dtVscale(c, c, 1.f / poly->vertCount);
    return true;
}

std::string Describe(const NavMeshAgent& a) {
    Vec3 p = a.node().position();
    char buf[96];
    std::snprintf(buf, sizeof buf, " at (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return "\"" + a.entity().name + "\"" + buf;
}

}  // namespace

// ---------------------------------------------------------------- agents

AgentRec* NavigationSystem::Impl::Agent(int slot) {
    return slot >= 0 && slot < static_cast<int>(agents.size()) && agents[slot].agent ? &agents[slot]
                                                                                       : nullptr;
}

const AgentRec* NavigationSystem::Impl::Agent(int slot) const {
    return slot >= 0 && slot < static_cast<int>(agents.size()) && agents[slot].agent ? &agents[slot]
                                                                                       : nullptr;
}

dtCrowdAgentParams NavigationSystem::Impl::ParamsFor(const AgentRec& r, int filter) const {
    const NavMeshAgent& a = *r.agent;
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.05f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    // Brake for the end of the path at the agent's own deceleration (the crowd alone only slows
    // down within two radii of it, and a fast agent would overshoot).
    p.maxSpeed = a.isStopped ? 0.f : std::min(std::max(a.speed, 0.f), std::max(r.approachSpeed, 0.5f));
    p.collisionQueryRange = std::max(p.radius * 12.f, 3.f);
    p.pathOptimizationRange = std::max(p.radius * 30.f, 10.f);
    // Separation keeps walkers apart; stronger than this it cancels the walk of an agent whose
    // goal lies beside someone standing still.
    p.separationWeight = 0.5f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const bool pushing = r.pushTime > 0;  // getting unstuck: no avoidance, no separation
    if (!pushing) p.updateFlags |= DT_CROWD_SEPARATION;
    if (a.obstacleAvoidance != ObstacleAvoidance::None && !pushing) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType =
            static_cast<unsigned char>(std::clamp(static_cast<int>(a.obstacleAvoidance) - 1, 0, 3));
    }
    p.queryFilterType = static_cast<unsigned char>(filter);
    return p;
}

bool NavigationSystem::Impl::Place(AgentRec& r) {
    NavMeshAgent& a = *r.agent;
    Node& node = a.node();
    r.writtenPose = node.poseVersion();
    Vec3 pos = node.position() - Vec3{0, a.baseOffset, 0};
    r.filter = FilterSlot(a.areaMask);
    dtCrowdAgentParams params = ParamsFor(r, r.filter);
    int idx = crowd->addAgent(F(pos), &params);
    if (idx < 0) {
        if (!r.placementWarned)
            Debug::LogWarning("navigation: the crowd is full (" + std::to_string(kMaxCrowdAgents) +
                              " agents and obstacle circles); agent " + Describe(a) + " waits");
        r.placementWarned = true;
        return false;
    }
    const dtCrowdAgent* ag = crowd->getAgent(idx);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) {
        crowd->removeAgent(idx);
        if (!r.placementWarned)
            Debug::LogWarning("navigation: agent " + Describe(a) + " is not on the navigation mesh");
        r.placementWarned = true;
        return false;
    }
    r.crowdIndex = idx;
    r.pushed = params;
    r.placementWarned = false;
    if (a.updatePosition) {
        node.SetPosition(V(ag->npos) + Vec3{0, a.baseOffset, 0});
        r.writtenPose = node.poseVersion();
    }
    return true;
}

void NavigationSystem::Impl::Unplace(AgentRec& r) {
    if (r.crowdIndex >= 0 && crowd) crowd->removeAgent(r.crowdIndex);
    r.crowdIndex = -1;
    r.state = AgentRec::State::Idle;
    r.path.clear();
    r.queued = false;
    r.requeue = false;
    r.arrived = false;
    r.approachSpeed = 1e9f;
}

void NavigationSystem::Impl::ResetPath(AgentRec& r) {
    if (r.crowdIndex >= 0) crowd->resetMoveTarget(r.crowdIndex);
    r.state = AgentRec::State::Idle;
    r.path.clear();
    r.queued = false;
    r.requeue = false;
    r.lastRemaining = 0;
    r.arrived = false;
    r.approachSpeed = 1e9f;
    r.status = NavMeshPathStatus::Invalid;
}

void NavigationSystem::Impl::Queue(AgentRec& r, int slot) {
    if (r.queued) {
        if (searching && current.agent == slot && current.generation == r.generation) r.requeue = true;
        return;
    }
    r.queued = true;
    requests.push_back({slot, r.generation});
}

bool NavigationSystem::Impl::SetDestination(int slot, const Vec3& target) {
    AgentRec* r = Agent(slot);
    if (!r) return false;
    r->destination = target;
    r->hasDestination = true;
    if (r->crowdIndex < 0) return false;
    Vec3 end;
    dtPolyRef endRef = Nearest(target, kDestinationHalfExtents, filters[r->filter], end);
    if (!endRef) return false;
    // Still heading for the same end polygon (or as near as it goes, for a partial path):
    // move the end point, no new search.
    if (r->state == AgentRec::State::Moving && !r->queued && !r->path.empty() &&
        r->endRef == endRef) {
        if (r->status == NavMeshPathStatus::Partial) return true;
        r->target = end;
        r->remainingFrame = ~0ull;
        if (r->pathEnd == static_cast<int>(r->path.size()) - 1) {
            dtCrowdAgent* ag = crowd->getEditableAgent(r->crowdIndex);
            if (ag->targetRef == endRef) {
                dtVcopy(ag->targetPos, F(end));
                if (ag->corridor.getLastPoly() == endRef) {
                    const int n = ag->corridor.getPathCount();
                    dtPolyRef copy[kCorridorPolys];
                    std::copy(ag->corridor.getPath(), ag->corridor.getPath() + n, copy);
                    ag->corridor.setCorridor(F(end), copy, n);
                }
            }
        }
        return true;
    }
    Queue(*r, slot);
    return true;
}

Vec3 NavigationSystem::Impl::SubTarget(const AgentRec& r, int index) const {
    if (index >= static_cast<int>(r.path.size()) - 1) return r.target;
    float pt[3];
    if (dtStatusSucceed(query->closestPointOnPoly(r.path[index], F(r.target), pt, nullptr))) return V(pt);
    return r.target;
}

void NavigationSystem::Impl::Install(AgentRec& r, const dtPolyRef* polys, int n, bool partial) {
    r.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    if (partial) {
        float pt[3];
        if (dtStatusSucceed(query->closestPointOnPoly(polys[n - 1], F(r.target), pt, nullptr)))
            r.target = V(pt);
    }
    dtCrowdAgent* ag = crowd->getEditableAgent(r.crowdIndex);
    const dtPolyRef first = ag->corridor.getFirstPoly();
    // The agent may have walked on during the search: start the path where it stands now.
    int start = -1;
    for (int i = 0; i < std::min(n, 64); ++i)
        if (polys[i] == first) {
            start = i;
            break;
        }
    r.path.assign(polys + std::max(start, 0), polys + n);
    r.state = AgentRec::State::Moving;
    r.arrived = false;
    r.approachSpeed = 1e9f;
    r.revision = revision;
    r.offPathTime = 0;
    r.remainingFrame = ~0ull;
    const int count = std::min(static_cast<int>(r.path.size()), kFeedChunk);
    r.pathEnd = count - 1;
    const Vec3 sub = SubTarget(r, r.pathEnd);
    if (start >= 0) {
        ag->corridor.setCorridor(F(sub), r.path.data(), count);
        ag->targetRef = r.path[r.pathEnd];
        dtVcopy(ag->targetPos, F(sub));
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetReplan = false;
        ag->targetReplanTime = 0;
        ag->targetPathqRef = DT_PATHQ_INVALID;
        ag->partial = false;
        ag->boundary.reset();
        ag->topologyOptTime = 0;
        ag->ncorners = 0;
    } else {
        // Off the planned start: the crowd bridges to the first stretch, then we feed on.
        crowd->requestMoveTarget(r.crowdIndex, r.path[r.pathEnd], F(sub));
    }
}

// An agent can stall with a path: squeezed between a wall and someone standing in its way (the
// avoidance finds no velocity it likes), or standing exactly on the line of its next portal at a
// tile edge (the corner search degenerates and it walks into the edge). After a second of that
// it steps onto the middle of the next portal and walks a second without avoidance, pushing
// past; stalling again and again plans the way anew.
void NavigationSystem::Impl::WatchForStalls(AgentRec& r, int slot, float dt) {
    if (r.pushTime > 0) r.pushTime -= dt;
    const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
    const NavMeshAgent& a = *r.agent;
    const bool shouldWalk = r.state == AgentRec::State::Moving && !a.isStopped && a.speed > 0.1f &&
                            ag->targetState == DT_CROWDAGENT_TARGET_VALID && dt > 0;
    const Vec3 at = V(ag->npos);
    if (!shouldWalk || Distance(at, r.progressFrom) > 0.5f) {
        r.progressFrom = at;
        r.stallTime = 0;
        if (!shouldWalk || Distance(at, r.progressFrom) > 0.5f) r.stalls = 0;
        return;
    }
    r.stallTime += dt;
    if (r.stallTime < kStallSeconds) return;
    r.stallTime = 0;
    ++r.stalls;
    // Step over the edge into the next polygon, off any line or corner it was caught on.
    dtCrowdAgent* edit = crowd->getEditableAgent(r.crowdIndex);
    const dtNavMesh& mesh = *data->impl().mesh;
    if (edit->corridor.getPathCount() > 1) {
        const dtPolyRef* path = edit->corridor.getPath();
        float p0[3], p1[3], inside[3];
        if (PortalEdge(mesh, path[0], path[1], p0, p1) && Centroid(mesh, path[1], inside)) {
            float t = 0;
            dtDistancePtSegSqr2D(edit->npos, p0, p1, t);
            float onEdge[3], into[3], target[3];
            dtVlerp(onEdge, p0, p1, std::clamp(t, 0.1f, 0.9f));
            dtVsub(into, inside, onEdge);
            into[1] = 0;
            const float len = dtVlen(into);
            if (len > 1e-3f) {
                dtVmad(target, onEdge, into, std::min(0.25f, len * 0.5f) / len);
                if (edit->corridor.movePosition(target, query, &filters[r.filter]))
                    dtVcopy(edit->npos, edit->corridor.getPos());
            }
        }
    }
    r.pushTime = kPushSeconds;
    if (r.stalls % 3 == 0 && !r.queued) Queue(r, slot);
}

void NavigationSystem::Impl::Arrive(AgentRec& r, float remaining) {
    crowd->resetMoveTarget(r.crowdIndex);
    r.state = AgentRec::State::Idle;
    r.path.clear();
    r.lastRemaining = remaining;
    r.arrived = true;
    r.approachSpeed = 1e9f;
}

float NavigationSystem::Impl::Remaining(const AgentRec& r) {
    if (r.queued) return std::numeric_limits<float>::infinity();
    if (r.arrived && r.crowdIndex >= 0) return Distance(V(crowd->getAgent(r.crowdIndex)->npos), r.target);
    if (r.state != AgentRec::State::Moving || r.crowdIndex < 0) return r.lastRemaining;
    const uint64_t frame = world.clock().frameCount();
    if (r.remainingFrame == frame) return r.remainingCache;
    const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
    const int cn = ag->corridor.getPathCount();
    std::vector<dtPolyRef> polys(ag->corridor.getPath(), ag->corridor.getPath() + cn);
    const bool joined = cn > 0 && ag->corridor.getLastPoly() == r.path[r.pathEnd];
    if (joined) polys.insert(polys.end(), r.path.begin() + r.pathEnd + 1, r.path.end());
    Vec3 end = joined ? r.target : V(ag->corridor.getTarget());
    constexpr int kMaxCorners = 1024;
    std::vector<float> corners(kMaxCorners * 3);
    int nc = 0;
    float total = 0;
    if (!polys.empty() && dtStatusSucceed(query->findStraightPath(ag->npos, F(end), polys.data(),
                                                                  static_cast<int>(polys.size()),
                                                                  corners.data(), nullptr, nullptr,
                                                                  &nc, kMaxCorners))) {
        Vec3 prev = V(ag->npos);
        for (int i = 0; i < nc; ++i) {
            Vec3 c = V(&corners[i * 3]);
            total += Distance(prev, c);
            prev = c;
        }
        total += Distance(prev, end);  // left over when the corner buffer filled up
    } else {
        total = Distance(V(ag->npos), end);
    }
    if (!joined) total += Distance(end, r.target);
    r.remainingFrame = frame;
    r.remainingCache = total;
    return total;
}

bool NavigationSystem::Impl::Warp(int slot, const Vec3& position, bool keepDestination) {
    AgentRec* r = Agent(slot);
    if (!r || !crowd) return false;
    Vec3 at;
    const Vec3 ext{kMaxAgentRadius * 2, kMaxAgentRadius * 1.5f, kMaxAgentRadius * 2};
    if (!Nearest(position, ext, filters[FilterSlot(r->agent->areaMask)], at)) return false;
    const bool replan = keepDestination && r->hasDestination &&
                        (r->state == AgentRec::State::Moving || r->queued);
    Unplace(*r);
    NavMeshAgent& a = *r->agent;
    Node& node = a.node();
    // Place at the found point: move the node there first so Place starts from it.
    node.SetPosition(at + Vec3{0, a.baseOffset, 0});
    if (!Place(*r)) return false;
    if (replan) Queue(*r, slot);
    return true;
}

// ---------------------------------------------------------------- frame

void NavigationSystem::Impl::Step(float dt) {
    if (!crowd) return;
    SyncAgents(dt);
    SyncObstacles(dt);
    UpdateCarving();
    RunPathSearches();
    FeedCorridors(dt);
    if (dt > 0) crowd->update(dt, nullptr);
    WriteBack(dt);
}

void NavigationSystem::Impl::SyncAgents(float dt) {
    const float warpSq = owner->agentWarpThreshold * owner->agentWarpThreshold;
    for (int slot = 0; slot < static_cast<int>(agents.size()); ++slot) {
        AgentRec& r = agents[slot];
        if (!r.agent) continue;
        NavMeshAgent& a = *r.agent;
        Node& node = a.node();
        if (r.crowdIndex < 0) {
            // Off the mesh: try again whenever the node has been moved.
            if (node.poseVersion() != r.writtenPose && Place(r) && r.hasDestination)
                SetDestination(slot, r.destination);
            continue;
        }
        int filter = FilterSlot(a.areaMask);
        dtCrowdAgentParams params = ParamsFor(r, filter);
        if (!SameParams(params, r.pushed)) {
            crowd->updateAgentParameters(r.crowdIndex, &params);
            r.pushed = params;
            r.filter = filter;
        }
        if (a.updatePosition && node.poseVersion() != r.writtenPose) {
            Vec3 p = node.position();
            const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
            float dx = p.x - ag->npos[0], dz = p.z - ag->npos[2];
            if (dx * dx + dz * dz > warpSq) Warp(slot, p - Vec3{0, a.baseOffset, 0}, true);
        }
    }
}

void NavigationSystem::Impl::RunPathSearches() {
    int budget = std::max(owner->pathIterationsPerFrame, 1);
    while (budget > 0) {
        if (!searching) {
            if (requests.empty()) return;
            Request q = requests.front();
            requests.pop_front();
            AgentRec* r = Agent(q.agent);
            if (!r || r->generation != q.generation || !r->queued || r->crowdIndex < 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(r->crowdIndex);
            dtPolyRef startRef = ag->corridor.getFirstPoly();
            Vec3 start = V(ag->npos);
            if (!data->impl().mesh->isValidPolyRef(startRef)) {
                // Its polygon was just carved away; the crowd moves it off next update.
                const Vec3 ext{kMaxAgentRadius * 2, kMaxAgentRadius * 1.5f, kMaxAgentRadius * 2};
                startRef = Nearest(start, ext, filters[r->filter], start);
            }
            Vec3 end;
            const dtPolyRef endRef = Nearest(r->destination, kDestinationHalfExtents, filters[r->filter], end);
            if (!startRef || !endRef ||
                dtStatusFailed(search->initSlicedFindPath(startRef, endRef, F(start), F(end),
                                                          &filters[r->filter]))) {
                r->queued = false;
                r->status = NavMeshPathStatus::Invalid;
                continue;
            }
            searching = true;
            current = q;
            searchTarget = end;
            searchEndRef = endRef;
            searchRevision = revision;
            ++counters.pathSearches;
        }
        int done = 0;
        dtStatus st = search->updateSlicedFindPath(budget, &done);
        budget -= std::max(done, 1);
        if (dtStatusInProgress(st)) return;  // out of budget: carry on next frame
        searching = false;
        AgentRec* r = Agent(current.agent);
        if (!r || r->generation != current.generation || !r->queued || r->crowdIndex < 0) continue;
        int n = 0;
        if (dtStatusSucceed(st)) st = search->finalizeSlicedFindPath(pathBuffer.data(), &n, kMaxPathPolys);
        if (dtStatusFailed(st) && searchRevision != revision) {
            requests.push_back(current);  // a polygon it had reached was carved away: again
            continue;
        }
        r->queued = false;
        if (dtStatusFailed(st) || n == 0) {
            r->status = NavMeshPathStatus::Invalid;
            continue;
        }
        const bool partial = (st & DT_PARTIAL_RESULT) || pathBuffer[n - 1] != searchEndRef;
        r->target = searchTarget;
        r->endRef = searchEndRef;
        Install(*r, pathBuffer.data(), n, partial);
        if (r->requeue) {  // the destination moved while we searched
            r->requeue = false;
            SetDestination(current.agent, r->destination);
        }
    }
}

void NavigationSystem::Impl::FeedCorridors(float dt) {
    const dtNavMesh* mesh = data->impl().mesh;
    for (int slot = 0; slot < static_cast<int>(agents.size()); ++slot) {
        AgentRec& r = agents[slot];
        if (!r.agent || r.crowdIndex < 0 || r.state != AgentRec::State::Moving) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(r.crowdIndex);
        if (r.revision != revision) {
            // Carving replaced tiles: plan again if the way ahead lost a polygon.
            r.revision = revision;
            bool valid = true;
            for (size_t i = static_cast<size_t>(r.pathEnd); i < r.path.size() && valid; ++i)
                valid = mesh->isValidPolyRef(r.path[i]);
            for (int i = 0; i < ag->corridor.getPathCount() && valid; ++i)
                valid = mesh->isValidPolyRef(ag->corridor.getPath()[i]);
            if (!valid) Queue(r, slot);
        }
        if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED && !r.queued) Queue(r, slot);
        if (r.pathEnd >= static_cast<int>(r.path.size()) - 1) continue;
        const bool joined = ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                            ag->corridor.getLastPoly() == r.path[r.pathEnd];
        if (!joined) {
            r.offPathTime += dt;
            if (r.offPathTime > 2.f && !r.queued) Queue(r, slot);
            continue;
        }
        r.offPathTime = 0;
        const int count = ag->corridor.getPathCount();
        if (count >= kRefillBelow) continue;
        const int add = std::min({kCorridorPolys - count,
                                  static_cast<int>(r.path.size()) - 1 - r.pathEnd, kFeedChunk});
        dtPolyRef polys[kCorridorPolys];
        std::copy(ag->corridor.getPath(), ag->corridor.getPath() + count, polys);
        std::copy(r.path.begin() + r.pathEnd + 1, r.path.begin() + r.pathEnd + 1 + add, polys + count);
        r.pathEnd += add;
        const Vec3 sub = SubTarget(r, r.pathEnd);
        ag->corridor.setCorridor(F(sub), polys, count + add);
        ag->targetRef = r.path[r.pathEnd];
        dtVcopy(ag->targetPos, F(sub));
        ag->targetReplanTime = 0;
    }
}

void NavigationSystem::Impl::WriteBack(float dt) {
    for (AgentRec& r : agents) {
        if (!r.agent || r.crowdIndex < 0) continue;
        NavMeshAgent& a = *r.agent;
        const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
        if (r.state == AgentRec::State::Moving && r.pathEnd >= static_cast<int>(r.path.size()) - 1 &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
            (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
            float left = 0;
            Vec3 prev = V(ag->npos);
            for (int i = 0; i < ag->ncorners; ++i) {
                Vec3 c = V(&ag->cornerVerts[i * 3]);
                left += Distance(prev, c);
                prev = c;
            }
            r.approachSpeed = std::sqrt(2 * std::max(a.acceleration, 0.1f) *
                                        std::max(left - a.stoppingDistance, 0.f));
            // Brake in time to halt at the stopping distance. An agent that has stalled within
            // its radius of the end (the point lies against a wall it keeps clear of) is there too.
            const float speed = dtVlen(ag->vel);
            const float braking = a.stoppingDistance > 0
                                      ? speed * speed / (2 * std::max(a.acceleration, 0.1f)) : 0.f;
            const bool stalled = speed < 0.1f && left <= std::max(a.stoppingDistance, a.radius) + 0.15f;
            if (left <= std::max(a.stoppingDistance + braking, kArriveDistance) || stalled) Arrive(r, left);
        }
        WatchForStalls(r, static_cast<int>(&r - agents.data()), dt);
        Node& node = a.node();
        if (a.updatePosition) {
            Vec3 want = V(ag->npos) + Vec3{0, a.baseOffset, 0};
            if ((node.position() - want).SqrLength() > 1e-10f) node.SetPosition(want);
        }
        if (a.updateRotation && dt > 0) {
            // Face where it means to go: at walking pace the actual velocity wanders with the
            // avoidance samples, the desired one does not. In the last quarter metre before the
            // goal (where the desired speed has dropped below a quarter) the heading is kept.
            const float vx = ag->dvel[0], vz = ag->dvel[2];
            const float turnAbove = std::max(0.1f, 0.25f * a.speed);
            if (vx * vx + vz * vz > turnAbove * turnAbove) {
                float yaw = YawDegrees(node);
                float step = std::max(a.angularSpeed, 0.f) * dt;
                float delta = std::clamp(mathf::DeltaAngle(yaw, std::atan2(vx, vz) * kRad2Deg), -step, step);
                if (std::fabs(delta) > 1e-4f) node.SetRotation(Quat::AngleAxis(yaw + delta, Vec3::Up()));
            }
        }
        r.writtenPose = node.poseVersion();
    }
}

}  // namespace cr
