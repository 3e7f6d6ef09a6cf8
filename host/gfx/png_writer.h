// png_writer.h: pictures written as PNG files, encoded for speed.
//
// Diagrams are mostly flat colour: a row repeating the one above is filtered
// to zeros against it, any other row against the pixel to its left (zeros
// along runs of one colour), and deflated at a low zlib level, which finds
// those runs as well as a thorough search does. A diagram's file comes out
// about a quarter larger than with libpng's defaults (every filter tried on
// every row, zlib level 6), in a fraction of the time.
#pragma once

#include <cstdint>
#include <string>

namespace duv {

// Writes width x height pixels of Cairo's RGB24 format (one 32-bit word per
// pixel, 0x00RRGGBB; `stride_words` words per row) as an 8-bit RGB PNG.
// HOST_OK, or HOST_E_IO when the file cannot be written (a partial file is
// removed) and HOST_E_NOMEM when storage is refused.
int32_t write_png_rgb(const std::string &path, const uint32_t *pixels, int32_t stride_words, int32_t width,
                      int32_t height);

}  // namespace duv
