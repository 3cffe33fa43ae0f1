#pragma once
// `cityrush --gallery DIR`: pictures of every person, vehicle, prop and effect of the game and a
// few views of the city, one PNG each under DIR, drawn in a window (linked into the cityrush
// program only, like the window runner).
#include <string>

namespace cr {
class GameApp;
/// Writes the pictures and lists them ("gallery: wrote DIR/NAME.png"); 0 when every one was
/// written, 1 when no window could be opened, 2 when a picture could not be written.
int RunGallery(GameApp& app, const std::string& dir);
}  // namespace cr
