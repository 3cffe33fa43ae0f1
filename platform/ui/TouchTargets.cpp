/*
 * Works out which buttons a finger could press by putting each one through a fixed series of tests
 * against the current draw list and the UI hit test. Judge does this for one button and records
 * the last stage it reached. The public functions differ in which buttons they gather and what
 * they keep: all pressable ones in draw order, whether there is one at all, or the best match for
 * a name with the reason it fails. Each call builds its draw list once and shares it between the
 * buttons it judges.
 */
#include "platform/ui/TouchTargets.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace cr::ui {
namespace {

// Inclusive: a node counts as under itself, so a button's own graphic passes.
bool IsUnder(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// Climbs until the parent is a root canvas and names the node just below it. Without such a canvas
// above, the topmost node's name is used.
std::string PanelOf(const Entity& e) {
    const Node* n = &e.node();
    for (; n && n->parent(); n = n->parent()) {
        const Canvas* c = n->parent()->entity().GetComponent<Canvas>();
        if (c && c->isRootCanvas()) return n->entity().name;
    }
    return n ? n->entity().name : std::string();
}

// A rect wholly outside comes back inverted instead of empty: x from 900 to 1000 on an 800 px
// screen gives min 900, max 800 and a width of -100. Callers have to test for a size of zero or
// less.
Rect Clip(const Rect& r, float w, float h) {
    return {{std::max(r.min.x, 0.f), std::max(r.min.y, 0.f)},
            {std::min(r.max.x, w), std::min(r.max.y, h)}};
}

// A button and how far it gets towards a finger: each step is needed for the next.
struct Judged {
    // The order matters: FindTouchTarget compares stages with > to find the match that got
    // furthest, so a new stage belongs where its test runs in Judge.
    enum Stage { NotShown, NotInteractable, NotDrawn, OffScreen, Covered, TooSmall, Pressable } stage;
    TouchTarget target;
    int drawIndex = 0;
    std::string coveredBy;
};

// The stage is set before each test, so an early return leaves it naming the test that failed.
// target.rect is filled only once the button is known to be on the screen, and target.point only
// once a touch reaches it.
Judged Judge(World& world, Button& b, const std::vector<DrawItem>& items) {
    Judged j{Judged::NotShown, {}, 0, {}};
    Entity& e = b.entity();
    j.target.button = &b;
    j.target.name = e.name;
    j.target.panel = PanelOf(e);
    if (!e.activeInHierarchy() || !b.enabled()) return j;
    j.stage = Judged::NotInteractable;
    if (!b.IsInteractable()) return j;
    j.stage = Judged::NotDrawn;
    // What is drawn of it: its own graphic when it has one, else everything drawn under it.
    const DrawItem* own = nullptr;
    Rect all;
    bool any = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (!IsUnder(&it.graphic->node(), &e.node())) continue;
        // The first item drawn under the button gives its place in draw order, which TouchTargets
        // sorts by.
        if (!any) j.drawIndex = int(i);
        if (&it.graphic->node() == &e.node() && !own) own = &it;
        // Grows the union of everything drawn under the button; the first item starts it, since an
        // empty rect at the origin would stretch the result.
        all = any ? Rect{{std::min(all.min.x, it.screenRect.min.x), std::min(all.min.y, it.screenRect.min.y)},
                         {std::max(all.max.x, it.screenRect.max.x), std::max(all.max.y, it.screenRect.max.y)}}
                  : it.screenRect;
        any = true;
    }
    if (!any) return j;
    j.stage = Judged::OffScreen;
    const float w = float(Screen::width()), h = float(Screen::height());
    Rect r = Clip(own ? own->screenRect : all, w, h);
    if (r.width() <= 0 || r.height() <= 0) return j;
    j.target.rect = r;
    j.stage = Judged::Covered;
    // The centre first, then a grid over the rest of it: a finger goes where the button shows.
    bool found = false;
    // Tries at most 25 points and stops at the first that reaches this button. The grid points lie
    // at 10, 30, 50, 70 and 90 percent of each side, so none falls on the very edge, where a
    // neighbour might take the touch.
    for (int k = 0; k < 25 && !found; ++k) {
        Vec2 p = k == 0 ? r.center()
                        : Vec2{r.min.x + r.width() * (0.1f + 0.2f * float((k - 1) % 5)),
                               r.min.y + r.height() * (0.1f + 0.2f * float((k - 1) / 5 % 5))};
        if (ButtonAt(world, p) == &b) {
            j.target.point = p;
            found = true;
        }
    }
    if (!found) {
        // Only the centre is asked for the culprit, though every probe failed, so the name given
        // is what lies on top there.
        Graphic* top = RaycastTop(world, r.center());
        if (!top) {
            j.coveredBy = "nothing that takes a touch";
        } else {
            std::string panel = PanelOf(top->entity());
            j.coveredBy = panel == top->entity().name ? panel : panel + "/" + top->entity().name;
        }
        return j;
    }
    j.stage = Judged::TooSmall;
    // The half pixel allows for rounding in the layout: with a minimum of 44 px, a side of 43.6
    // passes and 43.4 does not.
    if (std::min(r.width(), r.height()) + 0.5f < MinFingerPixels(int(w), int(h))) return j;
    j.stage = Judged::Pressable;
    return j;
}

// Hidden and disabled buttons are included on purpose, so that FindTouchTarget can say why a match
// cannot be pressed.
std::vector<Button*> AllButtons(World& world) {
    std::vector<Button*> out;
    for (Entity* e : world.Entities())
        if (e && !e->destroyed())
            for (Button* b : e->GetComponents<Button>()) out.push_back(b);
    return out;
}

// For "A/B/Play" the entity has to be called Play, and some ancestor called A has to find this
// very node at "B/Play". Checking the last part first spares the climb for most entities.
bool Matches(Entity& e, std::string_view name) {
    auto slash = name.find('/');
    if (slash == std::string_view::npos) return e.name == name;
    std::string_view head = name.substr(0, slash), leaf = name.substr(name.rfind('/') + 1);
    if (e.name != leaf) return false;
    for (const Node* n = e.node().parent(); n; n = n->parent())
        if (n->entity().name == head && n->Find(name.substr(slash + 1)) == &e.node()) return true;
    return false;
}

std::string Describe(const Judged& j) {
    char size[96];
    switch (j.stage) {
        case Judged::NotShown: return "is not shown";
        case Judged::NotInteractable: return "cannot be pressed now";
        case Judged::NotDrawn: return "is not drawn (nothing of it is visible)";
        case Judged::OffScreen: return "is off the screen";
        case Judged::Covered: return "is covered by \"" + j.coveredBy + "\"";
        case Judged::TooSmall:
            std::snprintf(size, sizeof size, "is %.0fx%.0f px, smaller than a finger (%.0f px)",
                          j.target.rect.width(), j.target.rect.height(),
                          MinFingerPixels(Screen::width(), Screen::height()));
            return size;
        case Judged::Pressable: return "";
    }
    return "";
}

}  // namespace

