/*
 * Runs the ads of the game through a single surviving manager. Awake picks that manager, hooks its
 * handlers into the ad network's listener and starts the network; Start then schedules the first
 * loads. The Show methods only make requests, and results come back later through the listener,
 * which updates the flags, raises the two static events and asks for replacements. A banner that
 * fails to load is retried with growing waits.
 */
#include "services/AdManager.h"

#include <algorithm>

#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/app/Application.h"
#include "platform/app/SystemInfo.h"
#include "platform/log/Debug.h"
#include "platform/scene/World.h"
#include "platform/storage/StoredSettings.h"
#include "platform/time/Time.h"
#include "services/AdsIDS.h"

namespace cr {

AdManager* AdManager::Instance = nullptr;
// The events are static, so subscribers need no manager instance and their subscriptions are not
// tied to the life of one.
Event AdManager::RewardedAdDoneEvent;
Event AdManager::OnInterstitialSucess;

namespace {
// Tells only that the device has some connection, not that the ad network answers.
bool Online() { return Application::internetReachability() != NetworkReachability::NotReachable; }
AdNetwork& Network(const Component& c) { return c.world().System<AdNetwork>(); }
}  // namespace

void AdManager::Awake() {
    _moreGameLink = "market://details?id=" + Application::identifier();
    if (isTestMode) DisableAllAds = true;
    if (!Instance) {
        Instance = this;
        entity().keepOnSceneLoad = true;
    } else if (Instance != this) {
        // Awake carries on after this call, so it relies on Destroy not freeing the object at
        // once. The duplicate still passes on the two settings below, then returns before it can
        // replace the listener of the kept manager.
        world().Destroy(&entity());
    }
    AdNetwork& net = Network(*this);
    net.SetChildDirected(true);
    net.SetConsent(StoredSettings::GetString("IABTCF_AddtlConsent").find("2878") != std::string::npos);
    if (Instance != this) return;

    // The handlers can outlive the manager, so they hold a Ref and test it on each call instead of
    // capturing this.
    Ref<AdManager> self(this);
    auto& l = net.listener;
    l.bannerLoaded = [self] {
        Debug::Log("AdsManager --> banner loaded");
        if (auto* m = self.get()) {
            m->_isBannerAvailable = true;
            // Ends the run of failures, so the next failed load waits 2 seconds again.
            m->bannerFailures_ = 0;
        }
    };
    l.bannerLoadFailed = [self] {
        Debug::Log("AdsManager --> banner load failed");
        if (auto* m = self.get()) m->RetryBanner();
    };
    l.interstitialReady = [] { Debug::Log("AdsManager --> interstitial ready"); };
    l.interstitialLoadFailed = [] { Debug::Log("AdsManager --> interstitial load failed"); };
    l.interstitialOpened = [] { Debug::Log("AdsManager --> interstitial opened"); };
    l.interstitialShowSucceeded = [] { Debug::Log("AdsManager --> interstitial show succeeded"); };
    l.interstitialShowFailed = [self](const std::string& error) {
        Debug::Log("AdsManager --> interstitial show failed: " + error);
        if (auto* m = self.get()) Network(*m).LoadInterstitial();
    };
    l.interstitialClosed = [self] {
        Debug::Log("AdsManager --> interstitial closed");
        if (auto* m = self.get()) {
            // An interstitial is used up once shown, so the next one is requested as soon as this
            // one closes.
            Network(*m).LoadInterstitial();
            m->Invoke("ResetAdShowVar", 4, [m] { m->ResetAdShowVar(); });
        }
        // Raised when the ad closes, not when it is shown, and outside the check above, so
        // subscribers hear of it even if the manager is gone.
        OnInterstitialSucess.Raise();
    };
    l.rewardedAvailabilityChanged = [self](bool available) {
        Debug::Log(std::string("AdsManager --> rewarded availability changed: ") + (available ? "true" : "false"));
        if (auto* m = self.get()) m->_isRewardedAvailable = available;
    };
    l.rewardedOpened = [] { Debug::Log("AdsManager --> rewarded opened"); };
    l.rewardedStarted = [] { Debug::Log("AdsManager --> rewarded started"); };
    l.rewardedClosed = [] { Debug::Log("AdsManager --> rewarded closed"); };
    l.rewardedEnded = [self] {
        Debug::Log("AdsManager --> rewarded ended");
        if (auto* m = self.get()) m->Invoke("ResetAdShowVar", 4, [m] { m->ResetAdShowVar(); });
    };
    l.rewardedRewarded = [self](const std::string& placement) {
        // Time runs at normal speed again before the event goes out, so subscribers hand out the
        // reward in a running game.
        Time::SetTimeScale(1);
        Debug::Log("AdsManager --> rewarded: " + placement);
        // This is where a reward is announced; the closed and ended handlers do not raise it. Both
        // this handler and the ended one schedule the flag reset, which is harmless because it
        // only sets false.
        RewardedAdDoneEvent.Raise();
        if (auto* m = self.get()) m->Invoke("ResetAdShowVar", 4, [m] { m->ResetAdShowVar(); });
    };
    l.rewardedShowFailed = [](const std::string& error) { Debug::Log("AdsManager --> rewarded show failed: " + error); };
    l.impressionDataReady = [](const ImpressionData& d) {
        Debug::Log("AdsManager --> impression data: " + d.adFormat + " " + d.adUnitIdentifier);
        Debug::Log("AdsManager --> impression network: " + d.networkName);
    };
    // Comes last so that the handlers are in place for whatever the network reports while
    // starting. The key is an empty string when none is configured.
    net.Initialize(AdsIDS::adSdkKey());
}

void AdManager::Start() {
    if (Instance != this) return;
    Debug::Log("AdsManager --> initialisation starts");
    LoadAdsUnits();
    memory = SystemInfo::systemMemorySize();
}

void AdManager::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer or the listener that belong to the
    // kept manager.
    if (Instance != this) return;
    Instance = nullptr;
    if (auto* net = world().FindSystem<AdNetwork>()) net->listener = {};
}

