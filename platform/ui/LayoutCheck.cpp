#include "platform/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace cr::ui {

namespace {
// The HUD's indicators: nothing else may be drawn over them.
constexpr std::string_view kIndicators[] = {"Stars", "Minimap", "Timer", "BustedBar", "HealthBar"};
// An average letter's advance, as a share of the font size (the HUD's sans-serif).
constexpr float kLetterWidth = 0.56f;

std::string Px(const Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "%.0fx%.0f px at (%.0f, %.0f)", r.width(), r.height(), r.min.x, r.min.y);
    return b;
}

bool Overlap(const Rect& a, const Rect& b, float tol) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > tol &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > tol;
}

bool Inside(const Rect& inner, const Rect& outer, float tol) {
    return inner.min.x >= outer.min.x - tol && inner.min.y >= outer.min.y - tol &&
           inner.max.x <= outer.max.x + tol && inner.max.y <= outer.max.y + tol;
}

bool Related(const Entity& a, const Entity& b) {
    return &a == &b || a.node().IsChildOf(&b.node()) || b.node().IsChildOf(&a.node());
}

// The HUD indicator this entity is part of, or null.
Entity* IndicatorOf(Entity& e) {
    for (Node* n = &e.node(); n; n = n->parent())
        if (std::find(std::begin(kIndicators), std::end(kIndicators), n->entity().name) != std::end(kIndicators))
            return &n->entity();
    return nullptr;
}

bool FollowsTheWorld(const Entity& e) {
    for (const Node* n = &e.node(); n; n = n->parent()) {
        const std::string& name = n->entity().name;
        if (name.size() >= 7 && name.compare(name.size() - 7, 7, "(Clone)") == 0) return true;
    }
    return false;
}

// The path a script names an element by: "Dialog/Button" for a button in a dialog.
std::string NameOf(const Entity& e) {
    std::string name = e.name;
    for (const Node* n = e.node().parent(); n; n = n->parent()) {
        const Entity& p = n->entity();
        if (p.GetComponent<Canvas>() && !n->parent()) break;
        if (p.GetComponent<CanvasGroup>() || !n->parent()->parent()) return p.name + "/" + name;
    }
    return name;
}

struct Pressable {
    Entity* entity;
    Rect rect;
};
}  // namespace

float ScaledToScreen(float px) {
    // As a finger's target for `tap` grows (MinFingerPixels): with the screen's shorter side.
    return px * float(std::min(Screen::width(), Screen::height())) / 480.f;
}

Rect TextExtent(const DrawItem& item) {
    const Rect& box = item.screenRect;
    if (!item.text) return box;
    // Lines of letters, each as high as its largest run.
    std::vector<std::pair<float, float>> lines(1, {0.f, 0.f});  // width, height
    for (const TextRun& run : item.runs) {
        float size = std::max(1.f, run.style.size * item.scale.y);
        for (char ch : run.text) {
            if (ch == '\n') {
                if (lines.back().second == 0) lines.back().second = size;
                lines.push_back({0.f, 0.f});
                continue;
            }
            lines.back().first += size * kLetterWidth;
            lines.back().second = std::max(lines.back().second, size);
        }
    }
    float w = 0, h = 0;
    for (auto [lw, lh] : lines) {
        int wraps = box.width() > 1 ? std::max(1, int(std::ceil(lw / box.width()))) : 1;
        w = std::max(w, std::min(lw, box.width()));
        h += lh * float(wraps);
    }
    int a = int(item.text->alignment);
    int col = a % 3, row = a / 3;
    float x0 = col == 0 ? box.min.x : col == 1 ? (box.min.x + box.max.x - w) * 0.5f : box.max.x - w;
    float y1 = row == 0 ? box.max.y : row == 1 ? (box.min.y + box.max.y + h) * 0.5f : box.min.y + h;
    return {{x0, y1 - h}, {x0 + w, y1}};
}

