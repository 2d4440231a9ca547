// Test helper: decodes a PNG file with libpng into 8-bit RGB pixels, and finds where a
// colour lies in the plotting layer's colour table.
#pragma once

#include <png.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plotkit.hpp"

namespace marvex::testing {

struct PngImage {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row by row, 3 bytes a pixel

    struct Px {
        int r, g, b;
        bool operator==(const Px&) const = default;
    };
    Px at(int x, int y) const
    {
        std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    bool onecolour() const
    {
        for (std::size_t i = 3; i < rgb.size(); i += 3) {
            if (rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2]) return false;
        }
        return true;
    }
};

inline PngImage readpng(const std::string& file)
{
    PngImage img;
    png_image im{};
    im.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&im, file.c_str())) return img;
    im.format = PNG_FORMAT_RGB;
    img.rgb.resize(PNG_IMAGE_SIZE(im));
    if (!png_image_finish_read(&im, nullptr, img.rgb.data(), 0, nullptr)) {
        png_image_free(&im);
        return img;
    }
    img.ok = true;
    img.width = static_cast<int>(im.width);
    img.height = static_cast<int>(im.height);
    return img;
}

// The position (0..1) in the colour table whose colour is nearest to the pixel, and the
// distance (0..255 scale) to it.
inline double tableposition(PngImage::Px px, double* distance = nullptr)
{
    double best = 1e30, bestt = -1.0;
    for (int k = 0; k <= 1000; ++k) {
        double t = k / 1000.0;
        plotkit::Rgb c = plotkit::colourof(t);
        double dr = 255 * c.r - px.r, dg = 255 * c.g - px.g, db = 255 * c.b - px.b;
        double d = dr * dr + dg * dg + db * db;
        if (d < best) best = d, bestt = t;
    }
    if (distance) *distance = std::sqrt(best);
    return bestt;
}

// Pixel of a page position given in plot units.
inline int pixel(double units) { return static_cast<int>(std::floor(units * plotkit::kPixelsPerUnit)); }

}  // namespace marvex::testing
