#pragma once
// The rating prompt's UI (private to the package): a canvas with the stars page and the
// thank-you pages, built under the prompt's entity.
#include <array>

#include "platform/scene/Entity.h"

namespace cr::ui {
class Image;
class Text;
}  // namespace cr::ui

namespace cr::rating {

class RatePrompt;

class RatePanel : public Component {
public:
    /// Canvas order: above the game's panels, below the loading screen.
    static constexpr int kSortingOrder = 9000;

    /// Builds the panel's entities under `owner` ("RatePanel", inactive).
    static RatePanel* Build(RatePrompt& owner);
    /// Shows the page (0 hidden, 1 stars, 2 store, 3 feedback) and fills `stars` stars.
    void Present(int page, int stars);

private:
    Ref<Entity> starsPage_, storePage_, feedbackPage_;
    std::array<Ref<ui::Image>, 5> starImages_;
};

}  // namespace cr::rating
