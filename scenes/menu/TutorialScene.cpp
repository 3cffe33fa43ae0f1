#include "scenes/menu/MenuScenes.h"

#include <string>
#include <vector>

#include "frontend/MTutorial.h"
#include "frontend/UiAnimations.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/openworld/OpenWorld.h"
#include "scenes/openworld/UiKit.h"
#include "scenes/menu/TutorialHints.h"

namespace cr {
using namespace uikit;

namespace {
// Nearly opaque: a new hint covers the one before it.
constexpr Color kHintColor{0.05f, 0.05f, 0.08f, 0.95f};
constexpr Color kAccent{0.95f, 0.6f, 0.1f, 1};
constexpr Color kCardColor = uikit::kDialogBox;
constexpr Color kTitleBar = uikit::kDialogTitleBar;
constexpr Color kGold{1, 0.85f, 0.3f, 1};

// One step of the tutorial: a line of advice (for a touch screen, and for keys and a mouse) and
// the HUD buttons it brings up.
struct Step {
    const char* name;
    const char* text;
    const char* keysText;
    std::vector<const char*> buttons;  // under the HUD's on-foot "PlayerControls"
    const char* pointsAt = "";         // the HUD control the hint rings and points an arrow at
};
const Step kSteps[] = {
    {"Hint_Move", "Drag on the left of the screen to walk, on the right to look around",
     "W A S D (or the arrows) walk, the mouse looks around", {}, "StickArea"},
    {"Hint_Jump", "JUMP leaps over fences and cars", "SPACE leaps over fences and cars", {"JumpButton"}, "JumpButton"},
    {"Hint_Gun", "GUN picks the next weapon", "Q or TAB picks the next weapon", {"GunButton"}, "GunButton"},
    {"Hint_Fire", "Hold FIRE to shoot", "Hold the left mouse button (or F) to shoot", {"FireButton"}, "FireButton"},
    {"Hint_Vehicles", "Walk up to any vehicle and tap ENTER to take it",
     "Walk up to any vehicle and press E to take it (F1 shows every key)", {}, "ActionButton"},
};

// A line that tells of the screen's buttons on a touch screen and of the keys elsewhere.
class DeviceHint : public Component {
public:
    Ref<ui::Text> text;
    std::string touch, keys;
    void OnEnable() override { Show(); }
    void Update() override { Show(); }

private:
    void Show() {
        const std::string& wanted = Input::touchScreen() ? touch : keys;
        if (ui::Text* t = text.get(); t && t->text != wanted) t->text = wanted;
    }
};
// The stick floats (it is wherever the thumb lands on the left half), so the walking hint rings
// the place a thumb rests on: an area drawn only by that ring, and only on a touch screen (at a
// keyboard the hint speaks of keys and points at nothing).
class StickAreaShown : public Component {
public:
    Ref<Entity> area;
    void Update() override {
        Entity* a = area.get();
        if (a && a->activeSelf() != Input::touchScreen()) a->SetActive(Input::touchScreen());
    }
};
// The gun's name beside GUN goes with the button while the tutorial keeps it hidden (the names
// are the button's neighbours, one shown at a time by the gun cycle, so they are dimmed, not
// switched off).
class GunNamesFollowTheButton : public Component {
public:
    Ref<Entity> button;
    std::vector<Ref<ui::Text>> names;
    void LateUpdate() override {
        Entity* b = button.get();
        const bool shown = b && b->activeInHierarchy();
        for (Ref<ui::Text>& n : names)
            if (ui::Text* t = n.get(); t && t->enabled() != shown) t->SetEnabled(shown);
    }
};
// Seconds before the first hint, then between hints (the finish button comes last).
constexpr float kFirstDelay = 2;
const std::vector<float> kDelays = {0, 4, 4, 4, 5, 5};
}  // namespace

void BuildTutorial(World& w) {
    BuildOpenWorld(w);

    // The buttons the hints talk about stay hidden until their hint comes up.
    // (The scene is still being built, so nothing counts as active yet: look by name.)
    Node* controls = nullptr;
    for (Entity* e : w.Entities())
        if (e && !e->destroyed() && e->name == "HUD" && !e->node().parent())
            if ((controls = e->node().Find("GameplayControls/PlayerControls"))) break;
    if (!controls) Debug::LogWarning("tutorial: the open world has no on-foot controls to introduce");

    Node* root = &MakeCanvas(w, "TutorialCanvas", 10)->node();
    Entity* tutorialEntity = w.CreateEntity("Tutorial", root);
    auto* tutorial = tutorialEntity->AddComponent<MTutorial>();
    tutorial->delay = kFirstDelay;
    tutorial->delays = kDelays;

    // Every hint comes up in one place under the wanted stars, in place of the one before it,
    // with a ring round the control it names and an arrow pointing at it. They take no
    // touches, so the stick and the buttons still work under them.
    if (Node* gun = controls ? controls->Find("GunButton") : nullptr) {
        auto* follow = tutorialEntity->AddComponent<GunNamesFollowTheButton>();
        follow->button = Ref<Entity>(&gun->entity());
        for (int i = 0; i < 5; ++i)
            if (Node* n = controls->Find("GunIcon" + std::to_string(i)))
                if (auto* t = n->entity().GetComponent<ui::Text>()) follow->names.emplace_back(t);
    }
    Entity* stickArea = MakePanel(root, "StickArea", kBottomLeft, {230, 220}, {150, 150}, false);
    tutorialEntity->AddComponent<StickAreaShown>()->area = Ref<Entity>(stickArea);
    std::vector<Ref<Entity>> shown;
    for (const Step& step : kSteps) {
        Entity* hint = MakePanel(root, step.name, kTop, {0, -270}, {660, 96}, false);
        MakeImage(&hint->node(), "Back", kStretch, {}, {}, kHintColor, "card")->raycastTarget = false;
        ui::Text* text = MakeText(&hint->node(), "Text", kStretch, {}, {-30, 0}, step.text, 26);
        text->raycastTarget = false;
        auto* device = hint->AddComponent<DeviceHint>();
        device->text = text;
        device->touch = step.text;
        device->keys = step.keysText;
        auto* reveal = hint->AddComponent<TutorialEnabled>();
        for (const char* b : step.buttons)
            if (Node* n = controls ? controls->Find(b) : nullptr) {
                n->entity().SetActive(false);
                reveal->objs.push_back(&n->entity());
            }
        auto* pointer = hint->AddComponent<HintPointer>();
        pointer->targetName = step.pointsAt;
        pointer->earlier = shown;
        if (*step.pointsAt) {
            ui::Image* ring = MakeImage(root, std::string(step.name) + "Ring", kCenter, {}, {100, 100}, kAccent, "ring");
            ring->raycastTarget = false;
            ring->entity().SetActive(false);
            ui::Image* arrow =
                MakeImage(root, std::string(step.name) + "Arrow", kCenter, {}, {56, 56}, kAccent, "arrow-right");
            arrow->raycastTarget = false;
            arrow->entity().SetActive(false);
            pointer->ring = ring->GetComponent<ui::RectTransform>();
            pointer->arrow = arrow;
        }
        hint->SetActive(false);
        tutorial->controls.push_back(hint);
        shown.push_back(hint);
    }

    Entity* finish = MakePanel(root, "Finish", kCenter, {0, -60}, {320, 90}, false);
    ui::Button* done = MakeButton(&finish->node(), "FinishTutorial", kStretch, {}, {}, "LET'S PLAY", [ref = Ref<MTutorial>(tutorial)] {
        if (MTutorial* t = ref.get()) t->StartGame();
    }, kAccent);
    done->entity().AddComponent<ScaleAnimation>()->scaleUp = 1.12f;
    finish->SetActive(false);
    tutorial->controls.push_back(finish);

    // The welcome card: the hints start coming once the player has read it.
    Entity* welcome = MakePanel(root, "TutorialWelcome", kCenter, {0, 40}, {520, 300});
    MakeImage(&welcome->node(), "Back", kStretch, {}, {}, kCardColor, "card");
    MakeImage(&welcome->node(), "TitleBar", {{0, 1}, {1, 1}}, {0, -40}, {0, 80}, kTitleBar, "card");
    ui::Text* title = MakeText(&welcome->node(), "Title", kTop, {0, -40}, {480, 60}, "WELCOME TO THE CITY", 34, kGold);
    title->fontStyle = ui::FontStyle::Bold;
    auto* glow = title->entity().AddComponent<MAlphaAnimation>();
    glow->rect = title->GetComponent<ui::RectTransform>();
    glow->to = 0.4f;
    MakeText(&welcome->node(), "Text", kCenter, {0, 32}, {480, 60}, "A few tips and the streets are yours", 26);
    ui::Button* start = MakeButton(&welcome->node(), "StartTutorial", kBottom, {0, 60}, {240, 80}, "START",
                                   nullptr, kAccent);
    start->onClick.Add(&start->entity(), [tref = Ref<MTutorial>(tutorial), wref = Ref<Entity>(welcome)] {
        if (MTutorial* t = tref.get()) t->StartTutorial();
        if (Entity* e = wref.get()) e->SetActive(false);
    });
    // An arrow bobbing over the start button.
    ui::Image* arrow = MakeImage(&welcome->node(), "Arrow", kBottom, {0, 125}, {40, 40}, kAccent, "arrow-down");
    arrow->raycastTarget = false;
    arrow->entity().AddComponent<MUpDownAnimation>()->yValue = 140;
}

}  // namespace cr
