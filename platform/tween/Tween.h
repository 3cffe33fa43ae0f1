#pragma once
// Value tweening: alpha, colour, scale and movement over time, with a delay, an ease curve,
// loops and a completion callback.
//
//   tween::Alpha(cGroup, 1, 1);                                  // fade a panel in over 1 s
//   tween::Alpha(blendImage, 0, 2).SetDelay(2);                   // fade out after 2 s
//   tween::Color(marker, second, 0.2f).SetLoops(-1, LoopType::PingPong);
//   tween::AnchorPosX(button, 700, 1).SetEase(Ease::OutBounce);
//   tween::Kill(&entity());                                      // stop where they are
//
// A tween takes its start value when its delay is over, so tweens queued one after another
// on the same value chain naturally. Time is game time (stopped at time scale 0) unless the
// tween runs in real time (SetIgnoreTimeScale). A tween whose target or entity is destroyed
// ends quietly: no more writes, no completion callback. Stepped by TweenSystem after Update.
#include <cstdint>
#include <functional>

#include "platform/math/Math.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "platform/tween/Ease.h"

namespace cr {

namespace ui {
class CanvasGroup;
class Graphic;
class RectTransform;
}  // namespace ui

enum class LoopType {
    Restart,   // every loop runs from the start value to the end value again
    PingPong,  // every other loop runs back from the end to the start
};

class TweenSystem;

/// A handle to a running tween; setters chain. Setting something on a tween that has ended
/// does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, uint64_t id) : system_(system), id_(id) {}

    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetEase(Ease ease);
    /// `loops` legs of the tween's duration each; -1 = without end. PingPong legs alternate
    /// direction, so (2, PingPong) goes there and back once.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Called once when the tween has run its last loop (never for endless or killed tweens).
    TweenHandle& OnComplete(std::function<void()> fn);
    /// True: runs in real time, so it also moves while the game is paused (time scale 0).
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);

    /// Stops the tween where it is; with `complete` it first jumps to its end value (and calls
    /// its completion callback unless it loops for ever).
    void Kill(bool complete = false);
    bool IsActive() const;
    uint64_t id() const { return id_; }

private:
    TweenSystem* system_ = nullptr;
    uint64_t id_ = 0;
};

/// The world's tweens. One per world: World::System<TweenSystem>().
class TweenSystem : public EngineSystem {
public:
    /// Reads the current value into `out` (up to 4 floats); false when the target is gone.
    using Getter = std::function<bool(float* out)>;
    /// Writes a value; false when the target is gone.
    using Setter = std::function<bool(const float* value)>;

    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    /// A tween of `dims` floats (1..4) toward `to`, owned by `entity` (for Kill(entity)).
    TweenHandle Add(Entity* entity, int dims, const float* to, float duration, Getter get, Setter set);

    /// Stops every tween of an entity where it is (or at its end value with `complete`).
    /// Returns how many it stopped.
    int Kill(const Entity* entity, bool complete = false);
    bool IsTweening(const Entity* entity) const;
    size_t Count() const;

    void AfterUpdate() override;
    void SceneUnloaded() override;

private:
    friend class TweenHandle;
    struct Record;
    Record* Find(uint64_t id);
    const Record* Find(uint64_t id) const;
    void Apply(Record& r, double elapsed, bool& finished);
    void Finish(Record& r, bool complete);

    World& world_;
    std::vector<std::unique_ptr<Record>> tweens_;
    uint64_t nextId_ = 1;
};

/// Tweens on the current world (World::Current()). Each returns an inactive handle, and logs
/// one line, when given a null target.
namespace tween {

TweenHandle Alpha(ui::CanvasGroup* group, float to, float duration);
/// An Image's or a Text's colour alpha.
TweenHandle Alpha(ui::Graphic* graphic, float to, float duration);
TweenHandle Color(ui::Graphic* graphic, const cr::Color& to, float duration);
/// The colour of the first Image or Text on an entity.
TweenHandle Color(Entity* entity, const cr::Color& to, float duration);
/// Any colour property: a sprite of the world, a light. `get`/`set` return false once their
/// target is gone.
TweenHandle Color(Entity* owner, const cr::Color& to, float duration,
                  std::function<bool(cr::Color&)> get, std::function<bool(const cr::Color&)> set);

TweenHandle Scale(Entity* entity, const Vec3& to, float duration);
TweenHandle ScaleX(Entity* entity, float to, float duration);
TweenHandle ScaleY(Entity* entity, float to, float duration);
/// World position.
TweenHandle Move(Entity* entity, const Vec3& to, float duration);
TweenHandle MoveY(Entity* entity, float to, float duration);
TweenHandle LocalMove(Entity* entity, const Vec3& to, float duration);
TweenHandle LocalMoveY(Entity* entity, float to, float duration);
/// A UI element's anchored position.
TweenHandle AnchorPos(ui::RectTransform* element, Vec2 to, float duration);
TweenHandle AnchorPosX(ui::RectTransform* element, float to, float duration);
TweenHandle AnchorPosY(ui::RectTransform* element, float to, float duration);
/// A plain float from `from` to `to`, handed to `set` every frame; owned by `owner` (may be
/// null: then only the handle can stop it).
TweenHandle Value(Entity* owner, float from, float to, float duration, std::function<void(float)> set);

/// Stops every tween of the entity where it is; returns how many.
int Kill(Entity* entity, bool complete = false);
bool IsTweening(const Entity* entity);

}  // namespace tween

}  // namespace cr
