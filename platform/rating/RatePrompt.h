#pragma once
// The rating prompt: "Enjoying CityRush?" with five stars, shown at chosen launches.
//
// The game hands it the launch count once per launch (SetLaunchCount); the prompt decides. It
// first shows at launch `firstLaunch`, then again every `remindEvery` launches, until the player
// has given stars once (kept in the stored setting kRatedKey). The player can:
//   - tap "RateLater": the panel closes and asks again at a later launch;
//   - tap a star "RateStar1".."RateStar5": the rating is given (onRated(stars)), and the panel
//     turns to a thank-you page: from `storeThreshold` stars up it offers the store
//     ("RateStore"), below that a feedback page ("RateFeedback"); "RateClose" closes it.
// Every ending is reported once through onChoice. Links open only as http(s) links.
// Entity names are the console's `press` names.
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/Entity.h"

namespace cr::rating {

enum class RateChoice { RateLater, RatedAndClosed, RatedAndOpenedStore, RatedAndSentFeedback };
/// "rate_later", "rated_closed", "rated_store", "rated_feedback".
std::string_view ToString(RateChoice choice);

class RatePanel;

class RatePrompt : public Component {
public:
    static constexpr const char* kRatedKey = "ratePromptRated";
    enum class Page { Hidden, Stars, Store, Feedback };

    int firstLaunch = 3;
    int remindEvery = 4;
    int storeThreshold = 4;
    /// "" = the game's store page (https, from the application identifier).
    std::string storeLink;
    /// "" = no feedback form: the feedback button only closes the panel.
    std::string feedbackLink;

    std::function<void(int stars)> onRated;
    std::function<void(RateChoice)> onChoice;

    /// Whether the prompt shows at this launch (false once the player has rated).
    bool ShouldShow(int launchCount) const;
    /// Called once per launch; shows the panel when ShouldShow.
    void SetLaunchCount(int launchCount);
    void Show();

    // What the panel's buttons do (also callable directly).
    void Later();
    /// 1..5; out of range or while not on the stars page: ignored.
    void Rate(int stars);
    void OpenStore();
    void SendFeedback();
    void Close();

    Page page() const { return page_; }
    bool isShowing() const { return page_ != Page::Hidden; }
    int launchCount() const { return launchCount_; }
    /// Stars given this launch (0 = none).
    int stars() const { return stars_; }

    void Awake() override;

private:
    void Finish(RateChoice choice);
    void SetPage(Page page);

    Page page_ = Page::Hidden;
    int launchCount_ = 0;
    int stars_ = 0;
    Ref<RatePanel> panel_;
};

}  // namespace cr::rating
