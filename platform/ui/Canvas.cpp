#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/graphics/Camera.h"
#include "platform/scene/Entity.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace cr::ui {

float Canvas::scaleFactor() const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.f;
    float logW = std::log2(float(Screen::width()) / referenceResolution.x);
    float logH = std::log2(float(Screen::height()) / referenceResolution.y);
    float m = mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

Vec2 Canvas::size() const {
    float sf = scaleFactor();
    return {float(Screen::width()) / sf, float(Screen::height()) / sf};
}

bool Canvas::isRootCanvas() const {
    for (const Node* n = node().parent(); n; n = n->parent())
        if (n->entity().GetComponent<Canvas>()) return false;
    return true;
}

namespace {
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
        a *= std::isnan(g.alpha) ? 0.f : mathf::Clamp01(g.alpha);
        return true;
    });
    return a;
}

bool GroupInteractable(const Entity& e) {
    bool ok = true;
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
