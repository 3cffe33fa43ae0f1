#pragma once
// Reads the bound frame buffer and writes it as a PNG. Private to render/.
#include <string>

namespace cr::render {

/// False (with a "render: ..." log line) when the name does not end in ".png" or the file
/// cannot be written.
bool WriteFramebufferPng(const std::string& path, int width, int height);

}  // namespace cr::render
