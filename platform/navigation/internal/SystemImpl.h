#pragma once
// Inside of NavigationSystem: the Detour queries and crowd over the current mesh, the records
// of agents and obstacles, and the long-path planner that feeds the crowd. Private.
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/navigation/internal/MeshImpl.h"
#include "platform/scene/Node.h"

namespace cr::nav {

constexpr int kMaxCrowdAgents = 1024;       // agents plus obstacle circles
constexpr float kMaxAgentRadius = 2.5f;     // also the largest obstacle circle
constexpr int kQueryNodes = 65535;          // enough for a path across a 1 km city
constexpr int kMaxPathPolys = 16384;
constexpr int kCorridorPolys = 256;         // the crowd's corridor capacity
constexpr int kFeedChunk = 32;              // polygons handed to the crowd at a time
constexpr int kRefillBelow = 16;            // refill the corridor when it holds fewer
constexpr float kArriveDistance = 0.05f;
constexpr int kMaxObstacleCircles = 8;

inline const float* F(const Vec3& v) { return &v.x; }
inline Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }
/// A node's heading about y, degrees (0 looks down +z, 90 down +x).
inline float YawDegrees(const Node& n) {
    Vec3 f = n.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

struct AgentRec {
    NavMeshAgent* agent = nullptr;
    uint32_t generation = 0;
    int crowdIndex = -1;              // -1: not placed on the mesh
    bool placementWarned = false;
    dtCrowdAgentParams pushed{};
    int filter = 0;

    enum class State : uint8_t { Idle, Moving } state = State::Idle;
    bool queued = false;              // waits for, or is in, a path search
    bool requeue = false;             // the destination changed during its search
    bool hasDestination = false;
    Vec3 destination;                 // as asked
    std::vector<dtPolyRef> path;      // the long path, start to end
    int pathEnd = 0;                  // index in `path` of the crowd corridor's last polygon
    Vec3 target;                      // the mesh point the path ends at
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    uint64_t revision = 0;            // mesh revision the path was checked against
    float offPathTime = 0;            // seconds the corridor has not ended on the long path
    float stallTime = 0;              // seconds barely moving while it should walk
    int stalls = 0;                   // stalls in a row since the last real progress
    float pushTime = 0;               // seconds left walking without avoidance, to get unstuck
    float approachSpeed = 1e9f;       // on the last stretch: the speed it can still stop from
    Vec3 progressFrom;                // where it stood when the stall clock last restarted
    float lastRemaining = 0;
    bool arrived = false;             // stopped at `target`: remaining is measured live
    dtPolyRef endRef = 0;             // the end polygon the path was searched for
    mutable uint64_t remainingFrame = ~0ull;
    mutable float remainingCache = 0;

    uint32_t writtenPose = 0;         // node pose version after our last write
    Vec3 writtenPosition;
};

/// An obstacle's shape in the world this frame.
struct ObstaclePose {
    Vec3 center;
    Vec3 halfExtents;  // box: along its own axes; capsule: (radius, half height, radius)
    float yawDegrees = 0;
    bool box = true;
};

struct ObstacleRec {
    NavMeshObstacle* obstacle = nullptr;
    uint32_t generation = 0;
    std::vector<int> circles;         // crowd indices of its avoidance circles
    bool havePose = false;
    Vec3 lastCenter;
    Vec3 velocity;
    // Carving.
    dtObstacleRef carveRef = 0;
    Vec3 carveCenter;
    float carveYaw = 0;
    Vec3 stillCenter;
    float stillYaw = 0;
    float stillTime = 0;
    bool carveRefused = false;
    bool wantCarve = false;           // still long enough: carve at `pose` when the cache is free
    ObstaclePose pose;
};

}  // namespace cr::nav

namespace cr {

struct NavigationSystem::Impl {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    NavigationSystem* owner = nullptr;
    std::unique_ptr<NavMeshData> data;
    dtNavMeshQuery* query = nullptr;   // public queries
    dtNavMeshQuery* search = nullptr;  // agents' long paths, searched a slice per frame
    dtCrowd* crowd = nullptr;

    std::array<float, NavArea::kMaxAreas> areaCost{};
    // Crowd filters by area mask (the crowd has 16 slots; slot 0 is every area).
    std::array<int, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterMasks{};
    int filterCount = 1;
    bool filterWarned = false;
    std::array<dtQueryFilter, DT_CROWD_MAX_QUERY_FILTER_TYPE> filters;

    std::vector<nav::AgentRec> agents;
    std::vector<int> freeAgents;
    std::vector<nav::ObstacleRec> obstacles;
    std::vector<int> freeObstacles;
    std::vector<dtObstacleRef> pendingUncarve;  // holes to lift once the tile cache is free
    bool tileCacheDirty = false;                // requests or tile rebuilds under way
    bool carveFullWarned = false;

    struct Request {
        int agent;
        uint32_t generation;
    };
    std::deque<Request> requests;
    bool searching = false;
    Request current{-1, 0};
    Vec3 searchTarget;
    dtPolyRef searchEndRef = 0;
    uint64_t searchRevision = 0;  // a carve during the search voids it: search again
    std::vector<dtPolyRef> pathBuffer;

    NavigationStats counters;
    uint64_t revision = 0;

    // Mesh and queries (NavigationSystem.cpp).
    void SetMesh(std::unique_ptr<NavMeshData> mesh);
    void ReleaseMesh();
    dtQueryFilter MakeFilter(int areaMask) const;
    int FilterSlot(int areaMask);
    void RefreshFilters();
    dtPolyRef Nearest(const Vec3& p, const Vec3& halfExtents, const dtQueryFilter& f, Vec3& out) const;

    // Frame (Crowd.cpp).
    void Step(float dt);
    void SyncAgents(float dt);
    void SyncObstacles(float dt);
    void UpdateCarving();
    void RunPathSearches();
    void FeedCorridors(float dt);
    void WriteBack(float dt);

    // Agents (Crowd.cpp).
    nav::AgentRec* Agent(int slot);
    const nav::AgentRec* Agent(int slot) const;
    bool Place(nav::AgentRec& r);
    void Unplace(nav::AgentRec& r);
    dtCrowdAgentParams ParamsFor(const nav::AgentRec& r, int filter) const;
    bool SetDestination(int slot, const Vec3& target);
    void Queue(nav::AgentRec& r, int slot);
    void ResetPath(nav::AgentRec& r);
    void Install(nav::AgentRec& r, const dtPolyRef* polys, int n, bool partial);
    void Arrive(nav::AgentRec& r, float remaining);
    void WatchForStalls(nav::AgentRec& r, int slot, float dt);
    float Remaining(const nav::AgentRec& r);
    bool Warp(int slot, const Vec3& position, bool keepDestination);
    Vec3 SubTarget(const nav::AgentRec& r, int index) const;

    // Obstacles (Crowd.cpp).
    nav::ObstaclePose PoseOf(const NavMeshObstacle& o) const;
    void ClearCircles(nav::ObstacleRec& r);
    void Uncarve(nav::ObstacleRec& r);
    bool Carve(nav::ObstacleRec& r, int& tileBudget);
    int TilesUnder(const nav::ObstaclePose& pose) const;
};

}  // namespace cr
