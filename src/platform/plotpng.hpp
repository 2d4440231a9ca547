// PNG encoding of a finished plot page (plotkit.hpp). The page is written by libpng with
// settings that suit plots: flat colour areas compress well with the SUB filter at a low
// zlib level, which writes a page several times faster than the default settings for a
// file about a sixth larger; a run that plots hundreds of cases gains minutes.
#pragma once

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace marvex::plotkit {

// Writes an RGB24 image surface as an 8-bit RGB PNG file, replacing an existing file once
// the new one is whole. False when the page cannot be encoded or the file cannot be
// created; a write the system refuses throws FileIoError (common/fileioerror.hpp) naming
// the file, and no part of the file is left.
bool writepng(cairo_surface_t* surface, const std::string& file);

}  // namespace marvex::plotkit
