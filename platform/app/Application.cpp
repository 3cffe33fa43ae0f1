/*
 * Keeps three process-wide flags, for quitting, network reachability and playing, in atomics so
 * that threads can set and read them without a lock. Quit only raises its flag, which stays up
 * until ResetQuit, so the run ends when its poller acts on quitRequested.
 */
#include "platform/app/Application.h"

#include <atomic>

#ifndef CITYRUSH_VERSION
#error "CITYRUSH_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace cr::Application {
namespace {
std::atomic<bool> gQuit{false};
std::atomic<bool> gReachable{true};
std::atomic<bool> gPlaying{true};
}  // namespace

void Quit() { gQuit = true; }
bool quitRequested() { return gQuit; }
void ResetQuit() { gQuit = false; }

NetworkReachability internetReachability() {
    return gReachable ? NetworkReachability::ReachableViaLocalAreaNetwork
                      : NetworkReachability::NotReachable;
}
void SetNetworkReachable(bool reachable) { gReachable = reachable; }

std::string identifier() { return "com.cityrush.game"; }
std::string version() { return CITYRUSH_VERSION; }

bool isPlaying() { return gPlaying; }
void SetPlaying(bool playing) { gPlaying = playing; }

}  // namespace cr::Application
