/*
 * Works out a canvas's scale and size from the screen, keeps the world's list of canvases and
 * combines the canvas groups above an element. Canvases enter and leave the registry in OnEnable
 * and OnDisable, and Live filters the list again on reading. The group queries share one walk,
 * ForEachGroup, from the element up through its ancestors, and a graphic's final colour uses it
 * through GroupAlpha.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Camera.h"
#include "platform/scene/Entity.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace cr::ui {

float Canvas::scaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    // Mixing logarithms gives a geometric mean: ratios of 2 in width and 1 in height, mixed at
    // 0.5, give 2^0.5, about 1.41.
    float logW = std::log2(float(Screen::width()) / referenceResolution.x);
    float logH = std::log2(float(Screen::height()) / referenceResolution.y);
    float m = mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

Vec2 Canvas::size() const {
    float sf = scaleFactor();
    Screen::SafeInsets in = Screen::safeInsets();
    return {float(Screen::width() - in.left - in.right) / sf,
            float(Screen::height() - in.bottom - in.top) / sf};
}

bool Canvas::isRootCanvas() const {
    for (const Node* n = node().parent(); n; n = n->parent())
        if (n->entity().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() { world().System<CanvasRegistry>().Add(this); }
void Canvas::OnDisable() {
    if (auto* r = world().FindSystem<CanvasRegistry>()) r->Remove(this);
}

void CanvasRegistry::Add(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.emplace_back(c);
}

void CanvasRegistry::Remove(Canvas* c) {
    // Also drops entries whose canvas is gone.
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> CanvasRegistry::Live() const {
    std::vector<Canvas*> out;
    for (const auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

namespace {
// Stops when `f` returns false, or after a group with ignoreParentGroups, which itself still
// counts.
template <class F>
void ForEachGroup(const Entity& e, F&& f) {
    for (const Node* n = &e.node(); n; n = n->parent())
        for (CanvasGroup* g : n->entity().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!f(*g) || g->ignoreParentGroups) return;
        }
}
}  // namespace

float GroupAlpha(const Entity& e) {
    float a = 1.f;
    ForEachGroup(e, [&](const CanvasGroup& g) {
        // A NaN alpha counts as fully transparent.
        a *= std::isnan(g.alpha) ? 0.f : mathf::Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool GroupInteractable(const Entity& e) {
    bool ok = true;
    // The assigned value is also returned, so the first group that is not interactable ends the
    // walk.
    ForEachGroup(e, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool GroupBlocksRaycasts(const Entity& e) {
    bool ok = true;
    ForEachGroup(e, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

Color Graphic::finalColor() const {
    Color c = color;
    c.a *= GroupAlpha(entity());
    return c;
}

}  // namespace cr::ui
