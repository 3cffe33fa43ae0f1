// The ads key file (data/ads.json): any bytes give a key of at most 256 bytes or none.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/log/Debug.h"
#include "services/AdsIDS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        cr::Debug::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string key = cr::AdsIDS::ParseAdSdkKey(std::string_view(reinterpret_cast<const char*>(data), size));
    if (key.size() > 256) std::abort();
    return 0;
}