void AdManager::LoadAdsUnits() {
    if (isTestMode) return;
    // The first loads are spread out at 1, 4 and 5 seconds rather than started together.
    Invoke("bannerinit", 1, [this] { Network(*this).LoadBanner(BannerPosition::Top); });
    Invoke("iinterinit", 4, [this] { Network(*this).LoadInterstitial(); });
    Invoke("rewardinit", 5, [this] { Network(*this).LoadRewarded(); });
}

void AdManager::ShowBannerAd() {
    if (!Online()) return;
    Debug::Log("Show banner ads");
    if (_isBannerAvailable) {
        Debug::Log("displayBanner");
        Network(*this).DisplayBanner();
    } else {
        Debug::Log("displayBanner else ");
        Network(*this).LoadBanner(BannerPosition::Top);
    }
}

void AdManager::showBigbanner() {
    if (!Online()) return;
    Debug::Log("Show big banner ads");
    if (_isBannerAvailable) Network(*this).DisplayRectangle();
    else Network(*this).LoadRectangle(BannerPosition::Bottom);
}

void AdManager::HideBannerAd() {
    if (!Online()) return;
    Debug::Log("hideBanner");
    Network(*this).HideBanner();
}

void AdManager::destroyBannerAd() {}

void AdManager::ShowInterstitialAd() {
    if (Online()) {
        Debug::Log("show insterstial");
        AdNetwork& net = Network(*this);
        if (net.IsInterstitialReady()) {
            net.ShowInterstitial();
            Debug::Log("showInterstitial");
            if (Online()) Analytics::LogEvent("Interstitial_show");
        } else {
            Debug::Log("loadInterstitial");
            // Nothing is shown on this call; the load prepares an ad for a later one.
            net.LoadInterstitial();
        }
    }
    isShowingAd = true;
}

void AdManager::ShowRewardedAd() {
    if (Online()) {
        AdNetwork& net = Network(*this);
        if (net.IsRewardedAvailable()) {
            // Showing grants nothing by itself: the reward arrives through the rewardedRewarded
            // handler.
            net.ShowRewarded();
            if (Online()) Analytics::LogEvent("rewarded_video_show");
        } else {
            Debug::Log("AdsManager --> showRewardedVideoAdVantrel() no rewarded available");
        }
    }
    isShowingAd = true;
}

// Asks the network directly rather than reading _isRewardedAvailable, which only mirrors the last
// change reported.
bool AdManager::isRewardedReady() const { return world().System<AdNetwork>().IsRewardedAvailable(); }

void AdManager::ResetAdShowVar() { isShowingAd = false; }

// Offline or unfilled, a failed banner is asked for again after 2, 4, 8 ... real seconds, at
// most a minute apart, instead of at once for ever; a loaded banner starts the count again.
void AdManager::RetryBanner() {
    // The count before this failure sets the wait: 0 gives 2 seconds, 4 gives 32, and 5 gives 64,
    // cut to 60. Capping the exponent at 6 keeps the shift from overflowing in a long run of
    // failures.
    const float wait = std::min(kBannerRetryMaxSeconds, 2.f * float(1 << std::min(bannerFailures_, 6)));
    ++bannerFailures_;
    // Replaces a retry still waiting, so at most one is pending.
    StopTask("BannerRetry");
    StartTask("BannerRetry", BannerRetry(wait));
}

Task AdManager::BannerRetry(float seconds) {
    // Real time, so a paused or slowed game does not hold up the retry.
    co_await RealSeconds(seconds);
    Network(*this).LoadBanner(BannerPosition::Bottom);
}

}  // namespace cr