// Scales linearly with the shorter side: 480 px gives 44, and 720 px gives 66.
float MinFingerPixels(int screenWidth, int screenHeight) {
    return 44.f * float(std::min(screenWidth, screenHeight)) / 480.f;
}

std::vector<TouchTarget> TouchTargets(World& world) {
    std::vector<DrawItem> items = BuildDrawList(world);
    std::vector<Judged> ok;
    for (Button* b : AllButtons(world)) {
        Judged j = Judge(world, *b, items);
        if (j.stage == Judged::Pressable) ok.push_back(std::move(j));
    }
    // Judging follows entity order, so the result is sorted here; being stable, it keeps entity
    // order between buttons with the same first item.
    std::stable_sort(ok.begin(), ok.end(), [](const Judged& a, const Judged& b) { return a.drawIndex < b.drawIndex; });
    std::vector<TouchTarget> out;
    for (Judged& j : ok) out.push_back(std::move(j.target));
    return out;
}

bool AnyTouchTarget(World& world) {
    // Only what hangs under a canvas can be drawn: its shown buttons are all there is to judge
    // (the scene's thousands of other entities are never looked at).
    std::vector<Button*> shown;
    auto collect = [&shown](auto& self, Node& n) -> void {
        // Stops the whole branch, as nothing below an inactive entity is active in the hierarchy.
        if (!n.entity().activeInHierarchy()) return;
        for (Button* b : n.entity().GetComponents<Button>())
            if (b->IsInteractable()) shown.push_back(b);
        for (Node* child : n.children()) self(self, *child);
    };
    for (Canvas* c : CanvasesInDrawOrder(world)) collect(collect, c->node());
    if (shown.empty()) return false;
    // Built only after some candidate was found, so a screen without usable buttons costs just the
    // walk.
    std::vector<DrawItem> items = BuildDrawList(world);
    for (Button* b : shown)
        if (Judge(world, *b, items).stage == Judged::Pressable) return true;
    return false;
}

bool FindTouchTarget(World& world, std::string_view name, TouchTarget& out, std::string& why) {
    std::vector<DrawItem> items = BuildDrawList(world);
    bool seen = false;
    Judged best{Judged::NotShown, {}, 0, {}};
    for (Button* b : AllButtons(world)) {
        if (!Matches(b->entity(), name)) continue;
        Judged j = Judge(world, *b, items);
        // A strict comparison keeps the first of several matches that failed at the same stage,
        // and the seen flag lets the first match in even at the lowest stage.
        if (!seen || j.stage > best.stage) best = std::move(j);
        seen = true;
        if (best.stage == Judged::Pressable) break;
    }
    if (!seen) {
        why = "no button named \"" + std::string(name) + "\"";
        return false;
    }
    if (best.stage != Judged::Pressable) {
        why = "\"" + std::string(name) + "\" " + Describe(best);
        return false;
    }
    // out is written only on success and why only on failure; the other keeps what the caller had
    // in it.
    out = std::move(best.target);
    return true;
}

}  // namespace cr::ui
