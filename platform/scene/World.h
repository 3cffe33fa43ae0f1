#pragma once
// A world: the entities of the loaded scene (and the survivors of earlier ones), the clock, the
// timed tasks, delayed calls and the engine systems (physics, input, audio, ...), stepped one
// frame at a time by Step(). Main thread only, except Post().
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/Entity.h"
#include "platform/scene/Template.h"
#include "platform/tasks/TaskScheduler.h"
#include "platform/threading/WorkerPace.h"
#include "platform/time/Time.h"

namespace cr {

/// An engine service stepped with the frame. Override the hooks it needs.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FrameBegin() {}        // before the physics steps (input)
    virtual void FixedStep(float dt) {} // after the components' FixedUpdate (physics)
    virtual void AfterUpdate() {}       // after Update (tweens, navigation crowd)
    virtual void AfterLateUpdate() {}   // after LateUpdate (cameras, audio)
    virtual void FrameEnd() {}          // after destruction and scene load
    virtual void SceneUnloaded() {}     // the scene's entities are gone
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world game code talks to (the last one created, or the one made current).
    static World* Current();
    void MakeCurrent();

    // --- Entities ---
    Entity* CreateEntity(std::string name, Node* parent = nullptr);
    Entity* Instantiate(const Template* t, const Vec3& position = {}, const Quat& rotation = {},
                        Node* parent = nullptr);
    /// Destroys an entity and its descendants at the end of the frame (or after `delay` game
    /// seconds). Safe to call twice or on something already gone.
    void Destroy(Entity* e, float delay = 0);
    void Destroy(Component* c);
    /// Destroys at once: OnDisable and OnDestroy run before this returns.
    void DestroyImmediate(Entity* e);

    /// First active entity with that name (creation order), or null.
    Entity* Find(std::string_view name) const;
    Entity* FindWithTag(std::string_view tag) const;
    std::vector<Entity*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// Every entity (roots and children), in creation order; may hold ones being destroyed.
    std::vector<Entity*> Entities() const;
    size_t EntityCount() const { return liveEntities_; }
    /// Tells every active and enabled component that the application lost or regained the
    /// focus (the window calls it; so does the console's `focus`).
    void SendApplicationFocus(bool hasFocus);

    /// While building (a template, a scene), callbacks wait until the outermost EndBuild.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // --- Frame ---
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    TaskScheduler& tasks() { return tasks_; }
    /// Runs one frame of `realDt` seconds (clamped to 1/3 s; scaled by the time scale).
    void Step(float realDt);
    /// Runs a callback on the main thread during the next frame (thread-safe). `senderWaits`:
    /// the posting thread blocks until it has run (a blocking send).
    void Post(std::function<void()> fn, bool senderWaits = false);
    /// The clock of the world's worker threads (free-running unless the app steps it).
    WorkerPace& workerPace() { return pace_; }

    // --- Scenes ---
    using SceneBuilder = std::function<void(World&)>;
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    static std::vector<std::string> SceneNames();
    /// Replaces the scene at the end of this frame. False (with a log line) for an unknown name.
    bool LoadScene(std::string_view name);
    /// Replaces the scene now (start-up, tests).
    bool LoadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }

    // --- Systems ---
    /// The world's system of type T, created (with a World&) on first use.
    template <class T>
    T& System();
    template <class T>
    T* FindSystem() const;

    /// Grows whenever an entity or component comes, goes, switches on or off, or an entity
    /// moves to another parent: whoever caches what the scene holds rebuilds on a new value.
    uint64_t structureVersion() const { return structureVersion_; }
    void BumpStructureVersion() { ++structureVersion_; }
    /// Grows whenever an entity moves to another layer (and with it the structure version):
    /// what a camera's culling mask lets through changed, though nothing came or went.
    uint64_t layerVersion() const { return layerVersion_; }
    void BumpLayerVersion() {
        ++layerVersion_;
        ++structureVersion_;
    }

    // --- Used by Component ---
    void SyncComponent(Component* c);
    void AddInvoke(Component* owner, std::string name, double delay, double period,
                   std::function<void()> fn);
    void CancelInvoke(const Component* owner, std::string_view name, bool all);
    bool IsInvoking(const Component* owner, std::string_view name) const;

private:
    friend class Entity;
    friend class Component;
    struct Invocation {
        Handle owner;
        const Component* ownerPtr;
        std::string name;
        double due;
        double period;  // < 0: once
        uint64_t addedFrame;
        uint64_t seq;
        std::function<void()> fn;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Handle entity;
        double at;
    };

    void SyncTree(Entity* e);
    void RegisterPhases(Component* c);
    void UnregisterPhases(Component* c);
    void RunPhase(int phase);
    void RunStarts();
    void RunInvokes();
    void FlushDestroyed();
    void DestroyNow(Entity* e);
    void DestroyComponentNow(Component* c);
    void RunDispatch();
    /// While the main thread waits for its workers: what was posted up to the last blocking
    /// send (its sender waits, so nothing it posted before runs beside it); the rest waits for
    /// the frame's dispatch.
    void RunSends();
    void UnloadScene();
    void EntityCreated(Entity* e);

    Clock clock_;
    TaskScheduler tasks_;
    std::vector<std::unique_ptr<Entity>> entities_;  // creation order; null = removed
    size_t liveEntities_ = 0;
    uint64_t nextSerial_ = 1;
    int buildDepth_ = 0;
    // Each world starts far from every other's values, so a cache keyed on a world that went
    // away never matches the next world built at the same address.
    static inline uint64_t worldsMade_ = 0;
    uint64_t structureVersion_ = ++worldsMade_ << 40;
    uint64_t layerVersion_ = structureVersion_;
    std::vector<Handle> pendingActivation_;
    std::vector<Handle> pendingStart_;
    std::vector<Component*> phase_[3];
    bool phaseHoles_[3] = {false, false, false};
    std::vector<Invocation> invokes_;
    uint64_t invokeSeq_ = 0;
    std::vector<Handle> destroyQueue_;
    bool flushPending_ = false;
    std::vector<Handle> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::string sceneName_;
    std::string pendingScene_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
    WorkerPace pace_;
    std::mutex postMutex_;
    struct Posted {
        std::function<void()> fn;
        bool senderWaits = false;
    };
    std::vector<Posted> posted_;
    World* previousCurrent_ = nullptr;
};

template <class T>
T& World::System() {
    if (T* s = FindSystem<T>()) return *s;
    auto owned = std::make_unique<T>(*this);
    T* raw = owned.get();
    systems_.emplace_back(std::type_index(typeid(T)), std::move(owned));
    return *raw;
}

template <class T>
T* World::FindSystem() const {
    for (auto& [type, sys] : systems_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
    return nullptr;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (auto& e : entities_)
        if (e && !e->destroyed() && (includeInactive || e->activeInHierarchy()))
            if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& e : entities_)
        if (e && !e->destroyed() && (includeInactive || e->activeInHierarchy()))
            for (T* t : e->GetComponents<T>()) out.push_back(t);
    return out;
}

}  // namespace cr
