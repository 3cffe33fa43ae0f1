#pragma once
// The ad network the game's ad manager talks to: a simulated mediation service that serves
// banners, rectangle banners, interstitials and rewarded videos on the device itself. Loads
// take `loadLatency` real seconds and succeed when the network fills (the console's
// `ad fill on|off`) and the device is online. A shown interstitial or rewarded video covers the
// screen with the "AdPanel" and its countdown, and the game stands still and silent underneath
// (the clock and the listener are held; the game's own time scale and volume stay as it sets
// them and count again when the ad closes). The panel's close button "AdClose" shows once
// an interstitial's countdown has run out, and at the end of a rewarded video, which has then
// earned its reward; the ad closes only when the player taps it, as real ones do. A rewarded
// video closed before its end (`ad close`, the device's back key) pays nothing.
// The console's `ad finish` watches it to the end and closes it at once, `ad close` closes it.
// One per world (World::System<AdNetwork>()); callbacks run on the frame loop.
#include <functional>
#include <string>

#include "platform/scene/Object.h"
#include "platform/scene/World.h"

namespace cr {

enum class BannerPosition { Top, Bottom };
enum class AdShowing { None, Interstitial, Rewarded };

struct ImpressionData {
    std::string countryCode = "US";
    std::string networkName = "CityRushAds";
    std::string adUnitIdentifier;
    std::string placement;
    float revenue = 0.002f;  // US dollars
    std::string adFormat;
};

/// What the network tells its client; every callback may be empty.
struct AdNetworkListener {
    std::function<void()> bannerLoaded, bannerLoadFailed;
    std::function<void()> interstitialReady, interstitialLoadFailed, interstitialOpened,
        interstitialShowSucceeded, interstitialClosed;
    std::function<void(const std::string& error)> interstitialShowFailed;
    std::function<void(bool available)> rewardedAvailabilityChanged;
    std::function<void()> rewardedOpened, rewardedStarted, rewardedClosed, rewardedEnded;
    std::function<void(const std::string& placement)> rewardedRewarded;
    std::function<void(const std::string& error)> rewardedShowFailed;
    std::function<void(const ImpressionData&)> impressionDataReady;
};

class AdNetwork : public EngineSystem {
public:
    explicit AdNetwork(World& world);
    ~AdNetwork() override;

    /// Whether requests are filled (process-wide; default on).
    static void SetFill(bool fill);
    static bool fill();

    float loadLatency = 0.5f;         // real seconds a load takes
    float interstitialSeconds = 5.f;  // the panel's countdown
    float rewardedSeconds = 15.f;

    AdNetworkListener listener;

    /// `appKey` must be the 9-character key the game is registered with; false otherwise.
    bool Initialize(const std::string& appKey);
    bool initialized() const { return initialized_; }
    void SetConsent(bool consent) { consent_ = consent; }
    void SetChildDirected(bool on) { childDirected_ = on; }

    void LoadBanner(BannerPosition where);
    void DisplayBanner();
    void HideBanner();
    void LoadRectangle(BannerPosition where);
    void DisplayRectangle();
    bool bannerShown() const { return bannerShown_; }
    bool rectangleShown() const { return rectangleShown_; }

    void LoadInterstitial();
    bool IsInterstitialReady() const { return interstitialReady_; }
    /// Shows the loaded interstitial; fails (through the listener) when none is ready.
    void ShowInterstitial();

    bool IsRewardedAvailable() const { return rewardedReady_; }
    void LoadRewarded();
    void ShowRewarded(const std::string& placement = "DefaultRewardedVideo");

    /// The player watches the showing ad to its end and closes it / closes it now.
    bool Finish();
    bool Close();
    AdShowing showing() const { return showing_; }
    /// The showing ad's close button is there (its countdown or video is over).
    bool closable() const { return showing_ != AdShowing::None && watched_; }
    int interstitialsShown() const { return interstitialsShown_; }
    int rewardedShown() const { return rewardedShown_; }
    int rewardsGranted() const { return rewardsGranted_; }

    void AfterUpdate() override;
    void SceneUnloaded() override;

private:
    struct Pending {
        enum Kind { Banner, Rectangle, Interstitial, Rewarded } kind;
        double readyAt;
    };
    void Complete(const Pending& p);
    void OpenPanel(const std::string& title, float seconds);
    void ClosePanel();
    void EndShow(bool watched);
    void ShowCloseButton();

    World& world_;
    bool initialized_ = false, consent_ = false, childDirected_ = false;
    bool bannerLoaded_ = false, bannerShown_ = false, bannerWanted_ = false;
    bool rectangleLoaded_ = false, rectangleShown_ = false;
    bool interstitialReady_ = false, rewardedReady_ = false;
    std::vector<Pending> pending_;
    AdShowing showing_ = AdShowing::None;
    std::string placement_;
    double showEndsAt_ = 0;
    bool watched_ = false;  // the countdown or the video is over: the ad may be closed
    Ref<Entity> panel_;
    int interstitialsShown_ = 0, rewardedShown_ = 0, rewardsGranted_ = 0;
};

}  // namespace cr
