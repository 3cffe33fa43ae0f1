// The ready-made tweens: alpha, colour, scale, movement and anchored position, each a getter
// and a setter over a weak reference to its target.
#include <string_view>

#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace cr::tween {
namespace {

// Null when there is no current world; callers then report it just like a missing target.
TweenSystem* System() {
    World* w = World::Current();
    return w ? &w->System<TweenSystem>() : nullptr;
}

// The returned handle has no system, so chained setters such as SetDelay do nothing and callers
// need no check.
TweenHandle Missing(std::string_view what) {
    Debug::LogWarning(std::string("tween: no target for ") + std::string(what) + " tween");
    return {};
}

// A tween of N floats read and written through a component (or entity) reached by a Ref.
template <class T, int N, class Get, class Set>
TweenHandle Make(T* target, Entity* owner, const float (&to)[N], float duration, Get get, Set set,
                 std::string_view what) {
    // N comes from the size of `to`, and get and set must not index beyond it. The target is held
    // apart from the owner: if only the component goes, the lambdas return false and the tween
    // ends even though its entity lives on.
    TweenSystem* sys = System();
    if (!target || !sys) return Missing(what);
    Ref<T> ref(target);
    return sys->Add(
        owner, N, to, duration,
        [ref, get](float* out) {
            T* t = ref.get();
            if (!t) return false;
            get(*t, out);
            return true;
        },
        [ref, set](const float* v) {
            T* t = ref.get();
            if (!t) return false;
            set(*t, v);
            return true;
        });
}

// Passes null through, so that Make can report it instead of a null component being dereferenced
// here.
Entity* OwnerOf(Component* c) { return c ? &c->entity() : nullptr; }

}  // namespace

// `v` may be a local because Add copies the target values. The alpha written can leave 0..1 under
// a Back or Elastic curve; GroupAlpha clamps it on reading.
TweenHandle Alpha(ui::CanvasGroup* g, float to, float duration) {
    const float v[1] = {to};
    return Make(g, OwnerOf(g), v, duration,
                [](ui::CanvasGroup& t, float* o) { o[0] = t.alpha; },
                [](ui::CanvasGroup& t, const float* x) { t.alpha = x[0]; }, "alpha");
}

// Writes alpha alone and leaves the other channels as they are. If a Color tween runs on the same
// graphic, both write alpha every frame and the one created later wins, because records are
// stepped in creation order.
TweenHandle Alpha(ui::Graphic* g, float to, float duration) {
    const float v[1] = {to};
    return Make(g, OwnerOf(g), v, duration,
                [](ui::Graphic& t, float* o) { o[0] = t.color.a; },
                [](ui::Graphic& t, const float* x) { t.color.a = x[0]; }, "alpha");
}

// The type is written cr::Color because plain Color names these functions in this namespace. Alpha
// is interpolated too, so `to` must carry the wanted alpha.
TweenHandle Color(ui::Graphic* g, const cr::Color& to, float duration) {
    const float v[4] = {to.r, to.g, to.b, to.a};
    return Make(g, OwnerOf(g), v, duration,
                [](ui::Graphic& t, float* o) {
                    o[0] = t.color.r; o[1] = t.color.g; o[2] = t.color.b; o[3] = t.color.a;
                },
                [](ui::Graphic& t, const float* x) { t.color = {x[0], x[1], x[2], x[3]}; }, "colour");
}

TweenHandle Color(Entity* e, const cr::Color& to, float duration) {
    return Color(e ? e->GetComponent<ui::Graphic>() : nullptr, to, duration);
}

// Does without Make, having no target object to hold: `get` and `set` report whether the target
// still exists. A null owner is accepted; the tween then cannot be stopped by entity.
TweenHandle Color(Entity* owner, const cr::Color& to, float duration,
                  std::function<bool(cr::Color&)> get, std::function<bool(const cr::Color&)> set) {
    TweenSystem* sys = System();
    if (!sys || !get || !set) return Missing("colour");
    const float v[4] = {to.r, to.g, to.b, to.a};
    return sys->Add(
        owner, 4, v, duration,
        [get](float* o) {
            cr::Color c;
            if (!get(c)) return false;
            o[0] = c.r; o[1] = c.g; o[2] = c.b; o[3] = c.a;
            return true;
        },
        [set](const float* x) { return set(cr::Color{x[0], x[1], x[2], x[3]}); });
}

TweenHandle Scale(Entity* e, const Vec3& to, float duration) {
    const float v[3] = {to.x, to.y, to.z};
    return Make(e, e, v, duration,
                [](Entity& t, float* o) {
                    Vec3 s = t.node().localScale();
                    o[0] = s.x; o[1] = s.y; o[2] = s.z;
                },
                [](Entity& t, const float* x) { t.node().SetLocalScale({x[0], x[1], x[2]}); }, "scale");
}

// Y and z are read again at every write, so ScaleX and ScaleY can run together: with a scale of
// (1, 2, 1) and x at 1.5 it writes (1.5, 2, 1).
TweenHandle ScaleX(Entity* e, float to, float duration) {
    const float v[1] = {to};
    return Make(e, e, v, duration, [](Entity& t, float* o) { o[0] = t.node().localScale().x; },
                [](Entity& t, const float* x) {
                    Vec3 s = t.node().localScale();
                    t.node().SetLocalScale({x[0], s.y, s.z});
                }, "scale");
}

