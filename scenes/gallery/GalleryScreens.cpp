#include "scenes/gallery/GalleryScreens.h"

namespace cr {
namespace {
// The gallery runs with no ad to show: none comes between a script and its picture.
const std::string kMenu = "load MainMenu; wait 1.5; ";
const std::string kPlay = "load OpenWorld; wait 2; ";
// The first dealer's first stolen-car mission (as before any was passed), its briefing skipped.
const std::string kMission = "settings set MCarStollenDealerMission 0; load OpenWorld; wait 1; teleport 30 0 -108; wait 4.5; tap SkipButton; wait 1; ";
}  // namespace

std::vector<GalleryScreen> GalleryScreens() {
    return {
        {"screen-boot", "load Boot; frames 3"},
        {"screen-menu", kMenu + "wait 1"},
        {"screen-menu-ropehero", kMenu + "tap SwitchCharacter; wait 1"},
        {"screen-menu-tommy", kMenu + "tap Character_Tommy; wait 1.5"},
        {"screen-menu-megan", kMenu + "tap Character_Megan; wait 1.5"},
        {"screen-menu-modes", kMenu + "tap SelectCharacter; wait 2.5"},
        {"screen-menu-settings", kMenu + "tap SettingsButton; wait 0.6"},
        {"screen-menu-coins", kMenu + "tap CoinsButton; wait 0.6"},
        {"screen-menu-quit", kMenu + "tap QuitButton; wait 1.2"},
        // The picture is the frame drawn right after PLAY, while the next scene loads.
        {"screen-loading", kMenu + "tap SelectCharacter; wait 2.5; tap ModeSelection/PlayButton", "wait 3"},
        // The prompt the boot brings at the third launch, shown over the menu.
        {"screen-rate", kMenu + "rate show; wait 0.5"},
        {"screen-tutorial", "load Tutorial; wait 1.5"},
        {"screen-tutorial-hint", "load Tutorial; wait 1; tap StartTutorial; wait 7"},
        {"screen-pause", kPlay + "tap PauseButton; wait 1.2"},
        {"screen-rewards", kPlay + "tap CheatsButton; wait 0.8"},
        {"screen-wasted", kPlay + "cheat die; wait 1.5"},
        {"screen-mission-passed",
         kMission + "teleport 306 0 -233; wait 0.5; enter; wait 4; teleportcar 10 0 430; wait 1.2"},
        // The mission's clock runs out (the frames are not drawn while it does).
        {"screen-out-of-time", kMission + "wait 150"},
    };
}

}  // namespace cr
