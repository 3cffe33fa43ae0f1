/*
 * Builds the rating UI in code and switches between its pages. Build lays a veil and a box under
 * the prompt's entity, stacks three same-sized pages in the box and wires each button to a method
 * of the prompt. A tap therefore runs prompt code, which checks its own page and comes back
 * through Present to change what is visible. Present must run after Build, since it works on the
 * pages and star images that Build stored.
 */
#include "platform/rating/RatePanel.h"

#include "platform/rating/RatePrompt.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cr::rating {
namespace {
const Color kStarOn{1.f, 0.8f, 0.1f, 1.f};
const Color kStarOff{0.35f, 0.35f, 0.4f, 1.f};
const Color kMain{0.92f, 0.52f, 0.1f, 1};  // the page's main action
const Color kPlain{0.17f, 0.21f, 0.31f, 1};
const Color kTitle{1, 0.85f, 0.2f, 1};

// Creates the entity in World::Current(), so a world must be current while Build runs.
Entity* Element(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    World& w = *World::Current();
    Entity* e = w.CreateEntity(name, parent);
    auto* rt = e->AddComponent<ui::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return e;
}

ui::Text* Label(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text, int fontSize) {
    auto* t = Element(parent, name, pos, size)->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    // The caption lies over its button's plate, so it must not catch the tap meant for the button.
    t->raycastTarget = false;
    return t;
}

// Returns the image rather than the button because Build keeps the star images for Present to
// recolour; the other callers drop it. A caption's entity takes the button's name plus "Text", as
// in "RateLaterText".
ui::Image* ButtonWith(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& caption,
                      Color color, std::function<void()> onClick) {
    Entity* e = Element(parent, name, pos, size);
    auto* img = e->AddComponent<ui::Image>();
    img->color = color;
    // Captioned: a button's plate; a star button is the star itself.
    img->sprite = caption.empty() ? "star" : "button";
    auto* b = e->AddComponent<ui::Button>();
    b->onClick.Add(b, std::move(onClick));
    if (!caption.empty()) Label(&e->node(), name + "Text", {0, 0}, size, caption, 26)->fontStyle = ui::FontStyle::Bold;
    return img;
}
}  // namespace

RatePanel* RatePanel::Build(RatePrompt& owner) {
    World& w = owner.world();
    w.BeginBuild();
    Entity* root = w.CreateEntity("RatePanel", &owner.node());
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->referenceResolution = {1280, 720};  // laid out like every other screen of the game
    root->AddComponent<ui::CanvasGroup>();
    auto* panel = root->AddComponent<RatePanel>();
    Node* r = &root->node();

    // A dim veil over the game, and the box.
    Entity* veil = Element(r, "RateVeil", {0, 0}, {0, 0});
    veil->GetComponent<ui::RectTransform>()->Stretch();
    veil->AddComponent<ui::Image>()->color = {0, 0, 0, 0.6f};
    // An opaque box under a title bar.
    Node* box = &Element(r, "RateBox", {0, 0}, {600, 360})->node();
    auto* boxImage = box->entity().AddComponent<ui::Image>();
    boxImage->color = {0.1f, 0.11f, 0.16f, 1};
    boxImage->sprite = "card";
    // The bar's centre at 144 plus half its height, 36, gives 180: the top edge of a box 360 high.
    // The page titles use the same 144 to land on the bar.
    auto* bar = Element(box, "RateTitleBar", {0, 144}, {600, 72})->AddComponent<ui::Image>();
    bar->color = {0.2f, 0.24f, 0.36f, 1};
    bar->sprite = "card";
    bar->raycastTarget = false;

    // The buttons hold a Ref and look the prompt up on each tap, so a tap does nothing once the
    // Ref no longer yields it.
    Ref<RatePrompt> prompt(&owner);
    // Turns a prompt method without arguments into a click handler. The stars need their number as
    // well, so they get a lambda of their own below.
    auto call = [prompt](void (RatePrompt::*op)()) {
        return [prompt, op] {
            if (RatePrompt* p = prompt.get()) (p->*op)();
        };
    };

    Entity* stars = Element(box, "RateStars", {0, 0}, {600, 360});
    panel->starsPage_ = stars;
    Label(&stars->node(), "RateTitle", {0, 144}, {540, 50}, "Enjoying CityRush?", 32)->color = kTitle;
    Label(&stars->node(), "RateQuestion", {0, 75}, {540, 36}, "Tap a star to rate the game", 24);
    // Centres fall at -180, -90, 0, 90 and 180; with stars 76 wide that leaves gaps of 14. Each
    // handler copies n, so star i = 2 keeps rating 3 after the loop has moved on.
    for (int i = 0; i < 5; ++i) {
        int n = i + 1;
        panel->starImages_[i] = ButtonWith(&stars->node(), "RateStar" + std::to_string(n), {-180.f + 90.f * i, -10},
                                           {76, 76}, "", kStarOff, [prompt, n] {
                                               if (RatePrompt* p = prompt.get()) p->Rate(n);
                                           });
    }
    ButtonWith(&stars->node(), "RateLater", {0, -120}, {240, 80}, "Later", kPlain,
               call(&RatePrompt::Later));

    Entity* store = Element(box, "RateThanks", {0, 0}, {600, 360});
    panel->storePage_ = store;
    Label(&store->node(), "RateThanksTitle", {0, 144}, {540, 50}, "Thank you!", 32)->color = kTitle;
    Label(&store->node(), "RateThanksText", {0, 50}, {540, 36}, "Would you rate us on the store?", 24);
    ButtonWith(&store->node(), "RateStore", {-135, -90}, {250, 80}, "Rate now", kMain, call(&RatePrompt::OpenStore));
    // The feedback page has a "RateClose" too. Both call Close, and Present activates at most one
    // of the two pages.
    ButtonWith(&store->node(), "RateClose", {135, -90}, {250, 80}, "No thanks", kPlain,
               call(&RatePrompt::Close));

    Entity* feedback = Element(box, "RateSorry", {0, 0}, {600, 360});
    panel->feedbackPage_ = feedback;
    Label(&feedback->node(), "RateSorryTitle", {0, 144}, {540, 50}, "Thank you!", 32)->color = kTitle;
    Label(&feedback->node(), "RateSorryText", {0, 50}, {540, 36}, "Tell us what we could do better?", 24);
    ButtonWith(&feedback->node(), "RateFeedback", {-135, -90}, {250, 80}, "Send feedback", kMain,
               call(&RatePrompt::SendFeedback));
    ButtonWith(&feedback->node(), "RateClose", {135, -90}, {250, 80}, "Close", kPlain,
               call(&RatePrompt::Close));

    // Left inactive until Present receives a page other than 0.
    root->SetActive(false);
    w.EndBuild();
    return panel;
}

// The numbers must follow the order of RatePrompt::Page, because SetPage passes the enum cast to
// int. Reordering that enum without changing these comparisons would show the wrong page.
void RatePanel::Present(int page, int stars) {
    if (Entity* e = starsPage_.get()) e->SetActive(page == 1);
    if (Entity* e = storePage_.get()) e->SetActive(page == 2);
    if (Entity* e = feedbackPage_.get()) e->SetActive(page == 3);
    // With stars = 3, indexes 0 to 2 are lit and 3 and 4 are dimmed; 0 dims them all, which resets
    // the row when the prompt is shown again.
    for (int i = 0; i < 5; ++i)
        if (ui::Image* img = starImages_[i].get()) img->color = i < stars ? kStarOn : kStarOff;
    entity().SetActive(page != 0);
}

}  // namespace cr::rating