TweenHandle ScaleY(Entity* e, float to, float duration) {
    const float v[1] = {to};
    return Make(e, e, v, duration, [](Entity& t, float* o) { o[0] = t.node().localScale().y; },
                [](Entity& t, const float* x) {
                    Vec3 s = t.node().localScale();
                    t.node().SetLocalScale({s.x, x[0], s.z});
                }, "scale");
}

// Two moves queued together chain by order of creation: with a first of 1 s and a second delayed
// by 1 s, the frame that passes 1 s writes the end of the first, then reads it as the start of the
// second.
TweenHandle Move(Entity* e, const Vec3& to, float duration) {
    const float v[3] = {to.x, to.y, to.z};
    return Make(e, e, v, duration,
                [](Entity& t, float* o) {
                    Vec3 p = t.node().position();
                    o[0] = p.x; o[1] = p.y; o[2] = p.z;
                },
                [](Entity& t, const float* x) { t.node().SetPosition({x[0], x[1], x[2]}); }, "move");
}

TweenHandle MoveY(Entity* e, float to, float duration) {
    const float v[1] = {to};
    return Make(e, e, v, duration, [](Entity& t, float* o) { o[0] = t.node().position().y; },
                [](Entity& t, const float* x) {
                    Vec3 p = t.node().position();
                    t.node().SetPosition({p.x, x[0], p.z});
                }, "move");
}

TweenHandle LocalMove(Entity* e, const Vec3& to, float duration) {
    const float v[3] = {to.x, to.y, to.z};
    return Make(e, e, v, duration,
                [](Entity& t, float* o) {
                    Vec3 p = t.node().localPosition();
                    o[0] = p.x; o[1] = p.y; o[2] = p.z;
                },
                [](Entity& t, const float* x) { t.node().SetLocalPosition({x[0], x[1], x[2]}); },
                "move");
}

// X and z keep whatever was last set, so another tween can drive them meanwhile.
TweenHandle LocalMoveY(Entity* e, float to, float duration) {
    const float v[1] = {to};
    return Make(e, e, v, duration, [](Entity& t, float* o) { o[0] = t.node().localPosition().y; },
                [](Entity& t, const float* x) {
                    Vec3 p = t.node().localPosition();
                    t.node().SetLocalPosition({p.x, x[0], p.z});
                }, "move");
}

TweenHandle AnchorPos(ui::RectTransform* rt, Vec2 to, float duration) {
    const float v[2] = {to.x, to.y};
    return Make(rt, OwnerOf(rt), v, duration,
                [](ui::RectTransform& t, float* o) {
                    o[0] = t.anchoredPosition.x; o[1] = t.anchoredPosition.y;
                },
                [](ui::RectTransform& t, const float* x) { t.anchoredPosition = {x[0], x[1]}; },
                "anchored position");
}

// Assigns one field, which leaves y free for an AnchorPosY with its own curve and duration.
TweenHandle AnchorPosX(ui::RectTransform* rt, float to, float duration) {
    const float v[1] = {to};
    return Make(rt, OwnerOf(rt), v, duration,
                [](ui::RectTransform& t, float* o) { o[0] = t.anchoredPosition.x; },
                [](ui::RectTransform& t, const float* x) { t.anchoredPosition.x = x[0]; },
                "anchored position");
}

TweenHandle AnchorPosY(ui::RectTransform* rt, float to, float duration) {
    const float v[1] = {to};
    return Make(rt, OwnerOf(rt), v, duration,
                [](ui::RectTransform& t, float* o) { o[0] = t.anchoredPosition.y; },
                [](ui::RectTransform& t, const float* x) { t.anchoredPosition.y = x[0]; },
                "anchored position");
}

// Starts from the given `from` and reads nothing back, so queued Value tweens do not pick up where
// the previous one stopped. `set` is not called while the delay lasts.
TweenHandle Value(Entity* owner, float from, float to, float duration, std::function<void(float)> set) {
    TweenSystem* sys = System();
    if (!sys || !set) return Missing("value");
    const float v[1] = {to};
    return sys->Add(
        owner, 1, v, duration,
        [from](float* o) {
            o[0] = from;
            return true;
        },
        [set](const float* x) {
            set(x[0]);
            // With no target to lose, only time, the owner's end or a Kill stops the tween.
            return true;
        });
}

// Without a world or a tween system there is nothing to stop, so the result is 0, as it is for a
// null entity.
int Kill(Entity* e, bool complete) {
    World* w = World::Current();
    TweenSystem* sys = w ? w->FindSystem<TweenSystem>() : nullptr;
    return sys ? sys->Kill(e, complete) : 0;
}

bool IsTweening(const Entity* e) {
    World* w = World::Current();
    TweenSystem* sys = w ? w->FindSystem<TweenSystem>() : nullptr;
    return sys && sys->IsTweening(e);
}

}  // namespace cr::tween
