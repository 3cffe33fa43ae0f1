#include <functional>
#include <string>

#include "core/MGameController.h"
#include "missions/MDeadDialog.h"
#include "missions/MMissionPassed.h"
#include "missions/MOutOfTimeDialog.h"
#include "missions/MPauseDialog.h"
#include "missions/ScreenIndicator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/graphics/Camera.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/missions/MissionScene.h"
#include "scenes/missions/UiMoment.h"
#include "scenes/openworld/UiKit.h"

namespace cr {
namespace {

// Layout in canvas units of the 1280x720 reference screen.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kShade{0, 0, 0, 0.6f};
// Opaque: the scene under a dialog never shows through its box or its buttons.
constexpr Color kButton{0.17f, 0.21f, 0.31f, 1};
constexpr Color kMainButton{0.92f, 0.52f, 0.1f, 1};  // the dialog's main action
constexpr Color kBox = uikit::kDialogBox;
constexpr Color kTitleBar = uikit::kDialogTitleBar;
constexpr Color kGold{1, 0.85f, 0.2f, 1};
constexpr Color kWasted{0.9f, 0.12f, 0.1f, 1};
constexpr Vec2 kButtonSize{260, 80};
// The dialogs' box: its buttons stand from y = 40 (the main action) down to -140 (MENU), or to
// -230 where KEYS is offered; its top (the title) stays clear of the mission clock.
constexpr float kBoxTop = 156, kBoxWidth = 640;
constexpr float kLowestRow = -140, kKeysRow = -230;
// The box from its top down to a margin under the button row at `lowest`.
void FitBox(ui::RectTransform* box, float lowest) {
    const float bottom = lowest - kButtonSize.y * 0.5f - 30;
    box->anchoredPosition = {0, (kBoxTop + bottom) * 0.5f};
    box->sizeDelta = {kBoxWidth, kBoxTop - bottom};
}

// The keys' help button of the pause dialog, shown only where the game has no touch screen (a
// phone's player has no F1 and no keys to learn); asked each time the dialog opens.
class KeysHelpButton : public Component {
public:
    Ref<Entity> button;
    Ref<ui::RectTransform> box;  // the dialog's box, reaching down to KEYS only while it shows
    void OnEnable() override {
        const bool keys = !Input::touchScreen();
        if (Entity* b = button.get()) b->SetActive(keys);
        if (ui::RectTransform* r = box.get()) FitBox(r, keys ? kKeysRow : kLowestRow);
    }
};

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

Entity* Button(Node* parent, const std::string& name, Vec2 pos, const std::string& label, std::function<void()> fn,
               bool main = false) {
    Entity* e = Element(parent, name, kCentre, kCentre, pos, main ? Vec2{540, 80} : kButtonSize);
    auto* bg = e->AddComponent<ui::Image>();
    bg->color = main ? kMainButton : kButton;
    bg->sprite = "button";
    e->AddComponent<ui::Button>()->onClick.Add(e, std::move(fn));
    auto* t = Element(&e->node(), "Label", {0, 0}, {1, 1}, {}, {})->AddComponent<ui::Text>();
    t->text = label;
    t->fontSize = 26;
    t->fontStyle = ui::FontStyle::Bold;
    t->raycastTarget = false;
    return e;
}

ui::Image* Picture(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                   const std::string& sprite) {
    auto* img = Element(parent, name, kCentre, kCentre, pos, size)->AddComponent<ui::Image>();
    img->color = color;
    img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

/// A full-screen dialog panel, faded by its own group (starting transparent), closed.
Entity* DialogPanel(Node* canvas, const std::string& name, const std::string& title) {
    Entity* d = Element(canvas, name, {0, 0}, {1, 1}, {}, {});
    d->AddComponent<ui::CanvasGroup>()->alpha = 0;
    auto* shade = Element(&d->node(), "Shade", {0, 0}, {1, 1}, {}, {})->AddComponent<ui::Image>();
    shade->color = kShade;
    // An opaque box under a title bar, readable over any street.
    FitBox(Picture(&d->node(), "Box", {}, {}, kBox, "card")->GetComponent<ui::RectTransform>(), kLowestRow);
    const Vec2 bar{0, kBoxTop - 32};
    Picture(&d->node(), "TitleBar", bar, {kBoxWidth, 64}, kTitleBar, "card");
    auto* t = Element(&d->node(), "Title", kCentre, kCentre, bar, {kBoxWidth - 40, 60})->AddComponent<ui::Text>();
    t->text = title;
    t->fontSize = 40;
    t->fontStyle = ui::FontStyle::Bold;
    t->color = kGold;
    return d;
}

// The title of a dialog as a moment: it lands from large with a band opening behind it.
UiMoment* MakeMoment(Entity* dialog, Color color, float fromScale, const ClipPtr& sting) {
    Node* d = &dialog->node();
    Node* title = d->Find("Title");
    Node* bar = d->Find("TitleBar");
    if (!title || !bar) return nullptr;
    title->entity().GetComponent<ui::Text>()->color = color;
    auto* m = title->entity().AddComponent<UiMoment>();
    m->fromScale = fromScale;
    m->band = &bar->entity();
    m->sting = sting;
    if (sting) m->audio = dialog->AddComponent<AudioSource>();
    return m;
}

/// A button calling `op` on the dialog component, named after the operation.
template <class D>
void OpButton(D* dialog, const std::string& name, Vec2 pos, const std::string& label, void (D::*op)(),
              bool main = false) {
    Ref<D> ref(dialog);
    Button(
        &dialog->node(), name, pos, label,
        [ref, op] {
            if (D* d = ref.get()) (d->*op)();
        },
        main);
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
    // A dark band across the screen behind the words, opening from the middle.
    Entity* band = Element(&passedTitle->node(), "Band", {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 190});
    auto* bandImage = band->AddComponent<ui::Image>();
    bandImage->color = Color{0.04f, 0.04f, 0.08f, 0.78f};
    bandImage->raycastTarget = false;
    ui::Text* passedWords = Label(&passedTitle->node(), "Title", {0, 20}, {900, 90}, "MISSION PASSED", 60, kGold);
    passedWords->fontStyle = ui::FontStyle::Bold;
    auto* passedMoment = passedWords->entity().AddComponent<UiMoment>();
    passedMoment->fromScale = 2.f;
    passedMoment->band = band;
    auto* banner = passed->AddComponent<MMissionPassed>();
    banner->missionPassedText = passedGroup;
    banner->rewardText = Label(&passed->node(), "RewardText", {0, -60}, {400, 60}, "", 40, kGold);
    passed->SetActive(false);
    gc.missionCompleteDialog = passed;

    // Out of time.
    Entity* oot = DialogPanel(hudCanvas, "OutOfTimeDialog", "OUT OF TIME");
    auto* ootDialog = oot->AddComponent<MOutOfTimeDialog>();
    ootDialog->cGroup = oot->GetComponent<ui::CanvasGroup>();
    OpButton(ootDialog, "GetMoreTime", {0, 40}, "+3:00  WATCH AD", &MOutOfTimeDialog::GetMoreTime, true);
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
    MakeMoment(dead, kWasted, 2.2f, ClipLibrary::Get("Wasted"));
    auto* deadDialog = dead->AddComponent<MDeadDialog>();
    deadDialog->cGroup = dead->GetComponent<ui::CanvasGroup>();
    deadDialog->DummyCamera = dummy;
    OpButton(deadDialog, "RefillHealth", {0, 40}, "REVIVE  WATCH AD", &MDeadDialog::RefillHealth, true);
    OpButton(deadDialog, "Restart", {-140, -50}, "RESTART", &MDeadDialog::Restart);
    OpButton(deadDialog, "CloseDialog", {140, -50}, "GIVE UP", &MDeadDialog::CloseDialog);
    OpButton(deadDialog, "GoHome", {0, -140}, "MENU", &MDeadDialog::GoHome);
    dead->SetActive(false);
    gc.deadDialog = dead;

    // Pause, and the HUD button that opens it.
    Entity* pause = DialogPanel(hudCanvas, "PauseDialog", "PAUSED");
    auto* pauseDialog = pause->AddComponent<MPauseDialog>();
    pauseDialog->cGroup = pause->GetComponent<ui::CanvasGroup>();
    OpButton(pauseDialog, "ResumeGam", {0, 40}, "RESUME", &MPauseDialog::ResumeGam, true);
    OpButton(pauseDialog, "Restart", {-140, -50}, "RESTART", &MPauseDialog::Restart);
    OpButton(pauseDialog, "CloseDialog", {140, -50}, "END MISSION", &MPauseDialog::CloseDialog);
    OpButton(pauseDialog, "GoHome", {0, -140}, "MENU", &MPauseDialog::GoHome);
    // The keys' help, for a player at a keyboard.
    Entity* keys = Button(&pause->node(), "Keys", {0, kKeysRow}, "KEYS (F1)", [dialog = Ref<Entity>(pause)] {
        if (Entity* d = dialog.get())
            for (Entity* e : d->world().Entities())
                if (e && !e->destroyed() && e->name == "HelpOverlay") e->SetActive(true);
    });
    auto* keysHelp = pause->AddComponent<KeysHelpButton>();
    keysHelp->button = Ref<Entity>(keys);
    if (Node* box = pause->node().Find("Box")) keysHelp->box = Ref<ui::RectTransform>(box->entity().GetComponent<ui::RectTransform>());
    pause->SetActive(false);
    Ref<Entity> pauseRef(pause);
    Entity* pauseButton = Element(hudCanvas, "PauseButton", {0, 1}, {0, 1}, {60, -55}, {80, 80});
    auto* pauseImage = pauseButton->AddComponent<ui::Image>();
    pauseImage->color = kButton;
    pauseImage->sprite = "button";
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
