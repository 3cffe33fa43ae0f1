#include <functional>
#include <string>

#include "core/MGameController.h"
#include "missions/MDeadDialog.h"
#include "missions/MMissionPassed.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "missions/ScreenIndicator.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/missions/MissionScene.h"

namespace cr {
namespace {

// Layout in canvas units of the 1280x720 reference screen.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kShade{0, 0, 0, 0.6f};
// Opaque enough that the scene under a dialog never shows through its buttons.
constexpr Color kButton{0.1f, 0.1f, 0.12f, 0.94f};
constexpr Color kGold{1, 0.85f, 0.2f, 1};
constexpr Vec2 kButtonSize{260, 80};

Entity* Element(Node* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
    Entity* e = parent->entity().world().CreateEntity(name, parent);
    auto* rt = e->AddComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return e;
}

ui::Text* Label(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text, int font,
                Color color = Color::White()) {
    auto* t = Element(parent, name, kCentre, kCentre, pos, size)->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = font;
    t->color = color;
    return t;
}

void Button(Node* parent, const std::string& name, Vec2 pos, const std::string& label, std::function<void()> fn) {
    Entity* e = Element(parent, name, kCentre, kCentre, pos, kButtonSize);
    auto* bg = e->AddComponent<ui::Image>();
    bg->color = kButton;
    bg->sprite = "button";
    e->AddComponent<ui::Button>()->onClick.Add(e, std::move(fn));
    auto* t = Element(&e->node(), "Label", {0, 0}, {1, 1}, {}, {})->AddComponent<ui::Text>();
    t->text = label;
    t->fontSize = 26;
}

/// A full-screen dialog panel, faded by its own group (starting transparent), closed.
Entity* DialogPanel(Node* canvas, const std::string& name, const std::string& title) {
    Entity* d = Element(canvas, name, {0, 0}, {1, 1}, {}, {});
    d->AddComponent<ui::CanvasGroup>()->alpha = 0;
    auto* shade = Element(&d->node(), "Shade", {0, 0}, {1, 1}, {}, {})->AddComponent<ui::Image>();
    shade->color = kShade;
    // At the top, above the wanted stars that show through the shade.
    auto* t = Element(&d->node(), "Title", {0.5f, 1}, {0.5f, 1}, {0, -90}, {800, 80})->AddComponent<ui::Text>();
    t->text = title;
    t->fontSize = 52;
    return d;
}

/// A button calling `op` on the dialog component, named after the operation.
template <class D>
void OpButton(D* dialog, const std::string& name, Vec2 pos, const std::string& label, void (D::*op)()) {
    Ref<D> ref(dialog);
    Button(&dialog->node(), name, pos, label, [ref, op] {
        if (D* d = ref.get()) (d->*op)();
    });
}

// Placeholders of the same names straight under the canvas go, so scripts find one of each.
void ReplacePlaceholder(World& w, Node* canvas, const std::string& name) {
    for (size_t i = canvas->childCount(); i-- > 0;) {
        Entity& child = canvas->GetChild(i)->entity();
        if (child.name == name) w.DestroyImmediate(&child);
    }
}

}  // namespace

void BuildMissionHud(World& w, MGameController& gc, Node* hudCanvas) {
    if (!hudCanvas) return;
    for (const char* name : {"MissionPassed", "OutOfTimeDialog", "DeadDialog", "PauseDialog", "PauseButton"})
        ReplacePlaceholder(w, hudCanvas, name);
    w.BeginBuild();

    // Mission passed: the title fades in, the reward grows; it closes by itself.
    Entity* passed = Element(hudCanvas, "MissionPassed", {0, 0}, {1, 1}, {}, {});
    Entity* passedTitle = Element(&passed->node(), "MissionPassedText", {0, 0}, {1, 1}, {}, {});
    auto* passedGroup = passedTitle->AddComponent<ui::CanvasGroup>();
    passedGroup->alpha = 0;
    passedGroup->blocksRaycasts = false;  // play goes on under the banner
    Label(&passedTitle->node(), "Title", {0, 20}, {900, 90}, "MISSION PASSED", 60, kGold);
    auto* banner = passed->AddComponent<MMissionPassed>();
    banner->missionPassedText = passedGroup;
    banner->rewardText = Label(&passed->node(), "RewardText", {0, -60}, {400, 60}, "", 40, kGold);
    passed->SetActive(false);
    gc.missionCompleteDialog = passed;

    // Out of time.
    Entity* oot = DialogPanel(hudCanvas, "OutOfTimeDialog", "OUT OF TIME");
    auto* ootDialog = oot->AddComponent<MOutOfTimeDialog>();
    ootDialog->cGroup = oot->GetComponent<ui::CanvasGroup>();
    OpButton(ootDialog, "GetMoreTime", {0, 40}, "+3:00  WATCH AD", &MOutOfTimeDialog::GetMoreTime);
    OpButton(ootDialog, "Restart", {-140, -50}, "RESTART", &MOutOfTimeDialog::Restart);
    OpButton(ootDialog, "CloseDialog", {140, -50}, "GIVE UP", &MOutOfTimeDialog::CloseDialog);
    OpButton(ootDialog, "GoHome", {0, -140}, "MENU", &MOutOfTimeDialog::GoHome);
    oot->SetActive(false);
    gc.outOfTimeDialog = oot;

    // Dead.
    Entity* dummy = w.CreateEntity("DummyCamera");
    dummy->AddComponent<Camera>();
    dummy->SetActive(false);
    Entity* dead = DialogPanel(hudCanvas, "DeadDialog", "WASTED");
    auto* deadDialog = dead->AddComponent<MDeadDialog>();
    deadDialog->cGroup = dead->GetComponent<ui::CanvasGroup>();
    deadDialog->DummyCamera = dummy;
    OpButton(deadDialog, "RefillHealth", {0, 40}, "REVIVE  WATCH AD", &MDeadDialog::RefillHealth);
    OpButton(deadDialog, "Restart", {-140, -50}, "RESTART", &MDeadDialog::Restart);
    OpButton(deadDialog, "CloseDialog", {140, -50}, "GIVE UP", &MDeadDialog::CloseDialog);
    OpButton(deadDialog, "GoHome", {0, -140}, "MENU", &MDeadDialog::GoHome);
    dead->SetActive(false);
    gc.deadDialog = dead;

    // Pause, and the HUD button that opens it.
    Entity* pause = DialogPanel(hudCanvas, "PauseDialog", "PAUSED");
    auto* pauseDialog = pause->AddComponent<MPauseDialog>();
    pauseDialog->cGroup = pause->GetComponent<ui::CanvasGroup>();
    OpButton(pauseDialog, "ResumeGam", {0, 40}, "RESUME", &MPauseDialog::ResumeGam);
    OpButton(pauseDialog, "Restart", {-140, -50}, "RESTART", &MPauseDialog::Restart);
    OpButton(pauseDialog, "CloseDialog", {140, -50}, "END MISSION", &MPauseDialog::CloseDialog);
    OpButton(pauseDialog, "GoHome", {0, -140}, "MENU", &MPauseDialog::GoHome);
    // The keys' help, for a player at a keyboard.
    Button(&pause->node(), "Keys", {0, -230}, "KEYS (F1)", [dialog = Ref<Entity>(pause)] {
        if (Entity* d = dialog.get())
            for (Entity* e : d->world().Entities())
                if (e && !e->destroyed() && e->name == "HelpOverlay") e->SetActive(true);
    });
    pause->SetActive(false);
    Ref<Entity> pauseRef(pause);
    Entity* pauseButton = Element(hudCanvas, "PauseButton", {0, 1}, {0, 1}, {60, -55}, {80, 80});
    pauseButton->AddComponent<ui::Image>()->color = kButton;
    pauseButton->AddComponent<ui::Button>()->onClick.Add(pauseButton, [pauseRef] {
        if (Entity* p = pauseRef.get()) p->SetActive(true);
    });
    Label(&pauseButton->node(), "Label", {}, {80, 80}, "II", 30);

    // Dialogs cover the HUD drawn before them; the dealers' fade stays on top of all.
    if (Node* blend = hudCanvas->Find("BlendImage")) blend->SetAsLastSibling();
    w.EndBuild();
}

const Template* ScreenIndicatorTemplate() {
    if (const Template* t = TemplateStore::Find(kScreenIndicatorTemplate)) return t;
    return TemplateStore::Register(kScreenIndicatorTemplate, [](Entity& root) {
        constexpr Color kOnScreen{1, 0.85f, 0.2f, 1};
        constexpr Color kOffScreen{1, 0.5f, 0.1f, 1};
        auto* rt = root.AddComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->sizeDelta = {44, 44};
        auto* image = root.AddComponent<ui::Image>();
        image->sprite = "circle";
        image->color = kOnScreen;
        // A marker slides over the HUD with its target: it must never take a finger's touch
        // from the button under it.
        image->raycastTarget = false;
        Entity* label = root.world().CreateEntity("Distance", &root.node());
        auto* lrt = label->AddComponent<ui::RectTransform>();
        lrt->anchoredPosition = {0, -36};
        lrt->sizeDelta = {120, 30};
        auto* text = label->AddComponent<ui::Text>();
        text->fontSize = 22;
        text->raycastTarget = false;
        auto* si = root.AddComponent<ScreenIndicator>();
        si->distanceText = text;
        si->onScreenColor = kOnScreen;
        si->offScreenColor = kOffScreen;
    });
}

}  // namespace cr
