// Reads a PNG file into 8-bit RGBA pixels (libpng's simplified reader), so that a test can look at
// what the program drew.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rimguard::tests {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct PngImage {
    int width = 0, height = 0;  // 0 when the file could not be read as a PNG
    std::vector<Rgba> pixels;   // row by row from the top
    Rgba at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

inline PngImage read_png(const std::string& path) {
    PngImage out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    image.format = PNG_FORMAT_RGBA;
    std::vector<Rgba> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return out;
}

}  // namespace rimguard::tests
