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
    t->raycastTarget = false;
    return t;
}

ui::Image* ButtonWith(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& caption,
                      Color color, std::function<void()> onClick) {
    Entity* e = Element(parent, name, pos, size);
    auto* img = e->AddComponent<ui::Image>();
    img->color = color;
    auto* b = e->AddComponent<ui::Button>();
    b->onClick.Add(b, std::move(onClick));
    if (!caption.empty()) Label(&e->node(), name + "Text", {0, 0}, size, caption, 22);
    return img;
}
}  // namespace

RatePanel* RatePanel::Build(RatePrompt& owner) {
    World& w = owner.world();
    w.BeginBuild();
    Entity* root = w.CreateEntity("RatePanel", &owner.node());
    root->AddComponent<ui::Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<ui::CanvasGroup>();
    auto* panel = root->AddComponent<RatePanel>();
    Node* r = &root->node();

    // A dim veil over the game, and the box.
    Entity* veil = Element(r, "RateVeil", {0, 0}, {0, 0});
    veil->GetComponent<ui::RectTransform>()->Stretch();
    veil->AddComponent<ui::Image>()->color = {0, 0, 0, 0.6f};
    Node* box = &Element(r, "RateBox", {0, 0}, {560, 320})->node();
    box->entity().AddComponent<ui::Image>()->color = {0.12f, 0.12f, 0.16f, 0.95f};

    Ref<RatePrompt> prompt(&owner);
    auto call = [prompt](void (RatePrompt::*op)()) {
        return [prompt, op] {
            if (RatePrompt* p = prompt.get()) (p->*op)();
        };
    };

    Entity* stars = Element(box, "RateStars", {0, 0}, {560, 320});
    panel->starsPage_ = stars;
    Label(&stars->node(), "RateTitle", {0, 100}, {520, 50}, "Enjoying CityRush?", 30);
    Label(&stars->node(), "RateQuestion", {0, 55}, {520, 36}, "Tap a star to rate the game", 20);
    for (int i = 0; i < 5; ++i) {
        int n = i + 1;
        panel->starImages_[i] = ButtonWith(&stars->node(), "RateStar" + std::to_string(n), {-160.f + 80.f * i, -10},
                                           {64, 64}, "", kStarOff, [prompt, n] {
                                               if (RatePrompt* p = prompt.get()) p->Rate(n);
                                           });
    }
    ButtonWith(&stars->node(), "RateLater", {0, -110}, {220, 56}, "Later", {0.3f, 0.3f, 0.35f, 1},
               call(&RatePrompt::Later));

    Entity* store = Element(box, "RateThanks", {0, 0}, {560, 320});
    panel->storePage_ = store;
    Label(&store->node(), "RateThanksTitle", {0, 90}, {520, 50}, "Thank you!", 30);
    Label(&store->node(), "RateThanksText", {0, 40}, {520, 36}, "Would you rate us on the store?", 20);
    ButtonWith(&store->node(), "RateStore", {-120, -90}, {220, 56}, "Rate now", {0.2f, 0.6f, 0.25f, 1},
               call(&RatePrompt::OpenStore));
    ButtonWith(&store->node(), "RateClose", {120, -90}, {220, 56}, "No thanks", {0.3f, 0.3f, 0.35f, 1},
               call(&RatePrompt::Close));

    Entity* feedback = Element(box, "RateSorry", {0, 0}, {560, 320});
    panel->feedbackPage_ = feedback;
    Label(&feedback->node(), "RateSorryTitle", {0, 90}, {520, 50}, "Thank you!", 30);
    Label(&feedback->node(), "RateSorryText", {0, 40}, {520, 36}, "Tell us what we could do better?", 20);
    ButtonWith(&feedback->node(), "RateFeedback", {-120, -90}, {220, 56}, "Send feedback", {0.2f, 0.45f, 0.7f, 1},
               call(&RatePrompt::SendFeedback));
    ButtonWith(&feedback->node(), "RateClose", {120, -90}, {220, 56}, "Close", {0.3f, 0.3f, 0.35f, 1},
               call(&RatePrompt::Close));

    root->SetActive(false);
    w.EndBuild();
    return panel;
}

void RatePanel::Present(int page, int stars) {
    if (Entity* e = starsPage_.get()) e->SetActive(page == 1);
    if (Entity* e = storePage_.get()) e->SetActive(page == 2);
    if (Entity* e = feedbackPage_.get()) e->SetActive(page == 3);
    for (int i = 0; i < 5; ++i)
        if (ui::Image* img = starImages_[i].get()) img->color = i < stars ? kStarOn : kStarOff;
    entity().SetActive(page != 0);
}

}  // namespace cr::rating
