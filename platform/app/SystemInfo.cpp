/*
 * Finds the device's memory in megabytes. A browser build asks navigator.deviceMemory; otherwise
 * /proc/meminfo is read whole and handed to MemorySizeFromMeminfo, which only parses text. When
 * neither yields a figure, a log line is written and 2048 is returned.
 */
#include "platform/app/SystemInfo.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/log/Debug.h"

namespace cr::SystemInfo {

int MemorySizeFromMeminfo(std::string_view text, int fallback) {
    constexpr std::string_view kField = "MemTotal:";
    size_t at = 0;
    // The offset stands at the start of a line on each pass, so the field name is not matched in
    // mid-line.
    while (at < text.size() && text.compare(at, kField.size(), kField) != 0) {
        at = text.find('\n', at);
        if (at == std::string_view::npos) return fallback;
        ++at;
    }
    if (at >= text.size()) return fallback;
    std::string_view rest = text.substr(at + kField.size());
    rest = rest.substr(0, rest.find('\n'));
    size_t digits = rest.find_first_not_of(" \t");
    if (digits == std::string_view::npos) return fallback;
    rest.remove_prefix(digits);
    unsigned long long kilobytes = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), kilobytes);
    // Too many digits for the type still means a huge total, so it saturates instead of falling
    // back.
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<int>::max();
    if (ec != std::errc() || kilobytes == 0) return fallback;
    // The kernel always writes kB; take a line without a unit as kB too.
    std::string_view unit = std::string_view(end, size_t(rest.data() + rest.size() - end));
    // With no unit, find_first_not_of gives npos; std::min cuts that to the size, since removing
    // more than the view holds is undefined.
    unit.remove_prefix(std::min(unit.find_first_not_of(" \t"), unit.size()));
    if (!unit.empty() && unit.substr(0, 2) != "kB") return fallback;
    // Rounds down: 16314012 kB gives 15931 MB. Less than 1024 kB gives 0, which counts as
    // unusable.
    unsigned long long megabytes = kilobytes / 1024;
    if (megabytes == 0) return fallback;
    return megabytes > static_cast<unsigned long long>(std::numeric_limits<int>::max())
               ? std::numeric_limits<int>::max()
               : static_cast<int>(megabytes);
}

int systemMemorySize() {
    constexpr int kFallback = 2048;
#ifdef __EMSCRIPTEN__
    // A page learns the device's memory from the browser, in whole gigabytes (Chromium's
    // navigator.deviceMemory; other browsers tell nothing).
    const int gb = EM_ASM_INT({ return navigator.deviceMemory ? Math.round(navigator.deviceMemory) : 0; });
    if (gb > 0) return gb * 1024;
    Debug::Log("application: the browser does not tell the device's memory; assuming 2048 MB");
    return kFallback;
#endif
    std::ifstream file("/proc/meminfo");
    std::stringstream text;
    if (file) text << file.rdbuf();
    // -1 cannot be a real size, so it marks failure. A file that did not open leaves the text
    // empty and ends there too.
    int mb = MemorySizeFromMeminfo(text.str(), -1);
    if (mb > 0) return mb;
    Debug::LogWarning("application: cannot read the memory size from /proc/meminfo; assuming 2048 MB");
    return kFallback;
}

}  // namespace cr::SystemInfo
