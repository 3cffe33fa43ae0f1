/*
 * Runs the rating prompt as a small state machine over page_. Each button action first checks that
 * its page is the current one, so a second tap after the page has changed is ignored. SetPage
 * stores the page and passes it to the panel, and Finish is the common exit that hides the panel
 * and reports the choice.
 */
#include "platform/rating/RatePrompt.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/log/Debug.h"
#include "platform/rating/RatePanel.h"
#include "platform/storage/StoredSettings.h"

namespace cr::rating {

std::string_view ToString(RateChoice choice) {
    switch (choice) {
        case RateChoice::RateLater: return "rate_later";
        case RateChoice::RatedAndClosed: return "rated_closed";
        case RateChoice::RatedAndOpenedStore: return "rated_store";
        case RateChoice::RatedAndSentFeedback: return "rated_feedback";
    }
    return "rate_later";
}

void RatePrompt::Awake() { panel_ = RatePanel::Build(*this); }

bool RatePrompt::ShouldShow(int launchCount) const {
    if (StoredSettings::HasKey(kRatedKey) || launchCount < firstLaunch) return false;
    // With firstLaunch 3 and remindEvery 4 this holds at launches 3, 7 and 11. The max keeps a
    // zero or negative interval from dividing by zero; it then means every launch.
    return (launchCount - firstLaunch) % std::max(1, remindEvery) == 0;
}

void RatePrompt::SetLaunchCount(int launchCount) {
    launchCount_ = launchCount;
    if (ShouldShow(launchCount)) Show();
}

void RatePrompt::Show() {
    stars_ = 0;
    SetPage(Page::Stars);
}

void RatePrompt::SetPage(Page page) {
    page_ = page;
    // Covers a call that comes before Awake, or a panel that is gone.
    if (!panel_) panel_ = RatePanel::Build(*this);
    panel_->Present(static_cast<int>(page), stars_);
}

void RatePrompt::Later() {
    if (page_ != Page::Stars) return;
    Finish(RateChoice::RateLater);
}

void RatePrompt::Rate(int stars) {
    if (page_ != Page::Stars || stars < 1 || stars > 5) return;
    stars_ = stars;
    // Stored at the star tap, not at the end, so leaving the app on the thank-you page still
    // counts as rated.
    StoredSettings::SetInt(kRatedKey, 1);
    if (onRated) onRated(stars);
    SetPage(stars >= storeThreshold ? Page::Store : Page::Feedback);
}

void RatePrompt::OpenStore() {
    if (page_ != Page::Store) return;
    std::string link = storeLink.empty() ? "https://play.google.com/store/apps/details?id=" + Application::identifier()
                                         : storeLink;
    Application::OpenURL(link);  // refuses, with one line, anything but an http(s) link
    Finish(RateChoice::RatedAndOpenedStore);
}

void RatePrompt::SendFeedback() {
    if (page_ != Page::Feedback) return;
    if (!feedbackLink.empty()) Application::OpenURL(feedbackLink);
    Finish(RateChoice::RatedAndSentFeedback);
}

void RatePrompt::Close() {
    if (page_ != Page::Store && page_ != Page::Feedback) return;
    Finish(RateChoice::RatedAndClosed);
}

void RatePrompt::Finish(RateChoice choice) {
    // Hidden before the callback, so onChoice sees isShowing() false and may call Show again.
    SetPage(Page::Hidden);
    if (onChoice) onChoice(choice);
}

}  // namespace cr::rating
