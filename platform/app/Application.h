#pragma once
// What the game asks of the device: open a link in the browser, quit, the network's
// reachability, the application's identifier and version, whether the game is still playing.
// Every call is thread-safe (the traffic worker asks isPlaying()).
#include <string>
#include <string_view>

#include "platform/app/SystemInfo.h"

namespace cr {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

namespace Application {

/// Opens an http:// or https:// link with the desktop's link opener (xdg-open by default),
/// started directly with the link as its only argument: no shell ever sees it. Refuses, with one
/// "application: ..." line, anything else: other schemes, user names in the host part, spaces,
/// quotes, control or non-ASCII characters, malformed %-escapes, links over 2048 characters.
/// True once the opener program has started; the call does not wait for it to finish.
bool OpenURL(std::string_view url);
/// The program OpenURL starts ("" restores xdg-open). Searched in PATH unless it holds a '/'.
void SetUrlOpener(std::string_view program);
std::string urlOpener();

/// Asks the frame loop to end the run (the menu's exit dialog, the console's `quit`).
void Quit();
bool quitRequested();
void ResetQuit();

/// Reachable over the local network unless switched off (the console's `network off`).
NetworkReachability internetReachability();
void SetNetworkReachable(bool reachable);

/// "com.cityrush.game".
std::string identifier();
/// The game's version, e.g. "0.1.0".
std::string version();

/// True while the game runs its frame loop; the app clears it when the run ends so a worker
/// stops handing work to a main thread that will not come back. True until then.
bool isPlaying();
void SetPlaying(bool playing);

}  // namespace Application
}  // namespace cr