std::vector<std::string> CheckLayout(World& world, const LayoutRules& rules) {
    std::vector<std::string> problems;
    const Screen::SafeInsets in = Screen::safeInsets();
    const Rect safe{{float(in.left), float(in.bottom)},
                    {float(Screen::width() - in.right), float(Screen::height() - in.top)}};
    const float target = ScaledToScreen(rules.minTarget);
    // Letters are read at arm's length on any phone: they grow with the screen as a whole (the
    // smaller of its two ratios to 800x480), not with its shorter side alone.
    const float textPx = rules.minText * std::min(float(Screen::width()) / 800.f, float(Screen::height()) / 480.f);
    const float tol = rules.tolerance;

    std::vector<DrawItem> items = BuildDrawList(world);
    // What a full-screen panel (a dialog's shade) covers is out of play.
    size_t front = 0;
    float frontAlpha = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        const Rect& r = d.screenRect;
        bool covers = r.width() * r.height() >= 0.9f * safe.width() * safe.height();
        if (covers && d.kind == DrawItem::Kind::Image && d.graphic->raycastTarget &&
            GroupBlocksRaycasts(d.graphic->entity())) {
            front = i + 1;
            frontAlpha = d.color.a;
        }
    }
    // Under a nearly opaque page (the keys' help) nothing behind shows enough to clash.
    const size_t firstSeen = frontAlpha >= 0.8f ? front : 0;

    // The buttons and sliders a finger can reach: drawn in front, and on top at their centre.
    std::vector<Pressable> pressables;
    auto pressableOf = [](Entity& e) -> Entity* {
        for (Node* n = &e.node(); n; n = n->parent()) {
            Entity& x = n->entity();
            if (auto* b = x.GetComponent<Button>(); b && b->enabled()) return b->IsInteractable() ? &x : nullptr;
            if (auto* s = x.GetComponent<Slider>(); s && s->enabled()) return s->IsInteractable() ? &x : nullptr;
        }
        return nullptr;
    };
    for (size_t i = front; i < items.size(); ++i) {
        Entity* p = pressableOf(items[i].graphic->entity());
        if (!p || FollowsTheWorld(*p)) continue;
        if (std::any_of(pressables.begin(), pressables.end(), [p](auto& q) { return q.entity == p; })) continue;
        Rect r = FrameOf(*p).ScreenRect();
        Graphic* top = RaycastTop(world, r.center());
        Entity* owner = top ? pressableOf(top->entity()) : nullptr;
        if (owner != p) {
            // Under a dialog's shade it is out of play; under anything else in front, a finger
            // pressing it meets that instead.
            auto at = std::find_if(items.begin(), items.end(), [&](const DrawItem& d) { return d.graphic == top; });
            bool inFront = at != items.end() && size_t(at - items.begin()) >= front;
            if (owner) problems.push_back(NameOf(*p) + " is covered by " + NameOf(*owner));
            else if (top && inFront) problems.push_back(NameOf(*p) + " is covered by " + NameOf(top->entity()));
            continue;
        }
        pressables.push_back({p, r});
    }
    for (size_t i = 0; i < pressables.size(); ++i) {
        const auto& [e, r] = pressables[i];
        if (!Inside(r, safe, tol)) problems.push_back(NameOf(*e) + " is off the screen: " + Px(r));
        if (std::min(r.width(), r.height()) + tol < target) {
            char b[64];
            std::snprintf(b, sizeof b, ", under a finger's %.0f px", target);
            problems.push_back(NameOf(*e) + " is " + Px(r) + b);
        }
        for (size_t j = i + 1; j < pressables.size(); ++j)
            if (!Related(*e, *pressables[j].entity) && Overlap(r, pressables[j].rect, tol))
                problems.push_back(NameOf(*e) + " overlaps " + NameOf(*pressables[j].entity));
    }

    // Texts in front, and the indicators even behind a dialog (its title must not run through
    // the stars that show through its shade).
    struct Solid {
        const Entity* entity;
        Rect rect;
        bool text;
    };
    std::vector<Solid> solids;
    for (size_t i = firstSeen; i < items.size(); ++i) {
        const DrawItem& d = items[i];
        Entity& e = d.graphic->entity();
        if (FollowsTheWorld(e)) continue;
        if (i >= front && d.kind == DrawItem::Kind::Text && d.text && !d.text->PlainText().empty() && d.color.a > 0.05f) {
            Rect ext = TextExtent(d);
            // A card drawn later over the whole text hides it (a new hint over the last one).
            bool hidden = std::any_of(items.begin() + long(i) + 1, items.end(), [&](const DrawItem& o) {
                return o.kind == DrawItem::Kind::Image && o.color.a >= 0.9f && Inside(ext, o.screenRect, 0) &&
                       !Related(o.graphic->entity(), e);
            });
            if (hidden) continue;
            float size = 0;
            for (const TextRun& run : d.runs) size = std::max(size, run.style.size * d.scale.y);
            if (size + 0.05f < textPx) {
                char b[96];
                std::snprintf(b, sizeof b, " is %.1f px high, under %.0f px", size, textPx);
                problems.push_back("text " + NameOf(e) + " \"" + d.text->PlainText().substr(0, 24) + "\"" + b);
            }
            if (!Inside(ext, safe, tol)) problems.push_back("text " + NameOf(e) + " runs off the screen: " + Px(ext));
            solids.push_back({&e, ext, true});
        } else if (Entity* ind = IndicatorOf(e)) {
            if (std::any_of(solids.begin(), solids.end(), [&](const Solid& s) { return s.entity == ind; })) continue;
            Rect r = FrameOf(*ind).ScreenRect();
            if (i >= front && !Inside(r, safe, tol)) problems.push_back(ind->name + " is off the screen: " + Px(r));
            solids.push_back({ind, r, false});
        }
    }
    for (size_t i = 0; i < solids.size(); ++i) {
        for (size_t j = i + 1; j < solids.size(); ++j) {
            if (!solids[i].text && !solids[j].text) continue;
            if (Related(*solids[i].entity, *solids[j].entity)) continue;
            if (Overlap(solids[i].rect, solids[j].rect, tol))
                problems.push_back(NameOf(*solids[i].entity) + " (" + Px(solids[i].rect) + ") overlaps " +
                                   NameOf(*solids[j].entity) + " (" + Px(solids[j].rect) + ")");
        }
        for (const Pressable& p : pressables)
            if (!Related(*solids[i].entity, *p.entity) && Overlap(solids[i].rect, p.rect, tol))
                problems.push_back(NameOf(*solids[i].entity) + " (" + Px(solids[i].rect) + ") overlaps " + NameOf(*p.entity) + " (" + Px(p.rect) + ")");
    }
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    return problems;
}

}  // namespace cr::ui
