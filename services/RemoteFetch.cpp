/*
 * Runs one remote fetch for a component and trims the text logs that the fetchers keep. The caller
 * supplies the log and apply functions, which are copied into the callback because it can run
 * after this function returns.
 */
#include "services/RemoteFetch.h"

#include "platform/log/Debug.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "platform/scene/World.h"

namespace cr {

void FetchRemoteValues(Component& owner, std::function<void(const std::string&)> log, std::function<void()> apply) {
    RemoteConfig& config = owner.world().System<RemoteConfig>();
    log("Fetching data...");
    Ref<Component> self(&owner);
    config.FetchAsync(0, [self, &config, log, apply](TaskState state) {
        // Comes first so that a destroyed owner gets neither log lines nor values.
        if (!self) return;
        log(state == TaskState::Canceled  ? "Fetch canceled."
            : state == TaskState::Faulted ? "Fetch encountered an error."
                                          : "Fetch completed successfully!");
        // The task state above only picks a message; whether values are applied depends on the
        // service's own fetch status.
        const FetchInfo& info = config.info();
        switch (info.lastFetchStatus) {
            case LastFetchStatus::Pending:
                log("Latest Fetch call still pending.");
                break;
            case LastFetchStatus::Success:
                // The values fetched now become active for the next launch; this one goes on
                // with what an earlier launch activated.
                config.FetchAndActivateAsync(nullptr);
                log("Remote data loaded and ready (last fetch time " + info.fetchTime + ").");
                apply();
                break;
            case LastFetchStatus::Failure:
                if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                    log("Fetch throttled until " + info.throttledEndTime);
                else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                    log("Fetch failed for unknown reason");
                break;
            case LastFetchStatus::NoFetchYet:
                break;
        }
    });
}

void AppendToLog(std::string& logText, const std::string& line, size_t maxSize) {
    logText += line;
    logText += '\n';
    // With maxSize 8, "abc" then "defg" make 9 characters with their newlines; erasing through the
    // first newline leaves 5. A single line too long for the limit is dropped whole, leaving the
    // log empty.
    while (logText.size() > maxSize) {
        size_t nl = logText.find('\n');
        logText.erase(0, nl == std::string::npos ? logText.size() : nl + 1);
    }
}

}  // namespace cr
