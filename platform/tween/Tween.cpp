/*
 * Runs tweens as records in one vector: Add appends a record, AfterUpdate steps it and a handle
 * reaches it by id through Find. A record waits out its delay, reads its start value through the
 * getter, then has Apply write values through the setter until its legs are used up. Ending a
 * tween only marks it dead; dead records are erased at the end of AfterUpdate or in SceneUnloaded.
 * Handles hold a plain pointer to the system, so they must not be used after it is destroyed.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"

namespace cr {

struct TweenSystem::Record {
    uint64_t id;
    Ref<Entity> entity;
    bool hasEntity;      // a tween made without an owner is not ended by a missing one
    int dims;
    // `from` holds zeros until the tween starts and `started` is set.
    float from[4]{}, to[4]{};
    float duration;
    float delay = 0;
    Ease ease = Ease::Linear;
    int loops = 1;       // legs; -1 = without end
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    // Both clocks are noted so that SetIgnoreTimeScale can still switch between them after
    // creation.
    double startGame, startReal;  // clock readings at creation
    bool started = false;
    bool dead = false;
    Getter get;
    Setter set;
    std::function<void()> onComplete;
};

namespace {
double Now(const Clock& c, bool real) { return real ? c.unscaledTime() : c.time(); }
}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {}
TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::Add(Entity* entity, int dims, const float* to, float duration, Getter get,
                             Setter set) {
    auto r = std::make_unique<Record>();
    // Ids count up from 1, so the id 0 of an empty handle matches no record.
    r->id = nextId_++;
    r->entity = entity;
    r->hasEntity = entity != nullptr;
    r->dims = std::clamp(dims, 1, 4);
    std::copy(to, to + r->dims, r->to);
    r->duration = std::isnan(duration) ? 0.f : std::max(0.f, duration);
    r->startGame = world_.clock().time();
    r->startReal = world_.clock().unscaledTime();
    r->get = std::move(get);
    r->set = std::move(set);
    uint64_t id = r->id;
    tweens_.push_back(std::move(r));
    return {this, id};
}

TweenSystem::Record* TweenSystem::Find(uint64_t id) {
    for (auto& r : tweens_)
        if (r->id == id && !r->dead) return r.get();
    return nullptr;
}
const TweenSystem::Record* TweenSystem::Find(uint64_t id) const {
    return const_cast<TweenSystem*>(this)->Find(id);
}

// Writes the value at `elapsed` seconds after the delay; `finished` when the last loop is done.
void TweenSystem::Apply(Record& r, double elapsed, bool& finished) {
    finished = false;
    double t;  // progress of the current leg, 0..1
    long long leg;
    // There is no duration to divide by, so the tween jumps to the end of its last leg; an endless
    // one keeps writing each frame and never finishes.
    if (r.duration <= 0) {
        leg = r.loops < 0 ? 0 : r.loops - 1;
        t = 1;
        finished = r.loops >= 0;
    } else {
        double legs = elapsed / r.duration;
        if (r.loops >= 0 && legs >= r.loops) {
            leg = r.loops - 1;
            t = 1;
            finished = true;
        } else {
            // With a duration of 2 s, 5 s elapsed are 2.5 legs: leg 2, the third, at progress 0.5.
            leg = static_cast<long long>(std::floor(legs));
            t = legs - double(leg);
        }
    }
    // Odd legs are flipped before easing, so the way back retraces the same curve. Two PingPong
    // legs end on leg 1 with t = 0, at the start value.
    if (r.loopType == LoopType::PingPong && (leg % 2) == 1) t = 1 - t;
    float e = Evaluate(r.ease, float(t));
    float v[4];
    for (int i = 0; i < r.dims; ++i) v[i] = r.from[i] + (r.to[i] - r.from[i]) * e;
    if (!r.set(v)) r.dead = true;
}

void TweenSystem::Finish(Record& r, bool complete) {
    if (r.dead) return;
    if (complete) {
        // A tween ended before its first step has not read its start value yet, and an even number
        // of PingPong legs ends on that value.
        if (!r.started && r.get && !r.get(r.from)) {
            r.dead = true;
            return;
        }
        r.started = true;
        bool finished;
        double end = r.loops < 0 ? r.duration : double(r.duration) * r.loops;
        Apply(r, end, finished);
    }
    bool call = complete && !r.dead && r.loops >= 0;
    // Marked dead before the callback runs, so a Kill from inside it finds nothing and cannot
    // finish the tween twice.
    r.dead = true;
    if (call && r.onComplete) {
        auto fn = std::move(r.onComplete);
        fn();
    }
}

void TweenSystem::AfterUpdate() {
    const Clock& clock = world_.clock();
    // Tweens added by a callback during this pass start on the next frame.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // Fetched by index, because a callback that adds a tween may reallocate the vector.
        Record* r = tweens_[i].get();
        if (r->dead) continue;
        if (r->hasEntity && !r->entity) {  // its entity is gone: end quietly
            r->dead = true;
            continue;
        }
        double now = Now(clock, r->ignoreTimeScale);
        double start = r->ignoreTimeScale ? r->startReal : r->startGame;
        // Measured from creation, not summed per frame: with a delay of 1 s, a first step at 1.3 s
        // begins 0.3 s into the curve.
        double elapsed = now - start - r->delay;
        if (elapsed < 0) continue;
        if (!r->started) {
            if (!r->get(r->from)) {
                r->dead = true;
                continue;
            }
            r->started = true;
        }
        bool finished;
        Apply(*r, elapsed, finished);
        if (finished && !r->dead) {
            r->dead = true;
            if (r->onComplete) {
                auto fn = std::move(r->onComplete);
                fn();  // may add or kill tweens; `r` stays valid (records are owned by pointer)
            }
        }
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Record>& r) { return r->dead; });
}

void TweenSystem::SceneUnloaded() {
    std::erase_if(tweens_, [](const std::unique_ptr<Record>& r) {
        return r->dead || (r->hasEntity && !r->entity);
    });
}

int TweenSystem::Kill(const Entity* entity, bool complete) {
    // Ownerless records hold a null entity, so a null argument would match them.
    if (!entity) return 0;
    // Ids are collected first because a completion callback may add tweens and so change the
    // vector; looking each id up again skips tweens that a callback has ended meanwhile.
    std::vector<uint64_t> ids;
    for (auto& r : tweens_)
        if (!r->dead && r->entity.get() == entity) ids.push_back(r->id);
    for (uint64_t id : ids)
        if (Record* r = Find(id)) Finish(*r, complete);
    return int(ids.size());
}

bool TweenSystem::IsTweening(const Entity* entity) const {
    return entity && std::any_of(tweens_.begin(), tweens_.end(), [entity](const auto& r) {
               return !r->dead && r->entity.get() == entity;
           });
}

size_t TweenSystem::Count() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& r) { return !r->dead; }));
}

TweenHandle& TweenHandle::SetDelay(float s) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) r->delay = std::isnan(s) ? 0.f : std::max(0.f, s);
    return *this;
}
TweenHandle& TweenHandle::SetEase(Ease e) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) r->ease = e;
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) {
        // Any negative count means endless, and 0 becomes a single leg.
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) r->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) r->ignoreTimeScale = ignore;
    return *this;
}
void TweenHandle::Kill(bool complete) {
    if (auto* r = system_ ? system_->Find(id_) : nullptr) system_->Finish(*r, complete);
}
bool TweenHandle::IsActive() const { return system_ && system_->Find(id_); }

}  // namespace cr
