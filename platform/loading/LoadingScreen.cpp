/*
 * Builds a loading panel in code and drives a scene change from it over several frames. Load
 * checks the name, finds or builds the panel, activates it and hands the name to Begin. From then
 * on Update moves the panel from Shown to Loading and back to Idle, where it deactivates itself. A
 * non-empty target_ is what marks a load as under way, so every path that ends a load clears it.
 */
#include "platform/loading/LoadingScreen.h"

#include <iterator>

#include "platform/loading/Logo.h"
#include "platform/log/Debug.h"
#include "platform/scene/Entity.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cr {
namespace {

constexpr const char* kPanelName = "LoadingScreen";

ui::RectTransform* AddElement(World& w, Entity& parent, const char* name) {
    Entity* e = w.CreateEntity(name, &parent.node());
    return e->AddComponent<ui::RectTransform>();
}

// Shown in turn, one per load.
constexpr const char* kTips[] = {
    "Walk up to any car and tap ENTER to take it.",
    "Hold NITRO on a long straight for a burst of speed.",
    "More stars, harder chase: get out of the police's sight.",
    "Free coins: tap + next to your balance in the menu.",
    "Helicopter, tank or jetpack: the city hides them all.",
};
int gNextTip = 0;

// A dark screen with the title, a bar that fills as the load goes through its steps and a tip.
Entity* BuildPanel(World& w) {
    w.BeginBuild();
    Entity* root = w.CreateEntity(kPanelName);
    // The panel's own Update finishes the load, so it has to outlive the scene being replaced.
    root->keepOnSceneLoad = true;
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->sortingOrder = LoadingScreen::kSortingOrder;
    canvas->referenceResolution = {1280, 720};
    root->AddComponent<ui::CanvasGroup>();

    ui::RectTransform* bg = AddElement(w, *root, "Background");
    bg->Stretch();
    bg->entity().AddComponent<ui::Image>()->color = {0.05f, 0.04f, 0.09f, 1};

    BuildLogo(w, root->node(), {0.5f, 0.5f}, {0, 120});

    ui::RectTransform* label = AddElement(w, *root, "Label");
    label->anchoredPosition = {0, -20};
    label->sizeDelta = {600, 44};
    auto* text = label->entity().AddComponent<ui::Text>();
    text->text = "Loading...";
    text->fontSize = 28;
    text->raycastTarget = false;

    ui::RectTransform* back = AddElement(w, *root, "BarBack");
    back->anchoredPosition = {0, -70};
    // The backing is 8 units larger than the 600 by 16 bar each way, which leaves a 4-unit border
    // around it.
    back->sizeDelta = {608, 24};
    auto* backImg = back->entity().AddComponent<ui::Image>();
    backImg->color = {0.2f, 0.2f, 0.26f, 1};
    backImg->raycastTarget = false;

    ui::RectTransform* bar = AddElement(w, *root, "Bar");
    bar->anchoredPosition = {0, -70};
    bar->sizeDelta = {600, 16};
    auto* img = bar->entity().AddComponent<ui::Image>();
    img->color = {1, 0.8f, 0.1f, 1};
    img->type = ui::ImageType::Filled;
    img->fillMethod = ui::FillMethod::Horizontal;
    img->SetFillAmount(0);

    ui::RectTransform* tip = AddElement(w, *root, "Tip");
    tip->anchorMin = tip->anchorMax = {0.5f, 0};
    tip->anchoredPosition = {0, 80};
    tip->sizeDelta = {1000, 40};
    auto* tipText = tip->entity().AddComponent<ui::Text>();
    tipText->fontSize = 26;
    tipText->color = {0.85f, 0.85f, 0.92f, 1};
    tipText->raycastTarget = false;

    root->AddComponent<LoadingPanel>();
    // Built hidden; Load activates it when there is something to show.
    root->SetActive(false);
    w.EndBuild();
    return root;
}

}  // namespace

// Name, root position and component must all match, so another entity that merely shares the name
// is not taken for the panel.
Entity* LoadingScreen::Panel(World& world) {
    for (Entity* e : world.Entities())
        if (e && !e->destroyed() && e->name == kPanelName && !e->node().parent() &&
            e->GetComponent<LoadingPanel>())
            return e;
    return BuildPanel(world);
}

bool LoadingScreen::Load(World& world, std::string_view sceneName) {
    // Checked before the panel is touched, so a wrong name leaves a load already under way as it
    // was.
    if (!World::HasScene(sceneName)) {
        Debug::LogError("loading: no scene named \"" + std::string(sceneName) + "\"");
        return false;
    }
    Entity* panel = Panel(world);
    panel->SetActive(true);
    panel->GetComponent<LoadingPanel>()->Begin(std::string(sceneName));
    return true;
}

bool LoadingScreen::IsLoading(World& world) {
    for (Entity* e : world.Entities())
        if (e && !e->destroyed() && e->name == kPanelName)
            if (auto* p = e->GetComponent<LoadingPanel>(); p && !p->target().empty()) return true;
    return false;
}

// The progress value is stored even when the bar element cannot be found.
void LoadingPanel::SetBar(float v) {
    progress_ = v;
    if (Node* bar = node().Find("Bar"))
        if (auto* img = bar->entity().GetComponent<ui::Image>()) img->SetFillAmount(v);
}

// A call during Shown starts the frame wait again and moves on to the next tip; a call during
// Loading only changes the target.
void LoadingPanel::Begin(std::string sceneName) {
    target_ = std::move(sceneName);
    if (step_ == Step::Loading) {
        // Already asked the world: retarget the pending load, or load again once it is in.
        if (world().sceneLoadPending()) world().LoadScene(target_);
        return;
    }
    step_ = Step::Shown;
    shownAt_ = world().clock().frameCount();
    SetBar(0);
    if (Node* tip = node().Find("Tip"))
        if (auto* t = tip->entity().GetComponent<ui::Text>()) {
            t->text = std::string("TIP: ") + kTips[gNextTip];
            // Wraps after the last tip: with five tips, index 4 is followed by 0.
            gNextTip = (gNextTip + 1) % int(std::size(kTips));
        }
}

void LoadingPanel::Update() {
    switch (step_) {
        case Step::Idle:
            return;
        case Step::Shown:
            // Wait for one whole frame drawn with the panel over the old scene (the request
            // may come mid-frame or between frames), then have the world replace the scene
            // at the end of this one.
            if (world().clock().frameCount() < shownAt_ + 2) {
                SetBar(1.f / 3);  // this frame draws the panel over the old scene
                return;
            }
            if (world().LoadScene(target_)) {
                SetBar(2.f / 3);  // the new scene is built at this frame's end, then drawn
                step_ = Step::Loading;
            } else {
                // The world refused the scene, so the panel goes away and the old scene stays.
                target_.clear();
                step_ = Step::Idle;
                entity().SetActive(false);
            }
            return;
        case Step::Loading:
            // The scene name is compared only once the pending load is done; before that it could
            // still be the old scene's.
            if (world().sceneLoadPending()) return;
            if (world().sceneName() != target_) {  // retargeted after asking: load that one
                // Stays in Loading on success, so the next updates wait for this scene in the same
                // way.
                if (world().LoadScene(target_)) return;
                target_.clear();
                step_ = Step::Idle;
                entity().SetActive(false);
                return;
            }
            SetBar(1);
            // Emptying the target makes IsLoading false, and the Idle step lets the next Begin
            // start from Shown.
            target_.clear();
            step_ = Step::Idle;
            entity().SetActive(false);
            return;
    }
}

}  // namespace cr
