#pragma once
// Facts about the device the game runs on.
#include <string_view>

namespace cr::SystemInfo {

/// The device's memory in megabytes, from /proc/meminfo; 2048 when that cannot be read.
int systemMemorySize();

/// The "MemTotal" of a /proc/meminfo text in megabytes, or `fallback` when the text names no
/// usable total. systemMemorySize() is this over the real file.
int MemorySizeFromMeminfo(std::string_view meminfo, int fallback = 2048);

}  // namespace cr::SystemInfo
