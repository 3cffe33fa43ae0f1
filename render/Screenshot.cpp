/*
 * Copies RGBA pixels from the currently bound frame buffer, so a GL context must be current, and
 * turns them into an opaque, top-down PNG held in memory. Only a complete encoding is handed to
 * SafeFile::Replace, so a failed encode leaves the disk untouched.
 */
#include "render/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <vector>

#include "platform/app/SafeFile.h"
#include "platform/log/Debug.h"
#include "render/Gl.h"

namespace cr::render {

bool WriteFramebufferPng(const std::string& path, int width, int height) {
    // The length test comes first because size() - 4 would wrap round on a shorter name; it also
    // demands at least one character before the extension. The match is case-sensitive.
    if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0) {
        Debug::LogError("render: screenshot \"" + path + "\": the file name must end in .png");
        return false;
    }
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    // Rows must be packed without gaps to fit the buffer: at an alignment of 8, a 3-pixel row of
    // 12 bytes would take 16.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; PNG rows at the top. Opaque: the sky leaves alpha alone.
    std::vector<unsigned char> flipped(pixels.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = pixels.data() + size_t(height - 1 - y) * row;
        unsigned char* dst = flipped.data() + size_t(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    std::string png;
    // Captures nothing, so that it converts to the C callback; the string arrives through the
    // context pointer.
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, flipped.data(), int(row))) {
        Debug::LogError("render: screenshot \"" + path + "\" could not be encoded");
        return false;
    }
    // The name comes from the console: no link is followed and only an earlier picture is
    // replaced.
    if (std::string why = SafeFile::Replace(path, png, "\x89PNG\r\n\x1a\n"); !why.empty()) {
        Debug::LogError("render: screenshot \"" + path + "\" could not be written: " + why);
        return false;
    }
    Debug::Log("render: screenshot saved to " + path);
    return true;
}

}  // namespace cr::render
