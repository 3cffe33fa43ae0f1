/*
 * Keeps components in step with the entity tree and runs them frame by frame. Creating an entity
 * or ending a build leads through SyncTree to SyncComponent, which fires Awake, OnEnable and
 * OnDisable and queues newcomers for RunStarts; once started, they sit in the lists that RunPhase
 * walks. Step fixes the order: physics steps, starts, Update, tasks and invokes, LateUpdate,
 * posted callbacks, destruction, scene load. Destruction has two halves: DestroyNow marks entities
 * and runs callbacks, FlushDestroyed frees them. The start, activation and destroy queues hold
 * handles, so an entry whose target has died resolves to null and is skipped.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/log/Debug.h"
#include "platform/threading/MainThread.h"

namespace cr {
namespace {
World* gCurrent = nullptr;
// Shared by all worlds. The map is a function-local static, so it exists by the first call even
// when a scene is registered during static initialisation.
std::map<std::string, World::SceneBuilder, std::less<>>& Scenes() {
    static std::map<std::string, World::SceneBuilder, std::less<>> scenes;
    return scenes;
}
}  // namespace

namespace Time {
const Clock& clock() {
    static const Clock idle;
    return gCurrent ? gCurrent->clock() : idle;
}
void SetTimeScale(float scale) {
    if (gCurrent) gCurrent->clock().SetTimeScale(scale);
}
}  // namespace Time

World::World() : tasks_(clock_) {
    previousCurrent_ = gCurrent;
    gCurrent = this;
}

World::~World() {
    ++buildDepth_;  // no activation work while tearing down
    for (size_t i = 0; i < entities_.size(); ++i)  // by index: callbacks may create entities
        if (Entity* e = entities_[i].get(); e && !e->node().parent() && !e->destroying_)
            DestroyNow(e);
    FlushDestroyed();
    // Entities go before systems_, so component callbacks and destructors can still reach the
    // engine systems. This also frees whatever the callbacks above created.
    entities_.clear();
    systems_.clear();
    if (gCurrent == this) gCurrent = previousCurrent_;
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

// ---------------------------------------------------------------- entities

void World::EntityCreated(Entity* e) {
    e->serial_ = nextSerial_++;
    ++liveEntities_;
}

Entity* World::CreateEntity(std::string name, Node* parent) {
    auto owned = std::make_unique<Entity>(*this, std::move(name));
    Entity* e = owned.get();
    entities_.push_back(std::move(owned));
    EntityCreated(e);
    if (parent) {
        e->node_.parent_ = parent;
        parent->children_.push_back(&e->node_);
        e->node_.MarkDirty();
    }
    // Inside a build the entity only queues its handle, so no callback sees it half built. Outside
    // one it is synced at once, after the parent link is in place, because SyncTree reads the
    // parent's active state.
    if (buildDepth_ > 0) pendingActivation_.push_back(e->handle());
    else SyncTree(e);
    return e;
}

Entity* World::Instantiate(const Template* t, const Vec3& position, const Quat& rotation,
                           Node* parent) {
    if (!t) return nullptr;
    BeginBuild();
    Entity* e = CreateEntity(t->name + "(Clone)", nullptr);
    // The pose is set while the entity is still a root, so position and rotation are world values,
    // and SetParent below keeps them. At (5,0,0) under an unrotated, unscaled parent at (2,0,0),
    // the local position becomes (3,0,0).
    e->node().SetPositionAndRotation(position, rotation);
    if (t->build) t->build(*e);
    if (parent) e->node().SetParent(parent, true);
    EndBuild();
    return e;
}

void World::EndBuild() {
    // Builds nest: going from depth 2 to 1 returns here, and only 1 to 0 activates. The list is
    // moved out before the walk because callbacks may instantiate more, and their own EndBuild
    // then works on a fresh list.
    if (--buildDepth_ > 0) return;
    // Activation of everything built: parents before children, in creation order.
    while (!pendingActivation_.empty()) {
        auto pending = std::move(pendingActivation_);
        pendingActivation_.clear();
        for (Handle h : pending) {
            auto* e = static_cast<Entity*>(Object::Resolve(h));
            if (!e || e->destroying_) continue;
            // Walk up to the highest ancestor that still needs processing.
            Entity* top = e;
            // SyncTree(top) covers the whole subtree, so later handles from the same tree are
            // synced again. That repeats no callback, since SyncComponent acts only on a change of
            // state.
            while (top->node().parent() && !top->node().parent()->entity().built_)
                top = &top->node().parent()->entity();
            SyncTree(top);
        }
    }
}

// Recomputes the active state from the top down, so each child reads its parent's new value.
// Components are walked by index with the size read again each time, because Awake or OnEnable may
// add more to the list.
void World::SyncTree(Entity* e) {
    if (e->destroying_) return;
    ++structureVersion_;
    Node* p = e->node_.parent_;
    bool parentActive = !p || p->entity().activeInHierarchy_;
    bool was = e->activeInHierarchy_;
    e->built_ = true;
    e->activeInHierarchy_ = e->activeSelf_ && parentActive;
    for (size_t i = 0; i < e->components_.size(); ++i) SyncComponent(e->components_[i].get());
    // Tasks stop only when the entity itself goes inactive. Switching off a single component
    // passes through SyncComponent alone, which leaves its tasks running.
    if (was && !e->activeInHierarchy_)
        for (auto& c : e->components_) c->StopAllTasks();
    auto children = e->node_.children_;  // callbacks may reparent
    for (Node* c : children)
        if (c->parent_ == &e->node_) SyncTree(&c->entity());
}

void World::SyncComponent(Component* c) {
    if (c->destroying_) return;
    Entity* e = c->entity_;
    // Awake runs once, on the first sync with an active entity, even if the component is disabled.
    // The flag is set before the call so that a nested sync cannot run it twice, and shouldLive is
    // worked out afterwards because Awake may change what it depends on.
    if (e->activeInHierarchy_ && !c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    bool shouldLive = e->activeInHierarchy_ && c->enabled_ && !c->destroying_;
    if (shouldLive != c->live_) ++structureVersion_;
    if (shouldLive && !c->live_) {
        c->live_ = true;
        c->OnEnable();
        // OnEnable may have switched the component off again. One that has not started waits for
        // RunStarts and joins no phase list yet, so Start comes before its first Update,
        // LateUpdate or FixedUpdate.
        if (c->live_) {
            if (c->started_) RegisterPhases(c);
            else pendingStart_.push_back(c->handle());
        }
    } else if (!shouldLive && c->live_) {
        c->live_ = false;
        UnregisterPhases(c);
        c->OnDisable();
    }
}

// Bits 0, 1 and 2 of phases_ select Update, LateUpdate and FixedUpdate: a value of 5 joins lists 0
// and 2. A slot of ~0u means "not listed", which makes a second call do nothing.
void World::RegisterPhases(Component* c) {
    for (int k = 0; k < 3; ++k)
        if ((c->phases_ & (1 << k)) && c->phaseSlot_[k] == ~0u) {
            c->phaseSlot_[k] = static_cast<uint32_t>(phase_[k].size());
            phase_[k].push_back(c);
        }
}

void World::UnregisterPhases(Component* c) {
    for (int k = 0; k < 3; ++k)
        if (c->phaseSlot_[k] != ~0u) {
            // Leaves a hole instead of erasing, because RunPhase may be walking this list and the
            // other components' stored slots must stay right. RunPhase closes the holes after its
            // pass.
            phase_[k][c->phaseSlot_[k]] = nullptr;
            c->phaseSlot_[k] = ~0u;
            phaseHoles_[k] = true;
        }
}

void World::Destroy(Entity* e, float delay) {
    if (!e || e->destroying_) return;
    // The delay counts on the game clock: at time 10 with a delay of 2, the entity goes at the end
    // of the first frame whose time is at least 12. Zero or negative delays join this frame's
    // queue. Queuing the same entity twice does no harm, as the second entry finds it marked or
    // gone.
    if (delay > 0) {
        delayedDestroy_.push_back({e->handle(), clock_.time() + delay});
        return;
    }
    destroyQueue_.push_back(e->handle());
}

void World::Destroy(Component* c) {
    if (!c || c->destroying_) return;
    componentDestroyQueue_.push_back(c->handle());
}

void World::DestroyImmediate(Entity* e) {
    if (!e || e->destroying_) return;
    DestroyNow(e);
    FlushDestroyed();
}

void World::DestroyNow(Entity* e) {
    // Children first in the teardown order, so every OnDestroy still sees its parent.
    std::vector<Entity*> subtree;
    std::vector<Entity*> stack{e};
    while (!stack.empty()) {
        Entity* x = stack.back();
        stack.pop_back();
        if (x->destroying_) continue;
        subtree.push_back(x);
        for (Node* c : x->node_.children_) stack.push_back(&c->entity());
    }
    // The whole subtree is marked before any callback runs, so a Destroy call made from one of
    // them on the same entities returns early. OnDisable then runs from the root down and
    // OnDestroy in reverse: for A with child B, disable A, disable B, destroy B, destroy A.
    for (Entity* x : subtree) x->destroying_ = true;
    ++structureVersion_;
    flushPending_ = true;
    for (Entity* x : subtree) {
        for (auto& c : x->components_) {
            if (c->live_) {
                c->live_ = false;
                UnregisterPhases(c.get());
                c->OnDisable();
            }
            c->StopAllTasks();
        }
        x->activeInHierarchy_ = false;
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        for (auto& c : (*it)->components_) {
            c->destroying_ = true;
            // A component that was never awake gets no OnDestroy, so Awake and OnDestroy pair up.
            // Tasks are stopped again afterwards because the callbacks may have started new ones.
            if (c->awoken_) c->OnDestroy();
            c->StopAllTasks();
        }
    e->node_.DetachFromParent();
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroying_) return;
    ++structureVersion_;
    if (c->live_) {
        c->live_ = false;
        UnregisterPhases(c);
        c->OnDisable();
    }
    c->destroying_ = true;
    if (c->awoken_) c->OnDestroy();
    c->StopAllTasks();
    auto& list = c->entity_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);  // deletes it
            break;
        }
}

void World::FlushDestroyed() {
    // Delete entities marked destroying (whole subtrees are marked), children first.
    if (!flushPending_) return;
    flushPending_ = false;
    ++structureVersion_;
    bool any = false;
    for (auto it = entities_.rbegin(); it != entities_.rend(); ++it)
        if (*it && (*it)->destroying_) {
            (*it)->node_.DetachFromParent();
            // A reparented child can be older than its parent, and this reverse creation order
            // then frees the parent first. Clearing the link keeps the child from pointing at
            // freed memory.
            for (Node* c : (*it)->node_.children_) c->parent_ = nullptr;
            (*it)->node_.children_.clear();
            it->reset();
            --liveEntities_;
            any = true;
        }
    if (any) std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return !e; });
}

Entity* World::Find(std::string_view name) const {
    for (auto& e : entities_)
        if (e && !e->destroying_ && e->activeInHierarchy_ && e->name == name) return e.get();
    return nullptr;
}

Entity* World::FindWithTag(std::string_view tag) const {
    for (auto& e : entities_)
        if (e && !e->destroying_ && e->activeInHierarchy_ && e->tag == tag) return e.get();
    return nullptr;
}

std::vector<Entity*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Entity*> out;
    for (auto& e : entities_)
        if (e && !e->destroying_ && e->activeInHierarchy_ && e->tag == tag) out.push_back(e.get());
    return out;
}

void World::SendApplicationFocus(bool hasFocus) {
    std::vector<Ref<Component>> listeners;
    for (Entity* e : Entities())
        if (!e->destroyed() && e->activeInHierarchy())
            for (auto& c : e->components()) listeners.emplace_back(c.get());
    for (auto& ref : listeners)  // one may switch others off or destroy them meanwhile
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
}

std::vector<Entity*> World::Entities() const {
    std::vector<Entity*> out;
    out.reserve(entities_.size());
    for (auto& e : entities_)
        if (e) out.push_back(e.get());
    return out;
}

// ---------------------------------------------------------------- delayed calls

void World::AddInvoke(Component* owner, std::string name, double delay, double period,
                      std::function<void()> fn) {
    if (period >= 0 && period < 1e-4) period = 1e-4;  // a zero period would spin forever
    invokes_.push_back({owner->handle(), owner, std::move(name), clock_.time() + std::max(0.0, delay),
                        period, clock_.frameCount(), invokeSeq_++, std::move(fn)});
}

void World::CancelInvoke(const Component* owner, std::string_view name, bool all) {
    // Entries are only marked here; RunInvokes skips and erases them. The pointer match alone
    // could hit a new component at a reused address, so the handle must resolve to the owner too.
    for (auto& inv : invokes_)
        if (inv.ownerPtr == owner && Object::Resolve(inv.owner) == owner && (all || inv.name == name))
            inv.cancelled = true;
}

bool World::IsInvoking(const Component* owner, std::string_view name) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.ownerPtr == owner && Object::Resolve(inv.owner) == owner &&
            inv.name == name)
            return true;
    return false;
}

void World::RunInvokes() {
    if (invokes_.empty()) return;
    double now = clock_.time();
    uint64_t frame = clock_.frameCount();
    // Collects what is due first, sorted by time and then by order of adding. A call added during
    // this frame waits for a later one, even with zero delay.
    std::vector<std::pair<double, uint64_t>> due;
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.due <= now && inv.addedFrame < frame) due.push_back({inv.due, inv.seq});
    std::sort(due.begin(), due.end());
    for (auto& [at, seq] : due) {
        // Look it up again: earlier calls may have added invocations (the vector may move).
        auto it = std::find_if(invokes_.begin(), invokes_.end(),
                               [s = seq](const Invocation& i) { return i.seq == s; });
        if (it == invokes_.end() || it->cancelled) continue;
        auto* owner = static_cast<Component*>(Object::Resolve(it->owner));
        if (!owner || owner->destroying_) {
            it->cancelled = true;
            continue;
        }
        if (it->period < 0) it->cancelled = true;
        else it->due += it->period;
        auto fn = it->fn;  // the call may cancel or add invocations
        fn();
    }
    std::erase_if(invokes_, [](const Invocation& i) {
        return i.cancelled || !Object::Resolve(i.owner);
    });
}

// ---------------------------------------------------------------- frame

void World::RunPhase(int k) {
    auto& list = phase_[k];
    // The count is taken up front, so a component registered during the pass first runs in the
    // next one. Indexing is needed because registering may move the vector.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        switch (k) {
            case 0: c->Update(); break;
            case 1: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
        }
    }
    // Closes the holes in order and rewrites the stored slots: [A, null, C] becomes [A, C], and
    // C's slot goes from 2 to 1.
    if (phaseHoles_[k]) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r)
            if (list[r]) {
                list[r]->phaseSlot_[k] = static_cast<uint32_t>(w);
                list[w++] = list[r];
            }
        list.resize(w);
        phaseHoles_[k] = false;
    }
}

void World::RunStarts() {
    // Repeats until nothing is queued, so a component enabled by another's Start also starts
    // before this frame's Update. One switched off and on again while waiting is queued twice;
    // started_ stops the second entry.
    while (!pendingStart_.empty()) {
        auto pending = std::move(pendingStart_);
        pendingStart_.clear();
        for (Handle h : pending) {
            auto* c = static_cast<Component*>(Object::Resolve(h));
            if (!c || !c->live_ || c->started_ || c->destroying_) continue;
            c->started_ = true;
            c->Start();
            if (c->live_) RegisterPhases(c);
        }
    }
}

void World::Post(std::function<void()> fn, bool senderWaits) {
    {
        std::lock_guard lock(postMutex_);
        posted_.push_back({std::move(fn), senderWaits});
    }
    if (senderWaits) pace_.Wake();
}

void World::RunDispatch() {
    std::vector<Posted> run;
    {
        std::lock_guard lock(postMutex_);
        // Callbacks run outside the lock, since one that calls Post would otherwise block on the
        // mutex its own thread holds. What they post waits for a later dispatch.
        run.swap(posted_);
    }
    for (auto& p : run) p.fn();
}

void World::RunSends() {
    std::vector<Posted> run;
    {
        std::lock_guard lock(postMutex_);
        auto last = std::find_if(posted_.rbegin(), posted_.rend(), [](const Posted& p) { return p.senderWaits; });
        if (last == posted_.rend()) return;
        // The base of a reverse iterator points one past its element, so the range includes the
        // last blocking send. With [a, B, c, D, e], where B and D block, a to D run in order and e
        // stays.
        auto end = last.base();
        run.assign(std::make_move_iterator(posted_.begin()), std::make_move_iterator(end));
        posted_.erase(posted_.begin(), end);
    }
    for (auto& p : run) p.fn();
}

void World::Step(float realDt) {
    World* prev = gCurrent;
    gCurrent = this;
    int steps = clock_.BeginFrame(realDt);
    // Systems are walked by index here and below because a hook may create another system through
    // System<T>(), which can move the vector.
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k].second->FrameBegin();
    for (int i = 0; i < steps; ++i) {
        clock_.BeginFixedStep();
        RunPhase(2);
        for (size_t k = 0; k < systems_.size(); ++k) systems_[k].second->FixedStep(Clock::kFixedDeltaTime);
        tasks_.RunPhysicsWaiters();
        clock_.EndFixedStep();
    }
    RunStarts();
    RunPhase(0);
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k].second->AfterUpdate();
    tasks_.RunDue();
    RunInvokes();
    RunPhase(1);
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k].second->AfterLateUpdate();
    if (pace_.stepped())
        pace_.Advance(std::llround(clock_.realtimeSinceStartup() * Stopwatch::kTicksPerSecond),
                      [this] { RunSends(); });
    RunDispatch();

    // End of frame: due delayed destruction, queued destruction, scene load.
    if (!delayedDestroy_.empty()) {
        double now = clock_.time();
        for (auto& d : delayedDestroy_)
            if (d.at <= now) {
                // With no delay given, Destroy puts the entity in destroyQueue_, which the loop
                // below drains in this same frame. Clearing the handle marks the entry for
                // removal.
                if (auto* e = static_cast<Entity*>(Object::Resolve(d.entity))) Destroy(e);
                d.entity = {};
            }
        std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return d.entity.generation == 0; });
    }
    // OnDisable and OnDestroy may queue further destruction, so this repeats until both queues are
    // empty. Each list is moved out first, so callbacks never add to the one being walked.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Handle h : comps)
            if (auto* c = static_cast<Component*>(Object::Resolve(h))) DestroyComponentNow(c);
        auto ents = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (Handle h : ents)
            if (auto* e = static_cast<Entity*>(Object::Resolve(h)); e && !e->destroying_) DestroyNow(e);
    }
    FlushDestroyed();
    if (!pendingScene_.empty()) {
        // Taken out before loading, so a LoadScene call made by the builder or an Awake is kept
        // for the end of the next frame.
        std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(next);
    }
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k].second->FrameEnd();
    gCurrent = prev ? prev : this;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
    Scenes()[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) { return Scenes().count(name) > 0; }

std::vector<std::string> World::SceneNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : Scenes()) out.push_back(k);
    return out;
}

bool World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Debug::LogError("scenes: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

void World::UnloadScene() {
    for (size_t i = 0; i < entities_.size(); ++i)  // by index: callbacks may create entities
        if (Entity* e = entities_[i].get();
            e && !e->destroying_ && !e->node_.parent_ && !e->keepOnSceneLoad)
            DestroyNow(e);
    FlushDestroyed();
    for (size_t k = 0; k < systems_.size(); ++k) systems_[k].second->SceneUnloaded();
}

bool World::LoadSceneNow(std::string_view name) {
    auto it = Scenes().find(name);
    if (it == Scenes().end()) {
        Debug::LogError("scenes: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    World* prev = gCurrent;
    gCurrent = this;
    UnloadScene();
    sceneName_ = std::string(name);
    // A copy, so that registering the same scene name from inside the builder does not replace the
    // function while it runs.
    auto builder = it->second;
    BeginBuild();
    builder(*this);
    EndBuild();
    gCurrent = prev ? prev : this;
    return true;
}

}  // namespace cr
