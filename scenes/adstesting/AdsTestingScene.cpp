/*
 * Builds a screen of two button panels and a way back to the main menu. BuildAdsTesting puts a
 * component on each panel and hands it to Column, which stacks one button per listed member
 * function; Call turns each member pointer into the button's click handler.
 */
#include "scenes/adstesting/AdsTestingScene.h"

#include <functional>
#include <string>

#include "platform/graphics/Camera.h"
#include "platform/loading/LoadingScreen.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/openworld/UiKit.h"
#include "services/AdManager.h"
#include "services/AdsTester.h"
#include "services/Myadscalling.h"

namespace cr {
using namespace uikit;

namespace {
constexpr Color kPanel{0.06f, 0.06f, 0.1f, 0.85f};
constexpr Color kButton{0.15f, 0.3f, 0.55f, 0.9f};
constexpr Vec2 kButtonSize{300, 64};

template <class C>
std::function<void()> Call(C* c, void (C::*op)()) {
    // The handler holds a Ref instead of the raw pointer and resolves it at each click, so a click
    // that finds the component gone does nothing.
    Ref<C> ref(c);
    return [ref, op] {
        if (C* x = ref.get()) (x->*op)();
    };
}

struct Op {
    const char* name;
    const char* label;
};

// A column of buttons under a title, one per operation of `target`, top to bottom.
template <class C>
void Column(Node* panel, const char* title, C* target, std::initializer_list<std::pair<Op, void (C::*)()>> ops) {
    MakeImage(panel, "Back", kStretch, {}, {}, kPanel);
    MakeText(panel, "Title", kTop, {0, -40}, {360, 50}, title, 28);
    // Steps of 76 leave 12 units between buttons 64 high: the six of "AD CALLS" sit at -110, -186
    // and so on to -490, in a panel 560 high.
    float y = -110;
    for (const auto& [op, member] : ops) {
        MakeButton(panel, op.name, kTop, {0, y}, kButtonSize, op.label, Call(target, member), kButton);
        y -= 76;
    }
}
}  // namespace

void BuildAdsTesting(World& w) {
    w.CreateEntity("AdManager")->AddComponent<AdManager>();

    Entity* cam = w.CreateEntity("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = Color{0.1f, 0.1f, 0.14f, 1};

    Node* root = &MakeCanvas(w, "AdsTestingCanvas")->node();

    // At -220 and 220, the two panels of width 400 keep 40 units between them.
    Entity* calls = MakePanel(root, "Myadscalling", kCenter, {-220, 0}, {400, 560});
    Column(&calls->node(), "AD CALLS", calls->AddComponent<Myadscalling>(),
           {{{"showIntertital", "INTERSTITIAL"}, &Myadscalling::showIntertital},
            {{"showbanner", "SHOW BANNER"}, &Myadscalling::showbanner},
            {{"hidebanner", "HIDE BANNER"}, &Myadscalling::hidebanner},
            {{"showrewarded", "REWARDED VIDEO"}, &Myadscalling::showrewarded},
            {{"showbigbanner", "BIG BANNER"}, &Myadscalling::showbigbanner},
            {{"showappOpen", "APP OPEN"}, &Myadscalling::showappOpen}});

    Entity* testerPanel = MakePanel(root, "AdsTester", kCenter, {220, 0}, {400, 560});
    auto* tester = testerPanel->AddComponent<AdsTester>();
    Column(&testerPanel->node(), "AD TESTER", tester,
           {{{"ShowBannerAd", "SHOW BANNER"}, &AdsTester::ShowBannerAd},
            {{"HideBannerAd", "HIDE BANNER"}, &AdsTester::HideBannerAd},
            {{"ShowInterstitial", "INTERSTITIAL"}, &AdsTester::ShowInterstitial},
            {{"ShowRewardedAd", "REWARDED VIDEO"}, &AdsTester::ShowRewardedAd}});
    tester->rewardText =
        MakeText(&testerPanel->node(), "RewardText", kBottom, {0, 60}, {360, 50}, "No reward yet", 26,
                 Color{1, 0.85f, 0.3f, 1});

    // The click reaches the world through the canvas entity, so no reference to the world is
    // stored in the handler.
    Ref<Entity> canvas(&root->entity());
    MakeButton(root, "MainMenuButton", kTopLeft, {130, -50}, {220, 64}, "MAIN MENU", [canvas] {
        if (Entity* c = canvas.get()) LoadingScreen::Load(c->world(), "MainMenu");
    });
}

}  // namespace cr
