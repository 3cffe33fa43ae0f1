#pragma once
// The remote fetch both fetchers run on their first frame (RemoteConfig_Script for the ad keys,
// AnalyticsInit for the mode and weapon keys): fetch from the service with no cache, report how
// it went, start a fetch-and-activate for the next launch and apply the values active now.
#include <functional>
#include <string>

#include "platform/scene/Component.h"

namespace cr {

/// Starts the fetch for `owner`. `apply` runs on the frame loop after a successful fetch, only
/// while the owner still exists. Every line is written at error level through `log`.
void FetchRemoteValues(Component& owner, std::function<void(const std::string&)> log, std::function<void()> apply);

/// The fetchers' on-screen log: appends `line` and a newline to `logText`, then drops whole
/// lines from the front while it is longer than `maxSize` characters.
void AppendToLog(std::string& logText, const std::string& line, size_t maxSize);

}  // namespace cr
