// Console commands of the ad network and the rating prompt; the `ads` state section.
#include "app/GameApp.h"
#include "platform/ads/AdNetwork.h"
#include "platform/rating/RatePrompt.h"
#include "services/AdManager.h"

namespace cr {

// Adds the `ad` and `rate` commands and the `ads` state section to the console. The commands act
// on the world's ad network and rating prompt, returning an empty string when they succeed and a
// message when they do not. The state section only reads the network's counters and flags.
void RegisterServiceCommands(GameApp& app) {
    Console& c = app.console();
    World& w = app.world();

    // The argument list includes the command's own name, so `ad fill on` has size 3 and its words
    // start at a[1].
    c.Register("ad", "ad fill on|off | ad finish | ad close", [&w](const Console::Args& a) {
        AdNetwork& net = w.System<AdNetwork>();
        if (a.size() == 3 && a[1] == "fill" && (a[2] == "on" || a[2] == "off")) {
            AdNetwork::SetFill(a[2] == "on");
            return std::string();
        }
        if (a.size() == 2 && a[1] == "finish")
            return net.Finish() ? std::string() : std::string("no ad is showing");
        if (a.size() == 2 && a[1] == "close")
            return net.Close() ? std::string() : std::string("no ad is showing");
        return std::string("expected fill on|off, finish or close");
    });
    c.Register("rate", "rate show", [&w](const Console::Args& a) {
        if (a.size() != 2 || a[1] != "show") return std::string("expected show");
        auto* prompt = w.FindObjectOfType<rating::RatePrompt>();
        // A run that started past the boot has none: one for this scene.
        if (!prompt) prompt = w.CreateEntity("RatePrompt")->AddComponent<rating::RatePrompt>();
        prompt->Show();
        return std::string();
    });
    c.RegisterState("ads", [&w] {
        AdNetwork* net = w.FindSystem<AdNetwork>();
        // With no ad network in the world the section still has the same keys, with zero, false or
        // null values, so a reader needs no special case.
        if (!net) return Json{{"banner", false}, {"interstitials", 0}, {"rewarded", 0}, {"showing", nullptr},
                                {"closable", false}, {"rewards", 0}};
        // Any state other than an interstitial or a rewarded ad is reported as null.
        Json showing = net->showing() == AdShowing::Interstitial ? Json("interstitial")
                       : net->showing() == AdShowing::Rewarded   ? Json("rewarded")
                                                                 : Json(nullptr);
        return Json{{"banner", net->bannerShown()},
                    {"interstitials", net->interstitialsShown()},
                    {"rewarded", net->rewardedShown()},
                    {"showing", showing},
                    {"closable", net->closable()},
                    {"rewards", net->rewardsGranted()}};
    });
}

}  // namespace cr
