/*
 * Plays the part of an ad network inside the game: a load is a queued entry with a due time, and a
 * full-screen ad is a panel drawn over everything. AfterUpdate drives it all, passing due entries
 * to Complete, which sets the ready flags and tells the listener. Showing an ad uses up its ready
 * flag, holds the game clock and audio, and starts a countdown on real time. Whichever way the ad
 * is closed, EndShow releases the hold and then runs the closing callbacks. Initialize has to
 * succeed first, since loads are ignored until then.
 */
#include "platform/ads/AdNetwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Debug.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace cr {
namespace {
// Shared by all instances; false makes each load that falls due fail as if no ad were available.
bool gFill = true;

bool Online() { return Application::internetReachability() != NetworkReachability::NotReachable; }

// Listeners are optional, and calling an empty std::function would throw.
void Call(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

void AdNetwork::SetFill(bool fill) { gFill = fill; }
bool AdNetwork::fill() { return gFill; }

AdNetwork::AdNetwork(World& world) : world_(world) {}

AdNetwork::~AdNetwork() = default;

bool AdNetwork::Initialize(const std::string& appKey) {
    // Exactly nine digits or lowercase a to f; uppercase letters are refused. The cast is needed
    // because isdigit is undefined for negative char values.
    bool ok = appKey.size() == 9 && std::all_of(appKey.begin(), appKey.end(), [](char c) {
                  return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
              });
    if (!ok) {
        Debug::LogError("ads: the app key is not a 9-character hexadecimal key; ads stay off");
        return false;
    }
    // Must be set before LoadRewarded, which returns at once while it is false.
    initialized_ = true;
    LoadRewarded();  // rewarded videos are kept loaded by the network itself
    return true;
}

void AdNetwork::LoadBanner(BannerPosition) {
    if (!initialized_) return;
    pending_.push_back({Pending::Banner, world_.clock().realtimeSinceStartup() + loadLatency});
}

void AdNetwork::DisplayBanner() {
    // Asked before it has loaded: it shows as soon as it is there.
    bannerWanted_ = true;
    if (bannerLoaded_) bannerShown_ = true;
}

// Takes down the rectangle as well. The banner stays loaded, so a later DisplayBanner shows it at
// once.
void AdNetwork::HideBanner() {
    bannerWanted_ = false;
    bannerShown_ = false;
    rectangleShown_ = false;
}

void AdNetwork::LoadRectangle(BannerPosition) {
    if (!initialized_) return;
    pending_.push_back({Pending::Rectangle, world_.clock().realtimeSinceStartup() + loadLatency});
}

void AdNetwork::DisplayRectangle() {
    // Unlike the banner, an early request is not remembered: the caller has to ask again once the
    // rectangle has loaded.
    if (rectangleLoaded_) rectangleShown_ = true;
}

void AdNetwork::LoadInterstitial() {
    if (!initialized_ || interstitialReady_) return;
    pending_.push_back({Pending::Interstitial, world_.clock().realtimeSinceStartup() + loadLatency});
}

void AdNetwork::LoadRewarded() {
    if (!initialized_ || rewardedReady_) return;
    // Keeps at most one rewarded load waiting, even when EndShow asks for one while a retry is
    // already queued.
    for (auto& p : pending_)
        if (p.kind == Pending::Rewarded) return;
    pending_.push_back({Pending::Rewarded, world_.clock().realtimeSinceStartup() + loadLatency});
}

void AdNetwork::Complete(const Pending& p) {
    // Judged when the load falls due, not when it was requested, so losing the connection during
    // the latency fails it.
    bool filled = gFill && Online();
    switch (p.kind) {
        case Pending::Banner:
            if (filled) {
                bannerLoaded_ = true;
                if (bannerWanted_) bannerShown_ = true;
                Call(listener.bannerLoaded);
            } else {
                Call(listener.bannerLoadFailed);
            }
            break;
        case Pending::Rectangle:
            rectangleLoaded_ = filled;
            break;
        case Pending::Interstitial:
            // A failed interstitial is not queued again here; it takes another LoadInterstitial.
            // Only rewarded videos retry by themselves.
            interstitialReady_ = filled;
            Call(filled ? listener.interstitialReady : listener.interstitialLoadFailed);
            break;
        case Pending::Rewarded:
            if (filled) {
                rewardedReady_ = true;
                if (listener.rewardedAvailabilityChanged) listener.rewardedAvailabilityChanged(true);
            } else {
                // Try again later, as a mediation service does.
                pending_.push_back({Pending::Rewarded, world_.clock().realtimeSinceStartup() + 5.0});
            }
            break;
    }
}

void AdNetwork::ShowInterstitial() {
    if (showing_ != AdShowing::None || !interstitialReady_) {
        if (listener.interstitialShowFailed) listener.interstitialShowFailed("no interstitial is ready");
        return;
    }
    // Cleared before the callbacks, so a listener that asks for the next interstitial on opening
    // is not turned away by the ready check. With `showing_` set as well, a second show from a
    // callback is refused.
    interstitialReady_ = false;
    showing_ = AdShowing::Interstitial;
    ++interstitialsShown_;
    OpenPanel("AD", interstitialSeconds);
    Call(listener.interstitialOpened);
    Call(listener.interstitialShowSucceeded);
    if (listener.impressionDataReady) listener.impressionDataReady({.adUnitIdentifier = "interstitial", .placement = "", .adFormat = "INTER"});
}

void AdNetwork::ShowRewarded(const std::string& placement) {
    if (showing_ != AdShowing::None || !rewardedReady_) {
        if (listener.rewardedShowFailed) listener.rewardedShowFailed("no rewarded video is available");
        return;
    }
    rewardedReady_ = false;
    // Availability goes false as soon as the video is used; it returns once the load that EndShow
    // requests has been filled.
    if (listener.rewardedAvailabilityChanged) listener.rewardedAvailabilityChanged(false);
    showing_ = AdShowing::Rewarded;
    placement_ = placement;
    ++rewardedShown_;
    OpenPanel("REWARDED VIDEO", rewardedSeconds);
    Call(listener.rewardedOpened);
    Call(listener.rewardedStarted);
    if (listener.impressionDataReady) listener.impressionDataReady({.adUnitIdentifier = "rewarded", .placement = placement, .adFormat = "REWARDED"});
}

void AdNetwork::EndShow(bool watched) {
    // The state is copied and reset before any callback, so a listener can open another ad from
    // one. As the hold is released first too, that new ad keeps its own hold.
    AdShowing was = showing_;
    showing_ = AdShowing::None;
    watched_ = false;
    ClosePanel();
    // The game goes on at the pace and volume it last set before the ad's callbacks run: a
    // reward may set its own.
    world_.clock().SetHeld(false);
    AudioListener::SetHeld(false);
    if (was == AdShowing::Interstitial) {
        Call(listener.interstitialClosed);
    } else if (was == AdShowing::Rewarded) {
        // A watched video reports ended, rewarded and closed, in that order; one closed early
        // reports only closed and grants nothing.
        if (watched) {
            Call(listener.rewardedEnded);
            ++rewardsGranted_;
            if (listener.rewardedRewarded) listener.rewardedRewarded(placement_);
        }
        Call(listener.rewardedClosed);
        LoadRewarded();
    }
}

// Ends the ad as watched whatever the countdown says, so a rewarded video pays out.
bool AdNetwork::Finish() {
    if (showing_ == AdShowing::None) return false;
    EndShow(true);
    return true;
}

bool AdNetwork::Close() {
    if (showing_ == AdShowing::None) return false;
    // A rewarded video counts as watched only once its countdown has run out; an interstitial has
    // no reward to lose.
    EndShow(showing_ == AdShowing::Interstitial || watched_);
    return true;
}

void AdNetwork::OpenPanel(const std::string& title, float seconds) {
    // Measured in real time because the game clock is held for as long as the panel is up.
    showEndsAt_ = world_.clock().realtimeSinceStartup() + seconds;
    watched_ = false;
    world_.clock().SetHeld(true);
    AudioListener::SetHeld(true);
    Entity* panel = world_.CreateEntity("AdPanel");
    // Lets the panel outlive a scene change that happens during the ad.
    panel->keepOnSceneLoad = true;
    panel->AddComponent<ui::Canvas>()->sortingOrder = 1000;
    Entity* back = world_.CreateEntity("AdBackground", &panel->node());
    back->AddComponent<ui::RectTransform>()->Stretch();
    back->AddComponent<ui::Image>()->color = Color{0.02f, 0.02f, 0.05f, 0.96f};
    Entity* text = world_.CreateEntity("AdCountdown", &panel->node());
    text->AddComponent<ui::RectTransform>()->Stretch();
    auto* t = text->AddComponent<ui::Text>();
    t->text = title;
    t->fontSize = 40;
    panel_ = panel;
}

void AdNetwork::ShowCloseButton() {
    Entity* p = panel_.get();
    if (!p || p->node().Find("AdClose")) return;
    Entity* close = world_.CreateEntity("AdClose", &p->node());
    auto* rt = close->AddComponent<ui::RectTransform>();
    // Both anchors sit in the top right corner, and the negative offset moves the button inward
    // from it.
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->anchoredPosition = {-70, -70};
    rt->sizeDelta = {96, 96};
    close->AddComponent<ui::Image>()->color = Color{0.85f, 0.85f, 0.9f, 1};
    Entity* label = world_.CreateEntity("Label", &close->node());
    label->AddComponent<ui::RectTransform>()->Stretch();
    auto* t = label->AddComponent<ui::Text>();
    t->text = "X";
    t->fontSize = 40;
    t->color = Color{0.05f, 0.05f, 0.1f, 1};
    auto* b = close->AddComponent<ui::Button>();
    // The button is created only after the countdown, so a click can report the ad as watched.
    b->onClick.Add(close, [this] { EndShow(true); });
}

void AdNetwork::ClosePanel() {
    if (Entity* p = panel_.get()) world_.Destroy(p);
    panel_.reset();
}

void AdNetwork::AfterUpdate() {
    double now = world_.clock().realtimeSinceStartup();
    if (!pending_.empty()) {
        // Due entries are moved out before any is completed: Complete and the listeners it calls
        // may add new loads to `pending_`, which must not change while it is being traversed.
        std::vector<Pending> due;
        std::erase_if(pending_, [&](const Pending& p) {
            if (p.readyAt > now) return false;
            due.push_back(p);
            return true;
        });
        for (auto& p : due) Complete(p);
    }
    if (showing_ == AdShowing::None) return;
    const double left = showEndsAt_ - now;
    // `watched_` makes this happen once per ad. Running out does not end the ad; it stays up until
    // the button, Close or Finish.
    if (left <= 0 && !watched_) {
        watched_ = true;
        ShowCloseButton();
    }
    const bool rewarded = showing_ == AdShowing::Rewarded;
    std::string line = rewarded ? "REWARDED VIDEO" : "AD";
    // Rounded up, so 4.2 seconds left reads as 5 and the count never shows 0.
    if (!watched_) line += (rewarded ? "  reward in " : "  close in ") + std::to_string(static_cast<int>(std::ceil(left)));
    else if (rewarded) line += "  reward earned";
    if (Entity* p = panel_.get())
        if (Node* n = p->node().Find("AdCountdown"))
            if (auto* t = n->entity().GetComponent<ui::Text>(); t && t->text != line) t->text = line;
}

void AdNetwork::SceneUnloaded() {}

}  // namespace cr
