// PNG encoding of a plot page with libpng.
#include "platform/plotpng.hpp"

#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

#include "common/outputfiles.hpp"

namespace marvex::plotkit {

namespace {

// The page is encoded into memory and written at once: the file is then written whole or
// not at all (common/outputfiles.hpp), and a write the system refuses is told as such.
void plotpng_append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void plotpng_flush(png_structp) {}

// libpng reports errors by longjmp to the setjmp of the caller; nothing between that
// setjmp and the jump owns resources, so the jump loses nothing.
bool encode(std::vector<unsigned char>& out, const unsigned char* data, int width, int height, int stride,
            std::vector<png_byte>& row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, plotpng_append, plotpng_flush);
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Cairo's RGB24 pixel is a native 32-bit word 0x00RRGGBB.
        const auto* px = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<png_byte>(px[x] >> 16);
            row[3 * x + 1] = static_cast<png_byte>(px[x] >> 8);
            row[3 * x + 2] = static_cast<png_byte>(px[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writepng(cairo_surface_t* surface, const std::string& file)
{
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) return false;

    std::vector<png_byte> row(3 * static_cast<std::size_t>(width));
    std::vector<unsigned char> png;
    if (!encode(png, data, width, height, stride, row)) return false;
    return writefilewhole(file, png);
}

}  // namespace marvex::plotkit
