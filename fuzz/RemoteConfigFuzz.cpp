// The remote configuration file: any bytes are values or one error, and the values written
// back read as the same values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/remoteconfig/ConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cr::RemoteConfig::Values values;
    std::string error;
    std::vector<std::string> skipped;
    if (!cr::remoteconfig::ParseValues(text, values, error, skipped)) {
        if (error.empty()) std::abort();
        return 0;
    }
    const std::string written = cr::remoteconfig::SerializeValues(values);
    cr::RemoteConfig::Values again;
    std::vector<std::string> skippedAgain;
    if (!cr::remoteconfig::ParseValues(written, again, error, skippedAgain) || again != values) std::abort();
    return 0;
}
