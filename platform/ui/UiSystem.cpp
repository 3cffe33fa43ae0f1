/*
 * Turns the canvas tree into a draw list, answers what lies under a screen point, and carries
 * pointers to buttons and sliders. Drawing, hit testing and the panel list share one walk, which
 * passes layout, group alpha and touch blocking from parent to child, so they agree on places and
 * order. Hit testing keeps the last match of that walk, the one drawn on top. UiInput builds on
 * it: a press remembers its button or slider, moves drive the slider, and a release clicks only if
 * the same button is still under the pointer.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

namespace cr::ui {
namespace {

// What a walk down the UI tree carries from a parent to its children.
struct WalkState {
    ElementFrame frame;
    // Product of the group alphas so far; a graphic's own alpha is multiplied in later.
    float alpha = 1.f;
    bool blocks = true;
    // The canvas entity this walk began at, whose frame is already complete.
    const Entity* canvasRoot = nullptr;
};

// Calls visit(entity, state) for every active entity of every root canvas, in draw order.
template <class F>
void Walk(World& world, F&& visit) {
    // The state is passed by value, so what one child changes never reaches its siblings.
    auto step = [&](auto& self, Entity& e, WalkState state) -> void {
        if (!e.activeInHierarchy() || e.destroyed()) return;
        // The canvas entity already has its frame from CanvasFrame; laying it out again would
        // apply its rect twice.
        if (state.canvasRoot != &e)
            if (const RectTransform* rt = e.GetComponent<RectTransform>())
                state.frame = LayoutIn(*rt, state.frame);
        for (CanvasGroup* g : e.GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // NaN counts as invisible. Two nested groups at 0.5 give 0.25, but if the inner one
            // ignores its parents the result is 0.5.
            float a = std::isnan(g->alpha) ? 0.f : mathf::Clamp01(g->alpha);
            if (g->ignoreParentGroups) {
                state.alpha = a;
                state.blocks = g->blocksRaycasts;
            } else {
                state.alpha *= a;
                state.blocks = state.blocks && g->blocksRaycasts;
            }
        }
        // The parent is visited before its children, so children are drawn over it and win the hit
        // test.
        visit(e, std::as_const(state));
        for (Node* child : e.node().children()) self(self, child->entity(), state);
    };
    for (Canvas* c : CanvasesInDrawOrder(world)) {
        WalkState s;
        s.frame = CanvasFrame(*c);
        s.canvasRoot = &c->entity();
        step(step, c->entity(), s);
    }
}


// Later visits overwrite earlier ones, leaving the topmost graphic. Alpha is not looked at, so a
// fully transparent raycast target still takes the touch. A group that does not block skips only
// the entity at hand: the walk goes on, and a deeper group that ignores its parents can block
// again.
Graphic* TopHit(World& world, Vec2 p) {
    Graphic* top = nullptr;
    Walk(world, [&](Entity& e, const WalkState& s) {
        if (!s.blocks) return;
        for (Graphic* g : e.GetComponents<Graphic>())
            if (g->enabled() && g->raycastTarget && s.frame.ScreenRect().Contains(p)) top = g;
    });
    return top;
}

// The first button or slider on the hit entity or above it: what a touch there works.
struct Handler {
    Button* button = nullptr;
    Slider* slider = nullptr;
};
// Starts from the topmost graphic only, so a panel drawn over a button hides it. The nearest
// enabled handler wins, and a button beats a slider on the same entity. Whether it is interactable
// is not checked, so a greyed-out button still stops the climb.
Handler HandlerAt(World& world, Vec2 p) {
    Graphic* g = TopHit(world, p);
    if (!g) return {};
    for (Node* n = &g->node(); n; n = n->parent()) {
        if (Button* b = n->entity().GetComponent<Button>(); b && b->enabled()) return {b, nullptr};
        if (Slider* s = n->entity().GetComponent<Slider>(); s && s->enabled()) return {nullptr, s};
    }
    return {};
}

bool TryPress(Entity* e) {
    if (!e || e->destroyed() || !e->activeInHierarchy()) return false;
    for (Button* b : e->GetComponents<Button>())
        if (b->Press()) return true;
    return false;
}

}  // namespace

// Gives an empty list when no canvas registry exists in the world yet. Nested canvases are left
// out, since the walk reaches them through their root.
std::vector<Canvas*> CanvasesInDrawOrder(World& world) {
    std::vector<Canvas*> out;
    if (auto* reg = world.FindSystem<CanvasRegistry>())
        for (Canvas* c : reg->Live())
            if (c->isRootCanvas()) out.push_back(c);
    // Equal orders keep creation order, whatever order the canvases came on in.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->entity().serial() < b->entity().serial();
    });
    return out;
}

// List order is paint order: later items cover earlier ones. Each item carries its final screen
// rect and colour, with group alpha already applied.
std::vector<DrawItem> BuildDrawList(World& world) {
    std::vector<DrawItem> items;
    Walk(world, [&](Entity& e, const WalkState& s) {
        for (Graphic* g : e.GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            Color c = g->color;
            c.a *= s.alpha;
            // Fully faded graphics get no item, which is also how the touch target check learns
            // that a button is not drawn.
            if (c.a <= 0) continue;
            DrawItem item;
            item.kind = DrawItem::Kind::Image;
            item.graphic = g;
            item.screenRect = s.frame.ScreenRect();
            item.scale = s.frame.toScreen.scale;
            item.color = c;
            if (auto* img = dynamic_cast<Image*>(g)) {
                item.image = img;
                // A button held down is drawn pressed in: darker and a little smaller.
                if (const Button* b = e.GetComponent<Button>(); b && b->IsHeld() && b->IsInteractable()) {
                    item.color = {c.r * 0.62f, c.g * 0.62f, c.b * 0.62f, c.a};
                    // Takes 5 percent of the shorter side off every edge: a 200x60 button loses 3
                    // px on each and is drawn 194x54. Only the drawn item shrinks; the hit test
                    // still uses the full frame.
                    const float inset = std::min(item.screenRect.width(), item.screenRect.height()) * 0.05f;
                    item.screenRect.min = item.screenRect.min + Vec2{inset, inset};
                    item.screenRect.max = item.screenRect.max - Vec2{inset, inset};
                }
            } else if (auto* txt = dynamic_cast<Text*>(g)) {
                item.kind = DrawItem::Kind::Text;
                item.text = txt;
                item.runs = txt->RunsTinted(c.a);
            } else {
                // Other kinds of graphic are not listed, though they can still take touches in
                // TopHit.
                continue;
            }
            items.push_back(std::move(item));
        }
    });
    return items;
}

Graphic* RaycastTop(World& world, Vec2 p) { return TopHit(world, p); }
bool IsPointerOverUI(World& world, Vec2 p) { return TopHit(world, p) != nullptr; }

// Gives null when the handler is a slider or the button is not interactable; it does not look for
// another button further down.
Button* ButtonAt(World& world, Vec2 p) {
    Button* b = HandlerAt(world, p).button;
    return b && b->IsInteractable() ? b : nullptr;
}

// Presses by name without a pointer, so covering and position play no part. With "Panel/Play",
// each active entity called Panel is searched for Play, and the search goes on until a press is
// accepted.
bool PressButton(World& world, std::string_view name) {
    if (name.empty()) return false;
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Entity* e : world.Entities()) {
        if (!e || e->destroyed() || e->name != head || !e->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) {
            if (TryPress(e)) return true;
        } else if (Node* n = e->node().Find(name.substr(slash + 1))) {
            if (TryPress(&n->entity())) return true;
        }
    }
    return false;
}

std::vector<std::string> ActivePanels(World& world) {
    std::vector<std::string> names;
    Walk(world, [&](Entity& e, const WalkState& s) {
        // The canvas itself is not a panel; its direct children are, and so is any deeper entity
        // with a CanvasGroup.
        if (&e == s.canvasRoot) return;
        const Node* parent = e.node().parent();
        bool topLevel = parent && &parent->entity() == s.canvasRoot;
        if (topLevel || e.GetComponent<CanvasGroup>()) names.push_back(e.name);
    });
    return names;
}

// Ends this pointer's hold on its button. The floor of zero covers a button that was not
// interactable when pressed and so was never counted.
void UiInput::Release(Pointer& p) {
    if (Button* b = p.button.get()) b->holders_ = std::max(0, b->holders_ - 1);
}

bool UiInput::PointerDown(int id, Vec2 p) {
    // A repeated down for the same id replaces the old press without clicking it, so an id has at
    // most one entry.
    std::erase_if(pointers_, [this, id](Pointer& q) {
        if (q.id != id) return false;
        Release(q);
        return true;
    });
    // Touching a graphic with no handler still returns true and is recorded, so a plain panel
    // keeps the touch from whatever lies behind the UI.
    if (!TopHit(world_, p)) return false;
    Handler h = HandlerAt(world_, p);
    Pointer ptr{id, h.button, nullptr};
    if (h.button && h.button->IsInteractable()) ++h.button->holders_;
    if (h.slider && h.slider->IsInteractable()) {
        ptr.slider = h.slider;
        // The slider jumps to the finger at once, without waiting for a move.
        h.slider->SetFromScreenPoint(p);
    }
    pointers_.push_back(ptr);
    return true;
}

void UiInput::PointerMove(int id, Vec2 p) {
    for (auto& q : pointers_)
        if (q.id == id)
            if (Slider* s = q.slider.get(); s && s->IsInteractable()) s->SetFromScreenPoint(p);
}

bool UiInput::PointerUp(int id, Vec2 p) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& q) { return q.id == id; });
    if (it == pointers_.end()) return false;
    // Copied out because erasing the entry invalidates the iterator. The hold is released and the
    // entry removed before Press, so code run by the click finds this pointer already gone.
    Ref<Button> pressed = it->button;
    Release(*it);
    pointers_.erase(it);
    Button* b = pressed.get();
    return b && ButtonAt(world_, p) == b && b->Press();
}

bool UiInput::IsPointerCaptured(int id) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& q) { return q.id == id; });
}

}  // namespace cr::ui
