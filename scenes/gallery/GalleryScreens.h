#pragma once
// The game's screens for the gallery (`cityrush --gallery DIR`): the boot, the loading panel,
// the menu's screens and popups, the tutorial, the rate prompt and the dialogs and moments of
// play, each brought up from a fresh load by a console script, as a player would reach it.
#include <string>
#include <vector>

namespace cr {

struct GalleryScreen {
    std::string name;    // the picture's file name, without the screen shape and ".png"
    std::string script;  // console commands that bring the screen up
    std::string after{};  // run after the picture, so that what the script set going ends first
};

std::vector<GalleryScreen> GalleryScreens();

}  // namespace cr
